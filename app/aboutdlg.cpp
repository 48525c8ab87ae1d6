// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The About Orvane box and the application's About command.
#include "aboutdlg.h"

#include "messagebox.h"
#include "orvaneapp.h"
#include "resources.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
// A path into the Qt resources compiled into the program, so no file on disk is read.
const char* const kIconPath = ":/icons/orvane-32.png";

QString Notice() {
    return QStringLiteral("Orvane %1 \u2014 by the Orvane developers\n"
                          "\n"
                          "Orvane is free software under the GNU GPL, version 3 or later. "
                          "Build four suits from King down to Ace on the seven piles, "
                          "moving any face-up card with the cards lying on it.")
        .arg(QLatin1String(ORVANE_VERSION));
}
} // namespace

// With a null parent the box belongs to the default owner. The units come to 380 x 170 pixels,
// placed 60 across and 39 down from the owner's client corner.
CAboutDlg::CAboutDlg() : CDialog(nullptr, QStringLiteral("About Orvane"), 217, 97, true, 34, 22) {
    QLabel* pIcon = AddStatic(this, IDC_STATIC, QString(), 5, 5, 18, 20);
    // Without the picture the box simply shows no icon.
    const QPixmap icon(QString::fromLatin1(kIconPath));
    if (!icon.isNull())
        pIcon->setPixmap(icon);
    AddStatic(this, IDC_STATIC,
              QStringLiteral("Orvane Version %1").arg(QLatin1String(ORVANE_VERSION_SHORT)), 40, 10,
              119, 8);
    // The label wraps at 298 pixels and is 114 high; the box has a fixed size, so a longer notice
    // needs larger units here and in the constructor call above.
    AddStatic(this, IDC_STATIC, Notice(), 40, 25, 170, 65);
    QPushButton* pOk = AddButton(this, IDOK, QStringLiteral("OK"), 176, 6, 32, 14, true);
    connect(pOk, &QPushButton::clicked, this, &CAboutDlg::accept);
}

// DoModal returns only once the box is closed, so it can live on the stack. Its result is ignored
// because the box edits nothing.
void COrvaneApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}
