// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The document: the card set for the whole run and the game in play.
#pragma once

#include "board/view.h"
#include "game/deck.h"
#include "game/game.h"

#include <QString>

class COrvaneDoc : public CBoardDocument {
public:
    COrvaneDoc();
    ~COrvaneDoc() override;
    COrvaneDoc(const COrvaneDoc&) = delete;
    COrvaneDoc& operator=(const COrvaneDoc&) = delete;

    CGame* GetGame() override { return m_pGame; }
    // Ends the game in play (an unfinished one counts as lost) and deals anew.
    void NewGame();
    BOOL OnNewDocument();
    void SetTitle(const QString& title) { m_strTitle = title; }
    const QString& GetTitle() const { return m_strTitle; }

    CDeck m_deck;
    CGame* m_pGame = nullptr;

private:
    QString m_strTitle;
};
