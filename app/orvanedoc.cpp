// The document: one card set, one game at a time.
#include "orvanedoc.h"

COrvaneDoc::COrvaneDoc() : m_pGame(new CGame(&m_deck)) {}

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
