#!/usr/bin/env bash
# A room's physics step beside LÖVE's love.physics on the same scene, in one run: 2,000 boxes
# falling into a container (ours: bodies of instances, the write-back and collision events
# included), then the same with 10,000 soft-body particles poured beside them. love.physics has no
# particles: its side of the second pair steps 10,000 small circle bodies in their place, which is
# the closest work it can do, not the same work. Each prints milliseconds per step (300 steps from
# the same start, repeated). Needs `scripts/setup bench`.
# Usage: bench/compare_love_physics.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_physics >/dev/null
ours() {
  "$build/bench/bench_physics" --benchmark_filter="BM_PhysicsFrames/particles:$1" --benchmark_min_time=3 \
      --benchmark_format=csv 2>/dev/null | awk -F, '/BM_PhysicsFrames/ {print 1000 / $7}'
}
theirs() {
  SDL_VIDEODRIVER=offscreen PHYSICS_PARTICLES=$1 love bench/love/physics 2>/dev/null |
      awk '/love physics steps per second/ {print 1000 / $6}'
}
for p in 0 1; do
  a=$(ours $p)
  b=$(theirs $p)
  label=$([[ $p == 1 ]] && echo "2,000 bodies + 10,000 particles (LOVE: circle bodies)" || echo "2,000 bodies")
  printf "%s\n  ours: %.3f ms per step\n  LOVE: %.3f ms per step\n  LOVE / ours: %.2f\n" "$label" "$a" "$b" \
      "$(awk -v a="$a" -v b="$b" 'BEGIN { print b / a }')"
done
