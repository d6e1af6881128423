// The tower and bridge events' world: the events' world (the run's event table, the fight and the
// real card catalogue) with the artifact entries these events name (test items holding their
// name), the weapon WeaponAttackUp (two rarities), a pool of artifacts and of common cards, the
// store's achievements noted ("unlock CONTROL_PANEL;"), the level builder's AddEventToFloor
// noted ("floor +1 RobotPhilosopherAlived0;"), the run state machine standing in its fight, and
// the random draws scripted.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {

class ThirdWorld : public EventWorld {
protected:
    void SetUp() override;

    // Each page of the event: "<key>[*: a start function][$: its own bottom line]:<answer
    // key>><where>[+c],..." (where: the page's key, or the word), " | " between; pages that hold
    // no answer and no start function are left out.
    std::string Described(const char* event);
    // The hero's hand by the names of the cards' entries, "," between.
    std::string HandNames();
    // The buffs the hero gave himself (an event's, a spell's he played), by name as HeroBuffs.
    std::string Buffs();
    // A test gear item of the weapon entry worn (its rarity given).
    void WearWeapon(int32_t rarity);
    // Whether the run stands in its fight.
    void Fighting(bool fighting);
    // The draws of random and random_range (fractions of its range, each used once; 0.99 once they run out) and
    // the picks of irandom and choose (the value, or the argument's place; 0 once they run out).
    static void Rolls(std::initializer_list<double> fractions);
    static void Picks(std::initializer_list<int32_t> picks);
};

}  // namespace game_test
