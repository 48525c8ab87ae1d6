// The vertically scrolling window: range, position, scroll actions, the bar.
#include "scrollview.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <algorithm>

namespace {
constexpr int kLineStep = 20;
}

CScrollView::CScrollView() : m_pContainer(new QWidget), m_pBar(new QScrollBar(Qt::Vertical)) {
    auto* layout = new QHBoxLayout(m_pContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Widget(), 1);
    layout->addWidget(m_pBar);
    m_pBar->setVisible(false);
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
    if (m_pBar->isVisibleTo(m_pContainer) != bShow)
        m_pBar->setVisible(bShow);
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
