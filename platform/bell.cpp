// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alert sound: the X bell, the Wayland compositor's bell, the desktop's bell sound.
//
// The rules of the Wayland beep:
// - The beep never waits: it posts to one ringing thread (CRinger), started by
//   the first beep.
// - The thread speaks only over a Wayland connection of its own, never over
//   Qt's, so nothing it uses is freed under it: at the end it is given a
//   second, then left to end on its own, holding what it uses until then.
// - Every wait ends at its deadline or after a bounded count of short sleeps
//   or polls, whichever comes first, so a clock set far ahead or back cannot
//   stretch one.
#include "bell.h"
#include "bellparts.h"

#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <wayland-client.h>
#include <xdg-system-bell-v1-client-protocol.h>

using namespace std::chrono_literals;

namespace bell {

namespace {

// The step of every wait: short enough that the end never lingers after a
// ring is done, long enough to cost nothing.
constexpr std::chrono::milliseconds kStep = 5ms;

int Steps(std::chrono::milliseconds wait) {
    return std::max(1, int(wait / kStep));
}

} // namespace

struct CRinger::State {
    std::function<void()> ring;
    std::mutex mutex;
    std::condition_variable wake;
    bool started = false;
    bool pending = false;
    bool stop = false;
    bool done = false;
    std::thread thread;
};

CRinger::CRinger(std::function<void()> ring, std::chrono::milliseconds exitWait)
    : m_state(std::make_shared<State>()), m_exitWait(exitWait) {
    m_state->ring = std::move(ring);
}

CRinger::~CRinger() {
    std::unique_lock lock(m_state->mutex);
    if (!m_state->started)
        return;
    m_state->stop = true;
    m_state->wake.notify_all();
    // Counted sleeps rather than a timed wait, whose deadline a faked clock
    // moves; the deadline as well, so a busy machine's late wake-ups do not
    // add up.
    const auto deadline = std::chrono::steady_clock::now() + m_exitWait;
    for (int i = Steps(m_exitWait);
         i > 0 && !m_state->done && std::chrono::steady_clock::now() < deadline; --i) {
        lock.unlock();
        std::this_thread::sleep_for(kStep);
        lock.lock();
    }
    const bool finished = m_state->done;
    std::thread thread = std::move(m_state->thread);
    lock.unlock();
    if (finished)
        thread.join();
    else
        thread.detach();
}

void CRinger::Post() {
    std::lock_guard lock(m_state->mutex);
    m_state->pending = true;
    if (m_state->started) {
        m_state->wake.notify_one();
        return;
    }
    try {
        // The thread keeps the state, so it may outlive this ringer.
        m_state->thread = std::thread([s = m_state] {
            // The ring and what it holds are released on this thread, which
            // alone uses them.
            std::function<void()> ring = std::move(s->ring);
            std::unique_lock lock(s->mutex);
            for (;;) {
                s->wake.wait(lock, [&] { return s->pending || s->stop; });
                if (s->stop)
                    break;
                s->pending = false;
                lock.unlock();
                ring();
                lock.lock();
            }
            lock.unlock();
            ring = nullptr;
            lock.lock();
            s->done = true;
        });
        m_state->started = true;
    } catch (const std::system_error&) {
        // No thread to be had: this beep stays silent, the next one tries again.
    }
}

CWaylandBell::CWaylandBell(wl_display* display, std::chrono::milliseconds answerWait)
    : m_display(display), m_answerWait(answerWait) {}

CWaylandBell::~CWaylandBell() {
    if (m_bell)
        xdg_system_bell_v1_destroy(m_bell);
    if (m_display)
        wl_display_flush(m_display);
}

void CWaylandBell::Global(void* data, wl_registry*, uint32_t name, const char* interface,
                          uint32_t) {
    auto* self = static_cast<CWaylandBell*>(data);
    if (std::strcmp(interface, xdg_system_bell_v1_interface.name) == 0)
        self->m_bellName = name;
}

namespace {

const wl_callback_listener g_syncListener = {
    [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; },
};

// Dispatches the connection until *pDone holds, the wait is over or the
// connection fails.
bool DispatchUntil(wl_display* d, const bool* pDone, std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int polls = Steps(wait);;) {
        if (wl_display_dispatch_pending(d) < 0)
            return false;
        if (*pDone)
            return true;
        if (wl_display_prepare_read(d) != 0)
            continue; // events arrived meanwhile
        if ((wl_display_flush(d) < 0 && errno != EAGAIN) || polls-- == 0 ||
            std::chrono::steady_clock::now() >= deadline) {
            wl_display_cancel_read(d);
            return false;
        }
        pollfd p = {wl_display_get_fd(d), POLLIN, 0};
        const int n = poll(&p, 1, int(kStep.count()));
        if (n <= 0) {
            wl_display_cancel_read(d);
            if (n < 0 && errno != EINTR)
                return false;
            continue;
        }
        if (wl_display_read_events(d) < 0)
            return false;
    }
}

} // namespace

bool CWaylandBell::Find() {
    wl_registry* registry = wl_display_get_registry(m_display);
    wl_callback* sync = wl_display_sync(m_display);
    bool synced = false;
    static const wl_registry_listener listener = {Global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_callback_add_listener(sync, &g_syncListener, &synced);
    const bool answered = DispatchUntil(m_display, &synced, m_answerWait);
    if (answered && m_bellName)
        m_bell = static_cast<xdg_system_bell_v1*>(
            wl_registry_bind(registry, m_bellName, &xdg_system_bell_v1_interface, 1));
    wl_callback_destroy(sync);
    // Later changes of the registry are of no interest.
    wl_registry_destroy(registry);
    return answered;
}

bool CWaylandBell::Ring() {
    if (!m_display || wl_display_get_error(m_display))
        return false;
    // A compositor that did not answer in time is asked again next time.
    if (!m_looked)
        m_looked = Find();
    if (!m_bell)
        return false;
    // No surface: the game's windows belong to Qt, which does not hand out
    // their Wayland surfaces; the compositor rings for the client.
    xdg_system_bell_v1_ring(m_bell, nullptr);
    // A full socket leaves the request queued for the next flush, never waits.
    return wl_display_flush(m_display) >= 0 || errno == EAGAIN;
}

struct ca_context;

struct CEventSound::Api {
    using Context = ca_context;
    int (*create)(Context**);
    int (*changeProps)(Context*, ...);
    int (*play)(Context*, uint32_t, ...);
    int (*destroy)(Context*);
    Context* context = nullptr;
};

CEventSound::CEventSound(const char* library) : m_library(library) {}

CEventSound::~CEventSound() {
    if (m_api && m_api->context)
        m_api->destroy(m_api->context);
    // The library stays loaded: its sound server module may still hold threads.
}

bool CEventSound::Play() {
    if (!m_loaded) {
        m_loaded = true;
        void* lib = dlopen(m_library, RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return false;
        auto api = std::make_unique<Api>();
        api->create = reinterpret_cast<decltype(api->create)>(dlsym(lib, "ca_context_create"));
        api->changeProps =
            reinterpret_cast<decltype(api->changeProps)>(dlsym(lib, "ca_context_change_props"));
        api->play = reinterpret_cast<decltype(api->play)>(dlsym(lib, "ca_context_play"));
        api->destroy = reinterpret_cast<decltype(api->destroy)>(dlsym(lib, "ca_context_destroy"));
        if (!api->create || !api->changeProps || !api->play || !api->destroy ||
            api->create(&api->context) != 0)
            return false;
        api->changeProps(api->context, "application.name", "Orvane", "application.id", "orvane",
                         "application.icon_name", "orvane", static_cast<const char*>(nullptr));
        m_api = std::move(api);
    }
    if (!m_api)
        return false;
    // The sound server keeps the sound after the first play; the connection
    // is made on the first play and tried again after a failure.
    return m_api->play(m_api->context, 0, "event.id", "bell-window-system", "event.description",
                       "Move refused", "canberra.cache-control", "permanent",
                       static_cast<const char*>(nullptr)) == 0;
}

struct CDesktopBell::Parts {
    struct Disconnect {
        void operator()(wl_display* d) const { wl_display_disconnect(d); }
    };
    // Declared in this order so the bell goes before its connection.
    std::unique_ptr<wl_display, Disconnect> display;
    std::unique_ptr<CWaylandBell> wayland;
    CEventSound sound;
};

CDesktopBell::CDesktopBell(bool secondConnection) : m_secondConnection(secondConnection) {}

void CDesktopBell::operator()() {
    if (!m_parts) {
        m_parts = std::make_shared<Parts>();
        // The same compositor as Qt's: the library reads WAYLAND_DISPLAY as Qt's did.
        if (m_secondConnection)
            m_parts->display.reset(wl_display_connect(nullptr));
        m_parts->wayland = std::make_unique<CWaylandBell>(m_parts->display.get());
    }
    if (!m_parts->wayland->Ring())
        m_parts->sound.Play();
}

} // namespace bell

namespace {

int g_nBeeps = 0;

// A socket handed over in WAYLAND_SOCKET is Qt's alone, and the library
// clears the variable when Qt's connection takes it; so it is read before main.
const bool g_socketHandedOver = std::getenv("WAYLAND_SOCKET") != nullptr;

bell::CRinger* g_pWaylandRinger = nullptr;

bell::CRinger& WaylandRinger() {
    if (!g_pWaylandRinger) {
        g_pWaylandRinger = new bell::CRinger(bell::CDesktopBell(!g_socketHandedOver));
        // A ring under way at the end gets its second to be heard.
        qAddPostRoutine([] {
            delete g_pWaylandRinger;
            g_pWaylandRinger = nullptr;
        });
    }
    return *g_pWaylandRinger;
}

} // namespace

void MessageBeep(UINT) {
    ++g_nBeeps;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        WaylandRinger().Post();
    else
        QApplication::beep();
}

int BeepCount() {
    return g_nBeeps;
}
