// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Select A Deck dialog: twelve card backs to choose from, with a preview.
#pragma once

#include "dialog.h"
#include "dialogunits.h"
#include "game/card.h"
#include "platform/raster.h"

#include <QAbstractButton>

class CDeck;
class CDeckDlg;

constexpr int IDD_DECK = 106;
constexpr int IDC_BACK_FIRST = 54; // buttons and back images 54 to 65
constexpr int IDC_BACK_LAST = 65;
constexpr int IDC_SELECTED_BACK = 112;
constexpr int IDC_SELECTED_LABEL = 114;
// The preview card, placed in pixels of the client area.
constexpr int PREVIEW_LEFT = 500;
constexpr int PREVIEW_TOP = 25;

// The back image a button shows and chooses: 56 and 60 trade backs, and so do
// 57 and 61; every other button has the back of its own number.
int BackOfButton(int nButtonId);

// An owner-drawn back button: the dialog paints it, the button only clicks.
class CBackButton : public QAbstractButton {
    Q_OBJECT
public:
    CBackButton(CDeckDlg* pDlg, int nId);

protected:
    void paintEvent(QPaintEvent* e) override;
    // The arrows move to the next or the previous back, Space chooses it.
    void keyPressEvent(QKeyEvent* e) override;

private:
    CDeckDlg* m_pDlg;
    int m_nId;
};

class CDeckDlg : public CDialog {
    Q_OBJECT
public:
    explicit CDeckDlg(CDeck* pDeck, QWidget* pParent = nullptr);
    ~CDeckDlg() override;
    CDeckDlg(const CDeckDlg&) = delete;
    CDeckDlg& operator=(const CDeckDlg&) = delete;

    void DoDataExchange(bool bSaveAndValidate) override;
    // Draws the card over the preview area, at once.
    void DrawPreview(CCard* pCard);
    // Paints control nId into pDC, whose origin is the control's top-left.
    void OnDrawItem(int nId, CDC* pDC);
    // The preview outline, then the selected back over it.
    void OnPaint();
    // A click on a back button: that back becomes the selection.
    void OnBackButton(int nButtonId);

    UINT m_nSelectedBack = 0;
    CCard* m_pBackCards[12] = {};

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // What the dialog itself has drawn: the preview area lives here between paints.
    CSurface m_surface;
    bool m_bPainting = false;
};
