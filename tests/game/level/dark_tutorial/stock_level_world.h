// The level builder making a level of the stock from its meta catalogue entry, as a run does, and
// the readings the level tests compare with their tables: an encounter sketched as its enemies'
// types, stats and the members their parameter structs set; a neutral stage's event id.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "runner/platform/random.h"
#include "tests/game/level/level_world.h"

namespace game_test {

class StockLevelWorld : public LevelWorld {
protected:
    // The catalogue entry of that name becomes the chosen level.
    void Choose(const char* name) {
        MetaObject()[zvs::v<"Heroes">] = top->Struct({{zvs::v<"All">, New(zvs::script<"List">)}});
        entry = Member(New(zvs::script<"MetaLevelsStock">), name);
        MetaObject()[zvs::v<"LevelStructChosen">] = entry.Get();
    }
    // A hero in the fight, as the run room makes it before the level: some levels and enemies
    // reach it while they are built or join the fight. Its buffs may answer the end of a
    // fight's state and of the level, which the stand-in fight lists too.
    zvs::Value MakeHero() {
        FightObject()[zvs::v<"ListBuffStateEnd">] = New(zvs::script<"List">);
        FightObject()[zvs::v<"ListBuffLevelWin">] = New(zvs::script<"List">);
        const zvs::Value made = Fighter("Hero", 50, 1, 2);
        FightObject()[zvs::v<"Hero">] = made;
        return made;
    }
    // A member by its name as text.
    zvs::Value Member(const zvs::Value& of, const char* name) { return top->Call(zvs::fn<"variable_struct_get">, of, name); }
    // The builder makes the chosen level again, from the seed.
    void Build(uint32_t seed) {
        NewBuild();
        Random_SetSeed(seed);
        Builder().Call(zvs::v<"Init">);
    }
    static zvs::Value Stage(int32_t floor, int32_t stage) {
        return zvs::Value(zvs::Value(Level()[zvs::v<"ArrayEvents">])[floor]).Call(zvs::v<"Find">, stage);
    }
    static zvs::Value Pages() { return zvs::Value(Builder()[zvs::v<"EventFactory">][zvs::v<"AllArray">]); }
    // The id under which the event table holds this first page (-1: none).
    static int32_t EventId(const zvs::Value& page) {
        const zvs::Value pages = Pages();
        for (int32_t id = 0; id < pages.Length(); ++id)
            if (zvs::Value(pages[id]) == page && page.IsStruct()) return id;
        return -1;
    }
    // Nested arrays as "[a,[b,c]]".
    static std::string Shown(const zvs::Value& array) {
        std::string out = "[";
        for (int32_t i = 0; i < array.Length(); ++i)
            out += (i ? "," : "") + (zvs::Value(array[i]).Kind() == VALUE_ARRAY ? Shown(array[i]) : Text(array[i]));
        return out + "]";
    }
    static double StatNow(const zvs::Value& fighter, const zvs::VarName& name) {
        return zvs::Value(zvs::Value(fighter[zvs::v<"Stat">])[name]).Call(zvs::v<"Get">).AsReal();
    }
    static std::string Number(double x) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", x);
        return text;
    }
    // One enemy: "Type hp attack-time attack", then each member a parameter struct sets that
    // the enemy holds ("Heal 5").
    std::string Sketch(const zvs::Value& enemy) {
        using namespace zvs;
        std::string out = Text(top->Call(fn<"instanceof">, enemy));
        out += " " + Number(StatNow(enemy, v<"Hp">)) + " " + Number(StatNow(enemy, v<"AttackTime">)) + " " +
               Number(StatNow(enemy, v<"Attack">));
        static const char* const kKept[] = {"AttackSlow", "TimeBash", "AttackMaxRange", "StunTime", "EffectPower",
                                            "Heal", "AttackUp", "ArmorBuff", "Poison", "Radiation", "StealGold",
                                            "GoldGet", "HpReborn"};
        for (const char* name : kKept) {
            const Value kept = Member(enemy, name);
            if (kept.IsNumber()) out += std::string(" ") + name + " " + Number(kept.AsReal());
        }
        return out;
    }
    // A list of enemies (or an array of them), sketched one by one, ", " between.
    std::string Sketches(const zvs::Value& enemies) {
        const zvs::Value all = enemies.Kind() == VALUE_ARRAY ? enemies : enemies.Call(zvs::v<"GetArray">);
        std::string out;
        for (int32_t i = 0; i < all.Length(); ++i) out += (i ? ", " : "") + Sketch(all[i]);
        return out;
    }
    // A sketch against its expected text, word by word; an expected word "[a,b)" takes any
    // number from a up to b (an attack time the level draws).
    static bool Matches(const std::string& expected, const std::string& actual) {
        std::istringstream want(expected), got(actual);
        std::string w, g;
        while (want >> w) {
            if (!(got >> g)) return false;
            if (w.size() > 2 && w.front() == '[') {
                const double low = std::atof(w.c_str() + 1), high = std::atof(w.c_str() + w.find(',') + 1);
                const double x = std::atof(g.c_str());
                if (!(x >= low && x < high)) return false;
            } else if (w != g) {
                return false;
            }
        }
        return !(got >> g);
    }
    // The row of the table the sketch matches (-1: none).
    template <size_t N>
    static int32_t Which(const char* const (&table)[N], const std::string& sketch) {
        for (size_t i = 0; i < N; ++i)
            if (Matches(table[i], sketch)) return int32_t(i);
        return -1;
    }
    // The stage's enemies, sketched.
    std::string Met(int32_t floor, int32_t stage) { return Sketches(Stage(floor, stage)[zvs::v<"Enemies">]); }

    Rooted entry;
};

}  // namespace game_test
