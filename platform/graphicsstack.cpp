// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared-memory windows only: no EGL, Mesa or LLVM mapped for a game that never uses them.
#include "platform/graphicsstack.h"

#include <QByteArray>
#include <QtGlobal>

#if ORVANE_SHM_INTEGRATION
#include "platform/qtwaylandclient64.h"

#include <QtPlugin>

namespace {

// Qt 6.4 draws a window frame on Wayland only when a client buffer
// integration says it may, and its default one initialises EGL, which maps
// Mesa's rasteriser and LLVM (some 50 MB) for windows that are drawn into
// shared memory anyway. This one offers no OpenGL at all and lets the frame
// be drawn.
class CShmBufferIntegration final : public QtWaylandClient::QWaylandClientBufferIntegration {
public:
    void initialize(QtWaylandClient::QWaylandDisplay*) override {}
    bool isValid() const override { return true; }
    bool supportsThreadedOpenGL() const override { return false; }
    bool supportsWindowDecoration() const override { return true; }
    QtWaylandClient::QWaylandWindow* createEglWindow(QWindow*) override { return nullptr; }
    QPlatformOpenGLContext* createPlatformOpenGLContext(const QSurfaceFormat&,
                                                        QPlatformOpenGLContext*) const override {
        return nullptr;
    }
    void* nativeResource(NativeResource) override { return nullptr; }
    void* nativeResourceForContext(NativeResource, QPlatformOpenGLContext*) override {
        return nullptr;
    }
};

} // namespace

// moc's plugin code names the class as it is, outside any namespace.
class CShmBufferPlugin : public QtWaylandClient::QWaylandClientBufferIntegrationPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(
        IID
        "org.qt-project.Qt.WaylandClient.QWaylandClientBufferIntegrationFactoryInterface.5.3" FILE
        "graphicsstack.json")
public:
    QtWaylandClient::QWaylandClientBufferIntegration* create(const QString&,
                                                             const QStringList&) override {
        return new CShmBufferIntegration;
    }
};

const QStaticPlugin qt_static_plugin_CShmBufferPlugin();
#endif

void KeepGraphicsStackUnloaded() {
    // X11: the xcb platform's GL integration would load GLX (or EGL) on demand.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
#if ORVANE_SHM_INTEGRATION
    // The classes are declared after Qt 6.4's library alone: under any other
    // Qt this binary may meet, Qt's own integration is left in charge.
    const bool bQt64 = QByteArray(qVersion()).startsWith("6.4.");
    if (bQt64 && qEnvironmentVariableIsEmpty("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION")) {
        qRegisterStaticPluginFunction(qt_static_plugin_CShmBufferPlugin());
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "orvane-shm");
    }
#endif
}

#if ORVANE_SHM_INTEGRATION
#include "graphicsstack.moc"
#endif
