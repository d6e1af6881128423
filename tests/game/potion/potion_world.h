// A fight for the potions: CurseWorld's fight, hand, run states and level, with the real potion
// catalogue on the meta object, so that each potion is made from its entry as the run's factory
// makes it, at the level chosen on the entry; a Draw spell on the hero that counts the cards it
// was asked for ("asked"). The level's weights are 1 to 6.
#pragma once

#include <initializer_list>

#include "tests/game/curse/curse_world.h"

namespace game_test {

class PotionWorld : public CurseWorld {
protected:
    void SetUp() override;

    // The potion catalogue's entry ("CardPotion").
    zvs::Value PotionEntry(const char* key);
    // The potion made from its entry at a chosen level, for the fight's hero.
    zvs::Value Brew(const char* key, int32_t lvl);
    // The same potion equipped.
    zvs::Value Drink(const char* key, int32_t lvl) {
        const zvs::Value potion = Brew(key, lvl);
        potion.Call(zvs::v<"Equip">);
        return potion;
    }
    // The hero replaced as the hero change does: each potion taken off, its buff cleared at once,
    // then equipped again on the new hero.
    void ChangeHero(std::initializer_list<zvs::Value> potions);
    // The cards the Draw spell was asked for since the last call.
    int32_t Drawn();

    zvs::Rooted potions;
};

}  // namespace game_test
