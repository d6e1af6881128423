#!/usr/bin/env bash
# 10,000 glyphs of text a frame beside LÖVE printing the same lines, both on Mesa's llvmpipe with
# no display: ours on EGL, LÖVE on SDL's offscreen video driver. Each prints glyphs per second.
# Needs `scripts/setup bench`. Usage: bench/compare_love_text.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_text_glyphs >/dev/null
ours=$("$build/bench/bench_text_glyphs" --benchmark_filter="BM_TextGlyphs/0" --benchmark_format=csv 2>/dev/null | awk -F, '/BM_TextGlyphs/ {print $7}')
love_line=$(SDL_VIDEODRIVER=offscreen TEXT_SECONDS=3 love bench/love/text 2>/dev/null | grep "love glyphs per second")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.0f glyphs per second, frames of 10,000 glyphs per second: %.1f\n" "$ours" "$(awk -v a="$ours" 'BEGIN{print a/10000}')"
printf "LOVE: %.0f glyphs per second (%s)\n" "$theirs" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
