// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Game Statistics dialog and the game's operation that fills and runs it.
#include "statsdlg.h"

#include "game/game.h"
#include "messagebox.h"

#include <QPushButton>

// Lays out a fixed form of labels and read-only fields, and fills it from the game's counters.
// ShowStatistics copies the figures into the dialog's public members, and DoDataExchange ties each
// member to the control that shows it. A new figure therefore needs a control, a member and a line
// in both functions.
CStatsDlg::CStatsDlg(QWidget* pParent)
    : CDialog(pParent, QStringLiteral("Game Statistics"), 145, 102, false) {
    // Template order, which is also the keyboard order.
    AddButton(this, IDOK, QStringLiteral("OK"), 85, 85, 50, 14, true);
    AddStatic(this, IDC_STATIC, QStringLiteral("Won"), 5, 5, 20, 10);
    AddStatic(this, IDC_STATIC, QStringLiteral("Lost"), 5, 25, 20, 10);
    AddStatic(this, IDC_STATIC, QStringLiteral("Played"), 5, 45, 25, 10);
    AddReadOnlyEdit(this, IDC_WON_PERCENT, 85, 5, 45, 12, false);
    AddReadOnlyEdit(this, IDC_LOST_PERCENT, 85, 25, 45, 12, false);
    AddReadOnlyEdit(this, IDC_WON, 35, 5, 45, 12, false);
    AddReadOnlyEdit(this, IDC_LOST, 35, 25, 45, 12, false);
    AddReadOnlyEdit(this, IDC_PLAYED, 35, 45, 45, 12, false);
    AddStatic(this, IDC_STATIC, QStringLiteral("%"), 135, 5, 10, 10);
    AddStatic(this, IDC_STATIC, QStringLiteral("%"), 135, 25, 10, 10);
    AddReadOnlyEdit(this, IDC_AVERAGE, 85, 65, 45, 12, true);
    AddStatic(this, IDC_STATIC, QStringLiteral("Average Complete"), 5, 65, 70, 10);
    AddStatic(this, IDC_STATIC, QStringLiteral("%"), 135, 65, 10, 8);
    if (QWidget* pOk = GetDlgItem(this, IDOK)) {
        // The cast relies on AddButton having made a QPushButton under IDOK.
        connect(static_cast<QPushButton*>(pOk), &QPushButton::clicked, this, &CStatsDlg::accept);
        pOk->setFocus();
    }
}

void CStatsDlg::DoDataExchange(bool bSaveAndValidate) {
    DDX_Text(this, IDC_LOST, m_uLost, bSaveAndValidate);
    DDX_Text(this, IDC_LOST_PERCENT, m_fLostPercent, bSaveAndValidate);
    DDX_Text(this, IDC_PLAYED, m_uPlayed, bSaveAndValidate);
    DDX_Text(this, IDC_WON, m_uWon, bSaveAndValidate);
    DDX_Text(this, IDC_WON_PERCENT, m_fWonPercent, bSaveAndValidate);
    DDX_Text(this, IDC_AVERAGE, m_fAverageComplete, bSaveAndValidate);
}

void CGame::ShowStatistics() {
    CStatsDlg dlg;
    const UINT uWon = m_nWon, uLost = m_nLost;
    dlg.m_uLost = uLost;
    dlg.m_uWon = uWon;
    dlg.m_fAverageComplete = m_fAverage;
    dlg.m_uPlayed = uWon + uLost;
    // With no games played the division is skipped and both percentages keep their initial 0.
    if (dlg.m_uPlayed != 0) {
        // Whole percentages, each truncated on its own: 1 of 3 is 33, 2 of 3 is 66.
        dlg.m_fWonPercent = float(WORD(double(uWon) * 100.0 / double(dlg.m_uPlayed)));
        // The two shares can add up to less than 100: one win and two losses show 33 and 66.
        // Neither exceeds 100, so the value fits a WORD.
        dlg.m_fLostPercent = float(WORD(double(uLost) * 100.0 / double(dlg.m_uPlayed)));
    }
    // Runs last, since the members must hold their figures before the dialog is shown.
    dlg.DoModal();
}
