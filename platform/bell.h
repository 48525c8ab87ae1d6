// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simple alert sound: the X bell, the Wayland compositor's bell, or the desktop's bell sound.
#pragma once

#include "types.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_proxy;
struct wl_registry;

// Sounds the alert. On X11 it rings the X bell. On Wayland it asks the
// compositor to ring its bell, so the desktop applies the player's own choice
// of sound or flash, and where the compositor has no bell it plays the
// desktop's bell sound. Neither ever makes the caller wait, and nothing is
// loaded before the first beep. Counted, so tests can hear it.
void MessageBeep(UINT uType);
int BeepCount();

// The pieces of the Wayland beep, for the tests.
namespace bell {

// The compositor's bell, xdg_system_bell_v1 version 1, bound by hand: the
// interface is two requests, and the protocol's description is not
// installed everywhere the game builds.
extern const wl_interface SystemBellInterface;

// Runs a ring on a thread of its own, started by the first Post. Post never
// waits; beeps posted while a ring is under way merge into one ring after it,
// so a storm of beeps costs one thread and a few rings.
class CRinger {
public:
    explicit CRinger(std::function<void()> ring,
                     std::chrono::milliseconds exitWait = std::chrono::seconds(1));
    // Waits up to exitWait for a ring under way, then leaves the thread to
    // end on its own: a stuck sound server does not hold up the exit.
    ~CRinger();
    CRinger(const CRinger&) = delete;
    CRinger& operator=(const CRinger&) = delete;

    void Post();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_exitWait;
};

// The compositor's bell on one Wayland connection, found in its registry on
// the first ring. Use it from one thread only; the connection may be served
// by other threads meanwhile, as the toolkit's is.
class CWaylandBell {
public:
    // display: a connection the caller keeps open while this bell lives, or
    // null for no connection. Own: the bell disconnects it at the end.
    explicit CWaylandBell(wl_display* display, bool own = false,
                          std::chrono::milliseconds answerWait = std::chrono::seconds(1));
    ~CWaylandBell();
    CWaylandBell(const CWaylandBell&) = delete;
    CWaylandBell& operator=(const CWaylandBell&) = delete;

    // Asks the compositor to ring; false when it offers no bell, does not
    // answer within answerWait, or the connection is lost.
    bool Ring();

private:
    bool Find();
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);

    wl_display* m_display;
    bool m_own;
    std::chrono::milliseconds m_answerWait;
    bool m_looked = false;
    wl_event_queue* m_queue = nullptr;
    wl_proxy* m_bell = nullptr;
    uint32_t m_bellName = 0;
};

// The desktop's bell event sound through the freedesktop sound theme, with
// libcanberra loaded on the first play; false where the library, the theme's
// sound or a sound server is missing.
class CEventSound {
public:
    explicit CEventSound(const char* library = "libcanberra.so.0");
    ~CEventSound();
    CEventSound(const CEventSound&) = delete;
    CEventSound& operator=(const CEventSound&) = delete;

    bool Play();

private:
    struct Api;
    const char* m_library;
    std::unique_ptr<Api> m_api;
    bool m_loaded = false;
};

} // namespace bell
