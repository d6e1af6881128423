#!/usr/bin/env bash
# Times one frame's update pass over 10,000 and 100,000 instances beside the same frame in Lua
# 5.4, in one run, and prints per instance: runner ns, Lua ns, the ratio (Lua / runner) and
# whether the runner meets its target of at least 5x faster; then the runner's whole frame times,
# where the 10,000-instance frame must stay well under 1 ms. For a person to run; no test calls it.
#
#   bench/compare_lua_instances.sh [regex of frames, e.g. 100k]   (BUILD_DIR=... another build)
#
# Each pair does the same work (runner: bench/instance_frame_bench.cpp | Lua 5.4:
# bench/lua/instance_frame.lua):
#   instance_frame_10k    10,000 instances of one object whose step event does age += 1;
#                         x += 0.125; bounces hspeed and vspeed off the room's sides and sets
#                         energy = hspeed^2 + vspeed^2, then the motion phase moves them by
#                         (hspeed, vspeed)                | 10,000 tables, the step function on
#                                                           each, then x += hspeed, y += vspeed
#   instance_frame_100k   the same over 100,000          | the same over 100,000 tables
# The runner's frame is the whole update pass (Run_Update): it also keeps xprevious and yprevious,
# steps the animation, keeps speed and direction in step with hspeed and vspeed, and walks the
# begin-step, end-step and motion passes; the Lua frame does only the game-visible work above.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
filter="${1:-.}"
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

"$(dirname "$0")/compare_lua_pairs.sh" bench_instance_frame instance_frame 5 "instance frames" "$filter"

echo
echo "runner frame times (CPU time, as the ratios above; best of 3; target for 10,000 instances: well under 1 ms):"
"${pin[@]}" "$build/bench/bench_instance_frame" --benchmark_filter="$filter" --benchmark_repetitions=3 \
    --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
best = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b.get("run_name", b["name"])
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    ms = b["cpu_time"] * scale
    best[name] = min(ms, best.get(name, ms))
for name, ms in best.items():
    note = ("met" if ms < 1.0 else "NOT met") if name.endswith("_10k") else ""
    print(f"  {name:<22} {ms:8.3f} ms per frame  {note}")
'
