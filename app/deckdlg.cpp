// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Select A Deck dialog and the card set's operation that runs it.
#include "deckdlg.h"

#include "game/deck.h"
#include "messagebox.h"
#include "platform/window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr COLORREF kDialogGrey = RGB(192, 192, 192);

// The template's back buttons in template (and keyboard) order, in units.
struct CBackButtonDef {
    int nId, x, y;
};
constexpr CBackButtonDef kBackButtons[12] = {
    {54, 55, 70}, {55, 55, 5},  {60, 100, 5},  {61, 145, 5},  {58, 190, 5},  {59, 235, 5},
    {56, 10, 5},  {57, 10, 70}, {62, 100, 70}, {63, 145, 70}, {64, 190, 70}, {65, 235, 70}};

} // namespace

int BackOfButton(int nButtonId) {
    switch (nButtonId) {
    case 56:
        return 60;
    case 60:
        return 56;
    case 57:
        return 61;
    case 61:
        return 57;
    default:
        return nButtonId;
    }
}

CBackButton::CBackButton(CDeckDlg* pDlg, int nId)
    : QAbstractButton(pDlg), m_pDlg(pDlg), m_nId(nId) {}

void CBackButton::keyPressEvent(QKeyEvent* e) {
    int nStep;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        nStep = 11;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        nStep = 1;
        break;
    default:
        QAbstractButton::keyPressEvent(e);
        return;
    }
    // The twelve backs are one group: the arrows go round it in template
    // order and never leave it; Tab goes on to OK.
    int i = 0;
    while (kBackButtons[i].nId != m_nId)
        ++i;
    if (QWidget* pNext = GetDlgItem(m_pDlg, kBackButtons[(i + nStep) % 12].nId))
        pNext->setFocus(Qt::OtherFocusReason);
}

void CBackButton::paintEvent(QPaintEvent*) {
    // What lies under the card's corners is the dialog's own grey.
    const CScale s = CScale::OfRatio(devicePixelRatio());
    CSurface surface(s.Device(width()), s.Device(height()), kDialogGrey, s);
    CDC dc(&surface);
    m_pDlg->OnDrawItem(m_nId, &dc);
    QPainter painter(this);
    painter.drawImage(0, 0, SurfaceImage(surface));
}

CDeckDlg::CDeckDlg(CDeck* pDeck, QWidget* pParent)
    : CDialog(pParent, QStringLiteral("Select A Deck"), 337, 163, true) {
    for (int i = 0; i < 12; ++i) {
        m_pBackCards[i] = new CCard(WORD(IDC_BACK_FIRST + i), pDeck);
        m_pBackCards[i]->m_bFaceUp = TRUE;
    }
    m_surface = CSurface(width(), height(), kDialogGrey);

    for (const CBackButtonDef& def : kBackButtons) {
        auto* pButton = new CBackButton(this, def.nId);
        pButton->setObjectName(QString::number(def.nId));
        pButton->setGeometry(DluRect(def.x, def.y, 42, 60));
        // Only the first back is a tab stop; the others are reached by the pointer.
        pButton->setFocusPolicy(def.nId == IDC_BACK_FIRST ? Qt::StrongFocus : Qt::ClickFocus);
        const int nId = def.nId;
        connect(pButton, &QAbstractButton::clicked, this, [this, nId] { OnBackButton(nId); });
    }
    QPushButton* pOk = AddButton(this, IDOK, QStringLiteral("&OK"), 285, 85, 46, 17, true);
    connect(pOk, &QPushButton::clicked, this, &CDeckDlg::accept);
    QPushButton* pCancel =
        AddButton(this, IDCANCEL, QStringLiteral("&Cancel"), 285, 110, 46, 17, false);
    connect(pCancel, &QPushButton::clicked, this, &CDeckDlg::reject);
    auto* pEdit = new QLineEdit(this);
    pEdit->setObjectName(QString::number(IDC_SELECTED_BACK));
    pEdit->setGeometry(DluRect(3, 118, 41, 17));
    pEdit->hide();
    AddStatic(this, IDC_SELECTED_LABEL, QStringLiteral("Selected"), 290, 5, 30, 7);
}

CDeckDlg::~CDeckDlg() {
    for (CCard*& pCard : m_pBackCards) {
        delete pCard;
        pCard = nullptr;
    }
}

void CDeckDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(this, IDC_SELECTED_BACK, m_nSelectedBack, bSaveAndValidate);
}

void CDeckDlg::OnDrawItem(int nId, CDC* pDC) {
    // The card at the button's corner at its own size: no scaling, no focus
    // or pressed marks.
    if (nId >= IDC_BACK_FIRST && nId <= IDC_BACK_LAST)
        m_pBackCards[BackOfButton(nId) - IDC_BACK_FIRST]->Draw(pDC, 0, 0, nullptr, TRUE);
}

void CDeckDlg::DrawPreview(CCard* pCard) {
    CDC dc(&m_surface);
    pCard->Draw(&dc, PREVIEW_LEFT, PREVIEW_TOP, nullptr, TRUE);
    // Outside a paint the new picture goes to the screen straight away.
    if (!m_bPainting)
        repaint(
            QRect(PREVIEW_LEFT, PREVIEW_TOP, CARD_WIDTH, CARD_HEIGHT).translated(ClientOrigin()));
}

void CDeckDlg::OnPaint() {
    CDC dc(&m_surface);
    dc.Rectangle(PREVIEW_LEFT, PREVIEW_TOP, PREVIEW_LEFT + CARD_WIDTH, PREVIEW_TOP + CARD_HEIGHT);
    // The image number picks the card directly here, with no button mapping.
    if (m_nSelectedBack >= UINT(IDC_BACK_FIRST) && m_nSelectedBack <= UINT(IDC_BACK_LAST))
        DrawPreview(m_pBackCards[m_nSelectedBack - IDC_BACK_FIRST]);
}

void CDeckDlg::OnBackButton(int nButtonId) {
    CCard* pCard = m_pBackCards[BackOfButton(nButtonId) - IDC_BACK_FIRST];
    m_nSelectedBack = pCard->m_nRank;
    DrawPreview(pCard);
    UpdateData(false);
}

void CDeckDlg::paintEvent(QPaintEvent* e) {
    // The backs and the preview at the screen's own resolution.
    const CScale s = CScale::OfRatio(devicePixelRatio());
    if (m_surface.Scale() != s) {
        m_surface = CSurface(s.Device(width()), s.Device(height()), kDialogGrey, s);
        for (CCard* pCard : m_pBackCards)
            pCard->SetScale(s);
    }
    m_bPainting = true;
    OnPaint();
    m_bPainting = false;
    const QRect rc(PREVIEW_LEFT, PREVIEW_TOP, CARD_WIDTH, CARD_HEIGHT);
    {
        QPainter painter(this);
        painter.translate(ClientOrigin());
        const QRect src(s.Device(rc.left()), s.Device(rc.top()),
                        s.Device(rc.right() + 1) - s.Device(rc.left()),
                        s.Device(rc.bottom() + 1) - s.Device(rc.top()));
        painter.drawImage(rc, SurfaceImage(m_surface), src);
    }
    CDialog::paintEvent(e);
}

void CDeck::ChooseBack() {
    CDeckDlg dlg(this);
    dlg.m_nSelectedBack = m_pBack ? m_pBack->m_nRank : 0;
    if (dlg.DoModal() == IDOK)
        SetBack(int(dlg.m_nSelectedBack));
}
