// The curse events' world: the late events' world with what these events reach beyond it:
// - the level builder's real stage insertions (LateEventWorld::RealStageInsertions) on the world's
//   level;
// - the cursed scientist (EnemyCursedScientist: a summon-template fighter "CursedScientist" keeping
//   its stat record as Params, with its hp, at_time and attack);
// - the artifact entries EventGoblinSkill and EventAttacksLoadBullet (test items holding their
//   names), and a pool of artifacts (PoolA, PoolB) that FindRandom draws from by the picks;
// - the potions Red and Blue made as real potions (a potion type), Lag as before;
// - the hand's count of cards with their stacks (GetLen), and the view's bottom edge at 256;
// - the random draws scripted: irandom, irandom_range and choose give the picks in turn (irandom
//   and irandom_range the value, choose the argument's place; 0, or the range's low end, once
//   they run out), random the fractions of its range (0.99 once they run out).
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/event/late/late_world.h"

namespace game_test {

class CurseEventWorld : public LateEventWorld {
protected:
    void SetUp() override;

    static void Picks(std::initializer_list<int32_t> picks);
    static void Rolls(std::initializer_list<double> fractions);
    zvs::Value Hero() { return Fight()[zvs::v<"Hero">]; }
    // The run's artifact pool holds these entries of the catalogue.
    void PoolOf(std::initializer_list<const char*> entries);
    // The hand by the catalogue member names of the cards' entries (a card of no member by its
    // name), "," between.
    std::string HandEntries();
    // A potion of the entry (Red, Blue) made and put on the hero.
    void Drink(const char* entry);
};

}  // namespace game_test
