// The meat pit's six floor pools, in table order before any shuffle. Within a group the records
// come first, in the group's order, then the enemies made from them; an enemy that stands alone
// in its pool has its record made at its place and is itself made after the pool's groups. The
// order fixes which random draw lands where.
#include <vector>

#include "game/level/encounter_pools.h"
#include "game/level/meat_pit/meat_pit_records.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// FillPools(): enemies_array's six entries, one array of encounters per floor.
ZVS_FUNCTION_OF(LevelMeatPit, FillPools) {
    using encounter_pools::Array;
    using namespace meat_pit_records;
    auto real = [&](double low, double high) { return Call(fn<"random_range">, low, high); };

    // The group being made: its enemies' constructors and records (undefined: made with no
    // argument; a summoner box's is the enemy it holds).
    std::vector<const ScriptName*> types;
    std::vector<Value> records;
    auto add = [&](int32_t count, const ScriptName& type, auto record) {
        for (int32_t k = 0; k < count; ++k) {
            types.push_back(&type);
            records.push_back(record());
        }
    };
    auto group = [&] {
        Value made = Array(*this, {});
        for (size_t i = 0; i < types.size(); ++i) made.Push(records[i].IsUndefined() ? New(*types[i]) : New(*types[i], records[i]));
        types.clear();
        records.clear();
        return made;
    };
    auto none = [] { return Value(); };
    const ScriptName& cultist = script<"EnemyCultist">;
    const ScriptName& scientist = script<"EnemyScientist">;
    const ScriptName& giga = script<"EnemyGigaPlagueDoctor">;
    const ScriptName& cursed = script<"EnemyCursedPlagueDoctor">;
    const ScriptName& ghost = script<"EnemyGhost">;
    const ScriptName& giver = script<"EnemyCardGiver">;
    const ScriptName& gobbo = script<"EnemyCursedGobbo">;
    const ScriptName& fractal = script<"EnemyBabyFractal">;
    const ScriptName& bigFractal = script<"EnemyBigFractal">;
    const ScriptName& flesh = script<"EnemyFlesh">;

    Value pools = self[v<"enemies_array">];

    // Floor 1: the lone fractal, three of each plague doctor, a card giver's trio, ghosts, a pair.
    {
        const Value loneRecord = Fractal(*this, 50, 3.5, 20, 50);
        add(3, giga, [&] { return Plain(*this, 20, real(1, 2), 1); });
        const Value gigas = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 20, real(2, 3), 1, 1); });
        const Value doctors = group();
        add(1, cultist, [&] { return Plain(*this, 30, 2.5, 3); });
        add(1, scientist, [&] { return Plain(*this, 30, 1, 3); });
        add(1, giver, [&] { return Giver(*this, v<"NeutralPure">); });
        const Value trio = group();
        add(2, ghost, [&] { return Ghost(*this, 30, real(2, 3), 3, 180); });
        const Value ghosts = group();
        add(1, script<"EnemyWitch">, [&] { return Plain(*this, 30, 1, 5); });
        add(1, cultist, [&] { return Plain(*this, 30, 2.5, 3); });
        const Value pair = group();
        const Value lone = New(fractal, loneRecord);
        pools[0] = Array(*this, {lone, gigas, doctors, trio, ghosts, pair});
    }
    // Floor 2: a witch's coven, a fractal with a hard-hitting bandit, doctors, default ghosts, the
    // lone cursed gobbo.
    {
        add(1, script<"EnemyWitch">, [&] { return Plain(*this, 150, 1, 5); });
        add(1, cultist, [&] { return Plain(*this, 150, 5, 15); });
        add(1, cultist, [&] { return Plain(*this, 150, 3, 10); });
        const Value coven = group();
        add(1, fractal, [&] { return Fractal(*this, 100, 3, 25, 500); });
        add(1, script<"EnemyBandit">, [&] { return Plain(*this, 20, 2.5, 200); });
        const Value bandit = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 80, real(1, 3), 2, 2); });
        const Value doctors = group();
        add(3, ghost, none);
        const Value ghosts = group();
        const Value loneRecord = CursedGobbo(*this, 150, 1, 1, 50);
        const Value lone = New(gobbo, loneRecord);
        pools[1] = Array(*this, {coven, bandit, doctors, ghosts, lone});
    }
    // Floor 3: giga doctors against three that join the hero, the fractal's flesh with dynamite
    // givers, cultists with a gobbo, scientists, ghosts, doctors.
    {
        add(3, giga, [&] { return Plain(*this, 500, 1, 5); });
        add(3, script<"EnemySummonerBox">, [&] { return New(script<"EnemyGigaPlagueDoctorGood">, Plain(*this, 300, 1, 3)); });
        const Value boxes = group();
        add(1, fractal, [&] { return Fractal(*this, 100, 3, 50, 2000); });
        add(4, flesh, [&] { return Flesh(*this, 50, 100, 1, 2, 50, 100); });
        add(2, giver, [&] { return Giver(*this, v<"SummonDynamite">); });
        const Value fleshes = group();
        add(1, cultist, [&] { return Plain(*this, 200, 5, 20); });
        add(1, cultist, [&] { return Plain(*this, 200, 3, 10); });
        add(1, gobbo, [&] { return CursedGobbo(*this, 300, 1, 1, 50); });
        add(1, giver, [&] { return Giver(*this, v<"NeutralPure">); });
        const Value cult = group();
        add(1, scientist, [&] { return Plain(*this, 300, 1, 10); });
        add(1, scientist, [&] { return Plain(*this, 500, 3, 20); });
        const Value scientists = group();
        add(4, ghost, [&] { return Ghost(*this, 100, real(1, 2), 5, 100); });
        const Value ghosts = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 200, real(1, 2), 3, 3); });
        const Value doctors = group();
        pools[2] = Array(*this, {boxes, fleshes, cult, scientists, ghosts, doctors});
    }
    // Floor 4: the cult with a giver, ghosts, doctors, the armoured fractal's flesh, two big
    // fractals.
    {
        add(1, cultist, [&] { return Plain(*this, 2000, 5, 100); });
        add(1, cultist, [&] { return Plain(*this, 1000, 3, 60); });
        add(1, scientist, [&] { return Plain(*this, 1000, 1, 20); });
        add(1, scientist, [&] { return Plain(*this, 2000, 5, 50); });
        add(1, giver, [&] { return Giver(*this, v<"NeutralPure">); });
        const Value cult = group();
        add(3, ghost, [&] { return Ghost(*this, 1000, real(1, 2), 10, 60); });
        const Value ghosts = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 1000, real(1, 2), 5, 4); });
        const Value doctors = group();
        add(1, fractal, [&] { return Fractal(*this, 1000, 3, 100, 500000); });
        add(4, flesh, [&] { return Flesh(*this, 100, 1000, 1, 2, 1000, 5000); });
        add(1, giver, [&] { return Giver(*this, v<"SummonDynamite">); });
        const Value fleshes = group();
        add(2, bigFractal, none);
        const Value fractals = group();
        pools[3] = Array(*this, {cult, ghosts, doctors, fleshes, fractals});
    }
    // Floor 5.
    {
        add(1, cultist, [&] { return Plain(*this, 5000, 5, 10); });
        add(1, cultist, [&] { return Plain(*this, 5000, 3, 6); });
        add(1, cultist, [&] { return Plain(*this, 5000, 7, 10); });
        add(1, scientist, [&] { return Plain(*this, 5000, 1, 5); });
        add(1, scientist, [&] { return Plain(*this, 5000, 5, 25); });
        add(1, scientist, [&] { return Plain(*this, 200, 2, 10); });
        add(1, giver, [&] { return Giver(*this, v<"NeutralPure">); });
        const Value cult = group();
        add(4, ghost, [&] { return Ghost(*this, 5000, real(1, 2), 10, 60); });
        const Value ghosts = group();
        add(3, giga, [&] { return Plain(*this, 10000, 1, 10); });
        add(1, gobbo, [&] { return CursedGobbo(*this, 2000, 0.5, 1, 500); });
        const Value gigas = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 10000, real(1, 2), 10, 5); });
        const Value doctors = group();
        add(4, bigFractal, none);
        const Value fractals = group();
        pools[4] = Array(*this, {cult, ghosts, gigas, doctors, fractals});
    }
    // Floor 6.
    {
        add(1, cultist, [&] { return Plain(*this, 15000, 5, 50); });
        add(1, cultist, [&] { return Plain(*this, 15000, 3, 20); });
        add(1, cultist, [&] { return Plain(*this, 15000, 7, 40); });
        add(1, scientist, [&] { return Plain(*this, 15000, 1, 50); });
        add(1, scientist, [&] { return Plain(*this, 15000, 5, 50); });
        add(1, scientist, [&] { return Plain(*this, 5000, 2, 25); });
        add(1, giver, [&] { return Giver(*this, v<"NeutralPure">); });
        const Value cult = group();
        add(3, giga, [&] { return Plain(*this, 10000, 1, 50); });
        add(2, gobbo, [&] { return CursedGobbo(*this, 5000, 0.25, 1, 500); });
        const Value gigas = group();
        add(3, cursed, [&] { return CursedDoctor(*this, 25000, real(0.5, 2), 25, 5); });
        const Value doctors = group();
        add(4, ghost, [&] { return Ghost(*this, 10000, real(1, 2), 25, 10); });
        const Value ghosts = group();
        add(8, bigFractal, none);
        const Value fractals = group();
        pools[5] = Array(*this, {cult, gigas, doctors, ghosts, fractals});
    }
    self[v<"enemies_array">] = pools;
}

}  // namespace level
