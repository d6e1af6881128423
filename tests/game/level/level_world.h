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

    // A level build's fighters keep one another alive through their runner lists: a list's
    // contents count as the collector's roots, and each fighter's buffs, stats and spells name it
    // back. Nothing a build made is ever collected, so a test of forty builds held forty levels
    // (some 38 MB each). Each build helper calls this as it begins: the lists made since the last
    // build began (that build's, and any the test made meanwhile) are emptied, and the collector
    // frees what no instance, global or rooted value still holds. A test keeps nothing of one
    // build in a Value across the next.
    void NewBuild();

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

private:
    // The runner lists there were as the last build began.
    std::vector<bool> listsBefore_;
};

}  // namespace game_test
