// A fight for enemy tests: the card world's fight (its hand, pool, test pet and test cards) with a
// hero of 500 hit points that never attacks on its own, the chosen level's gold per enemy, the
// meat pit not yet completed, a dialogue object that notes what it is given (enemy_world.cpp), and
// what enemy tests read: an enemy joined and aimed at, its ability rows and skill icons as text,
// whether a fighter is dead or still in the fight, and the run's gold.
#pragma once

#include <string>

#include "game/spell/spell_kit.h"
#include "tests/game/card/card_world.h"

namespace game_test {

class EnemyWorld : public CardWorld {
protected:
    static constexpr double kGold = 3;
    static constexpr double kIdle = 100;

    static constexpr int32_t kDialogue = 37;

    void SetUp() override;
    // The dialogues shown since the last call, "Say(<text>|...;<frame>,...)" each (a text is its
    // key here).
    static std::string Said();
    // What the dialogue's end runs.
    static void EndDialogue() { zvs::Value(kDialogue).Call(zvs::v<"EndDialogueFunc">); }
    // The common parameter struct; a test adds an enemy's own keys to it.
    zvs::Value Params(double hp, double atTime, double attack) {
        return top->Struct({{zvs::v<"hp">, hp}, {zvs::v<"at_time">, atTime}, {zvs::v<"attack">, attack}});
    }
    // Made by its constructor's name with the argument.
    zvs::Value Make(const char* constructor, const zvs::Value& argument) {
        return top->NewFrom(zvs::ScriptByName(constructor), argument);
    }
    // Added to the fight (its FightStart at once) and the hero's aim.
    zvs::Value Joined(const zvs::Value& enemy) {
        Call(zvs::script<"AddFighter">, enemy);
        hero.Get().Call(zvs::v<"ChooseTarget">, enemy);
        return enemy;
    }
    static bool Dead(const zvs::Value& fighter) { return zvs::Value(fighter[zvs::v<"IsDead">]).AsBool(); }
    static bool InList(const zvs::VarName& list, const zvs::Value& fighter) {
        return zvs::Value(Fight()[list]).Call(zvs::v<"Find">, fighter) != zvs::Value(-1);
    }
    static double Gold() { return zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"Gold">]).AsReal(); }
    // The skill icons over the fighter, each "[sprite,frame,value]".
    static std::string Icons(const zvs::Value& fighter) {
        const zvs::Value shown = zvs::Value(zvs::Value(fighter[zvs::v<"Buffs">])[zvs::v<"ListDraw">]).Call(zvs::v<"GetArray">);
        std::string out;
        for (zvs::Value skill : shown.Elements()) out += Shown(skill.Call(zvs::v<"GetDrawVar">));
        return out;
    }
    static std::string Rows(const zvs::Value& enemy) {
        const zvs::Value rows = enemy.Call(zvs::v<"GetDrawSpells">);
        std::string out;
        for (zvs::Value row : rows.Elements()) out += Shown(row);
        return out;
    }
    static int32_t Length(const zvs::Value& list) { return list.Call(zvs::v<"Length">).AsInt32(); }
    // One attack of the fighter, as its timer would make it.
    static void Strike(const zvs::Value& fighter) { fighter[zvs::v<"AttackBox">].Call(zvs::v<"Attack">); }
    // A fighter's own skill of the given kind ("Type" 1) made in the test: a listener nobody reads.
    zvs::Value GoodBuff(const zvs::Value& fighter, const char* name, int64_t type = 1) {
        zvs::Value buff = New(zvs::script<"Buff">);
        buff[zvs::v<"Name">] = name;
        buff[zvs::v<"Type">] = spell::kit::Int64(type);
        buff.Call(zvs::v<"Init">, fighter);
        return buff;
    }

    zvs::Rooted hero;
};

}  // namespace game_test
