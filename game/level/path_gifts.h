// What the levels whose path choice leads onto a giant hand share: the floor's boss stage made
// ready for the path's hand, the gun path's artifacts equipped at once, and the eyes path's flesh
// (a fighter that falls brings one in on its side and draws the player a card). The helpers take
// the calling function's frame, so that what they make is made by that level's code.
#pragma once

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::path_gifts {

// The current floor's last stage (its boss), emptied for the path's hand.
template <class F>
zvs::Value EmptiedBossStage(F& f) {
    using namespace zvs;
    const Value stages = Value(f.self[v<"ArrayEvents">])[Value(f.self[v<"Floor">]).AsInt32()];
    const Value boss = stages.Call(v<"Find">, stages.Call(v<"Length">) - 1);
    boss[v<"Enemies">].Call(v<"Clear">);
    return boss;
}

// count draws from the run's artifacts (the same one may come twice), each made and equipped at
// once; an empty pool has nothing to give.
template <class F>
void EquipRunArtifacts(F& f, int32_t count) {
    using namespace zvs;
    for (int32_t k = 0; k < count; ++k) {
        const Value entry = Value(f.Global()[v<"StaffControl">][v<"Artifacts">]).Call(v<"FindRandom">);
        if (entry.IsStruct()) f.Call(script<"CreateArtifact">, entry).Call(v<"Equip">);
    }
}

// The fallen fighter brings in a flesh enemy (even hp 10 to 20, attack time 1.5 to 2.5, attack 2,
// 4 or 6, drawn in that order) on its side, then plays its draw spell: a card for the hand.
template <class F>
void FleshFromTheFallen(F& f, const zvs::Value& fallen) {
    using namespace zvs;
    const Value hp = f.Call(fn<"irandom_range">, 5, 10) * 2;
    const Value atTime = f.Call(fn<"random_range">, 1.5, 2.5);
    const Value attack = f.Call(fn<"irandom_range">, 1, 3) * 2;
    const Value flesh = f.New(script<"EnemyFlesh">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}}));
    fallen[v<"Spell">][v<"Summon">].Call(v<"Play">, flesh);
    fallen[v<"Spell">][v<"Draw">].Call(v<"Play">);
}

}  // namespace level::path_gifts
