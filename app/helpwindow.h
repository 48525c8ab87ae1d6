// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: our own help document, browsed inside the program.
#pragma once

#include "platform/types.h"

#include <QUrl>
#include <QWidget>
#include <string>
#include <vector>

class QTextBrowser;

// The folder the help pages are read from: "help" in the first of dirs that
// holds the installed pages (its index.html a file), so a distribution can
// patch them; without one, the copy built into the program.
QUrl HelpBase(const std::vector<std::string>& dirs);

// Whether a page can be laid out quickly and safely: a scan of its tags for
// how deeply its elements nest and how much work they make, weighted by the
// tables around them (Qt lays a table's cells out more than once, so each
// level of tables doubles the work), and by its own style sheets. Elements
// are counted into *pElements and style bytes into *pStyleBytes.
bool PageFits(const QByteArray& html, qint64* pElements, qint64* pStyleBytes);

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    // The one window of the program, reading the help beside the card pictures.
    static CHelpWindow* Instance();
    explicit CHelpWindow(const QUrl& base);
    // Opens the topic that a help context names and brings the window up.
    void ShowContext(DWORD dwContext);
    QTextBrowser* Browser() const { return m_pBrowser; }

    // Follows a link, relative to the page shown; one that leaves the help is refused.
    void Open(const QUrl& url);

private:
    // The page of a help context in the help folder.
    QUrl Topic(DWORD dwContext) const;

    QUrl m_base;
    QTextBrowser* m_pBrowser;
};
