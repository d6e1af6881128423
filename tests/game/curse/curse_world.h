// A fight for the curses: CardWorld's fight, hand and pool, with the real artifact catalogue on
// the meta object (its hero classes the meta object's: KnightGuy 0, HungryGuy 1, BowGuy 2 ...;
// the chosen hero the knight), so that every curse is made from its own entry as the run's factory makes it,
// at the level its entry holds. The run state machine has the states the curses compare with
// (NextFloor, ChangeLevel, Started, Fighting; Fighting is current), and the level being played is
// ThisLevel: floor 0, stage 0, no hero change.
#pragma once

#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {

class CurseWorld : public CardWorld {
protected:
    void SetUp() override;

    // The catalogue's entry of a curse ("ReduceDefense").
    zvs::Value EntryOf(const char* key);
    // The curse made from its entry at a level, for the fight's hero.
    zvs::Value Make(const char* key, int32_t lvl);
    // The same curse equipped: taken on the curse pick.
    zvs::Value Take(const char* key, int32_t lvl) {
        const zvs::Value curse = Make(key, lvl);
        curse.Call(zvs::v<"Equip">);
        return curse;
    }
    // A curse by its constructor alone (level 0), for the hero.
    zvs::Value Bare(const char* item);
    // The run state machine's state by name.
    static zvs::Value State(const zvs::VarName& name);
    // The run leaves a state: every listener of the fight hears it.
    void StateEnded(const zvs::VarName& state);
    // The hero's pre-fight and fight-start events.
    void PreFight();
    void FightStart();
    // The hero's artifacts by name, a curse with its level: "DrawMore,ReduceDefense3".
    std::string Held();
    // The message of the script error the call raised ("" when none).
    template <typename F>
    static std::string ScriptErrorOf(F f) {
        try {
            f();
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }

    zvs::Rooted artifacts, level;
};

}  // namespace game_test
