// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates on screen: dialog units to pixels, the dialog font, the controls, the data
// exchange.
#pragma once

#include "platform/types.h"

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The templates were laid out for a font whose dialog base units are these:
// a unit is a quarter of the average character width across and an eighth of
// the character height down. The deck dialog's preview card is placed in
// pixels beside controls placed in units, so these values are fixed rather
// than measured: with them the 42 x 60 unit back buttons hold a whole card and
// the preview falls right of the buttons and above the OK button.
constexpr int DLG_BASE_X = 7;
constexpr int DLG_BASE_Y = 14;
// Pixel size of the text in every dialog: it fits the shortest label (7 units).
constexpr int DLG_FONT_PIXELS = 10;

// Units to pixels, rounded to the nearest pixel.
constexpr int DluToPixelsX(int nDu) {
    return (nDu * DLG_BASE_X + 2) / 4;
}
constexpr int DluToPixelsY(int nDu) {
    return (nDu * DLG_BASE_Y + 4) / 8;
}
// A control's rectangle; its far edges are converted as points, so
// neighbouring controls keep the gaps the template gives them.
QRect DluRect(int x, int y, int cx, int cy);

// The application font at the dialog size.
QFont DialogFont();

// Controls carry their template id as the object name (none for id -1).
constexpr int IDC_STATIC = -1;
QWidget* GetDlgItem(const QWidget* pDlg, int nId);
QLabel* AddStatic(QWidget* pDlg, int nId, const QString& text, int x, int y, int cx, int cy);
QPushButton* AddButton(QWidget* pDlg, int nId, const QString& text, int x, int y, int cx, int cy,
                       bool bDefault);
// A read-only, right-aligned edit control.
QLineEdit* AddReadOnlyEdit(QWidget* pDlg, int nId, int x, int y, int cx, int cy, bool bTabStop);

// The exchange forms for the edit controls.
void DDX_Text(QWidget* pDlg, int nId, UINT& uValue, bool bSaveAndValidate);
void DDX_Text(QWidget* pDlg, int nId, float& fValue, bool bSaveAndValidate);
