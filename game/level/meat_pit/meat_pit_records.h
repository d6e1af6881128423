// The parameter structs the meat pit's enemies are made from: one fresh struct per enemy holding
// just the keys its constructor reads, in the order the constructor reads them. A drawn value is
// drawn by the caller while it builds that one struct (the flesh's three draws here, in key
// order), so two enemies of a group never share a value or a struct.
#pragma once

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::meat_pit_records {

// {hp, at_time, attack}: the cultists, scientists, witches, bandits and both plague doctors.
template <class F>
zvs::Value Plain(F& f, const zvs::Value& hp, const zvs::Value& atTime, const zvs::Value& attack) {
    using namespace zvs;
    return f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}});
}

// The baby fractal's: and the armour it bounces.
template <class F>
zvs::Value Fractal(F& f, double hp, double atTime, double attack, double armor) {
    using namespace zvs;
    return f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"armor">, armor}});
}

// The cursed plague doctor's: and the power of the effects its skill casts.
template <class F>
zvs::Value CursedDoctor(F& f, double hp, const zvs::Value& atTime, double attack, double power) {
    using namespace zvs;
    return f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"ef_power">, power}});
}

// The ghost's: and the frames it lies dead before it rises.
template <class F>
zvs::Value Ghost(F& f, double hp, const zvs::Value& atTime, double attack, double timeReborn) {
    using namespace zvs;
    return f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"time_reborn">, timeReborn}});
}

// The cursed gobbo's: and the cap of its growing attack.
template <class F>
zvs::Value CursedGobbo(F& f, double hp, double atTime, double attack, double attackUpMax) {
    using namespace zvs;
    return f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"attack_up_max">, attackUpMax}});
}

// The card giver's: only the card's catalogue entry, read from the card catalogue now (the entry
// itself, never a copy).
template <class F>
zvs::Value Giver(F& f, const zvs::VarName& card) {
    using namespace zvs;
    return f.Struct({{v<"meta_card">, zvs::Value(objects::Meta[v<"Cards">][card])}});
}

// The flesh's: hit points, attack time and attack all drawn, in that order.
template <class F>
zvs::Value Flesh(F& f, double hpLow, double hpHigh, double atLow, double atHigh, double attackLow, double attackHigh) {
    using namespace zvs;
    const Value hp = f.Call(fn<"irandom_range">, hpLow, hpHigh);
    const Value atTime = f.Call(fn<"random_range">, atLow, atHigh);
    const Value attack = f.Call(fn<"irandom_range">, attackLow, attackHigh);
    return Plain(f, hp, atTime, attack);
}

}  // namespace level::meat_pit_records
