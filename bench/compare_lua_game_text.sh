#!/usr/bin/env bash
# Times the game's tagged-text wrapping (string_set_width over a 40-word tagged paragraph at 200
# pixels) beside the same rules in Lua 5.4, in one run: runner ns, Lua ns and their ratio. For a
# person to run; no test calls it.
#
#   bench/compare_lua_game_text.sh   (BUILD_DIR=... another build)
#
# runner: bench/game_text_bench.cpp, in the game tests' world | Lua 5.4: bench/lua/game_text.lua
set -euo pipefail
exec "$(dirname "$0")/compare_lua_pairs.sh" bench_game_text game_text 1 "tagged-text wrapping" "$@"
