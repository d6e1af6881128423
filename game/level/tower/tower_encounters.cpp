// The tower's encounter pools, one per floor: a lone gobbo at the foot of the tower, a gobbo with
// its healer on the second floor, a group of three put together by chance on the third, then ever
// bigger bands up to the five of the sixth floor and the hexers of the seventh. Every enemy gets a
// parameter struct of its own holding just the keys its constructor reads; a ranged value is drawn
// for that one enemy as its pool is built.
#include <initializer_list>

#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace tower_encounters_cpp {
template <class F>
Value Range(F& f, int32_t low, int32_t high) {
    return f.Call(fn<"irandom_range">, low, high);
}
// An enemy of the constructor from a struct of the given keys, each taking the value at its place
// (the values are a braced list, so ranged ones are drawn in the order written).
template <class F>
Value Made(F& f, const ScriptName& constructor, std::initializer_list<const VarName*> keys, std::initializer_list<Value> values) {
    Value params = f.Struct({});
    auto value = values.begin();
    for (const VarName* key : keys) params[*key] = *value++;
    return f.New(constructor, params);
}
// {hp, at_time, attack, attack_max_range}: every strike widens its damage range, up to the last.
template <class F>
Value Gobbo(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobbo">, {&v<"hp">, &v<"at_time">, &v<"attack">, &v<"attack_max_range">}, values);
}
// {hp, attack, armor_up}: the shielded gobbo, armour turns between strikes at its own pace.
template <class F>
Value Gobbo2(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobbo2">, {&v<"hp">, &v<"attack">, &v<"armor_up">}, values);
}
// {hp, at_time, heal}
template <class F>
Value Healer(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobboHealer">, {&v<"hp">, &v<"at_time">, &v<"heal">}, values);
}
// {hp, at_time, attack, stun}
template <class F>
Value Pickaxe(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobboPickaxe">, {&v<"hp">, &v<"at_time">, &v<"attack">, &v<"stun">}, values);
}
// {hp, at_time, attack}
template <class F>
Value Axe(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobboAxe">, {&v<"hp">, &v<"at_time">, &v<"attack">}, values);
}
// {hp, at_time}
template <class F>
Value Reborn(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobboReborn">, {&v<"hp">, &v<"at_time">}, values);
}
// {hp, at_time, hex}
template <class F>
Value Hex(F& f, std::initializer_list<Value> values) {
    return Made(f, script<"EnemyGobboHex">, {&v<"hp">, &v<"at_time">, &v<"hex">}, values);
}
}  // namespace tower_encounters_cpp

// FillPools(): the seven floors' pools, in table order, before any shuffle. Where chance picks
// one of two gobbos, both are made in full first.
ZVS_FUNCTION_OF(LevelTower, FillPools) {
    using namespace tower_encounters_cpp;
    using encounter_pools::Array;
    using encounter_pools::SetPool;
    SetPool(*this, 0, Array(*this, {Gobbo2(*this, {20, 8, 10}), Gobbo(*this, {20, 1, 1, 5})}));
    SetPool(*this, 1, Array(*this, {Array(*this, {Gobbo(*this, {25, 1, 1, 5}), Healer(*this, {10, 2, 4})}),
                                    Array(*this, {Gobbo2(*this, {25, 8, 15}), Healer(*this, {10, 2, 4})})}));
    const Value shield = Gobbo2(*this, {Range(*this, 40, 60), Range(*this, 20, 30), Range(*this, 20, 30)});
    const Value pickaxe = Pickaxe(*this, {Range(*this, 40, 60), 2, Range(*this, 8, 12), 2});
    const Value front = Call(fn<"choose">, shield, pickaxe);
    const Value gobbo = Gobbo(*this, {Range(*this, 40, 60), 1, Range(*this, 3, 5), Range(*this, 7, 10)});
    const Value axe = Axe(*this, {Range(*this, 40, 60), 2, Range(*this, 8, 12)});
    const Value middle = Call(fn<"choose">, gobbo, axe);
    const Value healer = Healer(*this, {Range(*this, 20, 30), Range(*this, 1, 2), Range(*this, 6, 12)});
    SetPool(*this, 2, Array(*this, {Array(*this, {front, middle, healer})}));
    SetPool(*this, 3, Array(*this, {Array(*this, {Gobbo(*this, {100, 1, 5, 15}), Axe(*this, {80, 2, 12}), Reborn(*this, {50, 3})})}));
    SetPool(*this, 4, Array(*this, {Array(*this, {Gobbo2(*this, {150, 40, 40}), Gobbo(*this, {100, 1, 5, 15}), Hex(*this, {60, 2.5, 1})})}));
    SetPool(*this, 5, Array(*this, {Array(*this, {Gobbo(*this, {100, 1, 5, 15}), Gobbo2(*this, {250, 50, 50}), Axe(*this, {150, 1.5, 30}),
                                                  Pickaxe(*this, {200, 2, 15, 2}),
                                                  Healer(*this, {90, Range(*this, 1, 2), Range(*this, 10, 20)})})}));
    SetPool(*this, 6, Array(*this, {Array(*this, {Hex(*this, {150, 2, 1}), Gobbo(*this, {200, 0.5, 10, 35}), Hex(*this, {150, 1, 0.5}),
                                                  Reborn(*this, {100, 3})})}));
}

}  // namespace level
