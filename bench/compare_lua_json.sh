#!/usr/bin/env bash
# Times json_parse and json_stringify of a 1 MB save-like text (bench/file_json_bench.cpp) beside
# Lua 5.4 decoding and encoding the same text with lua-cjson and dkjson, in one run, and prints
# CPU milliseconds per operation (the machine may be shared) and the ratios (Lua / runner). For a person to run; no test calls it.
#
#   bench/compare_lua_json.sh        (BUILD_DIR=... another build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

"$root/scripts/setup" bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_file_json >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$root/bench/lua/file_json_save.py" "$work/save.json"
echo "save: $(stat -c %s "$work/save.json") bytes; lua: $(lua5.4 -v 2>&1 | head -n1)" >&2

JSON_BENCH_SAVE="$work/save.json" "$build/bench/bench_file_json" --benchmark_repetitions=3 \
    --benchmark_out="$work/runner.json" --benchmark_out_format=json >/dev/null
lua5.4 "$root/bench/lua/file_json.lua" "$work/save.json" >"$work/lua.txt"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
runner = {}
for b in json.load(open(work + "/runner.json"))["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    name = b["name"]
    ms = b["cpu_time"] * {"ms": 1, "us": 1e-3, "ns": 1e-6}[b["time_unit"]]
    runner[name] = min(ms, runner.get(name, ms))
lua = {}
for line in open(work + "/lua.txt"):
    module, op, ms = line.split()
    if op != "missing":
        lua[(module, op)] = float(ms)
print("%-22s %10s %10s %8s %10s %8s" % ("operation", "runner ms", "cjson ms", "ratio", "dkjson ms", "ratio"))
for op in sorted(runner):
    c = lua.get(("cjson", op))
    d = lua.get(("dkjson", op))
    fmt = lambda v: "%10.2f" % v if v else "%10s" % "-"
    rat = lambda v: "%8.2f" % (v / runner[op]) if v else "%8s" % "-"
    print("%-22s %10.2f %s %s %s %s" % (op, runner[op], fmt(c), rat(c), fmt(d), rat(d)))
PY
