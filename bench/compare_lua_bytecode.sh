#!/usr/bin/env bash
# Times the bytecode interpreter beside Lua 5.4's interpreter on the same five workloads, in one
# run, and prints per iteration: runner ns, Lua ns and the ratio (Lua / runner; the goal is 1 or
# more). For a person to run; no test calls it.
#
#   bench/compare_lua_bytecode.sh            (BUILD_DIR=... another build directory)
#
#   bytecode_loop    a counting loop on a local: i < 1e6, s = i, i = i + 1
#   bytecode_arith   s = s + i * 2.5 - i / 3 on locals
#   bytecode_call    s = f(i, 1), f a bytecode function held in a local (a method value)
#   bytecode_call_locals  the same, f keeping the sum in a local of its own before returning it
#   bytecode_member  self.x = self.x + 1 on a struct
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_bytecode >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "runner: $build/bench/bench_bytecode; lua: $(lua5.4 -v 2>&1 | head -n1)" >&2
"$build/bench/bench_bytecode" --benchmark_repetitions=3 --benchmark_out="$work/runner.json" \
    --benchmark_out_format=json >/dev/null
lua5.4 "$root/bench/lua/bytecode.lua" >"$work/lua.txt"
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
runner = {}
for b in json.load(open(os.path.join(work, "runner.json")))["benchmarks"]:
    if b.get("run_type") == "iteration" and "items_per_second" in b:
        name = b.get("run_name", b["name"]).split("/")[0]
        ns = 1e9 / b["items_per_second"]
        runner[name] = min(ns, runner.get(name, ns))
lua = dict((l.split()[0], float(l.split()[1])) for l in open(os.path.join(work, "lua.txt")) if l.strip())
print(f"{'operation':20} {'runner ns':>10} {'Lua ns':>8} {'Lua/runner':>10}")
for name in ["bytecode_loop", "bytecode_arith", "bytecode_call", "bytecode_call_locals", "bytecode_member"]:
    r, l = runner.get(name), lua.get(name)
    if r is None or l is None:
        print(f"{name:20} {'-':>10} {'-':>8} {'-':>10}")
        continue
    print(f"{name:20} {r:10.2f} {l:8.2f} {l / r:10.2f}")
PY
