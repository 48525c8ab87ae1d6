// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: start-up and shut-down in their order.
#include "orvaneapp.h"

#include "board/view.h"
#include "dialog.h"
#include "orvanedoc.h"
#include "orvframe.h"

#include <QApplication>

// Owns the document and the main frame through raw pointers. The document is built first because
// the frame's constructor reads its title, and deleted last because the frame keeps a pointer to
// it.
COrvaneApp theApp;

BOOL COrvaneApp::InitInstance() {
    m_pDoc = new COrvaneDoc;
    m_pDoc->OnNewDocument();
    m_pMainWnd = new COrvFrame(m_pDoc);
    CDialog::SetDefaultOwner(m_pMainWnd);
    if (!m_pMainWnd->Create()) {
        delete m_pMainWnd;
        m_pMainWnd = nullptr;
        return TRUE;
    }
    m_pMainWnd->show();
    m_pMainWnd->GetView()->OnInitialUpdate();
    return TRUE;
}

void COrvaneApp::ExitInstance() {
    delete m_pMainWnd;
    // Cleared so that WinHelp and EndSession, which test this pointer, leave a destroyed frame
    // alone.
    m_pMainWnd = nullptr;
    delete m_pDoc;
    m_pDoc = nullptr;
}

void COrvaneApp::WinHelp(DWORD dwData, UINT nCmd) {
    if (m_pMainWnd)
        m_pMainWnd->WinHelp(dwData, nCmd);
}

void COrvaneApp::OnFrameClosing() {
    QApplication::quit();
}

void COrvaneApp::EndSession() {
    if (m_pMainWnd)
        m_pMainWnd->CloseConfirmed();
    // Ends the run even when there is no frame to close.
    QApplication::quit();
}
