// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own Wayland layer: a subsurface with shared-memory buffers of its own.
#include "waylandlayer.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QObject>
#include <QWindow>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

class QOpenGLContext;
class QScreen;

// Qt's native resources of a platform: Qt ships no public header for them
// (its private headers are not installed on Debian 12), so the four first
// virtual functions are declared here in the library's order, as every Qt 6
// has them. Only ever reached through the object Qt hands out.
class QPlatformNativeInterface : public QObject {
public:
    // These declarations stand for slots in the object's virtual table. The context and screen
    // functions are never called here, but taking one out would shift nativeResourceForWindow to
    // another slot, so a call would land in the wrong function.
    virtual void* nativeResourceForIntegration(const QByteArray& resource);
    virtual void* nativeResourceForContext(const QByteArray& resource, QOpenGLContext* context);
    virtual void* nativeResourceForScreen(const QByteArray& resource, QScreen* screen);
    virtual void* nativeResourceForWindow(const QByteArray& resource, QWindow* window);
};

// One shared-memory frame, mapped here and read by the compositor. nBytes serves both the
// unmapping and the search for a buffer of the right size.
struct CWaylandLayer::Buffer {
    wl_buffer* pBuffer = nullptr;
    uint32_t* pBits = nullptr;
    size_t nBytes = 0;
    // Set by Commit and cleared by the release event; in between the compositor may be reading the
    // pixels, so they must not be drawn on or unmapped.
    bool bBusy = false;
    // Device rectangles the other buffers showed since this one did.
    QRegion lacks;
};

// The display belongs to Qt and is only borrowed; the three bound globals are the layer's own and
// are released by FreeGlobals.
struct CWaylandLayer::Globals {
    wl_display* pDisplay = nullptr;
    wl_compositor* pCompositor = nullptr;
    wl_subcompositor* pSubcompositor = nullptr;
    wl_shm* pShm = nullptr;
};

struct CLayerListeners {
    static void Global(void* pData, wl_registry* pRegistry, uint32_t name, const char* pInterface,
                       uint32_t version) {
        auto* g = static_cast<CWaylandLayer::Globals*>(pData);
        // Version 4 is the first whose surfaces take damage in buffer pixels, which Commit relies
        // on. An older compositor leaves pCompositor null, and BindGlobals then fails.
        if (std::strcmp(pInterface, wl_compositor_interface.name) == 0 && version >= 4 &&
            !g->pCompositor)
            g->pCompositor = static_cast<wl_compositor*>(
                wl_registry_bind(pRegistry, name, &wl_compositor_interface, 4));
        else if (std::strcmp(pInterface, wl_subcompositor_interface.name) == 0 &&
                 !g->pSubcompositor)
            g->pSubcompositor = static_cast<wl_subcompositor*>(
                wl_registry_bind(pRegistry, name, &wl_subcompositor_interface, 1));
        else if (std::strcmp(pInterface, wl_shm_interface.name) == 0 && !g->pShm)
            g->pShm = static_cast<wl_shm*>(wl_registry_bind(pRegistry, name, &wl_shm_interface, 1));
    }
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Released(void* pData, wl_buffer*) {
        static_cast<CWaylandLayer::Buffer*>(pData)->bBusy = false;
    }
    static void Done(void* pData, wl_callback* pCallback, uint32_t) {
        auto* pLayer = static_cast<CWaylandLayer*>(pData);
        wl_callback_destroy(pCallback);
        // The pointer must be cleared before Commit, which stores the next callback in it. Show
        // calls made during the wait have set m_bDue, and their gathered damage goes out here as
        // one frame.
        pLayer->m_pFrameCallback = nullptr;
        if (pLayer->m_bDue)
            pLayer->Commit();
    }
};

namespace {

const wl_registry_listener kRegistryListener = {CLayerListeners::Global,
                                                CLayerListeners::GlobalRemove};
const wl_buffer_listener kBufferListener = {CLayerListeners::Released};
const wl_callback_listener kFrameListener = {CLayerListeners::Done};

bool IsProxyOf(void* p, const wl_interface& i) {
    return p && std::strcmp(wl_proxy_get_class(static_cast<wl_proxy*>(p)), i.name) == 0;
}

// Binds the three globals on a queue of our own, so that the round trip
// dispatches nothing of Qt's; what they make is then handled on Qt's
// default queue, on the main thread.
bool BindGlobals(CWaylandLayer::Globals* g) {
    wl_event_queue* pQueue = wl_display_create_queue(g->pDisplay);
    if (!pQueue)
        return false;
    // The registry is made through a wrapper already set to the new queue, so its events cannot
    // land on the default queue first. Setting the queue on the display itself would move Qt's
    // events as well.
    auto* pWrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(g->pDisplay));
    wl_registry* pRegistry = nullptr;
    if (pWrapped) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(pWrapped), pQueue);
        pRegistry = wl_display_get_registry(pWrapped);
        wl_proxy_wrapper_destroy(pWrapped);
    }
    bool bOk = false;
    if (pRegistry) {
        wl_registry_add_listener(pRegistry, &kRegistryListener, g);
        // The server announces its globals before it answers the round trip, so when this returns
        // without error, Global has run for each of them.
        bOk = wl_display_roundtrip_queue(g->pDisplay, pQueue) >= 0;
        wl_registry_destroy(pRegistry);
    }
    // The bound objects inherited the registry's queue, which is about to be destroyed. Null moves
    // them to the default queue, and the surfaces and buffers made from them later inherit that
    // one. This runs on failure too, as the caller still frees whatever was bound.
    for (void* p : {static_cast<void*>(g->pCompositor), static_cast<void*>(g->pSubcompositor),
                    static_cast<void*>(g->pShm)}) {
        if (p)
            wl_proxy_set_queue(static_cast<wl_proxy*>(p), nullptr);
    }
    wl_event_queue_destroy(pQueue);
    return bOk && g->pCompositor && g->pSubcompositor && g->pShm;
}

void FreeGlobals(CWaylandLayer::Globals* g) {
    if (g->pCompositor)
        wl_compositor_destroy(g->pCompositor);
    if (g->pSubcompositor)
        wl_subcompositor_destroy(g->pSubcompositor);
    if (g->pShm)
        wl_shm_destroy(g->pShm);
}

// Null while the window has no platform window yet, or when what Qt hands out is not a wl_surface
// by its class name.
wl_surface* WindowSurface(QWindow* pWindow) {
    auto* pNative = QGuiApplication::platformNativeInterface();
    if (!pNative || !pWindow || !pWindow->handle())
        return nullptr;
    void* p = pNative->nativeResourceForWindow(QByteArrayLiteral("surface"), pWindow);
    return IsProxyOf(p, wl_surface_interface) ? static_cast<wl_surface*>(p) : nullptr;
}

} // namespace

// Returns null whenever a layer cannot be had. From the point where pLayer exists, an early return
// runs the destructor, which copes with members still null. Nothing is committed here: the layer
// shows nothing until Place, Frame and Show have been called.
std::unique_ptr<CWaylandLayer> CWaylandLayer::Make(QWindow* pWindow) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    // Qt's own scale factor would put Qt's logical pixels apart from the
    // surface's.
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    // The test is on the text: unset, empty or "1" passes, while "1.0" is turned down although it
    // means the same. For the per-screen factors, any value at all turns the layer down.
    if ((!factor.isEmpty() && factor != "1") || !qgetenv("QT_SCREEN_SCALE_FACTORS").isEmpty())
        return nullptr;
    auto* pNative = QGuiApplication::platformNativeInterface();
    if (!pNative)
        return nullptr;
    void* pDisplay = pNative->nativeResourceForIntegration(QByteArrayLiteral("wl_display"));
    wl_surface* pParent = WindowSurface(pWindow);
    if (!IsProxyOf(pDisplay, wl_display_interface) || !pParent)
        return nullptr;
    std::unique_ptr<CWaylandLayer> pLayer(new CWaylandLayer);
    pLayer->m_pGlobals = std::make_unique<Globals>();
    Globals* g = pLayer->m_pGlobals.get();
    g->pDisplay = static_cast<wl_display*>(pDisplay);
    if (!BindGlobals(g))
        return nullptr;
    pLayer->m_pParent = pParent;
    pLayer->m_pSurface = wl_compositor_create_surface(g->pCompositor);
    wl_region* pNone = wl_compositor_create_region(g->pCompositor);
    if (!pLayer->m_pSurface || !pNone)
        return nullptr;
    // The pointer goes through to the window below.
    wl_surface_set_input_region(pLayer->m_pSurface, pNone);
    wl_region_destroy(pNone);
    pLayer->m_pSubsurface =
        wl_subcompositor_get_subsurface(g->pSubcompositor, pLayer->m_pSurface, pParent);
    if (!pLayer->m_pSubsurface)
        return nullptr;
    return pLayer;
}

CWaylandLayer::~CWaylandLayer() {
    if (m_pFrameCallback)
        wl_callback_destroy(m_pFrameCallback);
    for (int i = 0; i < kBuffers; ++i)
        DropBuffer(i);
    // The subsurface is the surface's role and goes before it. The globals go last, and the flush
    // sends these requests, which would otherwise wait in the client's buffer.
    if (m_pSubsurface)
        wl_subsurface_destroy(m_pSubsurface);
    if (m_pSurface)
        wl_surface_destroy(m_pSurface);
    if (m_pGlobals) {
        FreeGlobals(m_pGlobals.get());
        wl_display_flush(m_pGlobals->pDisplay);
    }
}

// Qt can replace a window's surface while the window lives on. Only the pointers are compared, and
// a window without a surface gives null, which never equals the parent.
bool CWaylandLayer::IsOn(QWindow* pWindow) const {
    return WindowSurface(pWindow) == m_pParent;
}

// The wl_buffer goes first, because its listener holds a pointer to the Buffer freed below. Either
// index that named this slot becomes -1, so none is left pointing at an empty slot. Callers pass
// over busy buffers, except the destructor.
void CWaylandLayer::DropBuffer(int i) {
    std::unique_ptr<Buffer>& b = m_buffers[i];
    if (!b)
        return;
    if (b->pBuffer)
        wl_buffer_destroy(b->pBuffer);
    if (b->pBits)
        munmap(b->pBits, b->nBytes);
    b.reset();
    if (m_nFront == i)
        m_nFront = -1;
    if (m_nBack == i)
        m_nBack = -1;
}

void CWaylandLayer::Place(QPoint pos, int w, int h, int nScale) {
    if (Fits(pos, w, h, nScale))
        return;
    // Shown only once the window's next commit has taken the place too.
    Hide();
    m_bPlaced = false;
    // Busy buffers are kept, as the compositor may still be reading them; Frame drops those of
    // another size once they are released.
    for (int i = 0; i < kBuffers; ++i) {
        if (m_buffers[i] && !m_buffers[i]->bBusy)
            DropBuffer(i);
    }
    m_pos = pos;
    m_w = w;
    m_h = h;
    m_nScale = nScale;
    wl_subsurface_set_position(m_pSubsurface, pos.x(), pos.y());
    wl_surface_set_buffer_scale(m_pSurface, nScale);
    if (wl_region* pAll = wl_compositor_create_region(m_pGlobals->pCompositor)) {
        // w and h are buffer pixels, but regions are measured in surface units: 1600 x 1200 at
        // scale 2 gives 800 x 600. The compositor need not draw what lies beneath an opaque
        // region.
        wl_region_add(pAll, 0, 0, w / nScale, h / nScale);
        wl_surface_set_opaque_region(m_pSurface, pAll);
        wl_region_destroy(pAll);
    }
}

std::unique_ptr<CWaylandLayer::Buffer> CWaylandLayer::NewBuffer() const {
    auto b = std::make_unique<Buffer>();
    b->nBytes = size_t(m_w) * size_t(m_h) * 4;
    const int fd = memfd_create("orvane-layer", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* pBits = MAP_FAILED;
    if (ftruncate(fd, off_t(b->nBytes)) == 0)
        pBits = mmap(nullptr, b->nBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    wl_shm_pool* pPool = pBits != MAP_FAILED
                             ? wl_shm_create_pool(m_pGlobals->pShm, fd, int32_t(b->nBytes))
                             : nullptr;
    // The request holds its own duplicate of the descriptor and the mapping outlives it, so it can
    // be closed on every path.
    close(fd);
    if (pBits == MAP_FAILED)
        return nullptr;
    b->pBits = static_cast<uint32_t*>(pBits);
    if (pPool) {
        b->pBuffer = wl_shm_pool_create_buffer(pPool, 0, m_w, m_h, m_w * 4, WL_SHM_FORMAT_XRGB8888);
        // The buffer keeps the pool's memory alive, so the pool itself is no longer needed.
        wl_shm_pool_destroy(pPool);
    }
    if (!b->pBuffer) {
        munmap(pBits, b->nBytes);
        return nullptr;
    }
    wl_buffer_add_listener(b->pBuffer, &kBufferListener, b.get());
    // A new buffer has shown nothing, so it lacks the whole area and Frame copies the entire front
    // picture into it.
    b->lacks = QRect(0, 0, m_w, m_h);
    return b;
}

// Returns the buffer to draw the next frame in, the same one until it is committed. It is brought
// up to date with the front frame, so only changes need drawing; without a front frame, the caller
// has to draw everything. Null means no buffer is free or none could be made.
uint32_t* CWaylandLayer::Frame(int* pStride) {
    *pStride = m_w;
    if (m_w <= 0 || m_h <= 0 || m_nScale < 1)
        return nullptr;
    if (m_nBack >= 0)
        return m_buffers[m_nBack]->pBits;
    const size_t nBytes = size_t(m_w) * size_t(m_h) * 4;
    int n = -1;
    // A compositor that copies what it is sent lets the last frame go at once:
    // it is drawn on as it is.
    if (m_nFront >= 0 && !m_buffers[m_nFront]->bBusy)
        n = m_nFront;
    for (int i = 0; i < kBuffers && n < 0; ++i) {
        const Buffer* b = m_buffers[i].get();
        if (b && !b->bBusy && i != m_nFront && b->nBytes == nBytes)
            n = i;
    }
    for (int i = 0; i < kBuffers && n < 0; ++i) {
        if (m_buffers[i] && !m_buffers[i]->bBusy && i != m_nFront)
            DropBuffer(i); // another size
        // What still fills its slot here is busy or the front buffer.
        if (m_buffers[i])
            continue;
        m_buffers[i] = NewBuffer();
        if (!m_buffers[i])
            return nullptr;
        n = i;
    }
    if (n < 0)
        return nullptr;
    Buffer& b = *m_buffers[n];
    if (n == m_nFront) {
        m_nFront = -1;
    } else if (m_nFront >= 0) {
        // What the frames since this buffer's last showed.
        const uint32_t* pFrom = m_buffers[m_nFront]->pBits;
        // If two frames since then changed rows 0 to 9 and rows 50 to 59, lacks holds both bands,
        // and the front buffer has the newest pixels of both. QRect's bottom() is inclusive, hence
        // the <= in the row loop.
        for (const QRect& r : b.lacks& QRect(0, 0, m_w, m_h)) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(b.pBits + size_t(y) * size_t(m_w) + size_t(r.left()),
                            pFrom + size_t(y) * size_t(m_w) + size_t(r.left()),
                            size_t(r.width()) * 4);
        }
    }
    b.lacks = QRegion();
    m_nBack = n;
    return b.pBits;
}

const uint32_t* CWaylandLayer::Newest(int* pStride) const {
    *pStride = m_w;
    const int n = m_nBack >= 0 ? m_nBack : m_nFront;
    return n >= 0 ? m_buffers[n]->pBits : nullptr;
}

// At most one frame waits on the compositor: three calls during that wait add up their damage and
// lead to a single commit from Done.
void CWaylandLayer::Show(const QRect& d) {
    m_damage += d & QRect(0, 0, m_w, m_h);
    if (m_pFrameCallback) {
        m_bDue = true;
        return;
    }
    Commit();
}

void CWaylandLayer::Commit() {
    m_bDue = false;
    // Without a back buffer the damage is kept, and goes out with a later commit.
    if (m_nBack < 0 || m_damage.isEmpty())
        return;
    Buffer& b = *m_buffers[m_nBack];
    if (m_bPlaced && m_bSync) {
        wl_subsurface_set_desync(m_pSubsurface);
        m_bSync = false;
    }
    wl_surface_attach(m_pSurface, b.pBuffer, 0, 0);
    for (const QRect& r : m_damage)
        wl_surface_damage_buffer(m_pSurface, r.x(), r.y(), r.width(), r.height());
    // The callback has to be requested before the commit it belongs to. If none is made, the next
    // Show commits at once.
    wl_callback* pCallback = wl_surface_frame(m_pSurface);
    if (pCallback) {
        wl_callback_add_listener(pCallback, &kFrameListener, this);
        m_pFrameCallback = pCallback;
    }
    wl_surface_commit(m_pSurface);
    b.bBusy = true;
    // The other buffers now miss what this frame changed; this must come before m_damage is
    // cleared.
    for (int i = 0; i < kBuffers; ++i) {
        if (m_buffers[i] && i != m_nBack)
            m_buffers[i]->lacks += m_damage;
    }
    m_damage = QRegion();
    m_nFront = m_nBack;
    m_nBack = -1;
    wl_display_flush(m_pGlobals->pDisplay);
}

// To be called once the window has committed the new position. Until then the subsurface is
// synchronised, so its commits are held for the window's own and picture and place change
// together.
void CWaylandLayer::Placed() {
    m_bPlaced = true;
    if (m_bSync) {
        wl_subsurface_set_desync(m_pSubsurface);
        m_bSync = false;
    }
}

void CWaylandLayer::Hide() {
    // A hidden surface may never get its frame event, and a callback left pending would hold back
    // every later Show.
    if (m_pFrameCallback) {
        wl_callback_destroy(m_pFrameCallback);
        m_pFrameCallback = nullptr;
    }
    m_bDue = false;
    m_damage = QRegion();
    if (!IsShown() && m_bSync)
        return;
    if (!m_bSync) {
        wl_subsurface_set_sync(m_pSubsurface);
        m_bSync = true;
    }
    // Attaching no buffer takes the layer off the screen. Being synchronised, this commit takes
    // effect with the window's next one.
    wl_surface_attach(m_pSurface, nullptr, 0, 0);
    wl_surface_commit(m_pSurface);
    m_nFront = -1;
    m_nBack = -1;
    wl_display_flush(m_pGlobals->pDisplay);
}

// Gives back the memory of a layer that is not shown. Buffers the compositor has yet to release
// stay mapped.
void CWaylandLayer::FreeBuffers() {
    if (IsShown())
        return;
    for (int i = 0; i < kBuffers; ++i) {
        if (m_buffers[i] && !m_buffers[i]->bBusy)
            DropBuffer(i);
    }
}
