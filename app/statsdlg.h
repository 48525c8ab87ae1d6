// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Game Statistics dialog: the player's record, shown read-only.
#pragma once

#include "dialog.h"
#include "dialogunits.h"

constexpr int IDD_STATISTICS = 130;
constexpr int IDC_WON_PERCENT = 1005;
constexpr int IDC_LOST_PERCENT = 1006;
constexpr int IDC_WON = 1007;
constexpr int IDC_LOST = 1008;
constexpr int IDC_PLAYED = 1009;
constexpr int IDC_AVERAGE = 1011;

class CStatsDlg : public CDialog {
    Q_OBJECT
public:
    explicit CStatsDlg(QWidget* pParent = nullptr);

    void DoDataExchange(bool bSaveAndValidate) override;

    UINT m_uLost = 0;
    float m_fLostPercent = 0.0f;
    UINT m_uPlayed = 0;
    UINT m_uWon = 0;
    float m_fWonPercent = 0.0f;
    float m_fAverageComplete = 0.0f;
};
