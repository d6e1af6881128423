// The peer of the table built-ins as game code calls them (compiled code calls a built-in's routine
// from C++): the same loops over Lua 5.4 tables through Lua's C API, called from C++ too. Each
// benchmark has the name of ours in bench/ds_bench.cpp and bench/builtin_types_bench.cpp, runs one
// loop of kOps operations per iteration and reports items_per_second; the sizes, keys and values are
// theirs (numbers as reals, keys as strings made once). bench/compare_lua_ds.sh and
// bench/compare_rounds.py set it beside ours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace lua_tables_peer {

constexpr int32_t kOps = 1'000'000;
constexpr int32_t kSize = 1000;  // elements of the list, keys of the map
constexpr int32_t kFindOps = 20'000;

// A state whose stack holds, from index 1, a table and then what each benchmark adds.
struct State {
    lua_State* L = luaL_newstate();
    State() { lua_checkstack(L, kSize + 16); }
    ~State() { lua_close(L); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

// The map's keys "key0" .. "key999" on the stack from index first.
int PushKeys(lua_State* L) {
    const int first = lua_gettop(L) + 1;
    for (int32_t i = 0; i < kSize; ++i) lua_pushstring(L, ("key" + std::to_string(i)).c_str());
    return first;
}

// The list 0 .. 999 as a table at the top of the stack.
int PushList(lua_State* L) {
    lua_createtable(L, kSize, 0);
    for (int32_t i = 0; i < kSize; ++i) {
        lua_pushnumber(L, i);
        lua_seti(L, -2, i + 1);
    }
    return lua_gettop(L);
}

// t = {x = 1, y = 1, hp = 1, speed = 1} and the key "hp" on the stack: (table, key) indices.
std::pair<int, int> PushStruct(lua_State* L) {
    lua_createtable(L, 0, 4);
    for (const char* name : {"x", "y", "hp", "speed"}) {
        lua_pushnumber(L, 1);
        lua_setfield(L, -2, name);
    }
    const int table = lua_gettop(L);
    lua_pushstring(L, "hp");
    return {table, lua_gettop(L)};
}

// variable_struct_get(s, "hp") | t[k]
void var_struct_get(benchmark::State& state) {
    State s;
    const auto [table, key] = PushStruct(s.L);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            lua_pushvalue(s.L, key);
            lua_gettable(s.L, table);
            benchmark::DoNotOptimize(lua_tonumberx(s.L, -1, nullptr));
            lua_settop(s.L, -2);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(var_struct_get);

// variable_struct_set(s, "hp", 2) | t[k] = 2
void var_struct_set(benchmark::State& state) {
    State s;
    const auto [table, key] = PushStruct(s.L);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            lua_pushvalue(s.L, key);
            lua_pushnumber(s.L, 2);
            lua_settable(s.L, table);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(var_struct_set);

// ds_list_add(l, i), a new list every 1000 | t[#t + 1] = i, a new table every 1000
void ds_list_add(benchmark::State& state) {
    State s;
    lua_createtable(s.L, 0, 0);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            if (i % kSize == 0) {
                lua_settop(s.L, 0);
                lua_createtable(s.L, 0, 0);
            }
            lua_pushnumber(s.L, i);
            lua_seti(s.L, 1, lua_Integer(lua_rawlen(s.L, 1)) + 1);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_list_add);

// ds_list_find_value(l, i % 1000) | t[i % 1000 + 1]
void ds_list_read(benchmark::State& state) {
    State s;
    const int list = PushList(s.L);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            lua_geti(s.L, list, i % kSize + 1);
            benchmark::DoNotOptimize(lua_tonumberx(s.L, -1, nullptr));
            lua_settop(s.L, -2);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_list_read);

// ds_list_find_index(l, 500) over 1000 numbers (501 comparisons) | t[j] read until it is 500
void ds_list_find(benchmark::State& state) {
    State s;
    const int list = PushList(s.L);
    for (auto _ : state) {
        for (int32_t i = 0; i < kFindOps; ++i) {
            int32_t found = -1;
            const auto n = lua_Integer(lua_rawlen(s.L, list));
            for (lua_Integer j = 1; j <= n && found < 0; ++j) {
                lua_geti(s.L, list, j);
                if (lua_tonumberx(s.L, -1, nullptr) == 500) found = int32_t(j - 1);
                lua_settop(s.L, -2);
            }
            benchmark::DoNotOptimize(found);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFindOps);
}
BENCHMARK(ds_list_find);

// ds_map_set(m, "key" .. i % 1000, i) | t[keys[i % 1000]] = i
void ds_map_set(benchmark::State& state) {
    State s;
    lua_createtable(s.L, 0, 0);
    const int map = lua_gettop(s.L);
    const int keys = PushKeys(s.L);
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            lua_pushvalue(s.L, keys + i % kSize);
            lua_pushnumber(s.L, i);
            lua_settable(s.L, map);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_map_set);

// ds_map_find_value(m, "key" .. i % 1000) over 1000 keys | t[keys[i % 1000]]
void ds_map_get(benchmark::State& state) {
    State s;
    lua_createtable(s.L, 0, kSize);
    const int map = lua_gettop(s.L);
    const int keys = PushKeys(s.L);
    for (int32_t i = 0; i < kSize; ++i) {
        lua_pushvalue(s.L, keys + i);
        lua_pushnumber(s.L, i);
        lua_settable(s.L, map);
    }
    for (auto _ : state) {
        for (int32_t i = 0; i < kOps; ++i) {
            lua_pushvalue(s.L, keys + i % kSize);
            lua_gettable(s.L, map);
            benchmark::DoNotOptimize(lua_tonumberx(s.L, -1, nullptr));
            lua_settop(s.L, -2);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kOps);
}
BENCHMARK(ds_map_get);

}  // namespace lua_tables_peer
