// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog on a template: owner, size, colours, the data exchange on open and OK.
#include "dialog.h"

#include "dialogunits.h"
#include "messagebox.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <algorithm>

void ApplyDialogColours(QWidget* pDialog) {
    QPalette pal = pDialog->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::Button, QColor(192, 192, 192));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(role, Qt::black);
    pDialog->setPalette(pal);
    pDialog->setAutoFillBackground(true);
}

namespace {
// Goes with its window should that be deleted first.
QPointer<QWidget> g_pDefaultOwner;

QWidget* OwnerOf(QWidget* pParent) {
    return pParent ? pParent : g_pDefaultOwner.data();
}
} // namespace

void CDialog::SetDefaultOwner(QWidget* pOwner) {
    g_pDefaultOwner = pOwner;
}

CDialog::CDialog(QWidget* pParent, const QString& caption, int cxDu, int cyDu, bool bSysMenu,
                 int xDu, int yDu)
    : QDialog(OwnerOf(pParent)), m_ptTemplate(DluToPixelsX(xDu), DluToPixelsY(yDu)) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (bSysMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setWindowTitle(caption);
    setFont(DialogFont());
    setFixedSize(DluToPixelsX(cxDu), DluToPixelsY(cyDu));
    ApplyDialogColours(this);
}

int CDialog::DoModal() {
    MoveToTemplatePlace();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDialog::MoveToTemplatePlace() {
    QWidget* pOwner = parentWidget();
    if (!pOwner || !pOwner->isVisible())
        return; // no owner on screen: the window system places it
    auto* pMain = qobject_cast<QMainWindow*>(pOwner);
    const QWidget* pClient = pMain && pMain->centralWidget() ? pMain->centralWidget() : pOwner;
    QPoint pt = pClient->mapToGlobal(QPoint(0, 0)) + m_ptTemplate;
    // Kept whole on the owner's screen.
    if (const QScreen* pScreen = pOwner->screen()) {
        const QRect area = pScreen->availableGeometry();
        pt.setX(std::max(area.left(), std::min(pt.x(), area.right() + 1 - width())));
        pt.setY(std::max(area.top(), std::min(pt.y(), area.bottom() + 1 - height())));
    }
    move(pt);
}

void CDialog::DoDataExchange(bool) {}

void CDialog::accept() {
    UpdateData(true);
    QDialog::accept();
}

void CDialog::showEvent(QShowEvent* e) {
    // The controls receive the members once, as the dialog first opens.
    if (!m_bInitialised) {
        m_bInitialised = true;
        UpdateData(false);
    }
    QDialog::showEvent(e);
}

void CDialog::keyPressEvent(QKeyEvent* e) {
    // Only a control that takes no text passes a letter on to here.
    if (!(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !e->text().isEmpty()) {
        const QKeySequence withAlt(
            QKeyCombination(Qt::ALT, Qt::Key(e->text().at(0).toUpper().unicode())));
        for (QAbstractButton* pButton : findChildren<QAbstractButton*>()) {
            if (pButton->isVisible() && pButton->isEnabled() &&
                QKeySequence::mnemonic(pButton->text()) == withAlt) {
                pButton->click();
                return;
            }
        }
    }
    QDialog::keyPressEvent(e);
}
