#!/usr/bin/env bash
# Frames a second and CPU of the game in a real X window at 1280x720 on two cores (Xvfb with
# openbox, Mesa's llvmpipe), beside LÖVE drawing the same frames: the main menu, the hub and a
# fight in the run room, on the automatic player's run (the game's own rooms; its window resized
# to 1280x720 before the menu shows). bench/frame_counter.c, loaded into both programs, counts
# the presents and the CPU time a second and captures one frame of ours on each screen; LÖVE then
# draws that frame again and again (bench/love/frame_scene: the same targets, clears, draws,
# covered pixels, blending and shaders), paced to 60 frames a second as the game is. CPU is in
# milliseconds a second (1000: one core busy). Needs `scripts/setup bench` (love, Xvfb, openbox,
# xdotool). Usage: bench/compare_love_frame_rate.sh [build folder]; BENCH_CPUS (0,1),
# BENCH_SECONDS (how long LÖVE draws each frame, 10), BENCH_DISPLAY (an X display to use instead
# of a new Xvfb), BENCH_KEEP=1 (keep the work folder and say where).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cpus=${BENCH_CPUS:-0,1}
seconds=${BENCH_SECONDS:-10}
cmake --build "$build" --target runner autoplay >/dev/null
source bench/frame_rate_window.sh
now() { date +%s.%N; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

# The automatic player's run: its lines go to a file, which is watched for its screens.
LD_PRELOAD=$work/frame_counter.so FRAME_COUNTER_LOG=$work/ours.log FRAME_CAPTURE=$work/scene \
  taskset -c "$cpus" "$build/tests/e2e/autoplay" Tutorial KnightGuy 3 --watch --verbose >"$work/player.out" 2>&1 &
player=$!
pids+=($player)
runner="" window=""
for _ in $(seq 150); do
  runner=$(pgrep -P "$player" | head -1 || true)
  [[ -n $runner ]] && window=$(xdotool search --pid "$runner" 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  sleep 0.2
done
[[ -n $window ]] || { echo "the game's window did not open" >&2; exit 1; }
pids+=($runner)
# When the player came on a screen (wall-clock seconds): waits for it to say so.
declare -A came
reached() {
  for _ in $(seq 3000); do
    if grep -q "^autoplay: screen $1\$" "$work/player.out"; then
      [[ -n ${came[$1]:-} ]] || came[$1]=$(now)
      return
    fi
    sleep 0.2
  done
  echo "the automatic player never reached the $1 screen" >&2
  exit 1
}
# The window to 1280x720 once the game's own first resize has settled (a resize that comes
# while another is under way is not taken), so the back buffer follows it.
reached intro
sleep 2
xdotool windowsize "$window" 1280 720
# Each screen: a frame captured 3 s in, measured from 2 s in to when the next screen comes (the
# fight: for 10 s).
declare -A from to
for screen in "main menu" hub fight; do
  reached "$screen"
  sleep 3
  kill -USR1 "$runner"
  from[$screen]=$(plus "${came[$screen]}" 2)
  case $screen in
    "main menu") reached hub; to[$screen]=${came[hub]} ;;
    hub) reached map; to[$screen]=${came[map]} ;;
    fight) sleep 8; to[$screen]=$(now) ;;
  esac
done
kill "$runner" 2>/dev/null || true
wait "$player" 2>/dev/null || true

# The mean of a counter's lines between two times: presents a second and CPU.
mean() {
  awk -v from="$2" -v to="$3" '$1 >= from && $1 <= to { f += $2; c += $3; n++ }
    END { if (n) printf "%.1f %.0f\n", f / n, c / n; else print "- -" }' "$1"
}
printf "%-10s %9s %12s %9s %12s  %s\n" screen "ours fps" "ours CPU" "LOVE fps" "LOVE CPU" "(the frame: targets, draws, screens of pixels)"
n=0
for screen in "main menu" hub fight; do
  n=$((n + 1))
  read -r fps cpu < <(mean "$work/ours.log" "${from[$screen]}" "${to[$screen]}")
  scene=$work/scene$n
  FRAME_SCENE=$scene FRAME_SCENE_SECONDS=$seconds LD_PRELOAD=$work/frame_counter.so FRAME_COUNTER_LOG=$work/love$n.log \
    taskset -c "$cpus" love bench/love/frame_scene >"$work/love$n.out" 2>&1 || true
  # The first seconds of LÖVE's are its start.
  read -r love_fps love_cpu < <(awk 'NR > 2 { f += $2; c += $3; n++ } END { if (n) printf "%.1f %.0f\n", f / n, c / n; else print "- -" }' "$work/love$n.log")
  shape=$(awk '$1 == "draw" { d++; p += $8; t[$2] = 1 } END { k = 0; for (i in t) k++; printf "%d, %d, %.1f", k, d, p / 921600 }' "$scene")
  printf "%-10s %9s %12s %9s %12s  (%s)\n" "$screen" "$fps" "$cpu" "$love_fps" "$love_cpu" "$shape"
done
