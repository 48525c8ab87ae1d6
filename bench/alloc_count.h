// How many allocations the process has made, counted by replacing operator new.
#pragma once

#include <cstdint>

uint64_t AllocationCount();
