// The start-up floor: the least a Qt main window like ours costs to show.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QWidget>

int main(int argc, char** argv) {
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
    auto* pCentral = new QWidget;
    QPalette pal = pCentral->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    pCentral->setPalette(pal);
    pCentral->setAutoFillBackground(true);
    win.setCentralWidget(pCentral);
    win.resize(640, 480);
    win.show();
    return app.exec();
}
