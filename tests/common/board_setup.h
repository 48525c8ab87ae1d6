// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The board as the application arranges it, for the board tests and the benchmarks.
#pragma once

#include "board/view.h"
#include "game/deck.h"
#include "game/game.h"
#include "platform/frame.h"

#include <QApplication>
#include <QScreen>
#include <cstdlib>
#include <memory>

// A frame with a status bar and the board view inside, 640 x 480 and shown,
// over one card set and a game dealt with the given seed. The profile must be
// a private one before this is built, and a QApplication must exist. Run on
// the offscreen platform with tests/common/offscreen-screens.json, there are
// screens at device pixel ratio 1, 1.25, 1.5, 1.75, 2 and 3 (see
// tests/board/CMakeLists.txt).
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

    // Moves the frame onto a screen of that device pixel ratio, as a player
    // drags a window to another monitor, and paints what follows; a screen
    // named "-native" (a ratio of the platform's own) only when asked. With
    // no such screen the view is told the scale directly, and the result is
    // false.
    bool ShowAtScale(double dScale, bool bNative = false) {
        bool bMoved = false;
        for (QScreen* pScreen : QGuiApplication::screens()) {
            if (pScreen->devicePixelRatio() == dScale &&
                pScreen->name().endsWith("-native") == bNative) {
                m_frame.move(pScreen->geometry().topLeft() + QPoint(10, 10));
                QApplication::processEvents();
                bMoved = true;
                break;
            }
        }
        if (!bMoved)
            m_pView->SetScale(CScale::OfRatio(dScale));
        m_pView->UpdateWindow();
        return bMoved;
    }

    std::unique_ptr<CDeck> m_pDeck;
    std::unique_ptr<CGame> m_pGame;
    CFrameWnd m_frame;
    std::unique_ptr<COrvaneView> m_pView;
};
