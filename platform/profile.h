// The integer profile: values under sections and keys in one INI file.
#pragma once

#include "types.h"

#include <string>

// ${XDG_CONFIG_HOME:-$HOME/.config}/orvane/orvane.ini. Needs no window and no
// application object, so the rules can use it on their own.
std::string ProfilePath();

// The value under section and key, or nDefault when the key is absent or its
// value is not a plain non-negative decimal integer of at most 32 bits
// (surrounding blanks are allowed). Never fails.
UINT GetProfileInt(const char* section, const char* key, int nDefault);

// Stores the value, keeping every other line of the file. The file is replaced
// as a whole (write to a temporary file, then rename), so it is never left
// half-written, and writers take a lock so two instances do not interleave.
// A failure is reported once per run on standard error; the result tells,
// and the value is kept in memory for the rest of the run, where
// GetProfileInt finds it.
BOOL WriteProfileInt(const char* section, const char* key, int nValue);
