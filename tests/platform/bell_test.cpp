// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland beep's pieces: the compositor's bell against a small compositor of the test's own,
// the ringing thread under a storm of beeps and at an end with a ring stuck, the bell sound
// where it cannot play.
#include "platform/bellparts.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>
#include <xdg-system-bell-v1-server-protocol.h>

using namespace std::chrono_literals;

namespace {

// Waits for cond, up to about ten seconds, which only keep a broken build from
// hanging: counted sleeps, so a faked clock cannot stretch them.
template <typename F> bool Eventually(F cond) {
    for (int i = 0; i < 10000; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return cond();
}

int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// A compositor that offers the bell or not and counts the rings, serving on a
// thread of its own once Serve is called: one client over a socket pair, or
// with a socket name whoever connects to that socket in XDG_RUNTIME_DIR.
class FakeCompositor {
public:
    explicit FakeCompositor(bool offerBell, const char* socketName = nullptr) {
        m_display = wl_display_create();
        if (offerBell)
            wl_global_create(m_display, &xdg_system_bell_v1_interface, 1, this, Bind);
        // Another global, so a registry without the bell is not empty.
        wl_global_create(m_display, &wl_output_interface, 1, nullptr,
                         [](wl_client* c, void*, uint32_t v, uint32_t id) {
                             wl_resource_create(c, &wl_output_interface, int(v), id);
                         });
        if (socketName) {
            EXPECT_EQ(wl_display_add_socket(m_display, socketName), 0);
            return;
        }
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        wl_client_create(m_display, fds[1]);
        m_client = wl_display_connect_to_fd(fds[0]);
    }
    ~FakeCompositor() {
        Stop();
        if (m_client)
            wl_display_disconnect(m_client);
        wl_display_destroy_clients(m_display);
        wl_display_destroy(m_display);
    }

    wl_display* Client() const { return m_client; }
    int Rings() const { return m_rings; }
    int RingsWithSurface() const { return m_withSurface; }
    int Destroyed() const { return m_destroyed; }

    void Serve() {
        m_thread = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(m_display);
            while (!m_stop) {
                wl_event_loop_dispatch(loop, 20);
                wl_display_flush_clients(m_display);
            }
        });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The compositor goes away: its end of the connection closes.
    void Close() {
        Stop();
        wl_display_destroy_clients(m_display);
    }

private:
    static void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
        static const struct xdg_system_bell_v1_interface requests = {
            [](wl_client*, wl_resource* r) {
                static_cast<FakeCompositor*>(wl_resource_get_user_data(r))->m_destroyed++;
                wl_resource_destroy(r);
            },
            [](wl_client*, wl_resource* r, wl_resource* surface) {
                auto* self = static_cast<FakeCompositor*>(wl_resource_get_user_data(r));
                self->m_withSurface += surface != nullptr;
                self->m_rings++;
            },
        };
        wl_resource* r =
            wl_resource_create(client, &xdg_system_bell_v1_interface, int(version), id);
        wl_resource_set_implementation(r, &requests, data, nullptr);
    }

    wl_display* m_display;
    wl_display* m_client = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_rings{0}, m_withSurface{0}, m_destroyed{0};
};

TEST(WaylandBell, RingsTheCompositorsBellOnlyWhereItIsOffered) {
    for (bool offered : {true, false}) {
        SCOPED_TRACE(offered ? "bell offered" : "no bell");
        FakeCompositor compositor(offered);
        compositor.Serve();
        {
            bell::CWaylandBell wayland(compositor.Client());
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(wayland.Ring(), offered);
            EXPECT_TRUE(Eventually([&] { return compositor.Rings() == (offered ? 3 : 0); }));
        }
        // The bell is let go with the connection still open.
        EXPECT_TRUE(Eventually([&] { return compositor.Destroyed() == (offered ? 1 : 0); }));
        EXPECT_EQ(compositor.Rings(), offered ? 3 : 0);
        EXPECT_EQ(compositor.RingsWithSurface(), 0);
    }
}

TEST(WaylandBell, GivesUpOnACompositorThatDoesNotAnswerAndAsksAgainLater) {
    FakeCompositor compositor(true);
    bell::CWaylandBell wayland(compositor.Client(), 100ms);
    // Not served yet: no answer, no bell this time.
    EXPECT_FALSE(wayland.Ring());
    compositor.Serve();
    EXPECT_TRUE(wayland.Ring());
    EXPECT_TRUE(Eventually([&] { return compositor.Rings() == 1; }));
}

TEST(WaylandBell, ALostOrMissingConnectionRingsNothingAndDoesNotFail) {
    struct Case {
        const char* what;
        bool closeFirst;
        bool ringFirst;
    };
    for (const Case& c : {Case{"compositor gone before the first ring", true, false},
                          Case{"compositor gone after a ring", false, true}}) {
        SCOPED_TRACE(c.what);
        FakeCompositor compositor(true);
        compositor.Serve();
        bell::CWaylandBell wayland(compositor.Client(), 200ms);
        if (c.ringFirst) {
            EXPECT_TRUE(wayland.Ring());
        }
        compositor.Close();
        // The first ring after the loss may still be written; none succeeds for long.
        wayland.Ring();
        EXPECT_FALSE(wayland.Ring());
    }
    bell::CWaylandBell none(nullptr);
    EXPECT_FALSE(none.Ring());
}

// A ring the test holds until it lets it go.
struct HeldRing {
    std::atomic<bool> held{true};
    std::atomic<int> entered{0};
    std::atomic<int> rings{0};

    void operator()() {
        ++entered;
        while (held)
            std::this_thread::sleep_for(1ms);
        ++rings;
    }
    void Release() { held = false; }
    static bool WaitFor(const std::atomic<int>& counter, int n) {
        return Eventually([&] { return counter >= n; });
    }
};

TEST(Ringer, AStormOfBeepsNeverWaitsAndCostsOneThreadAndTwoRings) {
    HeldRing held;
    const int threads = ThreadCount();
    {
        bell::CRinger ringer([&] { held(); });
        // Nothing runs before the first beep.
        EXPECT_EQ(ThreadCount(), threads);
        ringer.Post();
        ASSERT_TRUE(held.WaitFor(held.entered, 1));
        // The first ring is stuck; beeps go on being taken at once.
        for (int i = 0; i < 10000; ++i)
            ringer.Post();
        EXPECT_EQ(ThreadCount(), threads + 1);
        held.Release();
        ASSERT_TRUE(held.WaitFor(held.rings, 2));
    }
    EXPECT_EQ(held.rings, 2);
    EXPECT_EQ(held.entered, 2);
    // A joined thread leaves the task list a moment after the join.
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads; }));
}

TEST(Ringer, TheEndDoesNotWaitLongForAStuckRing) {
    // A ringer never posted to starts nothing.
    const int threads = ThreadCount();
    {
        bell::CRinger idle([] {});
    }
    EXPECT_EQ(ThreadCount(), threads);

    auto held = std::make_shared<HeldRing>();
    {
        bell::CRinger ringer([held] { (*held)(); }, 50ms);
        ringer.Post();
        ASSERT_TRUE(held->WaitFor(held->entered, 1));
    } // would hang here if the end waited for the ring
    // The thread left behind ends once its ring returns.
    held->Release();
    EXPECT_TRUE(held->WaitFor(held->rings, 1));
    EXPECT_TRUE(Eventually([&] { return held.use_count() == 1; }));
    // and the thread with it.
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threads; }));
}

TEST(EventSound, PlaysNothingAndFailsQuietlyWithoutTheLibraryOrASoundServer) {
    EXPECT_FALSE(bell::CEventSound("liborvane-no-such-sound-library.so.0").Play());
    // A sound server that is not there, and no other way to sound.
    const std::string nowhere = "unix:" + testing::TempDir() + "/no-sound-server";
    setenv("PULSE_SERVER", nowhere.c_str(), 1);
    setenv("CANBERRA_DRIVER", "pulse", 1);
    bell::CEventSound sound;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(sound.Play());
}

// A folder of the test's own for sockets, as XDG_RUNTIME_DIR is.
std::string SocketFolder() {
    std::string dir = testing::TempDir() + "/orvane-bell-XXXXXX";
    return mkdtemp(dir.data()) ? dir : std::string();
}

// The ring as the game's beep runs it, over a connection of its own to the
// compositor WAYLAND_DISPLAY names; none where no second connection may be made.
TEST(DesktopBell, RingsOverAConnectionOfItsOwnUnlessNoneMayBeMade) {
    const std::string dir = SocketFolder();
    ASSERT_FALSE(dir.empty());
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("WAYLAND_DISPLAY", "orvane-bell-test", 1);
    // The bell sound, where it is played instead, reaches no sound server.
    const std::string nowhere = "unix:" + dir + "/no-sound-server";
    setenv("PULSE_SERVER", nowhere.c_str(), 1);
    setenv("CANBERRA_DRIVER", "pulse", 1);
    FakeCompositor compositor(true, "orvane-bell-test");
    compositor.Serve();
    for (bool second : {false, true}) {
        SCOPED_TRACE(second ? "a second connection" : "no second connection");
        const int expected = compositor.Rings() + (second ? 2 : 0);
        bell::CDesktopBell ring(second);
        ring();
        ring();
        EXPECT_TRUE(Eventually([&] { return compositor.Rings() == expected; }));
        // None comes late.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(compositor.Rings(), expected);
    }
}

// The end of the game's beep while its ring is stuck in a sound server that
// takes the connection and never answers (libcanberra then waits 30 s): the
// end waits its second and goes on. The compositor then goes away, as at the
// end of a game, and once the sound server lets go the thread ends, closing
// what it holds, all of it its own; under ASan or valgrind nothing it touches
// was freed. In a process of its own, since the thread is left running.
TEST(DesktopBell, AnEndWithARingStuckTakesASecondAndLeavesTheThreadWhatItUses) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto end = [] {
        const int threads = ThreadCount();
        const std::string dir = SocketFolder();
        if (dir.empty())
            std::_Exit(2);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("WAYLAND_DISPLAY", "orvane-bell-test", 1);
        // A sound server that is never answered: a socket nobody accepts on.
        const std::string path = dir + "/stuck-sound-server";
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(server, 8) != 0)
            std::_Exit(3);
        setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
        setenv("CANBERRA_DRIVER", "pulse", 1);
        // A compositor without the bell, so the ring goes to the sound.
        auto compositor = std::make_unique<FakeCompositor>(false, "orvane-bell-test");
        compositor->Serve();
        auto ringer = std::make_unique<bell::CRinger>(bell::CDesktopBell(true));
        ringer->Post();
        // The ring is under way once the sound server is called.
        pollfd p = {server, POLLIN, 0};
        for (int i = 0; i < 100 && poll(&p, 1, 100) == 0; ++i) {
        }
        if (!(p.revents & POLLIN))
            std::_Exit(4);
        std::this_thread::sleep_for(100ms);
        const auto start = std::chrono::steady_clock::now();
        ringer.reset();
        const auto took = std::chrono::steady_clock::now() - start;
        // It waited for the ring, which did not end, then went on.
        if (took < 900ms)
            std::_Exit(5);
        if (took > 2s)
            std::_Exit(6);
        compositor.reset();
        // The sound server lets go; the ring returns and its thread ends.
        close(accept(server, nullptr, nullptr));
        close(server);
        if (!Eventually([&] { return ThreadCount() == threads; }))
            std::_Exit(7);
        std::exit(0);
    };
    EXPECT_EXIT(end(), testing::ExitedWithCode(0), "");
}

} // namespace
