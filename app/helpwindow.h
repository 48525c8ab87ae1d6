// The help window: our own help document, browsed inside the program.
#pragma once

#include "platform/types.h"

#include <QWidget>

class QTextBrowser;

class CHelpWindow : public QWidget {
    Q_OBJECT
public:
    static CHelpWindow* Instance();
    // Opens the topic that a help context names and brings the window up.
    void ShowContext(DWORD dwContext);
    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    CHelpWindow();
    void Open(const QUrl& url);

    QTextBrowser* m_pBrowser;
};
