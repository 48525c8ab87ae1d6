// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialog on a template, and the colours every dialog of the program shares.
#pragma once

#include <QDialog>
#include <QString>

// Grey dialogs with black text, as every dialog of the program looks.
void ApplyDialogColours(QWidget* pDialog);

// A modal dialog on a template: fixed client size in units, grey, with the
// data exchange run toward the controls when it opens and back from them on OK.
class CDialog : public QDialog {
    Q_OBJECT
public:
    // With no parent the default owner owns the dialog, when there is one.
    // The template places the dialog at (xDu, yDu) from the top-left corner
    // of the owner's client area, below its menu bar.
    CDialog(QWidget* pParent, const QString& caption, int cxDu, int cyDu, bool bSysMenu,
            int xDu = 0, int yDu = 0);
    // The owner of the dialogs made without a parent: the main window, handed
    // in by the application while there is one.
    static void SetDefaultOwner(QWidget* pOwner);

    // Runs the dialog; IDOK or IDCANCEL.
    int DoModal();
    // Showing (false) or reading (true) every member through its control.
    virtual void DoDataExchange(bool bSaveAndValidate);
    void UpdateData(bool bSaveAndValidate) { DoDataExchange(bSaveAndValidate); }

    // OK reads the controls back; Cancel and Escape exchange nothing.
    void accept() override;

protected:
    // Where the template's client area begins in the window: below the
    // dialog's own caption bar when it has one (from its first showing on).
    QPoint ClientOrigin() const { return m_ptClient; }
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // A letter alone presses the button it underlines, as Alt and the letter do.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Where the template puts the dialog, on the screen that shows the owner.
    void MoveToTemplatePlace();

    QPoint m_ptTemplate;
    bool m_bInitialised = false;
    // The dialog's own caption bar where the toolkit's title bar would show
    // buttons the dialog does not have; null elsewhere.
    QWidget* m_pCaption = nullptr;
    QPoint m_ptClient;
};
