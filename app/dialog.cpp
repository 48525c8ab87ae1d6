// The modal dialog on a template: owner, size, colours, the data exchange on open and OK.
#include "dialog.h"

#include "dialogunits.h"
#include "messagebox.h"
#include "orvaneapp.h"
#include "orvframe.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPalette>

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
QWidget* OwnerOf(QWidget* pParent) {
    if (pParent)
        return pParent;
    return theApp.m_pMainWnd;
}
} // namespace

CDialog::CDialog(QWidget* pParent, const QString& caption, int cxDu, int cyDu, bool bSysMenu)
    : QDialog(OwnerOf(pParent)) {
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
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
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
