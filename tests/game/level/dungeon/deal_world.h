// The level builder's world with a level of the catalogue chosen, and the words the deal tests
// compare what a level holds in: an enemy as "Name hp attack-time attack [skill value]" from its
// stats and the member its parameter struct's own key went to, a group as its members joined by
// " + ", a pool as its encounters sorted (a shuffle only reorders them).
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "tests/game/level/level_world.h"

namespace game_test {

class DealWorld : public LevelWorld {
protected:
    // The level the builder makes: the catalogue's entry of that name.
    void Choose(const char* name) { chosen = name; }
    // The builder makes the chosen level from the seed (constructed, Create, Init, PostInit), from
    // the catalogue's own entry (the catalogue counts the heroes it is made with).
    void Build(uint32_t seed) {
        using namespace zvs;
        NewBuild();
        MetaObject()[v<"Heroes">] = top->Struct({{v<"All">, New(script<"List">)}});
        const Value stock = New(script<"MetaLevelsStock">);
        MetaObject()[v<"LevelStructChosen">] = top->Call(fn<"variable_struct_get">, stock, chosen.c_str());
        Random_SetSeed(seed);
        Builder().Call(v<"Init">);
    }
    // A level made by its constructor and filled by its Create, without the builder's Init.
    zvs::Value Filled(const zvs::ScriptName& constructor, uint32_t seed) {
        NewBuild();
        Random_SetSeed(seed);
        const zvs::Value level = New(constructor);
        level.Call(zvs::v<"Create">);
        return level;
    }

    // A number as the tables write it (2.5, not the runtime's "2.50"); anything else as its text.
    static std::string Number(const zvs::Value& value) {
        if (!value.IsNumber()) return Text(value);
        char text[32];
        std::snprintf(text, sizeof text, "%g", value.AsReal());
        return text;
    }
    std::string Member(const zvs::Value& of, const char* name) {
        return Number(top->Call(zvs::fn<"variable_struct_get">, of, name));
    }
    std::string Stat(const zvs::Value& fighter, const char* name) {
        const zvs::Value stat = top->Call(zvs::fn<"variable_struct_get">, fighter[zvs::v<"Stat">], name);
        return Number(stat.Call(zvs::v<"Get">));
    }
    // The member an enemy keeps the parameter of its skill in (none for the plain ones).
    static const char* SkillMember(const std::string& name) {
        static const std::pair<const char*, const char*> kMembers[] = {
            {"Gobbo", "AttackMaxRange"}, {"Gobbo2", "ArmorBuff"},   {"ConeGansta", "TimeBash"},   {"Toxic", "Poison"},
            {"Flower", "AttackUp"},      {"TripleZombie", "HpReborn"}, {"PlagueDoctor", "EffectPower"}, {"GobboHealer", "Heal"},
            {"CoffeeMachine", "SpeedUp"}, {"Necromancer", "SkeletonNum"}, {"ConeBuff", "AttackSlow"}, {"GobboPickaxe", "StunTime"},
            {"BabyFractal", "BouncingArmor"}, {"Cat", "SpdUp"},     {"Snake", "LvlDown"},         {"Capsule", "SummonLvl"},
            {"Server", "Time"},          {"MutatedSnake", "DodgeTime"}, {"MutatedParrot", "Chance"}, {"Darkness4", "AttackSpeedUp"},
            {"SlimeX64", "Phase"},
        };
        for (const auto& [enemy, member] : kMembers)
            if (name == enemy) return member;
        return nullptr;
    }
    std::string Enemy(const zvs::Value& enemy) {
        const std::string name = Text(enemy[zvs::v<"Name">]);
        // The slime and the sacrifice draw their own attack times.
        const std::string attackTime = name == "SlimeX64" || name == "Sacrifice" ? "*" : Stat(enemy, "AttackTime");
        std::string out = name + " " + Stat(enemy, "Hp") + " " + attackTime + " " + Stat(enemy, "Attack");
        if (const char* member = SkillMember(name)) out += " " + Member(enemy, member);
        if (name == "Hand") out += Number(enemy[zvs::v<"attackTime">]) == "0.5" ? " right" : " left";
        return out;
    }
    std::string Encounter(const zvs::Value& encounter) {
        if (encounter.Kind() != VALUE_ARRAY) return Enemy(encounter);
        std::string out;
        for (zvs::Value member : encounter.Elements()) out += (out.empty() ? "" : " + ") + Enemy(member);
        return out;
    }
    // A List of fighters in the same words as an encounter.
    std::string Fighters(const zvs::Value& list) { return Encounter(list.Call(zvs::v<"GetArray">)); }
    std::vector<std::string> Pool(const zvs::Value& pool) {
        std::vector<std::string> out;
        for (zvs::Value encounter : pool.Elements()) out.push_back(Encounter(encounter));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> Sorted(std::vector<std::string> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // An array shown with its nested arrays: [[0,0,1,2],[...]].
    static std::string Shown(const zvs::Value& array) {
        std::string out = "[";
        for (int32_t i = 0; i < array.Length(); ++i)
            out += (i ? "," : "") + (zvs::Value(array[i]).Kind() == VALUE_ARRAY ? Shown(array[i]) : Text(array[i]));
        return out + "]";
    }
    static zvs::Value Stage(const zvs::Value& level, int32_t floor, int32_t stage) {
        return zvs::Value(zvs::Value(level[zvs::v<"ArrayEvents">])[floor]).Call(zvs::v<"Find">, stage);
    }

    std::string chosen;
};

}  // namespace game_test
