// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Yes/No questions to the player, with a hook through which tests answer.
#pragma once

#include "platform/types.h"

#include <QString>
#include <functional>

class QWidget;

constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box owned by pOwner and returns the button chosen.
int MessageBox(QWidget* pOwner, const QString& text, const QString& caption, UINT nType);

// While set, MessageBox asks this instead of the player.
using MessageBoxHook = std::function<int(const QString& text, const QString& caption, UINT nType)>;
void SetMessageBoxHook(MessageBoxHook hook);
