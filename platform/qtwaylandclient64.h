// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt 6.4's Wayland client buffer integration classes, as its library exports them.
//
// Debian 12 ships Qt 6.4's Wayland client library without its private
// headers, so the two classes a client buffer integration plugin derives from
// are declared here, virtual for virtual in the library's order. Only built
// against Qt 6.4 (from 6.5 on Qt no longer asks for an integration to decide
// on the window frame). Not moc'ed: the library holds their meta-objects.
#pragma once

#include <QObject>
#include <QStringList>

class QWindow;
class QPlatformOpenGLContext;
class QSurfaceFormat;

namespace QtWaylandClient {

class QWaylandDisplay;
class QWaylandWindow;

class QWaylandClientBufferIntegration {
public:
    QWaylandClientBufferIntegration();
    virtual ~QWaylandClientBufferIntegration();

    virtual void initialize(QWaylandDisplay* display) = 0;
    virtual bool isValid() const { return true; }
    virtual bool supportsThreadedOpenGL() const { return false; }
    virtual bool supportsWindowDecoration() const { return false; }
    virtual QWaylandWindow* createEglWindow(QWindow* window) = 0;
    virtual QPlatformOpenGLContext*
    createPlatformOpenGLContext(const QSurfaceFormat& format,
                                QPlatformOpenGLContext* share) const = 0;
    enum NativeResource { EglDisplay, EglConfig, EglContext };
    virtual void* nativeResource(NativeResource) { return nullptr; }
    virtual void* nativeResourceForContext(NativeResource, QPlatformOpenGLContext*) {
        return nullptr;
    }
};

class QWaylandClientBufferIntegrationPlugin : public QObject {
    Q_OBJECT
public:
    explicit QWaylandClientBufferIntegrationPlugin(QObject* parent = nullptr);
    ~QWaylandClientBufferIntegrationPlugin() override;

    virtual QWaylandClientBufferIntegration* create(const QString& key,
                                                    const QStringList& params) = 0;
};

} // namespace QtWaylandClient
