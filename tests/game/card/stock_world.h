// A fight for the catalogue's cards: CardWorld's fight, hand and pool, with the real card
// catalogue on the meta object (its growing values at their start), so that every card is made
// from its own entry as the run's factory makes it, and the draws and curse draws deal real
// cards. The pool's draw lists: attack cards the base attack, armour cards the base armour,
// mark-triggering cards the check-mark attack. The change manager the run controller makes.
//
// State() is what a play changed, in one line: "hero 40 a6 atk5 t100 [AttackUp]; rat 55 [Mark1];
// hand [Attack]": the hero's health, armour, attack and attack time, then each other fighter's
// health (the dead leave the fight's list with the frame that follows their death),
// and the buffs each holds by name (a mark with its count, a stack above 0 after the name;
// unnamed ones as "-"), then the names of the hand's cards.
#pragma once

#include <string>

#include "tests/game/card/card_world.h"

namespace game_test {

class StockWorld : public CardWorld {
protected:
    void SetUp() override;

    // The catalogue's entry of a member ("BaseArmor").
    zvs::Value EntryOf(const char* member);
    // A card made by the factory from the member's entry, for the fight's hero.
    zvs::Value Make(const char* member) { return Card(EntryOf(member)); }
    // The same card put into the hand.
    zvs::Value Held(const char* member) { return InHand(EntryOf(member)); }
    // A fresh fight (Cast): hero and rat, an empty hand, the fight's card lists empty.
    void Fresh();
    std::string State();
    static std::string BuffsOf(const zvs::Value& fighter);
    // What the face shows: "[7,6]".
    static std::string Face(const zvs::Value& card) { return Shown(card.Call(zvs::v<"Stats">)); }

    zvs::Rooted cards;
};

}  // namespace game_test
