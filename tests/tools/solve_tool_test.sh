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

# A bad token is shown escaped and cut, so it cannot drive the terminal:
# each input, and what the error line shows of it.
while IFS='~' read -r label input shown; do
    input=$(printf '%b' "$input")
    set +e
    err=$("$tool" $input 2>&1 >/dev/null)
    rc=$?
    set -e
    [ "$rc" = 2 ] && [ "$(wc -l <<<"$err")" = 1 ] || { echo "$label: status $rc, $err"; exit 1; }
    [[ "$err" == *"$shown"* ]] || { echo "$label: shows $err, not $shown"; exit 1; }
    LC_ALL=C grep -q -P '[\x00-\x08\x0b-\x1f\x7f]' <<<"$err" && { echo "$label: raw control bytes"; exit 1; }
    [ "${#err}" -lt 300 ] || { echo "$label: a line of ${#err} characters"; exit 1; }
done <<'CASES'
escape sequences in a board~--board \e[2J\a\xc2\x9b|||||||~ pile 0: \x1B[2J\x07\u{9B} (
a C1 control and a turn of direction in UTF-8~\xc2\x9b\xe2\x80\xae~ '\u{9B}\u{202E}'
bytes that are not UTF-8, overlong and surrogate forms~\xff\xc0\xaf\xed\xa0\x80~ '\xFF\xC0\xAF\xED\xA0\x80'
letters of other scripts kept~\xc3\xa9\xe2\x82\xac~ 'é€'
an unknown option~--\e]0;title\a~ '--\x1B]0;title\x07'
CASES
long=$(printf 'y%.0s' {1..5000})
err=$("$tool" "$long" 2>&1 >/dev/null) || true
[[ "$err" == *"'$(printf 'y%.0s' {1..48})... (5000 bytes)'"* ]] || { echo "a long token not cut: ${err:0:100}"; exit 1; }
echo "ok: bad tokens are escaped and cut in the error line"

# The range streams: a range of four billion seeds prints its first lines at
# once, and a range longer than the printing window comes out whole, in order.
# The tool ends on the broken pipe once head has its lines.
first=$(set +o pipefail; timeout 60 "$tool" --range 1 4000000000 --jobs 2 | head -n 1001 |
    sed 1d | cut -d, -f1 | tr '\n' ' ')
[ "$first" = "$(seq -s ' ' 1 1000) " ] || { echo "a huge range does not start at once"; exit 1; }
out=$("$tool" --range 5 80004 --jobs 4 --nodes 20)
[ "$(grep -v '^#' <<<"$out" | sed 1d | cut -d, -f1 | tr '\n' ' ')" = "$(seq -s ' ' 5 80004) " ] ||
    { echo "a long range out of order"; exit 1; }
grep -q '^# 80000 deals, seeds 5 to 80004' <<<"$out" || { echo "no summary of the long range"; exit 1; }
echo "ok: a range streams, in seed order"

# Threads that cannot start (an address-space limit too small for 1024
# stacks): one line, and the threads that started do the work. The sanitizers
# reserve more address space than any such limit allows, so these two are not
# run under them.
if ldd "$tool" 2>/dev/null | grep -q -E 'libasan|libtsan'; then
    echo "skipped under a sanitizer: workers that cannot start"
else
    set +e
    out=$(ulimit -v 300000 && "$tool" --range 1 300 --jobs 1024 2>/tmp/solve-err.$$)
    rc=$?
    set -e
    err=$(cat /tmp/solve-err.$$)
    rm -f /tmp/solve-err.$$
    [ "$rc" = 0 ] || { echo "too many workers: status $rc, $err"; exit 1; }
    [ "$(wc -l <<<"$err")" = 1 ] && [[ "$err" == "orvane-solve: only "*" of 1024 workers could start"* ]] ||
        { echo "too many workers: $err"; exit 1; }
    [ "$(grep -c -E '^[0-9]+,' <<<"$out")" = 300 ] || { echo "too many workers: not every seed"; exit 1; }
    echo "ok: workers that cannot start leave one line and the others finish"
    # A search that runs out of memory (seed 271175 looks at 2.4 million
    # positions) is a failure, never a verdict.
    set +e
    out=$(ulimit -v 40000 && "$tool" --range 271174 271176 2>/tmp/solve-err.$$)
    rc=$?
    set -e
    err=$(cat /tmp/solve-err.$$)
    rm -f /tmp/solve-err.$$
    [ "$rc" = 1 ] && [ "$err" = "orvane-solve: stopped at seed 271175: out of memory (try fewer --jobs or a lower --nodes)" ] ||
        { echo "out of memory: status $rc, $err"; exit 1; }
    ! grep -q -E '^(271175|#)' <<<"$out" || { echo "out of memory: a verdict or a summary"; exit 1; }
    echo "ok: a search out of memory stops the range with one line and status 1"
fi

# A write that fails ends the tool at once with one line and status 1, however
# long the run would be; a closed pipe ends it by SIGPIPE, or with the line
# where SIGPIPE is ignored. Each case: what runs, its status, its line.
board='AH|||||||'
while IFS='~' read -r label command want_rc want_err; do
    set +e
    err=$(timeout 20 bash -c "$command" 2>&1 >/dev/null)
    rc=$?
    set -e
    [ "$rc" = "$want_rc" ] || { echo "$label: status $rc, $err"; exit 1; }
    [ "$err" = "$want_err" ] || { echo "$label: says '$err'"; exit 1; }
done <<CASES
a seed on a full disk~"$tool" 9 >/dev/full~1~orvane-solve: cannot write the output: No space left on device
a board on a full disk~"$tool" --board '$board' >/dev/full~1~orvane-solve: cannot write the output: No space left on device
a range on a full disk~"$tool" --range 1 2000 >/dev/full~1~orvane-solve: cannot write the output: No space left on device
four billion seeds on a full disk~"$tool" --range 1 4000000000 --jobs 4 >/dev/full~1~orvane-solve: cannot write the output: No space left on device
the usage on a full disk~"$tool" --help >/dev/full~1~orvane-solve: cannot write the output: No space left on device
a closed pipe~"$tool" --range 1 4000000000 | true; exit \${PIPESTATUS[0]}~141~
a closed pipe, SIGPIPE ignored~trap '' PIPE; "$tool" --range 1 4000000000 | true; exit \${PIPESTATUS[0]}~1~orvane-solve: cannot write the output: Broken pipe
CASES
echo "ok: a failed write ends the tool at once with one line and status 1"

# Stopped by a signal, the output ends on a whole CSV line, every seed up to
# the last written is there once, and one line names that seed; the status
# is 128 + the signal. A hangup the caller ignores (nohup) is ignored.
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
for sig in INT TERM HUP; do
    env --default-signal="$sig" "$tool" --range 1 4000000000 --jobs 2 >"$out" 2>"$err" &
    pid=$!
    # Stopped once a few seeds are out.
    for _ in $(seq 300); do
        [ "$(wc -l <"$out")" -lt 3 ] || break
        sleep 0.1
    done
    kill -s "$sig" $pid
    set +e
    wait $pid
    rc=$?
    set -e
    [ "$rc" = $((128 + $(kill -l "$sig"))) ] || { echo "SIG$sig: status $rc"; exit 1; }
    [ "$(tail -c 1 "$out" | od -An -c | tr -d ' ')" = '\n' ] || { echo "SIG$sig: the last line cut"; exit 1; }
    last=$(tail -n 1 "$out" | cut -d, -f1)
    [ "$(sed 1d "$out" | grep -c -E '^[0-9]+,(WIN|LOSS|UNKNOWN),[0-9]+,[0-9.]+$')" = "$last" ] &&
        [ "$(sed 1d "$out" | cut -d, -f1 | tr '\n' ' ')" = "$(seq -s ' ' 1 "$last") " ] ||
        { echo "SIG$sig: not every seed up to $last, once"; exit 1; }
    [ "$(cat "$err")" = "orvane-solve: stopped by SIG$sig; the last seed written is $last" ] ||
        { echo "SIG$sig: says '$(cat "$err")'"; exit 1; }
done
env --ignore-signal=HUP "$tool" --range 1 4000000000 >/dev/null 2>"$err" &
pid=$!
sleep 0.5
kill -s HUP $pid
sleep 0.5
kill -0 $pid 2>/dev/null || { echo "an ignored SIGHUP ended the tool"; exit 1; }
kill -s TERM $pid
wait $pid || true
echo "ok: a signal leaves whole lines, a line naming the last seed and status 128 + the signal"
