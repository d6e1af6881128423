#!/usr/bin/env bash
# Times ds_list add, read and find and ds_map set and get (bench/ds_bench.cpp) beside the same
# work on Lua 5.4 tables (bench/lua/ds_tables.lua) in one run and prints the ratios.
# For a person to run; no test calls it.
#
#   bench/compare_lua_ds.sh [regex of operations, e.g. ds_map_]   (BUILD_DIR=... another build)
set -euo pipefail
exec "$(dirname "$0")/compare_lua_pairs.sh" bench_ds ds_ 1 "data-structure operations" "$@"
