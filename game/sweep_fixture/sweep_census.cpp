// The census of one family: every entry, written or not, in a fixed order (by name), each a
// struct {Name, Written, Entry, Made, Id}; and a line naming each entry not written (its item's
// constructor, its event's pages or its quest's award missing from the program) with the
// family's table ("written 312 / total 312").
#include <string>

#include "game/objects.h"
#include "game/sweep_fixture/sweep_rosters.h"
#include "runner/script/game_api/game_api.h"

namespace sweep_fixture {

using namespace zvs;
using namespace objects;

namespace census {

// The families in the order the census of all of them goes.
constexpr const char* kFamilies[] = {"cards",   "pet-cards", "artifacts", "curses", "gear",   "potions", "heroes",
                                     "enemies", "summons",   "pets",      "events", "quests", "levels"};

bool IsFamily(const std::string& family) {
    for (const char* name : kFamilies)
        if (family == name) return true;
    return false;
}

// The name a constructor member gives: the name itself for an item not written yet, else the
// constructor's script name.
template <class F>
Value MakerName(F& f, const Value& maker) {
    if (maker.IsString()) return maker;
    Value name = f.Call(fn<"script_get_name">, maker);
    const std::string text = name.IsString() ? name.Chars() : "";
    const std::string prefix = "zvs_Script_";
    if (text.compare(0, prefix.size(), prefix) == 0) name = text.substr(prefix.size()).c_str();
    return name;
}

template <class F>
Value Unit(F& f, const Value& name, bool written, const Value& entry) {
    return f.Struct({{v<"Name">, name}, {v<"Written">, written}, {v<"Entry">, entry}, {v<"Made">, ""}, {v<"Id">, -1}});
}

// The entries of a catalogue struct made by one entry type (a curse flag to tell curses from
// artifacts, 0 for either), by the name of their item's constructor; an entry that shares its
// constructor with another counts once.
template <class F>
void FromCatalogue(F& f, Value& units, const Value& catalogue, const ScriptName& type, const char* maker, int curse) {
    const Value seen = f.Struct({});
    Value members = f.Call(fn<"variable_struct_get_names">, catalogue);
    f.Call(fn<"array_sort">, members, true);
    for (Value member : members.Elements()) {
        const Value entry = f.Call(fn<"variable_struct_get">, catalogue, member);
        if (!entry.IsStruct() || !entry.IsInstanceof(type)) continue;
        if (curse != 0 && Value(entry[v<"Curse">]).AsBool() != (curse > 0)) continue;
        const Value made = f.Call(fn<"variable_struct_get">, entry, maker);
        const Value name = MakerName(f, made);
        if (f.Call(fn<"variable_struct_exists">, seen, name).AsBool()) continue;
        f.Call(fn<"variable_struct_set">, seen, name, true);
        units.Push(Unit(f, name, !made.IsString(), entry));
    }
}

}  // namespace census


// SweepFamilies(): the families' names, in the census's order.
ZVS_SCRIPT(SweepFamilies) {
    Value names = Call(fn<"array_create">, 0);
    for (const char* family : census::kFamilies) names.Push(family);
    return names;
}

// SweepCensus(family): the family's entries, each said written or not; undefined for no family
// of that name.
ZVS_SCRIPT(SweepCensus) {
    using namespace census;
    const std::string family = Value(Arg(0)).IsString() ? Value(Arg(0)).Chars() : "";
    if (!IsFamily(family)) return Value();
    Value units = Call(fn<"array_create">, 0);
    auto named = [&](const char* name) -> Value {
        const Value unit = Unit(*this, name, ScriptByName(name).IsMethod(), Value());
        units.Push(unit);
        return unit;
    };
    if (family == "cards") FromCatalogue(*this, units, Meta[v<"Cards">], script<"StructMetaCard">, "Card", 0);
    if (family == "pet-cards") FromCatalogue(*this, units, Meta[v<"PetCards">], script<"StructMetaPetCard">, "Card", 0);
    if (family == "artifacts") FromCatalogue(*this, units, Meta[v<"Artifacts">], script<"StructMetaArtifact">, "Artifact", -1);
    if (family == "curses") FromCatalogue(*this, units, Meta[v<"Artifacts">], script<"StructMetaArtifact">, "Artifact", 1);
    if (family == "gear") FromCatalogue(*this, units, Meta[v<"Gears">], script<"StructMetaGear">, "Gear", 0);
    if (family == "potions") FromCatalogue(*this, units, Meta[v<"Potions">], script<"StructMetaPotion">, "Artifact", 0);
    if (family == "heroes") {
        // A hero is made by hero creation from its class number alone: every entry is written.
        for (Value hero : Value(Meta[v<"Heroes">][v<"Save">]).Call(v<"GetArray">).Elements())
            units.Push(Unit(*this, hero[v<"Name">], true, hero));
    }
    if (family == "levels") {
        for (Value level : Value(Meta[v<"Levels">][v<"Save">]).Call(v<"GetArray">).Elements()) {
            const Value made = level[v<"Level">];
            units.Push(Unit(*this, MakerName(*this, made), !made.IsString(), level));
        }
        for (size_t i = 0; i < rosters::kLevelsByNameCount; ++i) named(rosters::kLevelsByName[i]);
    }
    if (family == "quests") {
        // A quest is written once its catalogue binds its award: every quest binds one.
        const Value unwritten = Call(fn<"method_get_index">, ScriptByName("anon@AwardFunc@StructMetaQuest"));
        for (Value quest : Value(Meta[v<"Quests">][v<"All">]).Call(v<"GetArray">).Elements())
            units.Push(Unit(*this, quest[v<"Name">], Call(fn<"method_get_index">, quest[v<"AwardFunc">]) != unwritten, quest));
    }
    if (family == "enemies")
        for (size_t i = 0; i < rosters::kEnemyCount; ++i) named(rosters::kEnemies[i].name)[v<"Made">] = rosters::kEnemies[i].made;
    if (family == "summons")
        for (size_t i = 0; i < rosters::kSummonCount; ++i) named(rosters::kSummons[i].name)[v<"Made">] = rosters::kSummons[i].made;
    if (family == "pets")
        for (size_t i = 0; i < rosters::kPetCount; ++i) named(rosters::kPets[i]);
    if (family == "events") {
        // The table's own constructor tells which events are written: each is a member of it.
        const Value table = New(script<"EventStock">);
        for (size_t i = 0; i < rosters::kEventCount; ++i) {
            const char* name = rosters::kEvents[i].name;
            const bool written = Call(fn<"variable_struct_exists">, table, name).AsBool();
            const Value unit = Unit(*this, name, written, written ? Value(Call(fn<"variable_struct_get">, table, name)) : Value());
            unit[v<"Id">] = rosters::kEvents[i].id;
            units.Push(unit);
        }
    }
    return units;
}

// SweepCheck(family): the census said: each entry not written, one line each; the family's
// table. True when every entry is written.
ZVS_SCRIPT(SweepCheck) {
    const Value family = Arg(0);
    const Value units = Call(script<"SweepCensus">, family);
    bool all = true;
    int32_t written = 0;
    for (Value unit : units.Elements()) {
        if (Value(unit[v<"Written">]).AsBool()) {
            ++written;
            continue;
        }
        all = false;
        ShowDebugMessage(Format("sweep: %s %s: not written", family.Chars(), Value(unit[v<"Name">]).Chars()));
    }
    ShowDebugMessage(Format("sweep: table %s: written %d / total %d", family.Chars(), written, units.Length()));
    return Value(all);
}

}  // namespace sweep_fixture
