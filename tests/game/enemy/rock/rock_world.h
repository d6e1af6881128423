// A fight for the rock area's enemies: the enemy world, with the hand's removal of one copy as the
// game's hand does it, the controller's clear of ended buffs at once, the game's frame rate, the card catalogue's list of all cards (the three
// test cards), and a stand-in for each enemy the rock enemies make
// that another area writes: EnemyRockStandIn keeps the parameter struct it was given (Params),
// its hp from the struct's "hp" (1 when it has none), and never attacks. Bind(name) puts it under
// a global constructor name; BindReal(name) the written constructor of that name.
#pragma once

#include <string>

#include "tests/game/enemy/enemy_world.h"

namespace game_test {

class RockWorld : public EnemyWorld {
protected:
    void SetUp() override;
    void Bind(const char* name);
    void BindReal(const char* name);
    // The stand-ins on a list of the fight ("Enemies", "Buddies"), each its struct's keys and
    // values, "{hp:20,at_time:3}" in a fixed key order, joined by ";".
    std::string StandIns(const zvs::VarName& list);
    // A struct as that text.
    std::string Keys(const zvs::Value& params);
    static bool IsStandIn(const zvs::Value& fighter);
};

}  // namespace game_test
