#!/usr/bin/env bash
# Times the script runtime's value work beside the same work in Lua 5.4, in one run, and prints
# per operation: runner ns, Lua ns, the ratio (Lua / runner) and whether the runner is at least
# 5x faster. For a person to run; no test calls it.
#
#   bench/compare_lua.sh [regex of operations, e.g. copy_]   (BUILD_DIR=... another build directory)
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
#                         one past the end; the array then collected    |
#   equals_number         if (1.25 == 2.5) c++ (epsilon comparison)     | if a == b then c = c + 1 end
#   less_number           if (1.25 < 2.5) c++                           | if a < b then c = c + 1 end
#   equals_string         equal texts in two records                    | equal strings (Lua interns
#                                                                       | short strings: one object)
#   less_string           "apple" < "apricot"                           | a < b
#   compare_number_int32  RValue_Compare(3.5, int32 3) > 0              | 3.5 > 3 (float and integer)
# Both sides report their best run: the runner its best of 3 repetitions, Lua its best of 5 timings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
target=5
filter="${1:-.}"

"$root/scripts/setup" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_script >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One operation at a time, the runner then Lua, so that both sides of a pair meet the same load.
echo "runner: $build/bench/bench_script; lua: $(lua5.4 -v 2>&1 | head -n1)" >&2
: >"$work/lua.txt"
"$build/bench/bench_script" --benchmark_list_tests --benchmark_filter="$filter" >"$work/names.txt"
while read -r name; do
    echo "  $name" >&2
    "$build/bench/bench_script" --benchmark_filter="^$name\$" --benchmark_repetitions=3 \
        --benchmark_out="$work/runner-$name.json" --benchmark_out_format=json >/dev/null 2>"$work/stderr.txt" ||
        { cat "$work/stderr.txt" >&2; rm -f "$work/runner-$name.json"; }
    for f in "$root"/bench/lua/*.lua; do
        [ "$(basename "$f")" = harness.lua ] || lua5.4 "$f" "$name"
    done >>"$work/lua.txt"
done <"$work/names.txt"

python3 - "$work" "$target" <<'EOF'
import glob, json, os, sys

work, target = sys.argv[1], float(sys.argv[2])
names = [line.strip() for line in open(os.path.join(work, "names.txt")) if line.strip()]
runner = {}  # name -> best ns per operation
for path in glob.glob(os.path.join(work, "runner-*.json")):
    for b in json.load(open(path))["benchmarks"]:
        if b.get("run_type") != "iteration" or "items_per_second" not in b:
            continue
        name = b.get("run_name", b["name"])
        ns = 1e9 / b["items_per_second"]
        runner[name] = min(ns, runner.get(name, ns))
lua = {}
for line in open(os.path.join(work, "lua.txt")):
    name, ns = line.split()
    lua[name] = float(ns)

rows, met = [], 0
for name in names:
    r, l = runner.get(name), lua.get(name)
    if r is None:
        rows.append((name, "-", "-", "-", "runner failed"))
        continue
    if l is None:
        rows.append((name, f"{r:.2f}", "-", "-", "no Lua peer"))
        continue
    ratio = l / r
    ok = ratio >= target
    met += ok
    rows.append((name, f"{r:.2f}", f"{l:.2f}", f"{ratio:.2f}x", "yes" if ok else "NO"))

head = ("operation", "runner ns/op", "lua ns/op", "lua/runner", f">= {target:g}x")
widths = [max(len(str(row[i])) for row in rows + [head]) for i in range(len(head))]
def show(row):
    print("  ".join(str(c).ljust(w) if i == 0 else str(c).rjust(w) for i, (c, w) in enumerate(zip(row, widths))))
show(head)
print("  ".join("-" * w for w in widths))
for row in rows:
    show(row)
paired = sum(1 for n in names if n in runner and n in lua)
print(f"\n{met} of {paired} operations meet the target (runner at least {target:g}x faster than Lua 5.4)")
EOF
