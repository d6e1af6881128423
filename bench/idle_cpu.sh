#!/usr/bin/env bash
# The CPU an idle game costs: runs a data file and reports, for a stretch of play after start-up,
# the CPU time per second of play of the whole process and of its main thread (the frame loop).
# It runs with no display (the in-memory window, drawing on EGL) and no sound device.
#   bench/idle_cpu.sh [runner] [seconds] [data file]
# Defaults: build/runner/runner, 2 seconds, and the drawn demo room (demo_room.win beside the
# runner, as ./play --demo runs it: a sky, a tilemap, bouncing squares). data.win measures the
# game's first rooms (its intro and main menu) instead. The line before the figures names what ran.
set -euo pipefail
runner=${1:-build/runner/runner}
seconds=${2:-2}
data=${3:-$(dirname "$runner")/demo_room.win}
[ -f "$data" ] || { echo "no data file $data (build its target first: demo_data for the demo)" >&2; exit 1; }
data=$(cd "$(dirname "$data")" && pwd)/$(basename "$data")
ticks=$(getconf CLK_TCK)
cd "$(dirname "$runner")"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "./$(basename "$runner")" -game "$data" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 1
sample() {  # utime + stime of the process and of its main thread, in ticks
  echo "$(awk '{print $14 + $15}' /proc/$pid/stat) $(awk '{print $14 + $15}' /proc/$pid/task/$pid/stat)"
}
read -r p0 m0 < <(sample)
sleep "$seconds"
read -r p1 m1 < <(sample)
echo "$(basename "$data"): ${seconds} s of play from the first second on"
awk -v p=$((p1 - p0)) -v m=$((m1 - m0)) -v s="$seconds" -v t="$ticks" 'BEGIN {
  printf "process: %.1f ms of CPU per second of play\nmain thread: %.1f ms of CPU per second of play\n", 1000 * p / t / s, 1000 * m / t / s }'
