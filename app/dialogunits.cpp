// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog templates on screen: unit conversion, controls and the data exchange.
#include "dialogunits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

// Builds dialog controls from template units and carries values between edit controls and
// variables. The Add functions create a child of the dialog and pass it to Place, which sets its
// name, font and rectangle; DDX_Text later finds the control through GetDlgItem by that name. A
// control must therefore be added under its id before an exchange can reach it, and without one
// the exchange does nothing. Rectangles subtract converted edges: x 10 and width 42 give 18 to 91,
// 73 pixels, where 42 converted alone would give 74.
QRect DluRect(int x, int y, int cx, int cy) {
    const int l = DluToPixelsX(x), t = DluToPixelsY(y);
    return QRect(l, t, DluToPixelsX(x + cx) - l, DluToPixelsY(y + cy) - t);
}

QFont DialogFont() {
    QFont font = QApplication::font();
    font.setPixelSize(DLG_FONT_PIXELS);
    return font;
}

// Returns null when no direct child carries the id, so callers must check.
QWidget* GetDlgItem(const QWidget* pDlg, int nId) {
    return pDlg->findChild<QWidget*>(QString::number(nId), Qt::FindDirectChildrenOnly);
}

namespace {
void Place(QWidget* pCtrl, int nId, int x, int y, int cx, int cy) {
    // Static controls share one id; a name made from it would be the same for several controls and
    // could not pick one out.
    if (nId != IDC_STATIC)
        pCtrl->setObjectName(QString::number(nId));
    pCtrl->setFont(DialogFont());
    pCtrl->setGeometry(DluRect(x, y, cx, cy));
}
} // namespace

QLabel* AddStatic(QWidget* pDlg, int nId, const QString& text, int x, int y, int cx, int cy) {
    auto* pLabel = new QLabel(text, pDlg);
    // Static text starts at the top-left of its box and wraps at its width.
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pLabel->setWordWrap(true);
    // Left to detect the format itself, a label could take text that looks like markup for rich
    // text.
    pLabel->setTextFormat(Qt::PlainText);
    Place(pLabel, nId, x, y, cx, cy);
    return pLabel;
}

QPushButton* AddButton(QWidget* pDlg, int nId, const QString& text, int x, int y, int cx, int cy,
                       bool bDefault) {
    auto* pButton = new QPushButton(text, pDlg);
    pButton->setDefault(bDefault);
    Place(pButton, nId, x, y, cx, cy);
    return pButton;
}

QLineEdit* AddReadOnlyEdit(QWidget* pDlg, int nId, int x, int y, int cx, int cy, bool bTabStop) {
    auto* pEdit = new QLineEdit(pDlg);
    pEdit->setReadOnly(true);
    pEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without a tab stop the control is reached by the pointer only.
    pEdit->setFocusPolicy(bTabStop ? Qt::StrongFocus : Qt::ClickFocus);
    Place(pEdit, nId, x, y, cx, cy);
    return pEdit;
}

namespace {
// Null both when the id is absent and when its control is not a line edit.
QLineEdit* EditOf(QWidget* pDlg, int nId) {
    return qobject_cast<QLineEdit*>(GetDlgItem(pDlg, nId));
}
} // namespace

void DDX_Text(QWidget* pDlg, int nId, UINT& uValue, bool bSaveAndValidate) {
    QLineEdit* pEdit = EditOf(pDlg, nId);
    if (!pEdit)
        return;
    if (!bSaveAndValidate) {
        pEdit->setText(QString::number(uValue));
        return;
    }
    // Empty, negative, non-numeric or too large text fails the conversion, and the variable keeps
    // its old value.
    bool bOk = false;
    const UINT u = pEdit->text().trimmed().toUInt(&bOk);
    if (bOk)
        uValue = u;
}

void DDX_Text(QWidget* pDlg, int nId, float& fValue, bool bSaveAndValidate) {
    QLineEdit* pEdit = EditOf(pDlg, nId);
    if (!pEdit)
        return;
    if (!bSaveAndValidate) {
        // Six significant digits in general notation: 45.5, 33, 0.
        char sz[32];
        // The text is rounded, so reading it back can change the variable: 33.333333 is shown as
        // 33.3333 and saved as that.
        std::snprintf(sz, sizeof sz, "%.6g", double(fValue));
        pEdit->setText(QString::fromLatin1(sz));
        return;
    }
    bool bOk = false;
    const double d = pEdit->text().trimmed().toDouble(&bOk);
    if (bOk)
        fValue = float(d);
}
