#!/usr/bin/env bash
# Quads per second through the batch beside LÖVE drawing the same scene, both on Mesa's llvmpipe
# with no display: ours on EGL, LÖVE on SDL's offscreen video driver (which also draws through
# EGL). Needs `scripts/setup bench` (Debian's love) and Google Benchmark. Prints both figures and
# the ratio. Usage: bench/compare_love_quads.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_graphics_quads >/dev/null
ours=$("$build/bench/bench_graphics_quads" --benchmark_format=csv 2>/dev/null | awk -F, '/BM_TexturedQuads/ {print $7}')
love_line=$(SDL_VIDEODRIVER=offscreen QUADS_SECONDS=3 love bench/love/quads 2>/dev/null | grep "love quads per second")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.0f quads per second\nLOVE: %.0f quads per second (%s)\n" "$ours" "$theirs" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
