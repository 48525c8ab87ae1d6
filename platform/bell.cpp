// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The alert sound: the X bell, the Wayland compositor's bell, the desktop's bell sound.
#include "bell.h"

#include <QApplication>
#include <QGuiApplication>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <poll.h>
#include <system_error>
#include <thread>
#include <wayland-client.h>

#if defined(QT_FEATURE_wayland) && QT_FEATURE_wayland == 1
#include <QtGui/qguiapplication_platform.h>
#define ORVANE_TOOLKIT_WAYLAND_DISPLAY 1
#endif

namespace bell {

namespace {

// The ring request names the surface the bell is for, or none.
const wl_interface* g_ringTypes[] = {&wl_surface_interface};
const wl_message g_bellRequests[] = {
    {"destroy", "", nullptr},
    {"ring", "?o", g_ringTypes},
};
constexpr uint32_t kRingOpcode = 1;
constexpr uint32_t kDestroyOpcode = 0;

} // namespace

const wl_interface SystemBellInterface = {"xdg_system_bell_v1", 1, 2, g_bellRequests, 0, nullptr};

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
    const bool finished = m_state->wake.wait_for(lock, m_exitWait, [&] { return m_state->done; });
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
            s->wake.notify_all();
        });
        m_state->started = true;
    } catch (const std::system_error&) {
        // No thread to be had: this beep stays silent, the next one tries again.
    }
}

CWaylandBell::CWaylandBell(wl_display* display, bool own, std::chrono::milliseconds answerWait)
    : m_display(display), m_own(own), m_answerWait(answerWait) {}

CWaylandBell::~CWaylandBell() {
    if (m_bell)
        wl_proxy_marshal_flags(m_bell, kDestroyOpcode, nullptr, wl_proxy_get_version(m_bell),
                               WL_MARSHAL_FLAG_DESTROY);
    if (m_display)
        wl_display_flush(m_display);
    if (m_queue)
        wl_event_queue_destroy(m_queue);
    if (m_own && m_display)
        wl_display_disconnect(m_display);
}

void CWaylandBell::Global(void* data, wl_registry*, uint32_t name, const char* interface,
                          uint32_t) {
    auto* self = static_cast<CWaylandBell*>(data);
    if (std::strcmp(interface, SystemBellInterface.name) == 0)
        self->m_bellName = name;
}

namespace {

const wl_callback_listener g_syncListener = {
    [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; },
};

// Dispatches a private queue until *pDone holds, the deadline passes or the
// connection fails. Reading goes through the library's shared read, so the
// toolkit's own reading thread, if any, goes on alongside.
bool DispatchUntil(wl_display* d, wl_event_queue* q, const bool* pDone,
                   std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (wl_display_dispatch_queue_pending(d, q) < 0)
            return false;
        if (*pDone)
            return true;
        if (wl_display_prepare_read_queue(d, q) != 0)
            continue; // events arrived in the queue meanwhile
        if (wl_display_flush(d) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(d);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            wl_display_cancel_read(d);
            return false;
        }
        pollfd p = {wl_display_get_fd(d), POLLIN, 0};
        const int n = poll(&p, 1, int(left.count()));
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
    m_queue = wl_display_create_queue(m_display);
    if (!m_queue)
        return false;
    // The registry and the sync answer come to the private queue, never to
    // the toolkit's.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    if (!wrapper)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), m_queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_callback* sync = wl_display_sync(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    bool synced = false;
    static const wl_registry_listener listener = {Global, [](void*, wl_registry*, uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_callback_add_listener(sync, &g_syncListener, &synced);
    const bool answered = DispatchUntil(m_display, m_queue, &synced, m_answerWait);
    if (answered && m_bellName)
        m_bell =
            static_cast<wl_proxy*>(wl_registry_bind(registry, m_bellName, &SystemBellInterface, 1));
    wl_callback_destroy(sync);
    // Later changes of the registry are of no interest.
    wl_registry_destroy(registry);
    return answered;
}

bool CWaylandBell::Ring() {
    if (!m_display || wl_display_get_error(m_display))
        return false;
    if (!m_looked) {
        // A compositor that did not answer in time is asked again next time.
        m_looked = Find();
        if (!m_looked && m_queue) {
            wl_event_queue_destroy(m_queue);
            m_queue = nullptr;
        }
    }
    if (!m_bell)
        return false;
    // No surface: the game's windows belong to the toolkit, which does not
    // hand out their Wayland surfaces; the compositor rings for the client.
    wl_proxy_marshal_flags(m_bell, kRingOpcode, nullptr, wl_proxy_get_version(m_bell), 0,
                           static_cast<wl_surface*>(nullptr));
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

} // namespace bell

namespace {

int g_nBeeps = 0;

// The Wayland beep's thread: the compositor's bell, else the bell sound.
class CDesktopBell {
public:
    explicit CDesktopBell(wl_display* toolkitDisplay) : m_toolkitDisplay(toolkitDisplay) {}

    void operator()() {
        if (!m_wayland) {
            // Where the toolkit does not hand out its connection, one of our
            // own reaches the same compositor.
            m_wayland =
                m_toolkitDisplay
                    ? std::make_shared<bell::CWaylandBell>(m_toolkitDisplay)
                    : std::make_shared<bell::CWaylandBell>(wl_display_connect(nullptr), true);
        }
        if (m_wayland->Ring())
            return;
        if (!m_sound)
            m_sound = std::make_shared<bell::CEventSound>();
        m_sound->Play();
    }

private:
    wl_display* m_toolkitDisplay;
    std::shared_ptr<bell::CWaylandBell> m_wayland;
    std::shared_ptr<bell::CEventSound> m_sound;
};

wl_display* ToolkitDisplay() {
#ifdef ORVANE_TOOLKIT_WAYLAND_DISPLAY
    if (auto* app = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>())
        return app->display();
#endif
    return nullptr;
}

bell::CRinger* g_pWaylandRinger = nullptr;

bell::CRinger& WaylandRinger() {
    if (!g_pWaylandRinger) {
        g_pWaylandRinger = new bell::CRinger(CDesktopBell(ToolkitDisplay()));
        // Ended before the toolkit closes its connection to the compositor.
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
