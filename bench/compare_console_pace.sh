#!/bin/bash
# The console beside readers that take at a chosen pace, and a plain program beside the same child
# and reader (console_pace.cpp): one line of words a case. Run from the checkout, its build made:
#   bench/compare_console_pace.sh [build] [case...]   (cases: below; none: all)
# OTHER_RELAY=<path>: a runner-relay of another build, for the refused console's case.
set -u
BUILD=${1:-build}
shift || true
P=$BUILD/bench/bench_console_pace
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

# Lines of the child's ("child NNNNNN yyy..."), notes and the end's line in what the reader got.
tally() {
    local got=$1
    printf 'child=%s script=%s counted=%s notes=%s stall_notes=%s end_last=%s' "$(grep -c '^child ' "$got")" \
        "$(grep -c "^the script's line" "$got")" "$(grep -o '^([0-9]* line' "$got" | tr -dc '0-9\n' | paste -sd+ | bc)" \
        "$(grep -c ' dropped here: ' "$got")" "$(grep -c 'the reader took no line' "$got")" \
        "$(grep -v '^PROMPT' "$got" | tail -1 | grep -c '^The game ended: quit')"
}

run() {  # name, reader's words, game's words
    local name=$1 reader=$2 game=$3
    # shellcheck disable=SC2086
    $P read $reader --out "$OUT/got" -- $P game $game --report "$OUT/report" 2>"$OUT/reader"
    printf '%s: %s %s %s\n' "$name" "$(tally "$OUT/got")" "$(cat "$OUT/report" 2>/dev/null)" "$(cat "$OUT/reader")"
}

cases=${*:-slow16k slow960 frames960 burst100k burst100k-plain end16k end16k-second million-pipe million-pty refused}
for c in $cases; do
    case $c in
    slow16k) run "$c: 8,000 lines 2 s in, a line a frame, a pty read at 16 KB/s" "--pty --rate 16000" "--seconds 40 --frame-line --child-lines 8000 --child-at 2" ;;
    slow960) run "$c: 800 lines 2 s in, a pty read at 960 B/s" "--pty --rate 960" "--seconds 48 --child-lines 800 --child-at 2" ;;
    frames960) run "$c: a line a frame for 60 s, a pty read at 960 B/s" "--pty --rate 960" "--seconds 60 --frame-line" ;;
    burst100k) run "$c: 100,000 lines 2 s in, a library's line 10 times a second, a pty read at 100 KB/s" "--pty --rate 100000" "--seconds 20 --child-lines 100000 --child-at 2 --library-hz 10" ;;
    burst100k-plain) run "$c: the same, a plain program" "--pty --rate 100000" "--plain --seconds 20 --child-lines 100000 --child-at 2 --library-hz 10" ;;
    end16k) run "$c: 8,000 lines 2 s in, SIGTERM at 4 s, a pipe read at 16 KB/s" "--pipe --rate 16000 --term-at 4" "--frame-line --child-lines 8000 --child-at 2" ;;
    end16k-second) run "$c: the same, a second SIGTERM at 5 s" "--pipe --rate 16000 --term-at 4 --term-at 5" "--frame-line --child-lines 8000 --child-at 2" ;;
    million-pipe) run "$c: a million equal script lines into a pipe" "--pipe" "--lines 1000000" ;;
    million-pty) run "$c: a million equal script lines into a pty at full speed" "--pty" "--lines 1000000" ;;
    refused) [ -n "${OTHER_RELAY:-}" ] && run "$c: refused (a relay of another build) beside a child's endless lines" "--pty" "--seconds 10 --frame-line --child-lines 100000000 --child-at 1 --relay $OTHER_RELAY" ;;
    esac
done
