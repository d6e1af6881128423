// The big cages' two path choices. On reaching the second floor: every fighter of both sides
// hits 2 harder in every later fight, or gains a fifth of its maximum HP as armour as each fight
// starts. On reaching the third: the hero draws ten cards and every fight of the floor gets one
// more darkness, or the floor's first fight becomes four strong darknesses and the hero takes one
// more card from each card reward. Each choice puts the meat slime's form for the picks so far
// into the floor's boss stage.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace big_cages_path_cpp {
constexpr int32_t kFight = 0;
constexpr int32_t kAttackBonus = 2;
constexpr double kArmorOfMaxHp = 0.2;
constexpr int32_t kCardsDrawn = 10;

// The boss stage of the current floor (its last), its enemies emptied.
Value EmptiedBoss(const Value& stages) {
    const Value boss = stages.Call(v<"Find">, stages.Call(v<"Length">) - 1);
    boss[v<"Enemies">].Call(v<"Clear">);
    return boss;
}
}  // namespace big_cages_path_cpp

// The damage path's buff: every update, after the stats were reset, +2 attack to every fighter.
ZVS_FUNCTION_OF(LevelBigCages, DamageActivate) { self.Call(v<"SubEventUpdate">); }
ZVS_FUNCTION_OF(LevelBigCages, DamageUpdate) {
    const Value fighters = Value(Fight[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) fighter[v<"Stat">][v<"Attack">][v<"Extra">] += big_cages_path_cpp::kAttackBonus;
}
// The armour path's buff: as each fight starts, armour of a fifth of the maximum HP, rounded.
ZVS_FUNCTION_OF(LevelBigCages, ArmorActivate) { self.Call(v<"SubEventFightStart">); }
ZVS_FUNCTION_OF(LevelBigCages, ArmorFightStart) {
    const Value fighters = Value(Fight[v<"Fighters">]).Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) {
        const Value amount = Call(fn<"round">, fighter[v<"Stat">][v<"MaxHp">].Call(v<"Get">) * big_cages_path_cpp::kArmorOfMaxHp);
        fighter[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, amount);
    }
}

// One more darkness, of the four kinds by chance, at the end of a fight stage's enemies.
ZVS_FUNCTION_OF(LevelBigCages, AddDarkness) {
    const Value stage = Arg(0);
    if (!(Value(stage[v<"Type">]) == big_cages_path_cpp::kFight)) return;
    auto params = [&]() { return Struct({{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 5}}); };
    const Value one = New(script<"EnemyDarkness1">, params());
    const Value two = New(script<"EnemyDarkness2">, params());
    const Value three = New(script<"EnemyDarkness3">, params());
    const Value four = New(script<"EnemyDarkness4">, Struct({{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 5}, {v<"spd_up">, 5}}));
    stage[v<"Enemies">].Call(v<"Add">, Call(fn<"choose">, one, two, three, four));
}

// ChangePathFunc(choice), through the level's own method: choice 1 or 2 of the floor just
// reached; chose keeps it for the next choice.
ZVS_FUNCTION_OF(LevelBigCages, TakePath) {
    using namespace big_cages_path_cpp;
    const Value choice = Arg(0);
    const Value floor = self[v<"Floor">];
    if (floor == 1) {
        const Value stages = Value(self[v<"ArrayEvents">])[floor.AsInt32()];
        const Value boss = EmptiedBoss(stages);
        if (choice == 1 || choice == 2) {
            const bool damage = choice == 1;
            boss[v<"Enemies">].Call(v<"Add">, damage ? New(script<"EnemyMeatSlime1">) : New(script<"EnemyMeatSlime2">));
            const Value buff = New(script<"Buff">);
            const Obj bound = buff.Object();
            buff[v<"Activate">] = Method(damage ? m::LevelBigCages::DamageActivate : m::LevelBigCages::ArmorActivate, bound);
            if (damage) buff[v<"EventUpdate">] = Method(m::LevelBigCages::DamageUpdate, bound);
            else buff[v<"EventFightStart">] = Method(m::LevelBigCages::ArmorFightStart, bound);
            buff.Call(v<"InitEvent">, Value(self));
        }
    }
    if (floor == 2) {
        const Value stages = Value(self[v<"ArrayEvents">])[floor.AsInt32()];
        const Value boss = EmptiedBoss(stages);
        if (choice == 1) {
            const Value hero = Fight[v<"Hero">];
            for (int32_t i = 0; i < kCardsDrawn; ++i) hero[v<"Spell">][v<"Draw">].Call(v<"Play">);
            stages.Call(v<"Foreach">, Method(m::LevelBigCages::AddDarkness));
        }
        if (choice == 2) {
            // Every number is drawn before the first of the four is made.
            Value params = Call(fn<"array_create">, 0);
            for (int32_t i = 0; i < 4; ++i)
                params.Push(Struct({{v<"hp">, Call(fn<"irandom_range">, 70, 100)},
                                    {v<"at_time">, Call(fn<"random_range">, 1.5, 2.5)},
                                    {v<"attack">, Call(fn<"irandom_range">, 5, 7)}}));
            Value{params[3]}[v<"spd_up">] = 10;
            const Value one = New(script<"EnemyDarkness1">, Value(params[0]));
            const Value two = New(script<"EnemyDarkness2">, Value(params[1]));
            const Value three = New(script<"EnemyDarkness3">, Value(params[2]));
            const Value four = New(script<"EnemyDarkness4">, Value(params[3]));
            const Value enemies = New(script<"List">);
            enemies.Call(v<"Add">, one, two, three, four);
            stages.Call(v<"Find">, 0)[v<"Enemies">] = enemies;
            Fight[v<"Hero">][v<"Stat">][v<"CardTake">].Call(v<"Add">, 1);
        }
        // The final form: the first pick counts once, the second twice.
        const Value key = Value(self[v<"chose">]) + choice * 2;
        if (key == 3) boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyMeatSlime1_1">));
        if (key == 4) boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyMeatSlime2_1">));
        if (key == 5) boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyMeatSlime1_2">));
        if (key == 6) boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyMeatSlime2_2">));
    }
    self[v<"chose">] = choice;
}

}  // namespace level
