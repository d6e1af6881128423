// A world for the run's item pool: stand-ins for the meta object (its card, gear and artifact
// catalogues as plain lists, the chosen hero and level, New Game Plus), the level builder (the
// current level's rarity weights) and the fight controller (a hero whose gear slots are a list);
// entries are plain structs whose items are the test card and gear below. The pool itself is the
// game's.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {

class PoolWorld : public TestWorld {
protected:
    void SetUp() override;

    // The pool's list of that name, as the names of the entries it holds ("a b a").
    std::string Names(const zvs::VarName& list);
    std::string Names(const zvs::Value& list);
    // A card entry of a class (a hero entry, or noone), a rarity and a type (a code or codes).
    zvs::Value Card(const char* name, const zvs::Value& heroClass, int32_t rarity, const zvs::Value& type);
    // A gear entry of a class (a hero index or indices), rarities, slot and unlock state.
    zvs::Value Gear(const char* name, const zvs::Value& heroClass, std::initializer_list<int32_t> rarities, int32_t slot = 0,
                    int32_t available = 2);
    // An artifact entry: a hero entry or noone, a level entry or noone.
    zvs::Value Artifact(const char* name, const zvs::Value& heroClass, const zvs::Value& level, int32_t available = 2,
                        bool canDrop = true);
    // A hero entry of an index.
    zvs::Value Hero(int32_t index);
    zvs::Value Codes(std::initializer_list<int32_t> codes);
    zvs::Value NewPool();
    // The level's weights, rarity 0 to 5.
    void CardChances(std::initializer_list<double> weights);
    void GearChances(std::initializer_list<double> weights);

    static zvs::Value Meta() { return zvs::Value(32); }
    zvs::Value Catalogue(const zvs::VarName& catalogue, const zvs::VarName& list);
};

}  // namespace game_test
