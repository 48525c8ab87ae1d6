// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Wayland surface of the window's own over its client area, with buffers of its own.
//
// A run of frames drawn outside Qt's paint (a drag) goes here rather than
// through Qt's window buffer: Qt's buffer carries each frame into the next by
// copying, all of it with Qt 6.4, and paints and commits the window around
// it; here each frame costs its own pixels and one commit. The layer is a
// subsurface of the window's surface, taking no input (the pointer stays the
// window's), opaque, at a whole scale only. It shows each frame at once
// (desynchronised) once the window's own next commit has placed it; hidden,
// it goes with the window's next commit, so that commit and the hiding reach
// the screen together.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>

class QWindow;
struct wl_callback;
struct wl_subsurface;
struct wl_surface;

class CWaylandLayer {
public:
    // A layer for the top-level window pWindow; null where the platform is
    // not Wayland or the compositor lacks what the layer needs.
    static std::unique_ptr<CWaylandLayer> Make(QWindow* pWindow);
    ~CWaylandLayer();
    CWaylandLayer(const CWaylandLayer&) = delete;
    CWaylandLayer& operator=(const CWaylandLayer&) = delete;

    // Whether this layer still sits on pWindow's surface (Qt makes a new one
    // when a window is shown again).
    bool IsOn(QWindow* pWindow) const;
    // Stands the layer at logical point pos of the window's surface, w x h
    // device pixels at the whole scale nScale. A new place or size hides the
    // layer: its next frame starts from a buffer holding nothing, which the
    // caller fills whole.
    void Place(QPoint pos, int w, int h, int nScale);
    bool Fits(QPoint pos, int w, int h, int nScale) const {
        return pos == m_pos && w == m_w && h == m_h && nScale == m_nScale;
    }
    // The buffer to draw the next frame into, holding the last one; null
    // when none can be had.
    uint32_t* Frame(int* pStride);
    // The newest frame's pixels, drawn or shown; null if none.
    const uint32_t* Newest(int* pStride) const;
    // Shows the frame's device rectangle d: now, or at the compositor's next
    // frame if it has not shown the last one yet.
    void Show(const QRect& d);
    // Whether the window's commit placed the layer where it stands: until
    // then its frames wait for that commit.
    bool IsPlaced() const { return m_bPlaced; }
    // The window committed: from now on frames show at once, until the
    // layer moves.
    void Placed();
    // Takes the layer off with the window's next commit.
    void Hide();
    // Whether a frame is drawn or shown.
    bool IsShown() const { return m_nFront >= 0 || m_nBack >= 0; }
    // Frees the buffers the compositor no longer holds, once hidden.
    void FreeBuffers();

    struct Buffer;
    struct Globals;

private:
    CWaylandLayer() = default;
    void Commit();
    std::unique_ptr<Buffer> NewBuffer() const;
    void DropBuffer(int i);

    std::unique_ptr<Globals> m_pGlobals;
    wl_surface* m_pParent = nullptr;
    wl_surface* m_pSurface = nullptr;
    wl_subsurface* m_pSubsurface = nullptr;
    wl_callback* m_pFrameCallback = nullptr;
    static constexpr int kBuffers = 3;
    std::unique_ptr<Buffer> m_buffers[kBuffers];
    int m_nFront = -1; // shown last
    int m_nBack = -1;  // being drawn
    QPoint m_pos;
    int m_w = 0;
    int m_h = 0;
    int m_nScale = 0;
    QRegion m_damage;
    bool m_bDue = false;
    bool m_bPlaced = false;
    bool m_bSync = true;

    friend struct CLayerListeners;
};
