#!/usr/bin/env bash
# One room frame beside LÖVE drawing the same scene, both on Mesa's llvmpipe with no display: ours
# on EGL, LÖVE on SDL's offscreen video driver. Needs `scripts/setup bench` (Debian's love) and
# Google Benchmark. Prints both frame times and the ratio. Usage: bench/compare_love_room.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_room_frame >/dev/null
# Real time per frame in milliseconds (the csv's real_time column, in the benchmark's unit).
ours=$("$build/bench/bench_room_frame" --benchmark_min_time=3 --benchmark_format=csv 2>/dev/null | awk -F, '/BM_RoomFrame/ {print $3}')
love_line=$(SDL_VIDEODRIVER=offscreen ROOM_SECONDS=3 love bench/love/room_frame 2>/dev/null | grep "love room frame ms")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.2f ms a frame\nLOVE: %.2f ms a frame (%s)\n" "$ours" "$theirs" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
