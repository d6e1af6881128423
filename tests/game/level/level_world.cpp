/*
 * Sets up a small fixed level and the room of objects that a level build runs among. MakeObjects
 * registers the objects by index, and LevelMeta's Create event puts the fixture level's
 * constructor into LevelStructChosen. That level's Create, SetNeutral and SetBoss supply the
 * fights, neutral pages and bosses, mostly from EnemyFixture enemies. NewBuild empties the lists
 * left by the build before, so it belongs at the start of a build. Names, Numbers and Draws turn
 * results into text or structs a test can compare.
 */
#include "tests/game/level/level_world.h"

#include <cstdio>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/instance/instance.h"
#include "runner/room/room.h"
#include "runner/script/value/gc.h"

namespace level_world {

using namespace zvs;

// function EnemyFixture(params) : EnemyTemplate() constructor
ZVS_CONSTRUCTOR(EnemyFixture) {
    // The template runs first because Stat, read below, is not made here.
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = params[v<"name">];
    const Value stat = self[v<"Stat">];
    stat[v<"Hp">].Call(v<"Init">, params[v<"hp">]);
    stat[v<"AttackTime">].Call(v<"Set">, params[v<"at_time">]);
    stat[v<"Attack">].Call(v<"Set">, params[v<"attack">]);
}

namespace {
template <class F>
Value Foe(F& f, const char* name, double hp = 10, double attack = 2) {
    return f.New(script<"EnemyFixture">, f.Struct({{v<"name">, name}, {v<"hp">, hp}, {v<"attack">, attack}, {v<"at_time">, 1.5}}));
}
template <class F>
Value Pool(F& f, std::initializer_list<Value> encounters) {
    const Value pool = f.New(script<"List">);
    for (const Value& e : encounters) pool.Call(v<"Add">, e);
    return pool;
}
template <class F>
Value Row(F& f, std::initializer_list<int32_t> types) {
    Value row = f.Call(fn<"array_create">, 0);
    for (int32_t t : types) row.Push(t);
    return row;
}
}  // namespace

// function LevelFixtureTwoFloors() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelFixtureTwoFloors) {
    Inherit(script<"LevelTemplate">);
    Value layout = Call(fn<"array_create">, 0);
    // Stage kinds by position: 0 is a fight, 1 a neutral event, 2 a boss, so this floor runs
    // fight, neutral, fight, boss.
    layout.Push(Row(*this, {0, 1, 0, 2}));
    layout.Push(Row(*this, {0, 0, 1, 2}));
    self[v<"StageTypes">] = layout;
}
ZVS_METHOD(LevelFixtureTwoFloors, Create) {
    self[v<"enemies_list">].Call(v<"Add">, New(script<"EnemyTutorialChest">, 1));
    Value pair = Call(fn<"array_create">, 0);
    pair.Push(Foe(*this, "Rat", 6));
    pair.Push(Foe(*this, "Bat", 4));
    Value pools = Call(fn<"array_create">, 0);
    // The pair sits at index 2, its stage number on floor 0, with undefined at 0 and 1; the chest
    // of stage 0 comes from enemies_list instead.
    pools.Push(Pool(*this, {Value(), Value(), pair}));
    pools.Push(Pool(*this, {Foe(*this, "Slime", 12), Foe(*this, "Wolf", 14)}));
    self[v<"enemies_array">] = pools;
}
ZVS_METHOD(LevelFixtureTwoFloors, SetNeutral) {
    // LevelMeta's Create sets this global to noone, which is no struct, so NoEvent's first page is
    // the default. A test must set its own page after that event has run.
    const Value chosen = Global()[v<"test_neutral">];
    if (chosen.IsStruct()) return chosen;
    const Value pages = Value(33)[v<"EventFactory">][v<"NoEvent">];
    return pages[0];
}
ZVS_METHOD(LevelFixtureTwoFloors, SetBoss) {
    // Floor 0 gets Boss0 and any other floor Boss1, alike in hp and attack.
    const Value boss = Foe(*this, Value(Arg(0)) == 0 ? "Boss0" : "Boss1", 30, 3);
    boss[v<"Type">] = "Boss";
    return Pool(*this, {boss});
}
ZVS_METHOD(LevelFixtureTwoFloors, toString) { return Value("LevelFixtureTwoFloors"); }

ZVS_FUNCTION_OF(LevelMeta, SaveData) {}
ZVS_EVENT(LevelMeta, Create, 0) {
    Global()[v<"test_neutral">] = noone;
    self[v<"SaveData">] = Method(m::LevelMeta::SaveData);
    self[v<"CardsPick">] = 4;
    self[v<"PlusMode">] = false;
    self[v<"LevelChosen">] = 1;
    // Level is a method that makes the level when called, not a level already built.
    self[v<"LevelStructChosen">] = Struct({{v<"Level">, Method(script<"LevelFixtureTwoFloors">, Obj())},
                                           {v<"Name">, "LevelFixtureTwoFloors"},
                                           {v<"GoldForEnemy">, 7}});
}
ZVS_EVENT(LevelBackground, Create, 0) {
    self[v<"x">] = 0;
    self[v<"y">] = 40;
}

}  // namespace level_world

namespace game_test {

using namespace zvs;

// Lists are told apart by slot index. With slots 0 to 9 live at one call and 10 to 14 filled
// since, the next call clears 10 to 14, except those marked in kept.
void LevelWorld::NewBuild() {
    const DsTable<CDS_List>& lists = g_DsLists;
    bool emptied = false;
    // The first build has no build before it: what the test set up stays.
    const bool first = listsBefore_.empty();
    // The lists the instances and the builder's level hold as members stay: a level made again
    // by its own Create keeps them.
    std::vector<bool> kept(size_t(lists.used), false);
    // Marks the lists found one step down: a member that is a struct with a numeric "list" field.
    // Lists nested deeper, inside arrays or other lists, are not marked.
    const auto keepMembers = [&](const Value& of) {
        const Value names = top->Call(fn<"variable_struct_get_names">, of);
        if (names.Kind() != VALUE_ARRAY) return;
        for (Value name : names.Elements()) {
            const Value member = top->Call(fn<"variable_struct_get">, of, name);
            if (!member.IsStruct() || !top->Call(fn<"variable_struct_exists">, member, "list").AsBool()) continue;
            const Value index = member[v<"list">];
            if (!top->Call(fn<"is_numeric">, index).AsBool()) continue;
            const int32_t at = index.AsInt32();
            // An index outside the table, such as -1, has no entry in kept and is passed over.
            if (at >= 0 && at < lists.used) kept[size_t(at)] = true;
        }
    };
    if (!first) {
        if (CRoom* room = Room_Current())
            for (CInstance* instance : room->active) keepMembers(Value(Obj{instance}));
        if (Level().IsStruct()) keepMembers(Level());
    }
    for (int32_t i = 0; i < lists.used && !first; ++i)
        if (lists.slots[i] && !kept[size_t(i)] && !(size_t(i) < listsBefore_.size() && listsBefore_[size_t(i)])) {
            // The list is emptied in place and its slot stays taken, so the index still names a
            // list.
            lists.slots[i]->Clear();
            emptied = true;
        }
    if (emptied) CollectUntilNothingFreed();
    // Taken last, so that whatever the coming build adds counts as new at the next call.
    listsBefore_.assign(size_t(lists.used), false);
    for (int32_t i = 0; i < lists.used; ++i) listsBefore_[size_t(i)] = lists.slots[i] != nullptr;
}

// The indexes matter: Builder, MetaObject and SetNeutral look objects up by 33 and 32. The event
// strings name the ZVS_EVENT handlers, as LevelMeta and LevelBackground above.
void LevelWorld::MakeObjects() {
    Object(32, "Meta", {{EVENT_CREATE, 0, "zvs_Object_LevelMeta_Create_0"}});
    Object(26, "Screen", {{EVENT_CREATE, 0, "zvs_Object_DoubleScreen_Create_0"}});
    Object(44, "oSound", {{EVENT_CREATE, 0, "zvs_Object_DoubleSound_Create_0"}});
    Object(29, "oTime", {{EVENT_CREATE, 0, "zvs_Object_DoubleTime_Create_0"}});
    Object(31, "oLightSystem", {{EVENT_CREATE, 0, "zvs_Object_DoubleLight_Create_0"}});
    Object(1, "oGamepad", {{EVENT_CREATE, 0, "zvs_Object_DoubleGamepad_Create_0"}});
    Object(7, "oDrawForeground", {{EVENT_CREATE, 0, "zvs_Object_DoubleForeground_Create_0"}});
    Object(6, "oControl", {{EVENT_CREATE, 0, "zvs_Object_DoubleControl_Create_0"}});
    Object(2, "Fight", {{EVENT_CREATE, 0, "zvs_Object_DoubleFight_Create_0"}});
    Object(11, "oDrawBackground", {{EVENT_CREATE, 0, "zvs_Object_LevelBackground_Create_0"}});
    Object(33, "LevelControl", {{EVENT_CREATE, 0, "zvs_Object_LevelControl_Create_0"}});
    Room(2, "rRun", {32, 26, 44, 29, 31, 1, 7, 6, 2, 11, 33})->width = 455;
}

std::string LevelWorld::Names(const Value& fighters) {
    std::string names;
    const Value all = fighters.Call(v<"GetArray">);
    for (Value fighter : all.Elements()) names += (names.empty() ? "" : " ") + Text(fighter[v<"Name">]);
    return names;
}

std::string LevelWorld::Numbers(const Value& array) {
    std::string text;
    for (Value n : array.Elements()) text += (text.empty() ? "" : " ") + std::to_string(n.AsInt32());
    return text;
}

std::vector<LevelWorld::Drawing> LevelWorld::Draws(const std::string& drawn) {
    std::vector<Drawing> out;
    // The search resumes one character past each hit, so a record that does not parse is skipped
    // without losing those after it.
    for (size_t at = drawn.find("sprite "); at != std::string::npos; at = drawn.find("sprite ", at + 1)) {
        Drawing d{};
        // All four numbers must be read: "sprite 12 0 5.5 40;" gives sprite 12, frame 0 at (5.5,
        // 40), while a record cut short after the frame is dropped.
        if (std::sscanf(drawn.c_str() + at, "sprite %d %d %lf %lf;", &d.sprite, &d.frame, &d.x, &d.y) == 4) out.push_back(d);
    }
    return out;
}

}  // namespace game_test
