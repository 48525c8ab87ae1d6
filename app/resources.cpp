// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The menu, accelerator and string tables.
#include "resources.h"

#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QResource>
#include <QtEndian>
#include <map>

// Built on the first call and shared by every later one. The "\tF2" after New is only text here;
// the key itself is bound in Accelerators(), so the two change together. A separator's pszText is
// null, so test nId before reading it.
const std::vector<CMenuDef>& MainMenu() {
    static const std::vector<CMenuDef> menus = {
        {"&Game",
         {{"&New\tF2", ID_GAME_NEW},
          {"&Statistics...", ID_GAME_STATISTICS},
          {nullptr, 0},
          {"E&xit", ID_APP_EXIT}}},
        {"&Options",
         {{"&Deck...", ID_OPTIONS_DECK}, {"&Reset Statistics", ID_OPTIONS_RESETSTATISTICS}}},
        {"&Help",
         {{"&Index", ID_HELP_INDEX},
          {"&Using Help", ID_HELP_USING},
          {"&How to play", ID_HELP_HOWTOPLAY},
          {nullptr, 0},
          {"&About Orvane...", ID_APP_ABOUT}}},
    };
    return menus;
}

// F1 and Shift+F1 send commands that no entry of MainMenu() offers. toCombined() packs modifier
// and key into the one int that nKey holds.
const std::vector<CAccelerator>& Accelerators() {
    static const std::vector<CAccelerator> keys = {
        {Qt::Key_F1, ID_HELP},
        {(Qt::SHIFT | Qt::Key_F1).toCombined(), ID_CONTEXT_HELP},
        {Qt::Key_F2, ID_GAME_NEW},
    };
    return keys;
}

// The values are matched to CVersionInfo's fields by position, so reordering the struct means
// reordering them here. The last two repeat the block name "040904b0" as numbers: 0x0409, and
// 1200, which is 0x04B0.
const CVersionInfo& VersionInfo() {
    static const CVersionInfo info = {
        {ORVANE_VERSION_PARTS[0], ORVANE_VERSION_PARTS[1], ORVANE_VERSION_PARTS[2],
         ORVANE_VERSION_PARTS[3]},
        {ORVANE_VERSION_PARTS[0], ORVANE_VERSION_PARTS[1], ORVANE_VERSION_PARTS[2],
         ORVANE_VERSION_PARTS[3]},
        0x3F, // every flag is meaningful
        0,    // a release build
        4,    // the 32-bit desktop the block was first written for
        1,    // an application
        0,
        0,
        "040904b0",
        {
            {"Comments", "Yet another patience game!"},
            {"CompanyName", "The Orvane developers"},
            {"FileDescription", "ORVANE"},
            {"FileVersion", ORVANE_VERSION_COMMAS},
            {"InternalName", "ORVANE"},
            {"LegalCopyright", "Copyright (C) 2026 The Orvane developers"},
            {"OriginalFilename", "ORVANE.EXE"},
            {"ProductName", "ORVANE Application"},
            {"ProductVersion", ORVANE_VERSION_COMMAS},
        },
        0x0409,
        1200,
    };
    return info;
}

// Commands and their texts share one number: ID_GAME_NEW is 32775, and so is the key of "Start a
// new game."
QString LoadString(UINT nId) {
    static const std::map<UINT, const char*> strings = {
        {128, "Orvane"},
        {32773, "Reset game statistics."},
        {32774, "Display game statistics"},
        {32775, "Start a new game."},
        {57344, "Orvane"},
        {57345, "For Help, press F1"},
        {57346, "Select an object on which to get Help"},
        {57600, "Create a new document\nNew"},
        {57601, "Open an existing document\nOpen"},
        {57602, "Close the active document\nClose"},
        {57603, "Save the active document\nSave"},
        {57604, "Save the active document with a new name\nSave As"},
        {57664, "Show the version and the notice of Orvane\nAbout"},
        {57665, "Quit Orvane."},
        {57666, "List Help topics\nHelp Index"},
        {57667, "Display instructions about how to use help\nHelp"},
        {57668, "Display help for clicked on buttons, menus and windows\nHelp"},
        {57669, "Display help for current task or command\nHelp"},
        {59136, "EXT"},
        {59137, "CAP"},
        {59138, "NUM"},
        {59139, "SCRL"},
        {59140, "OVR"},
        {59141, "REC"},
        {61184, "Change the window size"},
        {61185, "Change the window position"},
        {61186, "Reduce the window to an icon"},
        {61187, "Enlarge the window to full size"},
        {61188, "Switch to the next document window"},
        {61189, "Switch to the previous document window"},
        {61190, "Close the active window and prompts to save the documents"},
        {61202, "Restore the window to normal size"},
        {61203, "Activate Task List"},
    };
    auto it = strings.find(nId);
    // Each byte becomes one character, so a table text with UTF-8 sequences beyond ASCII would
    // come out garbled.
    return it == strings.end() ? QString() : QString::fromLatin1(it->second);
}

QString CommandPrompt(UINT nId) {
    // A text without a line break comes back whole, as "Quit Orvane." does; 57666 gives "List Help
    // topics". An unknown id stays empty.
    return LoadString(nId).section(QLatin1Char('\n'), 0, 0);
}

// The window icon, from raw pixels built into the program (see the card art
// generator): decoding a PNG would load Qt's image plugins during start-up,
// about a millisecond.
QIcon WindowIcon() {
    // A resource that is absent gives no bytes, so the loop below never runs and the icon stays
    // null.
    const QByteArray data =
        QResource(QStringLiteral(":/icons/orvane-window.icon")).uncompressedData();
    // Reads at any alignment but checks no bounds; the loop tests the bytes left before each use.
    auto word = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.constData() + at); };
    QIcon icon;
    // Each picture is its side length, then side x side pixels of four bytes: 16 takes 4 + 1024 =
    // 1028 bytes.
    for (qsizetype at = 0; data.size() - at >= 4;) {
        const quint32 n = word(at);
        at += 4;
        // The limit of 256 keeps the product small. A bad side or a cut-off picture ends the
        // reading, and the pictures already added are kept.
        if (n == 0 || n > 256 || data.size() - at < qsizetype(n) * n * 4)
            break;
        const int side = int(n);
        QImage image(side, side, QImage::Format_ARGB32);
        for (int y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            // at moves on with every pixel, so after the last row it stands at the next picture's
            // side length.
            for (int x = 0; x < side; ++x, at += 4)
                row[x] = word(at);
        }
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}
