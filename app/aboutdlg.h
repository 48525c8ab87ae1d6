// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About Orvane box: name, version and a short notice.
#pragma once

#include "dialog.h"
#include "dialogunits.h"

constexpr int IDD_ABOUTBOX = 100;

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    CAboutDlg();
};
