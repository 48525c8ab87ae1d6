// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Other windows of the program over ours: they take the capture, and uncover.
#include "overlap.h"

#include "window.h"

#include <QApplication>
#include <QMetaObject>
#include <QMoveEvent>
#include <QRect>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Works from the geometry the program knows of its own windows, not from
// exposure events, which a compositing window manager never sends.
class COverlapWatch : public QObject {
public:
    void Add(CWnd* pWnd) { m_wnds.emplace_back(pWnd, QRect()); }
    void Remove(CWnd* pWnd) {
        std::erase_if(m_wnds, [pWnd](const auto& w) { return w.first == pWnd; });
    }
    bool Empty() const { return m_wnds.empty(); }

protected:
    bool eventFilter(QObject* pObject, QEvent* e) override {
        const QEvent::Type t = e->type();
        if ((t != QEvent::Show && t != QEvent::Hide && t != QEvent::Move) ||
            !pObject->isWidgetType())
            return false;
        auto* pWindow = static_cast<QWidget*>(pObject);
        if (!pWindow->isWindow())
            return false;
        if (t == QEvent::Show) {
            TakeCapture(pWindow);
            return false;
        }
        QRect gone = pWindow->frameGeometry();
        if (t == QEvent::Move) {
            if (!pWindow->isVisible())
                return false;
            const auto* pMove = static_cast<QMoveEvent*>(e);
            gone.translate(pMove->oldPos() - pMove->pos());
        }
        bool bUncovered = false;
        for (auto& [pWnd, rcPending] : m_wnds) {
            QWidget* pClient = pWnd->Widget();
            if (!pClient || !pClient->isVisible() || pClient->window() == pWindow)
                continue;
            const QRect client(pClient->mapToGlobal(QPoint(0, 0)), pClient->size());
            const QRect part = gone & client;
            if (!part.isEmpty())
                rcPending |= part.translated(-client.topLeft());
            bUncovered = bUncovered || !rcPending.isEmpty();
        }
        if (bUncovered && !m_bQueued) {
            m_bQueued = true;
            // After the closing menu's own prompts, so the paint writes last.
            const auto flush = [this] { Flush(); };
            QMetaObject::invokeMethod(this, flush, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // A menu or modal window takes the pointer, and with it the release of a
    // press made in one of ours.
    void TakeCapture(QWidget* pWindow) {
        if (pWindow->windowType() != Qt::Popup && !pWindow->isModal())
            return;
        for (auto& w : m_wnds)
            if (CWnd::GetCapture() == w.first && w.first->Widget() &&
                w.first->Widget()->window() != pWindow) {
                w.first->OnCancelMode();
                return;
            }
    }

    void Flush() {
        m_bQueued = false;
        // While a menu is open its prompt holds the status pane; the next
        // menu to close brings this paint along.
        if (QApplication::activePopupWidget())
            return;
        for (auto& [pWnd, rcPending] : m_wnds) {
            if (rcPending.isEmpty())
                continue;
            const RECT rc{rcPending.left(), rcPending.top(), rcPending.right() + 1,
                          rcPending.bottom() + 1};
            rcPending = QRect();
            pWnd->InvalidateRect(&rc, TRUE);
            pWnd->UpdateWindow();
        }
    }

    std::vector<std::pair<CWnd*, QRect>> m_wnds;
    bool m_bQueued = false;
};

COverlapWatch* g_pWatch = nullptr;

} // namespace

void WatchOverlaps(CWnd* pWnd) {
    if (!g_pWatch) {
        g_pWatch = new COverlapWatch;
        qApp->installEventFilter(g_pWatch);
    }
    g_pWatch->Add(pWnd);
}

void UnwatchOverlaps(CWnd* pWnd) {
    if (!g_pWatch)
        return;
    g_pWatch->Remove(pWnd);
    if (g_pWatch->Empty()) {
        delete g_pWatch;
        g_pWatch = nullptr;
    }
}
