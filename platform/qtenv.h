// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What Qt wants of the environment before it starts, made quietly: a runtime folder, a UTF-8
// locale.
#pragma once

// Makes the environment such that Qt starts without a warning about it: the
// runtime folder of EnsureRuntimeDir (platform/runtimedir.h), then the
// character type of PreferUtf8Locale. The game, the widget tests and the
// benchmark programs call it first thing, before their QApplication exists.
void PrepareQtEnvironment();

// Qt needs a UTF-8 character type. Where the environment names none (a bare
// "C" locale, as under a service or on a fresh system) Qt switches to one
// itself and warns on every start; this makes the same switch, quietly, in
// the variable that decides the character type: LC_ALL when it is set,
// otherwise LC_CTYPE, to the named locale's UTF-8 form or else C.UTF-8. An
// environment that already names a UTF-8 character type is left alone. The
// process's own locale stays "C".
void PreferUtf8Locale();
