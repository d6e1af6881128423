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
set -euo pipefail
exec "$(dirname "$0")/compare_lua_pairs.sh" bench_game_api game_api 5 "game-code operations" "$@"
