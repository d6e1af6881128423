#!/usr/bin/env bash
# The CPU an idle game costs: runs the demo and reports, for a stretch of play after start-up, the
# CPU time per second of play of the whole process and of its main thread (the frame loop).
# It runs with no display (the in-memory window, drawing on EGL). Usage: bench/idle_cpu.sh [runner] [seconds]   (default: build/runner/runner, 2 seconds)
set -euo pipefail
runner=${1:-build/runner/runner}
seconds=${2:-2}
ticks=$(getconf CLK_TCK)
cd "$(dirname "$runner")"
SDL_VIDEODRIVER=dummy "./$(basename "$runner")" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 1
sample() {  # utime + stime of the process and of its main thread, in ticks
  echo "$(awk '{print $14 + $15}' /proc/$pid/stat) $(awk '{print $14 + $15}' /proc/$pid/task/$pid/stat)"
}
read -r p0 m0 < <(sample)
sleep "$seconds"
read -r p1 m1 < <(sample)
awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v s="$seconds" -v t="$ticks" 'BEGIN {
  printf "process: %.1f ms of CPU per second of play\nmain thread: %.1f ms of CPU per second of play\n", 1000 * p / t / s, 1000 * m / t / s }'
