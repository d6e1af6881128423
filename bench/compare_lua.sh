#!/usr/bin/env bash
# Times the script runtime's value work and its allocation beside the same work in Lua 5.4, in one
# run, and prints per operation: runner ns, Lua ns, the ratio (Lua / runner) and whether the runner
# meets its target: at least 5x faster for value operations, at least as fast for allocations.
# A second section prints the collector's own figures, which have no Lua peer. For a person to
# run; no test calls it.
#
#   bench/compare_lua.sh [regex of operations, e.g. copy_]   (BUILD_DIR=... another build directory)
#   BENCH_CPUS=4,5 bench/compare_lua.sh    runs every timed program pinned to those CPUs (give the
#                                          collector thread a second one)
#
# Each pair does the same work per operation, 1,000,000 operations a loop (runner | Lua 5.4):
#   copy_free_number      a number copied into fresh storage, released  | local v = a
#   copy_free_string      the same for a counted string (count +1, -1)  | local v = a (a string)
#   copy_free_array       the same for an array (count, owner, barrier) | local v = a (a table)
#   concat_build          s = s + "ab", 64 times from "", then again;   | s = s .. "ab"
#                         Add into a temporary, Assign, Free            |
#   concat_two            r = "player_" + "name", r released            | local r = a .. b
#   array_write_inplace   a[i] = i over an owned array of 1000 elements | t[i] = i over 1000 elements
#                         (RValue_MakeArrayWritable, SetReal)           |
#   array_append          a = []; a[i] = i for i = 0..999, each write   | t = {}; t[i] = i, i = 1..1000
#                         one past the end; the array then dropped to   | (the table dropped to the
#                         the collector, one GC_Collect(-1) per array   | collector)
#   equals_number         if (1.25 == 2.5) c++ (epsilon comparison)     | if a == b then c = c + 1 end
#   less_number           if (1.25 < 2.5) c++                           | if a < b then c = c + 1 end
#   equals_string         equal texts in two records                    | equal strings (Lua interns
#                                                                       | short strings: one object)
#   less_string           "apple" < "apricot"                           | a < b
#   compare_number_int32  RValue_Compare(3.5, int32 3) > 0              | 3.5 > 3 (float and integer)
#   alloc_struct3         ring[i % 1000] = {x: 1.5, y: 2.5, z: 3.5}: a  | r[i % 1000 + 1] =
#                         struct (reuse list or new), its table entry,  |   {x = 1.5, y = 2.5, z = 3.5}
#                         the "Object" prototype, three member cells;   |
#                         stored into the ring through the barrier      |
#   alloc_array4          ring[i % 1000] = [1, 2, 3, 4]: holder, record | r[i % 1000 + 1] = {1, 2, 3, 4}
#                         and element block, its table entry; stored    |
#                         into the ring through the barrier             |
#   alloc_*_unthreaded    the same with the threaded sweep off (shown,  | the same
#                         not counted: the runner sweeps threaded)      |
# Allocations are timed in wall time with the collection work included on both sides: every new
# object replaces one of 1000 live ones, so the one it replaces becomes garbage; the runner calls
# GC_Collect(-1) after every 1000 allocations (a "frame"; frames run back to back while the
# collector thread frees beside them), Lua's collector runs with its default settings. Neither side
# counts a literal's call or name lookups: the runner's loop builds the struct directly.
#
# Collector figures (runner only):
#   gc_full_collect_1m    GC_CollectFull over 1,000,000 live structs held by arrays: all marked,
#                         none freed; ms, best run
#   gc_worst_step         the wall time of each GC_Collect(-1) call over 6000 frames of 1000 new
#                         structs and arrays (each kept for 20 frames) beside 200,000 live structs,
#                         default budget; the worst call of every run, against the budget, and the
#                         same figures over the second half of the frames (the heap built), and
#                         the calls in the main thread's CPU time (preemption left out), and the
#                         object table's entries at the end beside the live objects, and the
#                         longest allocation loop of a frame (the table grows inside those), also
#                         in CPU time, with the longest of those in which the table grew;
#                         GC_STEP_TRACE=n in the environment prints the n worst calls with the
#                         phases each ran and how far it took them (objects marked, queued,
#                         swept, entries promoted, table growth, page faults, CPU time)
#   alloc_*               per allocation loop: process CPU ns per allocation (the collector
#                         thread's freeing included) and its worst GC_Collect call
# Both sides report their best run: the runner its best of 3 repetitions, Lua its best of 5 timings.
# LuaJIT runs the same Lua scripts twice more, its compiler off (`luajit -joff`) and on; its
# columns are shown beside Lua's and count toward no target.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
filter="${1:-.}"

"$root/scripts/setup" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" -j3 --target bench_script >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

# Runs one operation in every peer script that times through the harness (the others, such as
# the JSON peer, take arguments of their own): peers <operation> <interpreter and options...>
peers() {
    local name="$1" f
    shift
    for f in "$root"/bench/lua/*.lua; do
        [ "$(basename "$f")" != harness.lua ] && grep -q "harness.lua" "$f" || continue
        "${pin[@]}" "$@" "$f" "$name"
    done
}

# One operation at a time, the runner then Lua, so that both sides of a pair meet the same load.
echo "runner: $build/bench/bench_script; lua: $(lua5.4 -v 2>&1 | head -n1); luajit: $(luajit -v 2>&1 | head -n1)" >&2
: >"$work/lua.txt"
: >"$work/luajit-joff.txt"
: >"$work/luajit.txt"
"$build/bench/bench_script" --benchmark_list_tests --benchmark_filter="$filter" >"$work/names.txt"
while read -r name; do
    base="${name%%/*}"  # without suffixes such as /real_time
    echo "  $base" >&2
    "${pin[@]}" "$build/bench/bench_script" --benchmark_filter="^$name\$" --benchmark_repetitions=3 \
        --benchmark_out="$work/runner-$base.json" --benchmark_out_format=json >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; rm -f "$work/runner-$base.json"; }
    peers "$base" lua5.4 >>"$work/lua.txt"
    # LuaJIT with its compiler off (its interpreter) and on, over the same scripts; a script
    # LuaJIT cannot read leaves its row without these peers.
    peers "$base" luajit -joff 2>/dev/null >>"$work/luajit-joff.txt" || true
    peers "$base" luajit 2>/dev/null >>"$work/luajit.txt" || true
done <"$work/names.txt"

python3 - "$work" <<'EOF'
import glob, json, os, sys

work = sys.argv[1]
VALUE_TARGET, ALLOC_TARGET = 5.0, 1.0

def base(name):
    return name.split("/")[0]

names = [base(line.strip()) for line in open(os.path.join(work, "names.txt")) if line.strip()]
runner = {}  # name -> best ns per operation
runs = {}    # name -> the report of every repetition
for path in glob.glob(os.path.join(work, "runner-*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = base(b.get("run_name", b["name"]))
        runs.setdefault(name, []).append(b)
        if "items_per_second" in b:
            ns = 1e9 / b["items_per_second"]
            runner[name] = min(ns, runner.get(name, ns))
def peer(file):
    times = {}
    for line in open(os.path.join(work, file)):
        parts = line.split()
        if len(parts) == 2:
            times[parts[0]] = float(parts[1])
    return times
lua = peer("lua.txt")
jit_off = peer("luajit-joff.txt")
jit_on = peer("luajit.txt")

def beside(times, name, r):
    t = times.get(name)
    return (f"{t:.2f}", f"{t / r:.2f}x") if t is not None and r else ("-", "-")

def show_table(head, rows):
    widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(len(head))]
    def show(row):
        print("  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w) for i, (c, w) in enumerate(zip(row, widths))))
    show(head)
    print("  ".join("-" * w for w in widths))
    for row in rows:
        show(row)

# --- the runner beside Lua ---
rows = []
met = {"value": 0, "alloc": 0}
paired = {"value": 0, "alloc": 0}
for name in names:
    if name.startswith("gc_"):
        continue
    group = "alloc" if name.startswith("alloc_") else "value"
    shown_only = name.endswith("_unthreaded")
    target = ALLOC_TARGET if group == "alloc" else VALUE_TARGET
    target_text = "-" if shown_only else f">= {target:g}x"
    r, l = runner.get(name), lua.get(name)
    if r is None:
        rows.append((name, "-", "-", "-", target_text, "runner failed", "-", "-", "-", "-"))
        continue
    jits = beside(jit_off, name, r) + beside(jit_on, name, r)
    if l is None:
        rows.append((name, f"{r:.2f}", "-", "-", target_text, "no Lua peer") + jits)
        continue
    ratio = l / r
    ok = ratio >= target
    if not shown_only:
        paired[group] += 1
        met[group] += ok
    rows.append((name, f"{r:.2f}", f"{l:.2f}", f"{ratio:.2f}x", target_text,
                 "-" if shown_only else ("yes" if ok else "NO")) + jits)
if rows:
    show_table(("operation", "runner ns/op", "lua ns/op", "lua/runner", "target", "met",
                "luajit -joff ns/op", "joff/runner", "luajit ns/op", "jit/runner"), rows)
    print()
if paired["value"]:
    print(f"{met['value']} of {paired['value']} value operations meet the target "
          f"(runner at least {VALUE_TARGET:g}x faster than Lua 5.4)")
if paired["alloc"]:
    print(f"{met['alloc']} of {paired['alloc']} allocations meet the target "
          f"(runner, sweeping threaded, at least as fast as Lua 5.4)")

# --- the collector's own figures ---
lines = []
for name in names:
    reports = runs.get(name, [])
    if name.startswith("alloc_"):
        if reports:
            cpu = min(b["cpu_ns_per_alloc"] for b in reports)
            worst = max(b["worst_step_us"] for b in reports)
            live = max(b["live_objects"] for b in reports)
            lines.append(f"{name}: {cpu:.1f} ns CPU per allocation (collector thread included), "
                         f"worst GC_Collect {worst:.0f} us, up to {live:.0f} objects in the table at the end")
    elif name == "gc_full_collect_1m":
        if not reports:
            lines.append(f"{name}: runner failed")
            continue
        best = min(reports, key=lambda b: b["real_time"])
        lines.append(f"full collection of {best['live_objects']:.0f} live objects: "
                     f"{best['real_time']:.1f} {best['time_unit']} (best of {len(reports)})")
    elif name == "gc_worst_step":
        if not reports:
            lines.append(f"{name}: runner failed")
            continue
        b = max(reports, key=lambda b: b["worst_us"])
        budget = b["budget_us"]
        generation = int(b["worst_generation"])
        ended = f"it ended a collection of generation {generation}" if generation >= 0 else "marking only"
        lines.append(f"worst incremental GC_Collect step: {b['worst_us']:.0f} us against the budget of "
                     f"{budget:.0f} us ({ended}): {'within' if b['worst_us'] <= budget else 'OVER'} the budget")
        lines.append(f"  that run, {b['steps']:.0f} frames: median {b['median_us']:.0f} us, p99 {b['p99_us']:.0f} us, "
                     f"p99.9 {b['p999_us']:.0f} us, {b['over_budget']:.0f} steps over the budget; "
                     "collections of generations 0-3: " +
                     ", ".join(f"{b['collections_gen%d' % g]:.0f}" for g in range(4)) +
                     f" (worst of {len(reports)} runs)")
        if "cpu_worst_us" in b:
            lines.append(f"  the same calls in the main thread's CPU time (preemption left out): worst "
                         f"{b['cpu_worst_us']:.0f} us, p99.9 {b['cpu_p999_us']:.0f} us, p99 {b['cpu_p99_us']:.0f} us, "
                         f"median {b['cpu_median_us']:.0f} us")
        if "table_capacity" in b:
            lines.append(f"  object table at the end: {b['table_capacity']:.0f} entries for {b['live_objects']:.0f} live objects")
        if "alloc_frame_worst_us" in b:
            lines.append(f"  longest allocation loop of a frame: {b['alloc_frame_worst_us']:.0f} us (the table grew by "
                         f"{b['alloc_frame_worst_growth']:.0f} entries in it)")
        if "alloc_frame_worst_cpu_us" in b:
            lines.append(f"  the same loops in the main thread's CPU time: worst {b['alloc_frame_worst_cpu_us']:.0f} us, "
                         f"worst of those in which the table grew {b['alloc_frame_growing_worst_cpu_us']:.0f} us")
        if "steady_worst_us" in b:
            lines.append(f"  its second half (the heap built): worst {b['steady_worst_us']:.0f} us, "
                         f"p99.9 {b['steady_p999_us']:.0f} us, p99 {b['steady_p99_us']:.0f} us, "
                         f"median {b['steady_median_us']:.0f} us")
if lines:
    print("\ncollector (runner only)")
    for line in lines:
        print("  " + line)
EOF

# The game-code layer and the general built-ins have comparisons of their own.
"$(dirname "$0")/compare_lua_game_api.sh" "$@"
"$(dirname "$0")/compare_lua_builtins.sh" "$@"
