// The rock level made by the level builder from the catalogue's entry and a seed, and its pools
// set against tables. An enemy is written "Constructor key=value ...", the keys those of its
// parameter record, read back from what its constructor stored; a value is a constant ("10",
// "false"), a real drawn in [a, b) ("1.5~2.5"), a whole number drawn from a to b ("1..3"), an
// enemy held by the enemy ("summon=EnemyTombstone(hp=300,attack=15)", commas between its pairs),
// or "summon=boss": one of the seven bosses a gift may hold. A group is a row of enemies, an
// array in the pool unless the row is marked alone.
#pragma once

#include <string>
#include <vector>

#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {

class RocksLevelWorld : public PoolLevel {
public:
    struct Group {
        std::vector<const char*> enemies;
        bool alone = false;
    };
    using Groups = std::vector<Group>;

protected:
    void SetUp() override {
        PoolLevel::SetUp();
        if (HasFatalFailure()) return;
        // The plague doctors read the card catalogue as they are made: an empty one serves.
        MetaObject()[zvs::v<"Cards">] = top->Struct({{zvs::v<"All">, New(zvs::script<"List">)}});
        Choose("Rocks");
    }

    // "" when every encounter matches one group of the table and every group one encounter; else
    // what is left over on either side. dealt: the encounters are a fight's enemies (an array
    // from the List SetEnemies made), so a lone enemy and a group of one are alike.
    std::string RocksMismatch(const std::vector<zvs::Value>& encounters, const Groups& table, bool dealt = false);
    // What each fight stage of the floor was given, as arrays, in stage order.
    std::vector<zvs::Value> Dealt(int32_t floor);
    // The floor's pool as Init left it joined with what its fights were dealt: the table whole.
    void ExpectFloorDealt(int32_t floor, const Groups& table, size_t fights, int32_t left);
    // Whether the enemy matches the written enemy ("Constructor key=value ...").
    bool RocksFits(const zvs::Value& enemy, const std::string& written);
    // A number a member holds (a boolean as 0 or 1).
    static double Number(const zvs::Value& value);
};

}  // namespace game_test
