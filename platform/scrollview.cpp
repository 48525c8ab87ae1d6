// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vertically scrolling window: range, position, scroll actions, the bar.
#include "scrollview.h"

#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kLineStep = 20;

// Holds the client area with the bar at its right and places both itself: a
// layout shows a bar that appears during its own pass 0 px wide.
class CScrollBox : public QWidget {
public:
    CScrollBox(QWidget* pClient, QScrollBar* pBar) : m_pClient(pClient), m_pBar(pBar) {
        pClient->setParent(this);
        pBar->setParent(this);
    }
    void Arrange() {
        const int w = width(), h = height();
        const int nBar = m_pBar->isVisibleTo(this) ? std::min(w, m_pBar->sizeHint().width()) : 0;
        m_pBar->setGeometry(w - nBar, 0, nBar, h);
        // May show or hide the bar, which arranges again inside this call.
        m_pClient->setGeometry(0, 0, w - nBar, h);
    }

protected:
    void resizeEvent(QResizeEvent*) override { Arrange(); }

private:
    QWidget* m_pClient;
    QScrollBar* m_pBar;
};

} // namespace

CScrollView::CScrollView() : m_pBar(new QScrollBar(Qt::Vertical)) {
    m_pBar->setVisible(false);
    m_pContainer = new CScrollBox(Widget(), m_pBar);
    m_pBar->setSingleStep(kLineStep);
    QObject::connect(m_pBar, &QScrollBar::valueChanged, m_pBar, [this](int v) {
        if (v != m_nPos)
            OnScroll(SB_THUMBTRACK << 8, UINT(v), TRUE);
        Present();
    });
}

CScrollView::~CScrollView() {
    // The container holds the client widget and the bar; both go with it.
    delete m_pContainer.data();
}

int CScrollView::MaxScrollPosition() const {
    return std::max(0, m_sizeTotal.cy - ClientHeight());
}

void CScrollView::SetScrollSizes(int, CSize sizeTotal, CSize, CSize) {
    m_sizeTotal = sizeTotal;
    UpdateBar();
}

void CScrollView::UpdateBar() {
    const int nMax = MaxScrollPosition();
    if (m_nPos > nMax)
        ScrollToY(nMax);
    m_pBar->blockSignals(true);
    m_pBar->setRange(0, nMax);
    m_pBar->setPageStep(std::max(1, ClientHeight()));
    m_pBar->setValue(m_nPos);
    m_pBar->blockSignals(false);
    const bool bShow = nMax > 0;
    if (m_pBar->isVisibleTo(m_pContainer) != bShow) {
        m_pBar->setVisible(bShow);
        if (m_pContainer)
            static_cast<CScrollBox*>(m_pContainer.data())->Arrange();
    }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    const int page = std::max(1, ClientHeight());
    int y = m_nPos;
    switch ((nScrollCode >> 8) & 0xFF) {
    case SB_LINEUP:
        y -= kLineStep;
        break;
    case SB_LINEDOWN:
        y += kLineStep;
        break;
    case SB_PAGEUP:
        y -= page;
        break;
    case SB_PAGEDOWN:
        y += page;
        break;
    case SB_TOP:
        y = 0;
        break;
    case SB_BOTTOM:
        y = MaxScrollPosition();
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        y = int(nPos);
        break;
    default:
        return FALSE;
    }
    y = std::clamp(y, 0, MaxScrollPosition());
    if (y == m_nPos)
        return FALSE;
    if (bDoScroll) {
        ScrollToY(y);
        UpdateBar();
    }
    return TRUE;
}

void CScrollView::ScrollToY(int y) {
    const int dy = m_nPos - y;
    m_nPos = y;
    ScrollWindow(dy);
}

void CScrollView::OnSize(UINT, int, int) {
    UpdateBar();
}

void CScrollView::OnMouseWheel(int nDelta) {
    // Three lines a notch, as desktop programs do.
    for (int i = 0; i < 3 && nDelta != 0; ++i)
        OnScroll((nDelta > 0 ? SB_LINEUP : SB_LINEDOWN) << 8, 0, TRUE);
}
