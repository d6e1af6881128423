// The rock level's fourth floor: nine groups, two of them one enemy alone (a giant flesh and a
// demon necromancer). Enemies are made inside enemies here: summoner boxes carry an ally of the
// hero's, gifts carry an enemy they release when their time runs out, and each gift of the fifth
// group holds a boss picked among seven, every one of which is made before the pick.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace rocks_floor4_cpp {
// A gift of the fifth group: the seven bosses it may hold, each made in turn, its hit points and
// time drawn, then the one it keeps picked; the other six are dropped.
template <class F>
Value BossGiftRecord(F& f) {
    const Value box = f.New(script<"EnemyBoxMimic">);
    const Value wolf = f.New(script<"EnemyDeadWolf">);
    const Value shotgun = f.New(script<"EnemyShotgunGuy">);
    const Value slime = f.New(script<"EnemySlimeX64">, 0);
    const Value sacrifice = f.New(script<"EnemySacrifice">);
    const Value ghost = f.New(script<"EnemyGhost">);
    const Value golem = f.New(script<"EnemyStoneGolem2">);
    const Value hp = f.Call(fn<"irandom_range">, 200, 300);
    const Value time = f.Call(fn<"random_range">, 1, 2);
    const Value boss = f.Call(fn<"choose">, box, wolf, shotgun, slime, sacrifice, ghost, golem);
    return f.Struct({{v<"hp">, hp}, {v<"time">, time}, {v<"summon">, boss}});
}

// A gift of the fourth group: the tombstone it holds made from its own record after the gift's
// time is drawn.
template <class F>
Value TombstoneGiftRecord(F& f) {
    const Value held = f.Struct({{v<"hp">, 300}, {v<"attack">, 15}});
    const Value time = f.Call(fn<"random_range">, 2, 3);
    const Value tombstone = f.New(script<"EnemyTombstone">, held);
    return f.Struct({{v<"hp">, 200}, {v<"time">, time}, {v<"summon">, tombstone}});
}

// An ally of the hero's side made from its record, for a summoner box to bring in.
template <class F>
Value GoodDoctor(F& f) {
    const Value record = f.Struct({{v<"hp">, 300}, {v<"at_time">, 1}, {v<"attack">, 3}});
    return f.New(script<"EnemyGigaPlagueDoctorGood">, record);
}
}  // namespace rocks_floor4_cpp

// FourthFloorPool(): the pool in building order; a held enemy is made before the record or the
// box that holds it, and the lone enemies are made as the pool is put together.
ZVS_FUNCTION_OF(LevelRocks, FourthFloorPool) {
    using namespace rocks_floor4_cpp;
    using encounter_pools::Array;
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    const Value totems = Array(*this, {New(script<"EnemyInvulnerable">), New(script<"EnemyInvulnerableTotem">),
                                       New(script<"EnemyInvulnerableTotem">)});

    const Value flesh = Struct({{v<"hp">, 5000}, {v<"at_time">, 10}, {v<"attack">, 50}});

    const Value hugglesRecord = Struct({{v<"hp">, 100}, {v<"at_time">, 3}, {v<"conced">, false}});
    const Value huggles = New(script<"EnemyMrHugglesGood">, hugglesRecord);
    const Value fractal = New(script<"EnemyBigFractal">);
    const Value fractalAndBox = Array(*this, {fractal, New(script<"EnemySummonerBox">, huggles)});

    const Value tombstone = Struct({{v<"hp">, 300}, {v<"attack">, 15}});
    const Value firstGift = TombstoneGiftRecord(*this);
    const Value secondGift = TombstoneGiftRecord(*this);
    const Value tombstoneGifts =
        Array(*this, {New(script<"EnemyTombstone">, tombstone), New(script<"EnemyGift">, firstGift), New(script<"EnemyGift">, secondGift)});

    const Value bossGifts = Pool(*this, {Foe{&script<"EnemyGift">, BossGiftRecord(*this)}, Foe{&script<"EnemyGift">, BossGiftRecord(*this)},
                                         Foe{&script<"EnemyGift">, BossGiftRecord(*this)}});

    const Value necromancer = Struct({{v<"hp">, 1000}, {v<"at_time">, 0.5}, {v<"lvl">, 3}, {v<"num">, 20}});

    auto doctor = [&] { return Struct({{v<"hp">, 500}, {v<"at_time">, 1}, {v<"attack">, 3}}); };
    const Value doctorRecords = Array(*this, {doctor(), doctor(), doctor()});
    const Value allies = Array(*this, {GoodDoctor(*this), GoodDoctor(*this), GoodDoctor(*this)});
    Value doctors = Array(*this, {});
    for (int32_t k = 0; k < 3; ++k) doctors.Push(New(script<"EnemyGigaPlagueDoctor">, Value(doctorRecords[k])));
    for (int32_t k = 0; k < 3; ++k) doctors.Push(New(script<"EnemySummonerBox">, Value(allies[k])));

    auto satyr = [&](const ScriptName& constructor, double hpFrom, double hpTo, double attackTo) {
        return Foe{&constructor, Struct({{v<"hp">, Call(fn<"irandom_range">, hpFrom, hpTo)},
                                         {v<"at_time">, Call(fn<"random_range">, 1, 2)},
                                         {v<"attack">, Call(fn<"irandom">, attackTo)}})};
    };
    auto artifact = [&] { return satyr(script<"EnemySatyrArtifact">, 100, 250, 15); };
    const Value artifacts = Pool(*this, {artifact(), artifact(), artifact(), artifact()});
    auto small = [&](const ScriptName& constructor) { return satyr(constructor, 50, 100, 5); };
    const Value satyrs = Pool(*this, {small(script<"EnemySatyrPoker">), small(script<"EnemySatyrPoker">), small(script<"EnemySatyrPoker">),
                                      small(script<"EnemySatyrPoker">), small(script<"EnemySatyrEquip">), small(script<"EnemySatyrEquip">),
                                      small(script<"EnemySatyrEquip">), small(script<"EnemySatyrArtifact">),
                                      small(script<"EnemySatyrArtifact">)});

    return Array(*this, {totems, New(script<"EnemyFlesh">, flesh), fractalAndBox, tombstoneGifts, bossGifts,
                         New(script<"EnemyDemonNecromancer">, necromancer), doctors, artifacts, satyrs});
}

}  // namespace level
