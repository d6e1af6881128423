#!/usr/bin/env bash
# Times a grid path search and a path position lookup beside the same work in Lua 5.4, in one
# run, and prints per operation: runner ns, Lua ns and the ratio (Lua / runner). For a person to
# run; no test calls it.
#
#   bench/compare_lua_planning.sh [regex]   (BUILD_DIR=... another build)
#
# Each pair does the same work (runner: bench/planning_bench.cpp | Lua 5.4: bench/lua/planning.lua):
#   grid_path_100x100    a search with diagonals across 100 x 100 cells with nine walls (columns 9 to 89), corner
#                        to corner, written as a path | the same search over a flat table
#   path_position_1000   a position at a fraction of a 1,000-point path | the same scan over
#                        arrays of x, y and running distance
set -euo pipefail
"$(dirname "$0")/compare_lua_pairs.sh" bench_planning planning 5 "planning operations" "${1:-.}"
