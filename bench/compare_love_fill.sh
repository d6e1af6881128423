#!/usr/bin/env bash
# Whole-target passes (a surface over a surface, a texture page blended over a surface) beside LÖVE
# on the same passes, both on Mesa's llvmpipe with no display: ours on EGL, LÖVE on SDL's offscreen
# video driver. Needs `scripts/setup bench` (Debian's love) and Google Benchmark. Prints passes per
# second of each and the ratios; BENCH_CPUS=a,b pins both to those cores (default 0,1).
# Usage: bench/compare_love_fill.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}  # a folder of its own: configured for Release here
cpus=${BENCH_CPUS:-0,1}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_fill_passes >/dev/null
csv=$(taskset -c "$cpus" "$build/bench/bench_fill_passes" --benchmark_filter=OverSurface --benchmark_min_time=2 --benchmark_format=csv 2>/dev/null)
love_lines=$(SDL_VIDEODRIVER=offscreen FILL_SECONDS=3 taskset -c "$cpus" love bench/love/fill_passes 2>/dev/null | grep "passes per second")
for kind in surface page; do
  case $kind in surface) name=BM_SurfaceOverSurface ;; page) name=BM_PageOverSurface ;; esac
  # The counter is the csv's last column.
  ours=$(echo "$csv" | awk -F, -v n="$name" '$1 ~ n {print $NF}')
  theirs=$(echo "$love_lines" | awk -v k="$kind" '$2 == k {print $6}')
  printf "%s over a surface: ours %.1f passes/s, LOVE %.1f passes/s, ours / LOVE %.2f\n" "$kind" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
done
