// The run room's level builder for tests: the game's own LevelControl (with the event table and
// the level template) among the fighter tests' stand-ins for the fight controller, the screen and
// the others, a background at (0, 40), and a meta object whose chosen level is the fixture level
// LevelFixtureTwoFloors: two floors of fights, a neutral event and a boss, every enemy a fixture
// enemy on the enemy template (EnemyFixture, from a parameter struct {name, hp, attack, at_time}).
//   floor 0: fight (a chest), neutral, fight (a pair "Rat", "Bat"), boss ("Boss0")
//   floor 1: fight ("Slime"), fight ("Wolf"), neutral, boss ("Boss1")
// The neutral stages hold NoEvent's page, or the page in the global test_neutral when set.
#pragma once

#include <string>
#include <vector>

#include "tests/game/fighter/fight_world.h"

namespace game_test {

class LevelWorld : public FightWorld {
protected:
    void MakeObjects() override;

    static zvs::Value Builder() { return zvs::Value(33); }
    static zvs::Value Level() { return zvs::Value(Builder()[zvs::v<"Level">]); }
    static zvs::Value MetaObject() { return zvs::Value(32); }
    // The names of a List of fighters, " " between.
    static std::string Names(const zvs::Value& fighters);
    // The numbers of an array, " " between.
    static std::string Numbers(const zvs::Value& array);
    // The sprites a recording of drawing calls holds ("sprite <index> <frame> <x> <y>;"), in order.
    struct Drawing {
        int sprite, frame;
        double x, y;
    };
    static std::vector<Drawing> Draws(const std::string& drawn);
};

}  // namespace game_test
