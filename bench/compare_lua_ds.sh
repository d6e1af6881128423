#!/usr/bin/env bash
# Times ds_list add, read and find and ds_map set and get (bench/ds_bench.cpp, the built-ins called
# from C++ as compiled code calls them) beside the same work on Lua 5.4 tables through Lua's C API
# (bench/lua_tables_peer.cpp, called from C++ too) in one run and prints the ratios; LuaJIT's
# columns run the same loops in Lua (bench/lua/ds_tables.lua).
# For a person to run; no test calls it.
#
#   bench/compare_lua_ds.sh [regex of operations, e.g. ds_map_]   (BUILD_DIR=... another build)
set -euo pipefail
LUA_CAPI_PEER="${LUA_CAPI_PEER-bench_lua_tables}" exec "$(dirname "$0")/compare_lua_pairs.sh" bench_ds ds_ 1 "data-structure operations" "$@"
