#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Orvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# orvane-solve as a user runs it: a range with its summary, one seed with its
# line, a board, and bad input refused with one line and status 2.
set -euo pipefail
tool=$1

out=$("$tool" --range 1 300 --jobs 2)
[ "$(head -n 1 <<<"$out")" = "seed,verdict,nodes,ms" ] || { echo "no CSV header"; exit 1; }
[ "$(grep -c -E '^[0-9]+,(WIN|LOSS|UNKNOWN),[0-9]+,[0-9.]+$' <<<"$out")" = 300 ] ||
    { echo "not one CSV line per seed"; exit 1; }
[ "$(grep -v '^#' <<<"$out" | sed 1d | cut -d, -f1 | tr '\n' ' ')" = "$(seq -s ' ' 1 300) " ] ||
    { echo "seeds out of order"; exit 1; }
grep -q '^# UNKNOWN 0 ' <<<"$out" || { echo "a deal left undecided"; exit 1; }
grep -q -E '^# WIN [0-9]+ \([0-9.]+ %, 95 % interval [0-9.]+-[0-9.]+ %\)$' <<<"$out" ||
    { echo "no share of wins with its interval"; exit 1; }
grep -q -E '^# time per deal on one core: median [0-9.]+ ms, p99 [0-9.]+ ms, max [0-9.]+ ms' \
    <<<"$out" || { echo "no timing summary"; exit 1; }
echo "ok: --range prints a CSV line per seed and the summary"

out=$("$tool" 174)
grep -q '^WIN in [0-9]* moves' <<<"$out" || { echo "seed 174 is not a win"; exit 1; }
grep -q -E '^ +1\. ([0-6]|R):[0-9]+ [0-9AJQK]+[HSDC] -> [0-6]$' <<<"$out" ||
    { echo "no move list"; exit 1; }
echo "ok: a seed prints its deal, its verdict and its line"

board='KH QH JH 10H 9H 8H 7H 6H 5H 4H 3H 2H|KS QS JS 10S 9S 8S 7S 6S 5S 4S 3S 2S AS
KD QD JD 10D 9D 8D 7D 6D 5D 4D 3D 2D AD|KC QC JC 10C 9C 8C 7C 6C 5C 4C 3C 2C AC|AH|||'
"$tool" --board "$board" | grep -q '^WIN in 1 moves' || { echo "the board was not won"; exit 1; }
echo "ok: --board solves a position in the board notation"

for bad in "" "abc" "-5" "99999999999" "--range 1" "--range 9 3" "--jobs 2 7" "--bogus" \
    "1 2" "--board KH|QH" "--board ZZ|||||||" "--nodes 0 1"; do
    set +e
    err=$("$tool" $bad 2>&1 >/dev/null)
    rc=$?
    set -e
    [ "$rc" = 2 ] || { echo "'$bad': exit status $rc"; exit 1; }
    [ "$(wc -l <<<"$err")" = 1 ] && [[ "$err" == orvane-solve:* ]] ||
        { echo "'$bad': not one line: $err"; exit 1; }
done
echo "ok: bad input gets one line and status 2"
