// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the Wayland beep, for bell.cpp and the bell's tests alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

struct wl_display;
struct wl_registry;
struct xdg_system_bell_v1;

namespace bell {

// Runs a ring on a thread of its own, started by the first Post. Post never
// waits; beeps posted while a ring is under way merge into one ring after it,
// so a storm of beeps costs one thread and a few rings.
class CRinger {
public:
    explicit CRinger(std::function<void()> ring,
                     std::chrono::milliseconds exitWait = std::chrono::seconds(1));
    // Waits up to exitWait for a ring under way, then leaves the thread to
    // end on its own: a stuck sound server does not hold up the exit. What
    // the thread uses is its own, so it stays valid however long it runs.
    ~CRinger();
    CRinger(const CRinger&) = delete;
    CRinger& operator=(const CRinger&) = delete;

    void Post();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::chrono::milliseconds m_exitWait;
};

// The compositor's bell (xdg_system_bell_v1) on one Wayland connection, found
// in its registry on the first ring. The connection is this bell's alone
// while it lives, used from one thread.
class CWaylandBell {
public:
    // display: a connection the caller keeps open while this bell lives, or
    // null for no connection.
    explicit CWaylandBell(wl_display* display,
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
    std::chrono::milliseconds m_answerWait;
    bool m_looked = false;
    xdg_system_bell_v1* m_bell = nullptr;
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

// The ring the Wayland beep's thread runs: the compositor's bell over a
// connection of its own to the compositor Qt uses (WAYLAND_DISPLAY), made on
// the first ring, else the desktop's bell sound. secondConnection false: no
// second connection can be had (Qt was handed a socket of its own,
// WAYLAND_SOCKET), so the bell sound plays. The connection and the sound are
// closed with the last copy of the ring, on the thread that ran it.
class CDesktopBell {
public:
    explicit CDesktopBell(bool secondConnection);
    void operator()();

private:
    struct Parts;
    bool m_secondConnection;
    std::shared_ptr<Parts> m_parts;
};

} // namespace bell
