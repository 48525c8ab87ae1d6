// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes: the question, its buttons, the hook tests answer through.
#include "messagebox.h"

#include "dialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
// Puts a question or notice to the player in a modal QMessageBox and turns the clicked button into
// IDYES, IDNO or IDOK, unless a hook is set, which then answers before any widget is built.
MessageBoxHook g_hook;
}

void SetMessageBoxHook(MessageBoxHook hook) {
    g_hook = std::move(hook);
}

int MessageBox(QWidget* pOwner, const QString& text, const QString& caption, UINT nType) {
    if (g_hook)
        return g_hook(text, caption, nType);
    QMessageBox box(pOwner);
    box.setWindowTitle(caption);
    box.setText(text);
    if (nType & MB_ICONQUESTION)
        box.setIcon(QMessageBox::Question);
    ApplyDialogColours(&box);
    if (nType & MB_YESNO) {
        QPushButton* pYes = box.addButton(QMessageBox::Yes);
        box.addButton(QMessageBox::No);
        box.setDefaultButton(pYes);
        box.exec();
        // Whatever is not a click on Yes, Escape included, comes back as IDNO, so dismissing the
        // box never counts as agreement.
        return box.clickedButton() == static_cast<QAbstractButton*>(pYes) ? IDYES : IDNO;
    }
    box.addButton(QMessageBox::Ok);
    box.exec();
    return IDOK;
}
