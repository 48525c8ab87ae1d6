// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' floor: the least a Qt main window like ours costs to show and to drag a run in.
#include "platform/qtenv.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWidget>

namespace {

// A green board with one white 71 x 216 block where the game shows its fourth
// pile, seven cards deep; the block follows the pointer while the left button
// holds it. Every paint fills all of its area, as the game's board does.
class CBlockBoard : public QWidget {
public:
    CBlockBoard() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        for (const QRect& r : e->region())
            p.fillRect(r, QColor(0, 128, 0));
        p.fillRect(m_block, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(m_block.adjusted(0, 0, -1, -1));
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_bHeld = e->button() == Qt::LeftButton && m_block.contains(e->position().toPoint());
        m_grab = e->position().toPoint() - m_block.topLeft();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_bHeld)
            return;
        update(m_block);
        m_block.moveTopLeft(e->position().toPoint() - m_grab);
        update(m_block);
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_bHeld = false; }

private:
    QRect m_block{233, 5, 71, 216};
    QPoint m_grab;
    bool m_bHeld = false;
};

} // namespace

int main(int argc, char** argv) {
    PrepareQtEnvironment();
    QApplication app(argc, argv);
    QMainWindow win;
    win.setWindowTitle(QStringLiteral("Floor"));
    // A few menus with items, as a game's menu bar has.
    for (const char* title : {"&Game", "&Options", "&Help"}) {
        QMenu* pMenu = win.menuBar()->addMenu(QString::fromLatin1(title));
        pMenu->addAction(QStringLiteral("&First"));
        pMenu->addAction(QStringLiteral("&Second"));
        pMenu->addSeparator();
        pMenu->addAction(QStringLiteral("E&xit"));
    }
    win.statusBar()->showMessage(QStringLiteral("Ready"));
    win.setCentralWidget(new CBlockBoard);
    win.resize(640, 480);
    win.show();
    return app.exec();
}
