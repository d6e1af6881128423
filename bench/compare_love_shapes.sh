#!/usr/bin/env bash
# Filled rectangles and circles through our batch beside LÖVE drawing the same scene, both on
# Mesa's llvmpipe with no display (LÖVE on SDL's offscreen video driver, ours on EGL). Needs
# `scripts/setup bench` (Debian's love) and Google Benchmark. Prints both figures and the ratio.
# Usage: bench/compare_love_shapes.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_draw_shapes >/dev/null
ours=$("$build/bench/bench_draw_shapes" --benchmark_filter='BM_FilledShapes/0/' --benchmark_format=csv 2>/dev/null | awk -F, '/BM_FilledShapes/ {print $7}')
love_line=$(SDL_VIDEODRIVER=offscreen SHAPES_SECONDS=3 love bench/love/shapes 2>/dev/null | grep "love shapes per second")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.0f shapes per second\nLOVE: %.0f shapes per second (%s)\n" "$ours" "$theirs" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
