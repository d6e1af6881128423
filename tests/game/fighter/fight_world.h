// A fight's surroundings for fighter tests: stand-ins for the fight controller (its roster lists,
// draw order and dead dummy), the screen, the sound queue, the time object, the light system, the
// gamepad and the meta state, each recording the calls the fighters make.
#pragma once

#include <string>

#include "tests/game/test_world.h"

namespace game_test {

class FightWorld : public TestWorld {
protected:
    void SetUp() override;

    // A fighter with hit points, attack and attack time set, on a side ("Good" or "Evil").
    zvs::Value Fighter(const char* name, double hp, double attack, double attackTime, const char* side = "Good");
    // A member of the first instance of an object.
    static zvs::Value Instance(int index) { return zvs::Value(index); }
    static zvs::Value FightObject() { return zvs::Value(2); }
    // The text of the calls a stand-in recorded ("shake 5;zoom 0.99;..."), and a fresh start.
    std::string Calls();
    void ClearCalls();
    // A stat of a fighter.
    static zvs::Value StatOf(const zvs::Value& fighter, const zvs::VarName& name);
};

}  // namespace game_test
