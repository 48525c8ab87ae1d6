// SPDX-FileCopyrightText: 2026 The Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How many allocations the process has made, counted by replacing operator new.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
