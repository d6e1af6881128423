#!/usr/bin/env bash
# Times game code written over the game-code layer beside the same code in Lua 5.4, in one run,
# and prints per operation: runner ns, Lua ns, the ratio (Lua / runner) and whether the runner
# meets its target of at least 5x faster. For a person to run; no test calls it.
#
#   bench/compare_lua_game_api.sh [regex of operations, e.g. member_]   (BUILD_DIR=... another build)
#
# Each pair does the same work per operation (runner: bench/game_api_bench.cpp | Lua 5.4:
# bench/lua/game_api.lua), 1,000,000 operations a loop unless noted:
#   game_method_call        counter.Add(1), Add a method bound in the       | c:Add(1), Add in the class
#                           constructor: total += _n                        | table: self.total = self.total + n
#   game_member_read        s += counter.x                                  | s = s + c.x
#   game_member_write       counter.x = i                                   | c.x = i
#   game_new_with_parent    ring[i % 1000] = new Goblin(10), Goblin(_hp) :  | r[i % 1000 + 1] = Goblin.new(10),
#                           Creature("goblin", _hp) setting name, hp, maxHp | Creature.init on a table with the
#                           and loot; the collector called every 1000       | Goblin metatable; Lua's collector
#                           constructions; wall time                        | as usual
#   game_member_update_10m  one game function running total += 1 ten        | c.total = c.total + 1, ten million
#                           million times; ns per update                    | times; ns per update
# Both sides report their best run: the runner its best of 3 repetitions, Lua its best of 5 timings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
filter="${1:-.}"

"$root/scripts/setup" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_game_api >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One operation at a time, the runner then Lua, so that both sides of a pair meet the same load.
echo "runner: $build/bench/bench_game_api; lua: $(lua5.4 -v 2>&1 | head -n1)" >&2
: >"$work/lua.txt"
"$build/bench/bench_game_api" --benchmark_list_tests --benchmark_filter="$filter" >"$work/names.txt"
while read -r name; do
    base="${name%%/*}"  # without suffixes such as /real_time
    echo "  $base" >&2
    "$build/bench/bench_game_api" --benchmark_filter="^$name\$" --benchmark_repetitions=3 \
        --benchmark_out="$work/runner-$base.json" --benchmark_out_format=json >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; rm -f "$work/runner-$base.json"; }
    for f in "$root"/bench/lua/game_api*.lua; do
        lua5.4 "$f" "$base"
    done >>"$work/lua.txt"
done <"$work/names.txt"

python3 - "$work" <<'EOF'
import glob, json, os, sys

work = sys.argv[1]
TARGET = 5.0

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
lua = {}
for line in open(os.path.join(work, "lua.txt")):
    name, ns = line.split()
    lua[name] = float(ns)

rows = []
met = paired = 0
for name in names:
    r, l = runner.get(name), lua.get(name)
    if r is None:
        rows.append((name, "-", "-", "-", f">= {TARGET:g}x", "runner failed"))
        continue
    if l is None:
        rows.append((name, f"{r:.2f}", "-", "-", f">= {TARGET:g}x", "no Lua peer"))
        continue
    ratio = l / r
    paired += 1
    met += ratio >= TARGET
    rows.append((name, f"{r:.2f}", f"{l:.2f}", f"{ratio:.2f}x", f">= {TARGET:g}x", "yes" if ratio >= TARGET else "NO"))

head = ("operation", "runner ns/op", "lua ns/op", "lua/runner", "target", "met")
widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(len(head))]
def show(row):
    print("  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w) for i, (c, w) in enumerate(zip(row, widths))))
show(head)
print("  ".join("-" * w for w in widths))
for row in rows:
    show(row)
if paired:
    print(f"\n{met} of {paired} game-code operations meet the target (runner at least {TARGET:g}x faster than Lua 5.4)")
EOF
