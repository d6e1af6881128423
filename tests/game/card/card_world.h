// A fight for card tests: SpellWorld's fight (its run-wide buff lists, clear pass and hero) with
// stand-ins for what cards reach of the pieces still to come, each as small as the cards need:
// the hand (oHand: its lists; a selector that plays a card through the selector's steps and
// discards; adding without merging; a pet card put in a place, noted "Dealt(<name>);"; and the
// end step that takes played and discarded cards out and plays a waiting one while CanPlay), the
// run's pool (the global StaffControl: its lists; a draw takes the first entry of the list, a
// pet's card the first of its deck) and the card entries of the meta object (NeutralAttack and
// the six curses, all test cards).
//
// Small test cards (not catalogue cards), each built on the card base as a catalogue card is:
//   CardTestStrike  Count 2 blows of the hero on GetTarget (an enemy); its face the attack spell's
//   CardTestTwin    CardTestStrike and nothing else
//   CardTestWard    a timed buff ("TestWard": Armor 3 added to the hero's armour every update for
//                   Time 2 seconds); unique (SubUniq from Init); refuses while its ward holds
//   PetCardTestBite the pet's blow on the hero's target
//   PetCardTestTreat heals the hero by Heal 4
// A test pet (CardTestPet, bound as the pet type StructPet) with the two pet cards in its deck,
// and two test mobs on the summon template: MobTestGrunt (10 hp, 3 attack, 2 s) and MobTestRattler
// (4 hp, with a death-rattle that notes "Rattle(<name>);" when it fires).
//
// Sprites by name: sCardShirt 900 (24 frames), sCardShirtCurse 901 (24), sCardRarityFrame 902,
// sCardTypeBadge 903, sCardExhaust 904, sCardEthereal 905, sCardUniq 906; the gear's as
// FightWorld names them.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/spell/spell_world.h"

namespace game_test {

class CardWorld : public SpellWorld {
protected:
    void SetUp() override;

    // The hero of the fight and one enemy it aims at, both too slow to attack on their own.
    void Cast();
    // A catalogue entry of a test card: its constructor, text key, rarity and type.
    zvs::Value Entry(const zvs::ScriptName& card, const char* name, int32_t rarity = 1, const zvs::Value& type = 2);
    // A card made by the factory from an entry (its Init run).
    zvs::Value Card(const zvs::Value& entry);
    // The test pet (attack 3), in the fight's pets, its deck the bite and the treat.
    zvs::Value Pet();
    // A pet card of the pet as the factory makes it.
    zvs::Value PetCard(const zvs::Value& entry, const zvs::Value& pet);
    // A card put into the hand (the stand-in never merges).
    zvs::Value InHand(const zvs::Value& entry);
    // The selector plays the card, as a pointer or pad would.
    void Play(const zvs::Value& card);
    // One frame: the hand's end step takes cards out and plays a waiting one.
    void Step() { Frames(1); }

    // A listener buff on every list a card play, discard, draw, exhaust or summon tells, noting in
    // Log() "<Event>(<what>);" with the card's or entry's Name (or a mob's). Its label, when
    // given, goes first: "b:CardPlay(TestStrike);".
    zvs::Value Listener(const char* label = "");
    // What the listeners and the test cards noted since the last call.
    static std::string Log();
    // The card with its Stats() replaced by one that gives the pairs.
    zvs::Value ShowingStats(const zvs::Value& card, const zvs::Value& pairs);
    // A new array of the items.
    zvs::Value Array(std::initializer_list<zvs::Value> items);
    // The white shader's alpha set since the last call: "alpha <handle> <value>;".
    static std::string Uniforms();
    // The names of a List's cards or entries: "TestStrike,TestWard".
    static std::string Names(const zvs::Value& list);

    static zvs::Value Hand() { return zvs::Value(4); }
    static zvs::Value Pool() { return zvs::Value(zvs::Obj(GlobalStruct_Get())[zvs::v<"StaffControl">]); }
    static zvs::Value Meta() { return zvs::Value(32); }
    static zvs::Value HandCards() { return zvs::Value(Hand()[zvs::v<"Cards">]); }

    zvs::Rooted hero, enemy;
    // The entries: the neutral attack (a CardTestStrike), the twin, the ward, the two pet cards.
    zvs::Rooted strike, twin, ward, bite, treat;
};

}  // namespace game_test
