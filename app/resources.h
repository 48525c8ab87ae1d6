// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed interface data: command ids, menus, accelerators, texts.
#pragma once

#include "platform/types.h"
#include "version.h" // the version data, generated from the project's version

#include <QIcon>
#include <QString>
#include <utility>
#include <vector>

constexpr UINT ID_HELP_HOWTOPLAY = 32771;
constexpr UINT ID_OPTIONS_DECK = 32772;
constexpr UINT ID_OPTIONS_RESETSTATISTICS = 32773;
constexpr UINT ID_GAME_STATISTICS = 32774;
constexpr UINT ID_GAME_NEW = 32775;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_HELP_INDEX = 57666;
constexpr UINT ID_HELP_USING = 57667;
constexpr UINT ID_CONTEXT_HELP = 57668;
constexpr UINT ID_HELP = 57669;
constexpr UINT ID_DEFAULT_HELP = 57670;

// Help contexts: the topics a help request can reach.
constexpr DWORD HELP_CONTEXT = 0x0001;
constexpr DWORD HELPCTX_CONTENTS = 0;
constexpr DWORD HELPCTX_HOWTOPLAY = 11;
constexpr DWORD HELPCTX_USINGHELP = 12;

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT AFX_IDS_APP_TITLE = 57344;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;
constexpr UINT AFX_IDS_HELPMODEMESSAGE = 57346;

// One menu entry; a command id of 0 is a separator.
struct CMenuItem {
    const char* pszText;
    UINT nId;
};

struct CMenuDef {
    const char* pszTitle;
    std::vector<CMenuItem> items;
};

// Menu 128, in order.
const std::vector<CMenuDef>& MainMenu();

struct CAccelerator {
    int nKey; // a Qt key combination
    UINT nId;
};

// Accelerator table 128: the only keys bound to commands.
const std::vector<CAccelerator>& Accelerators();

// The version block: the fixed part, then the English (United States)
// string block "040904b0", its entries in order.
struct CVersionInfo {
    unsigned fileVersion[4];
    unsigned productVersion[4];
    DWORD dwFlagsMask, dwFlags, dwOS, dwType, dwSubtype, dwDate;
    const char* pszStringBlock;
    std::vector<std::pair<const char*, const char*>> strings;
    WORD wLanguage, wCodePage;
};
const CVersionInfo& VersionInfo();

// A string of the string table, or an empty string when there is none.
QString LoadString(UINT nId);
// The status-bar prompt of a command: the string's text before any line break.
QString CommandPrompt(UINT nId);

// The window icon at 16, 24, 32 and 48 pixels; empty when the program was
// built without it.
QIcon WindowIcon();
