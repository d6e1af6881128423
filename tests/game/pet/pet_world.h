// A fight for the pets and their cards: StockWorld's fight (a hero of attack 5 aiming at a rat of
// 60, neither attacking on its own), with the real pet card catalogue on the meta object and the
// real pet type bound by name, as the pets' asset binds it. The pool's stand-in deals the first
// card of a pet's deck (its level-up card) in place of a played pet card.
#pragma once

#include <string>

#include "tests/game/card/stock_world.h"

namespace game_test {

class PetWorld : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        petCards = New(zvs::script<"MetaPetCardStock">);
        Meta()[zvs::v<"PetCards">] = petCards.Get();
        zvs::Obj global(GlobalStruct_Get());
        global[zvs::v<"StructPet">] = top->Method(zvs::script<"StructPet">, zvs::Obj());
        FreshPets();
    }
    // A fresh fight with no pets.
    void FreshPets() {
        Fresh();
        zvs::Value(Fight()[zvs::v<"Pets">]).Call(zvs::v<"Clear">);
    }
    // The catalogue's entry of a member ("Bite").
    zvs::Value PetEntry(const char* member) { return top->Call(zvs::fn<"variable_struct_get">, petCards.Get(), member); }
    // A pet of the catalogue added to the fight at a level.
    zvs::Value AddedPet(const char* constructor, double level = 0) {
        const zvs::Value pet = top->NewFrom(zvs::ScriptByName(constructor));
        top->Call(zvs::script<"AddPet">, pet);
        StatOf(pet, zvs::v<"Lvl">).Call(zvs::v<"Set">, level);
        return pet;
    }
    zvs::Value HeroNow() { return Fight()[zvs::v<"Hero">]; }
    zvs::Value Rat() { return enemy.Get(); }
    static double Level(const zvs::Value& pet) { return Number(StatOf(pet, zvs::v<"Lvl">).Call(zvs::v<"Get">)); }
    // The names of a pet's deck: "PetLvlUp,PetLvlDown,PetBite".
    static std::string Deck(const zvs::Value& pet) { return Names(pet[zvs::v<"Cards">]); }

    zvs::Rooted petCards;
};

}  // namespace game_test
