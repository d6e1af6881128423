#!/usr/bin/env bash
# Moving sprites beside LÖVE drawing the same scene, both on Mesa's llvmpipe with no display:
# ours on EGL, LÖVE on SDL's offscreen video driver. Each prints sprites per second at the same
# N; the largest N holding 60 frames a second is that figure / 60 (the frame cost grows in step
# with N at these sizes). Needs `scripts/setup bench`. Usage: bench/compare_love_sprites.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
n=${SPRITES:-1000}  # 1000 or 20000: the counts the benchmark registers
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_sprite_moving >/dev/null
ours=$("$build/bench/bench_sprite_moving" --benchmark_filter="/$n/0/" --benchmark_format=csv 2>/dev/null | awk -F, '/BM_MovingSprites/ {print $7}')
love_line=$(SDL_VIDEODRIVER=offscreen SPRITES=$n SPRITES_SECONDS=3 love bench/love/sprites 2>/dev/null | grep "love sprites per second")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.0f sprites per second, N at 60 fps: %.0f\n" "$ours" "$(awk -v a="$ours" 'BEGIN{print a/60}')"
printf "LOVE: %.0f sprites per second, N at 60 fps: %.0f (%s)\n" "$theirs" "$(awk -v a="$theirs" 'BEGIN{print a/60}')" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
