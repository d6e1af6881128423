#!/usr/bin/env bash
# Frames a second of the game (its intro and main menu) in a real X window (Xvfb with openbox,
# Mesa's llvmpipe) while a debugger that holds the login key tries to hold the frame
# (bench/debugger_attack.py): a stream of small requests whose replies it never reads, then one
# looping watch sent again at each reply. bench/frame_counter.c counts the presents a second; for
# each stretch the mean and the lowest second are printed, with the requests the client got
# written and whether the link dropped it. Needs `scripts/setup bench` (Xvfb, openbox).
# Usage: bench/debugger_attacks.sh [build folder]; BENCH_SECONDS (each attack's length, 10),
# BENCH_CPUS (the game's cores, 0,1), BENCH_CLIENT_CPUS (the client's, 2), BENCH_DISPLAY (an X
# display to use instead of a new Xvfb), BENCH_RUNNER (a runner program to measure instead of the
# build's), BENCH_GAME (another data file that runs long enough), BENCH_ARGS (more of the runner's
# options: "-drawframes 0" leaves out the drawing after the first frame, whose cost on llvmpipe
# can hide the debugger's), BENCH_KEEP=1 (keep the work folder and say where).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${BENCH_SECONDS:-10}
cpus=${BENCH_CPUS:-0,1}
client_cpus=${BENCH_CLIENT_CPUS:-2}
cmake --build "$build" --target runner game_data >/dev/null
runner=${BENCH_RUNNER:-$build/runner/runner}
game=$(realpath "${BENCH_GAME:-$build/runner/data.win}")
source bench/frame_rate_window.sh
# A free port of the loopback address for the link.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime LD_PRELOAD=$work/frame_counter.so \
  FRAME_COUNTER_LOG=$work/frames.log taskset -c "$cpus" "$runner" -game "$game" \
  -inawindow -debuggerport "$port" ${BENCH_ARGS:-} >"$work/runner.out" 2>&1 &
pids+=($!)
listening=""
for _ in $(seq 150); do
  listening=$(grep -o "Debugger listening on 127.0.0.1:[0-9]* (login key in [^)]*)" "$work/runner.out" || true)
  [[ -n $listening ]] && break
  sleep 0.2
done
[[ -n $listening ]] || { echo "the runner's debugger did not listen" >&2; cat "$work/runner.out" >&2; exit 1; }
key=$(sed 's/.*login key in \([^)]*\))/\1/' <<<"$listening")
# The game's start settles first.
for _ in $(seq 150); do [[ $(wc -l <"$work/frames.log" 2>/dev/null || echo 0) -ge 4 ]] && break; sleep 0.2; done

now() { date +%s.%N; }
# The mean and the lowest of the counter's seconds that end within a stretch or the second after
# it (each line counts the second before it; a stretch counts as a second and a half at least).
figures() {
  # The counter's lines up to the stretch's end come first.
  for _ in $(seq 50); do
    awk -v from="$1" -v to="$2" 'BEGIN { if (to < from + 1.5) to = from + 1.5 } $1 > to + 1 { found = 1 } END { exit !found }' \
      "$work/frames.log" && break
    sleep 0.2
  done
  awk -v from="$1" -v to="$2" 'BEGIN { if (to < from + 1.5) to = from + 1.5 } $1 > from + 0.5 && $1 <= to + 1 { f += $2; n++; if (min == "" || $2 < min) min = $2 }
    END { if (n) printf "%.1f %.1f\n", f / n, min; else print "- -" }' "$work/frames.log"
}
printf "%-34s %9s %12s  %s\n" stretch "mean fps" "lowest fps" "client"
idle_from=$(now)
sleep 4
read -r mean low < <(figures "$idle_from" "$(now)")
printf "%-34s %9s %12s\n" "no client" "$mean" "$low"
for mode in flood watch; do
  out=$(taskset -c "$client_cpus" python3 bench/debugger_attack.py "$mode" "$port" "$key" "$seconds")
  from=$(awk '$1 == "start" { print $2 }' <<<"$out")
  to=$(awk '$1 == "end" { print $2 }' <<<"$out")
  read -r mean low < <(figures "$from" "$to")
  case $mode in
    flood) what="small requests, replies never read" ;;
    watch) what="a looping watch at each reply" ;;
  esac
  printf "%-34s %9s %12s  %s\n" "$what" "$mean" "$low" "$(awk '$1 == "end" { print "requests " $4 ", dropped " $6 " after " $8 " s" }' <<<"$out")"
done
