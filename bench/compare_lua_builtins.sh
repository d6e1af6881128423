#!/usr/bin/env bash
# Times the general built-ins (bench/builtin_*_bench.cpp) beside the same work in Lua 5.4
# (bench/lua/builtin_*.lua) in one run and prints the ratios against the target of at least 3x; the
# struct rows, whose peer is a table read or written, meet it through Lua's C API, called from C++
# as the built-ins are (bench/lua_tables_peer.cpp).
# For a person to run; no test calls it.
#
#   bench/compare_lua_builtins.sh [regex of operations, e.g. string_]   (BUILD_DIR=... another build)
set -euo pipefail
LUA_CAPI_PEER="${LUA_CAPI_PEER-bench_lua_tables}" exec "$(dirname "$0")/compare_lua_pairs.sh" bench_builtin builtin_ 3 "built-in operations" "$@"
