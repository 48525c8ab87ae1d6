#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the card library fuzz target with clang's libFuzzer and runs it for a bounded time.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
set -eu
src=$1
work=$2
seconds=${3:-30}
cxx=${CLANGXX:-clang++}
mkdir -p "$work/corpus" "$work/artifacts"
# The project builds with g++; the fuzzer runtime is clang's, so the target
# is built here from the sources it needs.
"$cxx" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$src/tests/fuzz/cardlib_fuzz.cpp" "$src/platform/cardlib.cpp" \
    "$src/platform/files.cpp" "$src/platform/raster.cpp" -lz -o "$work/cardlib_fuzz"
python3 "$src/tests/fuzz/make_corpus.py" "$work/corpus"
# A library of many large pictures is legal, so memory is bounded by the
# parser's own limits, well under the limit given here.
exec "$work/cardlib_fuzz" "$work/corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -max_len=1048576 -timeout=20 -artifact_prefix="$work/artifacts/" -print_final_stats=1
