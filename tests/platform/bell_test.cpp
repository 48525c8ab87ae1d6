// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Wayland beep's pieces: the compositor's bell against a small compositor of the test's own,
// the ringing thread under a storm of beeps, the bell sound where it cannot play.
#include "platform/bell.h"

#include <QFile>
#include <QXmlStreamReader>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-server.h>

using namespace std::chrono_literals;

namespace {

// Waits for cond, with a deadline that only keeps a broken build from hanging.
template <typename F> bool Eventually(F cond) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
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

// A compositor that offers the bell or not and counts the rings, serving one
// client over a socket pair on a thread of its own once Serve is called.
class FakeCompositor {
public:
    explicit FakeCompositor(bool offerBell) {
        m_display = wl_display_create();
        if (offerBell)
            wl_global_create(m_display, &bell::SystemBellInterface, 1, this, Bind);
        // Another global, so a registry without the bell is not empty.
        wl_global_create(m_display, &wl_output_interface, 1, nullptr,
                         [](wl_client* c, void*, uint32_t v, uint32_t id) {
                             wl_resource_create(c, &wl_output_interface, int(v), id);
                         });
        int fds[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        wl_client_create(m_display, fds[1]);
        m_client = wl_display_connect_to_fd(fds[0]);
    }
    ~FakeCompositor() {
        Stop();
        if (m_client)
            wl_display_disconnect(m_client);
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
    struct Requests {
        void (*destroy)(wl_client*, wl_resource*);
        void (*ring)(wl_client*, wl_resource*, wl_resource*);
    };
    static void Bind(wl_client* client, void* data, uint32_t version, uint32_t id) {
        static const Requests requests = {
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
        wl_resource* r = wl_resource_create(client, &bell::SystemBellInterface, int(version), id);
        wl_resource_set_implementation(r, &requests, data, nullptr);
    }

    wl_display* m_display;
    wl_display* m_client;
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
    bell::CWaylandBell wayland(compositor.Client(), false, 100ms);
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
        bell::CWaylandBell wayland(compositor.Client(), false, 200ms);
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

// The bound interface is the one the protocol's description defines, where
// wayland-protocols installs it.
TEST(WaylandBell, TheBoundInterfaceMatchesTheProtocolDescription) {
#ifndef ORVANE_SYSTEM_BELL_XML
    GTEST_SKIP() << "wayland-protocols here has no xdg-system-bell-v1.xml; "
                    "the interface is checked against it where it is installed";
#else
    QFile file(QStringLiteral(ORVANE_SYSTEM_BELL_XML));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::string name, version;
    struct Request {
        std::string name, signature;
        std::vector<std::string> interfaces; // per argument, empty where none
    };
    std::vector<Request> requests;
    int events = 0;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("interface")) {
            name = a.value("name").toString().toStdString();
            version = a.value("version").toString().toStdString();
        } else if (xml.name() == QLatin1String("request")) {
            requests.push_back({a.value("name").toString().toStdString(), "", {}});
        } else if (xml.name() == QLatin1String("event")) {
            ++events;
        } else if (xml.name() == QLatin1String("arg") && !requests.empty()) {
            static const std::pair<const char*, char> codes[] = {
                {"int", 'i'},    {"uint", 'u'},   {"fixed", 'f'}, {"string", 's'},
                {"object", 'o'}, {"new_id", 'n'}, {"array", 'a'}, {"fd", 'h'}};
            std::string& sig = requests.back().signature;
            if (a.value("allow-null") == QLatin1String("true"))
                sig += '?';
            for (const auto& [type, code] : codes)
                if (a.value("type") == QLatin1String(type))
                    sig += code;
            requests.back().interfaces.push_back(a.value("interface").toString().toStdString());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const wl_interface& bound = bell::SystemBellInterface;
    EXPECT_EQ(name, bound.name);
    EXPECT_EQ(version, std::to_string(bound.version));
    EXPECT_EQ(events, bound.event_count);
    ASSERT_EQ(int(requests.size()), bound.method_count);
    for (int i = 0; i < bound.method_count; ++i) {
        const Request& r = requests[i];
        EXPECT_EQ(r.name, bound.methods[i].name);
        EXPECT_EQ(r.signature, bound.methods[i].signature);
        for (size_t j = 0; j < r.interfaces.size(); ++j) {
            if (r.interfaces[j].empty())
                continue;
            ASSERT_NE(bound.methods[i].types[j], nullptr);
            EXPECT_EQ(r.interfaces[j], bound.methods[i].types[j]->name);
        }
    }
#endif
}

// A ring the test holds until it lets it go.
struct HeldRing {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = true;
    int entered = 0;
    int rings = 0;

    void operator()() {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return !held; });
        ++rings;
        changed.notify_all();
    }
    void Release() {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    bool WaitFor(int& counter, int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 10s, [&] { return counter >= n; });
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

} // namespace
