#!/usr/bin/env bash
# Machine instructions per 1,000,000 iterations of each bytecode workload, ours beside Lua 5.4's
# interpreter on the same loops (bench/lua/bytecode.lua), counted by callgrind: a figure that the
# machine's load does not move, for the rows bench/compare_lua_bytecode.sh times. Ours counts one
# run of the workload (the instructions under VM_ExecuteCode); Lua's counts its five runs less an
# empty start-up, divided by five. For a person to run; no test calls it.
#
#   bench/count_bytecode_instructions.sh        (BUILD_DIR=... another build directory)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRUNNER_BENCH=ON >/dev/null
cmake --build "$build" --target bench_bytecode >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
collected() { grep -o 'Collected : [0-9]*' "$1" | awk '{print $3}'; }
valgrind --tool=callgrind --callgrind-out-file="$work/empty.cg" lua5.4 -e "" 2>"$work/empty.txt" >/dev/null
empty="$(collected "$work/empty.txt")"
printf '%-20s %12s %12s %10s\n' operation "runner" "Lua 5.4" "Lua/runner"
for name in bytecode_loop bytecode_arith bytecode_call bytecode_call_locals bytecode_member; do
    valgrind --tool=callgrind --callgrind-out-file="$work/ours.cg" --toggle-collect='VM_ExecuteCode*' \
        "$build/bench/bench_bytecode" --benchmark_filter="^$name\$" --benchmark_min_time=0.000001 \
        2>"$work/ours.txt" >/dev/null
    valgrind --tool=callgrind --callgrind-out-file="$work/lua.cg" lua5.4 "$root/bench/lua/bytecode.lua" "$name" \
        2>"$work/lua.txt" >/dev/null
    ours="$(collected "$work/ours.txt")"
    lua=$(( ($(collected "$work/lua.txt") - empty) / 5 ))
    awk -v n="$name" -v o="$ours" -v l="$lua" 'BEGIN { printf "%-20s %12.0f %12.0f %10.2f\n", n, o, l, l / o }'
done
