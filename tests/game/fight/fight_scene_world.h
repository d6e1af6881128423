// The run room's fight scene for tests: the game's fight controller (Fight) and hand (oHand) among
// stand-ins for what they talk to: the meta object (the bomb hero chosen, no artifact to make),
// the run controller (its states, NextState and LoseLevel recorded as "next;" and "lose;"), the
// level builder (a fight stage), the break screen's brief (its selection), the background, the
// gamepad layer (mouse mode unless a test says otherwise), the bloom layer and the run's item
// pool; drawing and sounds recorded as the fighter tests' world records them.
#pragma once

#include "tests/game/fighter/fight_world.h"

namespace game_test {

class FightSceneWorld : public FightWorld {
protected:
    void MakeObjects() override;
    // The game's foreground layer (it animates and drops played cards and floating numbers, and
    // draws the current state's panels) instead of the stand-in that only holds its lists.
    virtual bool RealForeground() const { return false; }
    // The game's enemy brief (oBrief) instead of the stand-in that holds its selection.
    virtual bool RealBrief() const { return false; }
    // The Create event of the gamepad layer's stand-in.
    virtual const char* PadCreate() const { return "zvs_Object_ScenePad_Create_0"; }

    static zvs::Value Fight() { return zvs::Value(2); }
    static zvs::Value Hand() { return zvs::Value(4); }
    static zvs::Value Control() { return zvs::Value(6); }
    static zvs::Value Pad() { return zvs::Value(1); }
    // The fight's state machine and one of its states by name.
    static zvs::Value States() { return zvs::Value(Fight()[zvs::v<"State">]); }
    static zvs::Value StateOf(const zvs::VarName& name) { return zvs::Value(States()[name]); }
    static bool In(const zvs::VarName& name) { return zvs::Value(States()[zvs::v<"Current">]) == StateOf(name); }
    // An enemy joined to the fight.
    zvs::Value Enemy(const char* name, double hp = 10, double attack = 1, double attackTime = 1);
    // A buff answering the run-wide handlers named (each call appended to the global "test_calls").
    zvs::Value Listener(const char* name);
};

}  // namespace game_test
