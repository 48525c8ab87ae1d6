#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The winnability figure with its cost: orvane-solve over a range of seeds, its wall time and peak memory.
#
# Usage: bench/solve.sh [orvane-solve binary or build folder, default build/bin]
# Runs `orvane-solve --range FIRST LAST --jobs JOBS` (defaults 1, 1000000 and
# 8) under an address-space limit of LIMIT_KB (default 1048576, 1 GB) and
# /usr/bin/time -v, then prints the load average before and after, the wall
# time, the peak resident size and the tool's summary. The target: the range
# completes within the limit. The lines per seed go to solve.csv in the
# current folder.
set -u
TOOL=${1:-build/bin}
[ -d "$TOOL" ] && TOOL=$TOOL/orvane-solve
FIRST=${FIRST:-1}
LAST=${LAST:-1000000}
JOBS=${JOBS:-8}
LIMIT_KB=${LIMIT_KB:-1048576}
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

echo "Load before: $(uptime)"
(ulimit -v "$LIMIT_KB" &&
    /usr/bin/time -v -o "$timing" "$TOOL" --range "$FIRST" "$LAST" --jobs "$JOBS" >solve.csv)
status=$?
echo "Load after: $(uptime)"
echo "orvane-solve --range $FIRST $LAST --jobs $JOBS under ulimit -v $LIMIT_KB: status $status"
grep -E 'Elapsed|Maximum resident|User time' "$timing" | sed 's/^\s*/  /'
grep '^#' solve.csv
if [ "$status" != 0 ]; then
    echo "Target missed: the range did not complete within $LIMIT_KB kB"
    exit 1
fi
echo "Target met: the range completed within $LIMIT_KB kB."
