// LevelControl: the level builder of the run room. It keeps the run's event table, makes the
// level chosen in the meta state (scaled up in New Game Plus), hands out the stage being played
// (CurrentEvent) and puts each fight's encounter into the fight; events and items insert further
// stages through it.
#include <algorithm>
#include <cstring>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace level_control_cpp {
constexpr int32_t kFight = 0;
constexpr int32_t kNeutral = 1;
constexpr int32_t kBoss = 2;
// New Game Plus: the event that gives way to GetBuff's first page.
constexpr int32_t kReplacedEvent = 26;
constexpr double kOffScreen = 1.2;
constexpr int32_t kGrowth[] = {1,   2,   3,   5,    8,    13,   21,   34,   55,    89,   144,
                               233, 377, 610, 987, 1597, 2584, 4181, 6765, 10946, 17711};
constexpr const char* kHpByLevel[] = {"SlimeLag", "Torvik", "ZevivuGetOneDamage", "Cocoon", "ArmedShotgun"};
}  // namespace level_control_cpp


// Init(level = the chosen level's constructor): the level made and built; ThisLevel names it only
// once it is complete; the first stage is current while Stage stays -1. With no level (a
// fixture's room with none chosen), the template's empty level.
ZVS_FUNCTION_OF(LevelControl, Init) {
    Value constructor = Arg(0);
    if (constructor.IsUndefined()) constructor = Meta[v<"LevelStructChosen">][v<"Level">];
    if (!constructor.IsMethod()) constructor = Method(script<"LevelTemplate">, Obj());
    const Value level = NewFrom(constructor);
    self[v<"Level">] = level;
    level.Call(v<"Create">);
    level.Call(v<"Init">);
    level.Call(v<"PostInit">);
    if (Value(Meta[v<"PlusMode">]).AsBool()) self.Call(v<"NewGamePlusChanges">);
    Global()[v<"ThisLevel">] = level;
    self[v<"CurrentEvent">] = Value(level[v<"Events">]).Call(v<"Find">, 0);
}

ZVS_FUNCTION_OF(LevelControl, NextStage) {
    const Value level = self[v<"Level">];
    level.Call(v<"StageUp">);
    self[v<"CurrentEvent">] = Value(level[v<"Events">]).Call(v<"Find">, level[v<"Stage">]);
    const Value type = self[v<"CurrentEvent">][v<"Type">];
    if (type == level_control_cpp::kFight || type == level_control_cpp::kBoss) self.Call(v<"NextEnemy">);
}

// NextEnemy(): every enemy of the fight out (the dead ones of the last fight too), the stage's in.
ZVS_FUNCTION_OF(LevelControl, NextEnemy) {
    const Value enemies = Value(Fight[v<"Enemies">]).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) Call(script<"RemoveFighter">, enemy);
    Call(script<"AddListFighters">, self[v<"CurrentEvent">][v<"Enemies">]);
    self.Call(v<"SetEnemies">);
}

ZVS_FUNCTION_OF(LevelControl, EnemyOffScreen) {
    const Value enemy = Arg(0);
    enemy[v<"Draw">][v<"XOffset">] = Value(Screen[v<"Width">]) * level_control_cpp::kOffScreen;
    enemy.Call(v<"ChooseTarget">);
}
ZVS_FUNCTION_OF(LevelControl, BuddyAims) { Value(Arg(0)).Call(v<"ChooseTarget">); }

// SetEnemies(): the enemies wait right of the view, and everybody picks a target.
ZVS_FUNCTION_OF(LevelControl, SetEnemies) {
    Call(script<"CallEnemies">, Method(m::LevelControl::EnemyOffScreen));
    Call(script<"CallBuddies">, Method(m::LevelControl::BuddyAims));
}

ZVS_FUNCTION_OF(LevelControl, CheckEndStages) {
    const Value level = self[v<"Level">];
    const Value row = Value(level[v<"StageTypes">])[level[v<"Floor">].Read().AsInt32()];
    return Value(Value(level[v<"Stage">]) + 1 >= Value(row.Length()));
}
ZVS_FUNCTION_OF(LevelControl, CheckEndFloor) {
    const Value level = self[v<"Level">];
    return Value(Value(level[v<"Floor">]) + 1 >= Value(Value(level[v<"StageTypes">]).Length()));
}
ZVS_FUNCTION_OF(LevelControl, CheckEnd) {
    return Value(self.Call(v<"CheckEndStages">).AsBool() && self.Call(v<"CheckEndFloor">).AsBool());
}

// NewGamePlusChanges(): the enemies of every stage made when the level was built grow with the
// New Game Plus level (a few by their own rule); the gun hero's event gives way to GetBuff.
ZVS_FUNCTION_OF(LevelControl, NewGamePlusChanges) {
    using namespace level_control_cpp;
    const Value l = Value(Meta[v<"LevelChosen">]) - 1;
    const Value g = kGrowth[l.AsInt32()];
    const Value floors = self[v<"Level">][v<"ArrayEvents">];
    for (Value floor : floors.Elements()) {
        for (int32_t j = 0; j < floor.Call(v<"Length">); ++j) {
            const Value stage = floor.Call(v<"Find">, j);
            if (stage[v<"Type">] != kNeutral) {
                // A boss stage of a level that keeps the template's SetBoss has no enemies.
                const Value enemies = stage[v<"Enemies">];
                if (!enemies.IsStruct()) continue;
                for (Value fighter : enemies.Call(v<"GetArray">).Elements()) {
                    const Value name = fighter[v<"Name">];
                    Value hp = g, attack = g;
                    if (name == text<"Barricade">) attack = l;
                    for (const char* named : kHpByLevel)
                        if (name == Value(named)) hp = l;
                    const Value stat = fighter[v<"Stat">];
                    stat[v<"Hp">].Call(v<"Init">, stat[v<"Hp">].Call(v<"Get">) * hp);
                    stat[v<"Attack">].Call(v<"Set">, stat[v<"Attack">].Call(v<"Get">) * attack);
                }
            } else if (Value(stage[v<"Neutral">][v<"Id">]) == kReplacedEvent) {
                stage[v<"Neutral">] = Value(self[v<"EventFactory">][v<"GetBuff">])[0];
            }
        }
    }
}

ZVS_FUNCTION_OF(LevelControl, AddBattleToFloor) {
    const Value level = self[v<"Level">];
    self.Call(v<"AddEncounterToLevel">, level[v<"Floor">], Value(level[v<"Stage">]) + Value(Arg(0)), level_control_cpp::kFight,
              Arg(1));
}
ZVS_FUNCTION_OF(LevelControl, AddEventToFloor) {
    const Value level = self[v<"Level">];
    self.Call(v<"AddEncounterToLevel">, level[v<"Floor">], Value(level[v<"Stage">]) + Value(Arg(0)),
              level_control_cpp::kNeutral, Arg(1));
}

// AddEncounterToLevel(floor, stage, type, content): a stage inserted at a place held inside the
// level; one past a floor's end is the next floor's first, and on the last floor the stage goes
// before the boss. The layout row and the floor's list move together; Stage is left as it is.
ZVS_FUNCTION_OF(LevelControl, AddEncounterToLevel) {
    const Value level = self[v<"Level">];
    Value layout = level[v<"StageTypes">];
    const int32_t floors = layout.Length();
    auto clamp = [](double value, double low, double high) { return std::min(std::max(value, low), high); };
    double floor = Value(Arg(0)).AsReal(), stage = Value(Arg(1)).AsReal();
    double f = clamp(floor, 0, floors - 1);
    double s = clamp(stage, 0, Value(layout[int32_t(f)]).Length() - 1);
    if (stage > s && f + 1 < floors) {
        floor += 1;
        stage = 0;
        f = clamp(floor, 0, floors - 1);
        s = clamp(stage, 0, Value(layout[int32_t(f)]).Length() - 1);
    }
    const Value type = Arg(2);
    Value row = layout[int32_t(f)];
    Call(fn<"array_insert">, row, s, type);
    layout[int32_t(f)] = row;
    level[v<"StageTypes">] = layout;
    // A boss stage inserted carries its enemies as a fight does: the fight needs them.
    const Value entry = Struct({});
    if (type == level_control_cpp::kFight || type == level_control_cpp::kBoss) entry[v<"Enemies">] = Arg(3);
    if (type == level_control_cpp::kNeutral) entry[v<"Neutral">] = Arg(3);
    entry[v<"Type">] = type;
    Value(Value(level[v<"ArrayEvents">])[int32_t(f)]).Call(v<"Insert">, s, entry);
}

ZVS_EVENT(LevelControl, Create, 0) {
    self[v<"EventFactory">] = New(script<"EventStock">);
    self[v<"Level">] = New(script<"LevelTemplate">);
    self[v<"CurrentEvent">] = noone;
    using namespace m::LevelControl;
    self[v<"Init">] = Method(Init);
    self[v<"NextStage">] = Method(NextStage);
    self[v<"NextEnemy">] = Method(NextEnemy);
    self[v<"SetEnemies">] = Method(SetEnemies);
    self[v<"CheckEndStages">] = Method(CheckEndStages);
    self[v<"CheckEndFloor">] = Method(CheckEndFloor);
    self[v<"CheckEnd">] = Method(CheckEnd);
    self[v<"NewGamePlusChanges">] = Method(NewGamePlusChanges);
    self.Call(v<"Init">);
    self[v<"AddBattleToFloor">] = Method(AddBattleToFloor);
    self[v<"AddEventToFloor">] = Method(AddEventToFloor);
    self[v<"AddEncounterToLevel">] = Method(AddEncounterToLevel);
}

}  // namespace level
