#!/usr/bin/env bash
# Times the operations of one benchmark program beside the same work in Lua 5.4, in one run, and
# prints per operation: runner ns, Lua ns, the ratio (Lua / runner) and whether the runner meets
# its target. Called by the compare_lua_*.sh scripts; for a person to run, no test calls it.
#
#   bench/compare_lua_pairs.sh <bench target> <lua file prefix> <target ratio> <label> [regex]
#   BENCH_CPUS=4,5 bench/compare_lua_...sh    runs every timed program pinned to those CPUs
#   LUA_CAPI_PEER=bench_lua_tables ...         Lua 5.4's figure of an operation that program has
#                                              comes from it: the same work through Lua's C API,
#                                              called from C++ as the runner's built-ins are
#
# The runner's operations report items per second (one item = one operation); each Lua peer file
# prints "name ns_per_op" lines (bench/lua/harness.lua). Both sides report their best run.
# LuaJIT runs the same Lua files twice more, its compiler off (`luajit -joff`) and on; its columns
# are shown beside Lua's and count toward no target (a file LuaJIT cannot read leaves them empty).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
target="$1"        # the benchmark program's CMake target, e.g. bench_game_api
lua_prefix="$2"    # its Lua peers: bench/lua/<prefix>*.lua
goal="$3"          # the ratio (Lua / runner) the runner must reach
label="$4"         # what the summary line calls the operations
filter="${5:-.}"

"$root/scripts/setup" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target "$target" >/dev/null
capi="${LUA_CAPI_PEER:-}"
[ -n "$capi" ] && cmake --build "$build" --target "$capi" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
pin=()
[ -n "${BENCH_CPUS:-}" ] && pin=(taskset -c "$BENCH_CPUS")

# One operation at a time, the runner then the peers, so that every side of a row meets the same load.
echo "runner: $build/bench/$target; lua: $(lua5.4 -v 2>&1 | head -n1); luajit: $(luajit -v 2>&1 | head -n1)" >&2
: >"$work/lua.txt"
: >"$work/luajit-joff.txt"
: >"$work/luajit.txt"
"$build/bench/$target" --benchmark_list_tests --benchmark_filter="$filter" >"$work/names.txt"
: >"$work/capi-names.txt"
[ -n "$capi" ] && "$build/bench/$capi" --benchmark_list_tests >"$work/capi-names.txt"
while read -r name; do
    base="${name%%/*}"  # without suffixes such as /real_time
    echo "  $base" >&2
    "${pin[@]}" "$build/bench/$target" --benchmark_filter="^$name\$" --benchmark_repetitions=3 \
        --benchmark_out="$work/runner-$base.json" --benchmark_out_format=json >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; rm -f "$work/runner-$base.json"; }
    if grep -qx "$base" "$work/capi-names.txt"; then
        "${pin[@]}" "$build/bench/$capi" --benchmark_filter="^$base\$" --benchmark_repetitions=3 \
            --benchmark_out="$work/capi.json" --benchmark_out_format=json >/dev/null
        python3 -c 'import json, sys
times = [1e9 / b["items_per_second"] for b in json.load(open(sys.argv[1]))["benchmarks"]
         if b.get("run_type") == "iteration" and b.get("items_per_second")]
print(sys.argv[2], min(times))' "$work/capi.json" "$base" >>"$work/lua.txt"
    fi
    for f in "$root"/bench/lua/"$lua_prefix"*.lua; do
        grep -qx "$base" "$work/capi-names.txt" || "${pin[@]}" lua5.4 "$f" "$base" >>"$work/lua.txt"
        "${pin[@]}" luajit -joff "$f" "$base" 2>/dev/null >>"$work/luajit-joff.txt" || true
        "${pin[@]}" luajit "$f" "$base" 2>/dev/null >>"$work/luajit.txt" || true
    done
done <"$work/names.txt"

python3 - "$work" "$goal" "$label" <<'EOF'
import glob, json, os, sys

work = sys.argv[1]
TARGET = float(sys.argv[2])
LABEL = sys.argv[3]

def base(name):
    return name.split("/")[0]

names = [base(line.strip()) for line in open(os.path.join(work, "names.txt")) if line.strip()]
runner = {}  # name -> best ns per operation
for path in glob.glob(os.path.join(work, "runner-*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration" or "items_per_second" not in b:
            continue
        name = base(b.get("run_name", b["name"]))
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

rows = []
met = paired = 0
for name in names:
    r, l = runner.get(name), lua.get(name)
    if r is None:
        rows.append((name, "-", "-", "-", f">= {TARGET:g}x", "runner failed", "-", "-", "-", "-"))
        continue
    jits = beside(jit_off, name, r) + beside(jit_on, name, r)
    if l is None:
        rows.append((name, f"{r:.2f}", "-", "-", f">= {TARGET:g}x", "no Lua peer") + jits)
        continue
    ratio = l / r
    paired += 1
    met += ratio >= TARGET
    rows.append((name, f"{r:.2f}", f"{l:.2f}", f"{ratio:.2f}x", f">= {TARGET:g}x",
                 "yes" if ratio >= TARGET else "NO") + jits)

head = ("operation", "runner ns/op", "lua ns/op", "lua/runner", "target", "met",
        "luajit -joff ns/op", "joff/runner", "luajit ns/op", "jit/runner")
widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(len(head))]
def show(row):
    print("  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w) for i, (c, w) in enumerate(zip(row, widths))))
show(head)
print("  ".join("-" * w for w in widths))
for row in rows:
    show(row)
if paired:
    print(f"\n{met} of {paired} {LABEL} meet the target (runner at least {TARGET:g}x faster than Lua 5.4)")
EOF
