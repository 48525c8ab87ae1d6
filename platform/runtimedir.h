// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user runtime folder that Qt asks for, made quietly when the session gives none.
#pragma once

#include <string>

// Where XDG_RUNTIME_DIR is unset or empty (root, ssh, a build machine), points
// it at the folder Qt would fall back to, $TMPDIR or /tmp plus "runtime-" and
// the user name, creating it private to the user. Qt then finds a usable
// folder and prints no warning about it. A folder already there that is not
// the user's own private folder is left alone, and the variable unset, so Qt
// reports it as before. Returns the folder now in XDG_RUNTIME_DIR, or "".
std::string EnsureRuntimeDir();
