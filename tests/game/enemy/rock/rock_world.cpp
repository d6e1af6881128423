#include "tests/game/enemy/rock/rock_world.h"

#include <cstdio>

namespace rock_world {

using namespace zvs;

// function EnemyRockStandIn(params) : EnemyTemplate() constructor
ZVS_CONSTRUCTOR(EnemyRockStandIn) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "StandIn";
    self[v<"Params">] = params;
    const bool hp = params.IsStruct() && Call(fn<"variable_struct_exists">, params, "hp").AsBool();
    self[v<"Stat">][v<"Hp">].Call(v<"Init">, hp ? Value(params[v<"hp">]) : Value(1));
    self[v<"Stat">][v<"AttackTime">].Call(v<"Set">, 9999);
}

// The game's hand: one copy less, the entry gone when none is left.
ZVS_FUNCTION_OF(RockTestHand, RemoveCard) {
    const Value card = Arg(0);
    card[v<"Number">] -= 1;
    if (Value(card[v<"Number">]) <= Value(0)) Value(self[v<"Cards">]).Call(v<"Remove">, card);
}

// The controller's clear of the ended buffs, at once, as its clear pass does it.
ZVS_FUNCTION_OF(RockTestFight, ClearBuff) {
    const Value queue = self[v<"ListBuffClear">];
    for (Value queued : Value(queue.Call(v<"GetArray">)).Elements()) {
        queued.Call(v<"Clear">);
        queue.Call(v<"Remove">, queued);
    }
}

}  // namespace rock_world

namespace game_test {

using namespace zvs;

namespace {
// Makes 60 frames one second, on which the tests' frame counts rest: a two-second reload takes
// 120.
void Sixty(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.InitReal(60); }
}  // namespace

void RockWorld::SetUp() {
    EnemyWorld::SetUp();
    if (HasFatalFailure()) return;
    Function_Replace("game_get_speed", Sixty);
    const Value hand = Hand();
    // Bound to the hand, so that self in RemoveCard is the hand whose Cards list loses the entry.
    hand[v<"RemoveCard">] = top->Method(rock_world::m::RockTestHand::RemoveCard, hand.Object());
    Fight()[v<"ClearBuff">] = top->Method(rock_world::m::RockTestFight::ClearBuff, Fight().Object());
    const Value all = New(script<"List">);
    all.Call(v<"Add">, strike.Get(), twin.Get(), ward.Get());
    Meta()[v<"Cards">][v<"All">] = all;
}

void RockWorld::Bind(const char* name) {
    top->Call(fn<"variable_struct_set">, Value(Obj(GlobalStruct_Get())), name, ScriptByName("EnemyRockStandIn"));
}
void RockWorld::BindReal(const char* name) {
    // Undoes an earlier Bind of the same name.
    top->Call(fn<"variable_struct_set">, Value(Obj(GlobalStruct_Get())), name, ScriptByName(name));
}

bool RockWorld::IsStandIn(const Value& fighter) { return Text(fighter[v<"Name">]) == "StandIn"; }

std::string RockWorld::Keys(const Value& params) {
    if (!params.IsStruct()) return "{}";
    std::string out;
    // The fixed order makes equal structs give equal texts. A key absent from this list is left
    // out of the text, so a new parameter must be added here before a test can see it.
    for (const char* key : {"hp", "at_time", "attack", "time", "heal", "speed_up", "chance", "dodge", "poison", "attack_up",
                            "hp_reborn", "ef_power", "num", "lvl", "spd_coef", "time_bash"}) {
        if (!top->Call(fn<"variable_struct_exists">, params, key).AsBool()) continue;
        const Value value = top->Call(fn<"variable_struct_get">, params, key);
        char number[32];
        // Whole numbers come out without a decimal point and 2.5 as "2.5", as the expected texts
        // have them.
        std::snprintf(number, sizeof number, "%.10g", value.AsReal());
        out += std::string(out.empty() ? "" : ",") + key + ":" + number;
    }
    return "{" + out + "}";
}

std::string RockWorld::StandIns(const VarName& list) {
    std::string out;
    const Value fighters = Fight()[list];
    for (int32_t i = 0; i < fighters.Call(v<"Length">).AsInt32(); ++i) {
        const Value fighter = fighters.Call(v<"Find">, i);
        // Skips real fighters on the list, such as the bomber among its own bombs.
        if (!IsStandIn(fighter)) continue;
        out += std::string(out.empty() ? "" : ";") + Keys(fighter[v<"Params">]);
    }
    return out;
}

}  // namespace game_test
