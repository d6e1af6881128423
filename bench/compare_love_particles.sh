#!/usr/bin/env bash
# 20,000 live particles updated and drawn a frame beside LÖVE's particle system on the same
# scene, both on Mesa's llvmpipe with no display: ours on EGL, LÖVE on SDL's offscreen video
# driver. Each prints particles per second. Needs `scripts/setup bench`.
# Usage: bench/compare_love_particles.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_particles >/dev/null
ours=$("$build/bench/bench_particles" --benchmark_filter="BM_Particles/0" --benchmark_format=csv 2>/dev/null | awk -F, '/BM_Particles/ {print $7}')
love_line=$(SDL_VIDEODRIVER=offscreen PARTICLES_SECONDS=3 love bench/love/particles 2>/dev/null | grep "love particles per second")
theirs=$(echo "$love_line" | awk '{print $5}')
printf "ours: %.0f particles per second, frames of 20,000 per second: %.1f\n" "$ours" "$(awk -v a="$ours" 'BEGIN{print a/20000}')"
printf "LOVE: %.0f particles per second (%s)\n" "$theirs" "$love_line"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ours / LOVE: %.2f\n", a / b }'
