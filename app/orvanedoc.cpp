// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The document: one card set, one game at a time.
#include "orvanedoc.h"

#include "platform/window.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The device scale the window will most likely open at, so the pictures are
// decoded once at it; a window that opens elsewhere loads them again.
CScale StartScale() {
    const QScreen* pScreen = QGuiApplication::primaryScreen();
    return pScreen ? CScale::OfRatio(pScreen->devicePixelRatio()) : CScale();
}

} // namespace

COrvaneDoc::COrvaneDoc() : m_deck(StartScale()), m_pGame(new CGame(&m_deck)) {}

COrvaneDoc::~COrvaneDoc() {
    delete m_pGame;
    m_pGame = nullptr;
}

void COrvaneDoc::NewGame() {
    // The old game writes the statistics before the new one reads them.
    delete m_pGame;
    m_pGame = nullptr;
    m_pGame = new CGame(&m_deck);
}

BOOL COrvaneDoc::OnNewDocument() {
    SetTitle(QStringLiteral("Patience"));
    return TRUE;
}
