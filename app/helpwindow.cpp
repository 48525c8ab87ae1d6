// The help window: contents, back, and links that never leave the help.
#include "helpwindow.h"

#include "resources.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QUrl TopicOf(DWORD dwContext) {
    switch (dwContext) {
    case HELPCTX_HOWTOPLAY:
        return QUrl(QStringLiteral("qrc:/help/howtoplay.html"));
    case HELPCTX_USINGHELP:
        return QUrl(QStringLiteral("qrc:/help/usinghelp.html"));
    case ID_GAME_NEW:
        return QUrl(QStringLiteral("qrc:/help/commands.html#new"));
    case ID_GAME_STATISTICS:
        return QUrl(QStringLiteral("qrc:/help/commands.html#statistics"));
    case ID_APP_EXIT:
        return QUrl(QStringLiteral("qrc:/help/commands.html#exit"));
    case ID_OPTIONS_DECK:
        return QUrl(QStringLiteral("qrc:/help/commands.html#deck"));
    case ID_OPTIONS_RESETSTATISTICS:
        return QUrl(QStringLiteral("qrc:/help/commands.html#reset"));
    case ID_HELP_HOWTOPLAY:
        return QUrl(QStringLiteral("qrc:/help/howtoplay.html"));
    case ID_HELP_USING:
    case ID_CONTEXT_HELP:
        return QUrl(QStringLiteral("qrc:/help/usinghelp.html"));
    default:
        return QUrl(QStringLiteral("qrc:/help/index.html"));
    }
}

} // namespace

CHelpWindow* CHelpWindow::Instance() {
    static CHelpWindow* pWindow = new CHelpWindow;
    return pWindow;
}

CHelpWindow::CHelpWindow() : m_pBrowser(new QTextBrowser) {
    setWindowTitle(QStringLiteral("Orvane Help"));
    auto* pContents = new QPushButton(QStringLiteral("&Contents"));
    auto* pBack = new QPushButton(QStringLiteral("&Back"));
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pContents);
    pButtons->addWidget(pBack);
    pButtons->addStretch(1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pButtons);
    pLayout->addWidget(m_pBrowser, 1);
    // Links are followed only inside the help document; nothing outside opens.
    m_pBrowser->setOpenLinks(false);
    m_pBrowser->setOpenExternalLinks(false);
    connect(m_pBrowser, &QTextBrowser::anchorClicked, this, &CHelpWindow::Open);
    connect(pContents, &QPushButton::clicked, this, [this] { Open(TopicOf(HELPCTX_CONTENTS)); });
    connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack, &QPushButton::setEnabled);
    pBack->setEnabled(false);
    resize(700, 640);
}

void CHelpWindow::Open(const QUrl& url) {
    QUrl target = url.isRelative() ? m_pBrowser->source().resolved(url) : url;
    if (target.scheme() != QLatin1String("qrc") ||
        !target.path().startsWith(QLatin1String("/help/")))
        return;
    m_pBrowser->setSource(target);
}

void CHelpWindow::ShowContext(DWORD dwContext) {
    Open(TopicOf(dwContext));
    show();
    raise();
    activateWindow();
}
