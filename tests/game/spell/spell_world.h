// A fight for spell tests: FightWorld's surroundings (the fight controller's roster in its
// fighting state, the screen, sounds, time, light and the foreground, each recording), plus what
// buffs need of the controller and the run controller: the run-wide buff lists, the clear pass at
// the end of every step, the fight's end, and the run controller's level-change state. A recorder
// "ear" on a fighter's buff lists hears every event the spells raise.
#pragma once

#include <string>

#include "tests/game/fighter/fight_world.h"

namespace game_test {

class SpellWorld : public FightWorld {
protected:
    void SetUp() override;

    // A fighter joined to the fight (its side's list, the draw order, a target chosen); the first
    // of side "Good" is the fight's hero.
    zvs::Value Join(const char* name, double hp, double attack, double attackTime, const char* side = "Good");
    // A new hero of the fight, joined.
    zvs::Value Hero(double hp = 40, double attack = 5, double attackTime = 1);
    // n frames of the fighting state (the fighters' updates, then their attacks and timers), each
    // followed by the controller's clear pass; n / 60 seconds at normal speed.
    void Frames(int32_t n);
    // The fight ends: every buff on the fight-end list hears it, then the clear pass runs.
    void EndFight();
    // The controller's clear pass: each buff queued by End is taken off its lists.
    void ClearPass();

    static zvs::Value Spell(const zvs::Value& fighter, const zvs::VarName& name);
    // The fighter's buff of that name (noone when it has none).
    static zvs::Value BuffNamed(const zvs::Value& fighter, const char* name);
    // How many buffs of that name the fighter holds.
    static int32_t CountNamed(const zvs::Value& fighter, const char* name);
    static double Stat(const zvs::Value& fighter, const zvs::VarName& name);
    static double Hp(const zvs::Value& fighter) { return Stat(fighter, zvs::v<"Hp">); }
    static double Number(const zvs::Value& value) { return value.AsReal(); }
    // An array's elements as text: "[7,5]".
    static std::string Shown(const zvs::Value& array);
    // The effects on a fighter now, by sprite: "874,576".
    static std::string Effects(const zvs::Value& fighter);
    // The floating numbers shown since the last call: "5 16776579 3943216;".
    static std::string Floating();

    // An ear on every event list of the fighter's buffs that a trigger walks; Heard(ear) gives the
    // events raised by spells and their buffs it heard since the last call, "SpellArmor(5);
    // Heal(10,15);" (a buff argument by its Name).
    zvs::Value Ear(const zvs::Value& fighter);
    static std::string Heard(const zvs::Value& ear);
    // A held buff of the name alone (an item's bonus buff: "MarkBuff" ...).
    zvs::Value NamedBuff(const zvs::Value& fighter, const char* name);

    static zvs::Value Fight() { return zvs::Value(2); }
};

}  // namespace game_test
