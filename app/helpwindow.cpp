// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: contents, back, and links that never leave the help.
#include "helpwindow.h"

#include "platform/cardlib.h"
#include "resources.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The page of a help context, relative to the help folder.
const char* TopicOf(DWORD dwContext) {
    // Help contexts and menu command ids share this table. The part after # names a place within
    // commands.html. An id with no case, such as the one the Contents button passes, gets the
    // index page.
    switch (dwContext) {
    case HELPCTX_HOWTOPLAY:
    case ID_HELP_HOWTOPLAY:
        return "howtoplay.html";
    case HELPCTX_USINGHELP:
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
        return "usinghelp.html";
    case ID_GAME_NEW:
        return "commands.html#new";
    case ID_GAME_STATISTICS:
        return "commands.html#statistics";
    case ID_APP_EXIT:
        return "commands.html#exit";
    case ID_OPTIONS_DECK:
        return "commands.html#deck";
    case ID_OPTIONS_RESETSTATISTICS:
        return "commands.html#reset";
    default:
        return "index.html";
    }
}

} // namespace

// Both results end in a slash, which resolving depends on: "index.html" against "/a/help/" stays
// in the folder, but against "/a/help" it would become "/a/index.html". cleanPath drops the slash,
// so it is put back afterwards.
QUrl HelpBase(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        const QString help = QString::fromStdString(dir) + QStringLiteral("/help/");
        if (QFileInfo(help + QStringLiteral("index.html")).isFile())
            return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(help).absoluteFilePath()) +
                                       QLatin1Char('/'));
    }
    return QUrl(QStringLiteral("qrc:/help/"));
}

// The folder search runs on the first call only; later calls return the same window with the same
// base.
CHelpWindow* CHelpWindow::Instance() {
    // The help is installed beside the card pictures and found the same way.
    static CHelpWindow* pWindow = new CHelpWindow(HelpBase(CardLibrarySearchPath()));
    return pWindow;
}

CHelpWindow::CHelpWindow(const QUrl& base) : m_base(base), m_pBrowser(new QTextBrowser) {
    setWindowTitle(QStringLiteral("Orvane Help"));
    auto* pContents = new QPushButton(QStringLiteral("&Contents"));
    auto* pBack = new QPushButton(QStringLiteral("&Back"));
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pContents);
    pButtons->addWidget(pBack);
    pButtons->addStretch(1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    // The browser was created without a parent; the layout makes it a child of this window, which
    // then owns it.
    pLayout->addWidget(m_pBrowser, 1);
    // Links are followed only inside the help document; nothing outside opens.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    // With link opening turned off the browser only reports a click, so this connection is what
    // makes links work.
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CHelpWindow::Open);
    connect(pContents, &QPushButton::clicked, this,
            [this] { m_pBrowser->setSource(Topic(HELPCTX_CONTENTS)); });
    connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack, &QPushButton::setEnabled);
    // The history starts empty, and backwardAvailable reports only later changes.
    pBack->setEnabled(false);
    resize(700, 640);
}

void CHelpWindow::Open(const QUrl& url) {
    // Before the first page is shown there is no source, so links resolve against the help folder.
    const QUrl page = m_pBrowser->source().isEmpty() ? m_base : m_pBrowser->source();
    const QUrl target = page.resolved(url);
    // The check needs the resolved address: from a page directly in the folder, "#new" stays on
    // that page, while "../x.html" lands above the base path and is dropped.
    if (target.scheme() != m_base.scheme() || target.authority() != m_base.authority() ||
        !target.path().startsWith(m_base.path()))
        return;
    m_pBrowser->setSource(target);
}

QUrl CHelpWindow::Topic(DWORD dwContext) const {
    // Resolved against the base, not the page shown, so the result does not depend on where the
    // reader is.
    return m_base.resolved(QUrl(QString::fromLatin1(TopicOf(dwContext))));
}

void CHelpWindow::ShowContext(DWORD dwContext) {
    // The page is set before the window appears; raising and activating matter when it is already
    // open behind others.
    m_pBrowser->setSource(Topic(dwContext));
    show();
    raise();
    activateWindow();
}
