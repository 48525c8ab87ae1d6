// The board as the application arranges it, for the board tests and the benchmarks.
#pragma once

#include "board/view.h"
#include "game/deck.h"
#include "game/game.h"
#include "platform/frame.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

// A frame with a status bar and the board view inside, 640 x 480 and shown,
// over one card set and a game dealt with the given seed. The profile must be
// a private one before this is built, and a QApplication must exist.
class CBoardSetUp : public CBoardDocument {
public:
    explicit CBoardSetUp(unsigned nSeed) {
        m_pDeck = std::make_unique<CDeck>();
        std::srand(nSeed);
        m_pGame = std::make_unique<CGame>(m_pDeck.get());
        m_frame.Create();
        m_frame.m_wndStatusBar.Create(&m_frame);
        m_pView = std::make_unique<COrvaneView>(this, &m_frame);
        m_frame.setCentralWidget(m_pView->Container());
        m_frame.resize(640, 480);
        m_frame.show();
        QApplication::processEvents();
        m_pView->OnCreate();
        m_pView->OnInitialUpdate();
        m_pView->UpdateWindow();
    }
    ~CBoardSetUp() override {
        CWnd::ReleaseCapture();
        m_frame.takeCentralWidget();
        m_pView.reset();
        m_pGame.reset();
        m_pDeck.reset();
    }
    CBoardSetUp(const CBoardSetUp&) = delete;
    CBoardSetUp& operator=(const CBoardSetUp&) = delete;

    CGame* GetGame() override { return m_pGame.get(); }

    std::unique_ptr<CDeck> m_pDeck;
    std::unique_ptr<CGame> m_pGame;
    CFrameWnd m_frame;
    std::unique_ptr<COrvaneView> m_pView;
};
