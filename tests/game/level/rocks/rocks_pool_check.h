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

#include "runner/platform/random.h"
#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {

class RocksLevelWorld : public PoolLevel {
public:
    struct Group {
        std::vector<const char*> enemies;
        bool alone = false;
    };
    using Groups = std::vector<Group>;
    // One draw of a record: irandom_range (a, b), random_range (a, b) or irandom (a), and the value
    // the record holds from it.
    enum class DrawCall { kWholeRange, kRealRange, kWhole };
    struct Draw {
        DrawCall call;
        double a, b, value;
    };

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
    // How many of the generator's draws after the state come before the first place where these
    // calls, made one after the other, give these values; -1 when no place within the limit does.
    int32_t DrawnAt(const RandomState& from, const std::vector<Draw>& draws, int32_t limit = 100000);
    // The draws of the usual three keys of count enemies of the group from the first, hp, at_time
    // and attack in this order, each key drawn only when its range is not one value: hp a whole
    // number, at_time a real, attack a whole number (irandom of its top when it starts at 0).
    std::vector<Draw> StatDraws(const zvs::Value& group, int32_t first, int32_t count, double hpFrom, double hpTo, double atFrom,
                                double atTo, double attackFrom, double attackTo);
    // The level made by its constructor, the generator's state then, and the level filled by its
    // Create.
    zvs::Value CreatedFrom(uint32_t seed, RandomState* before);
    // The pool's group whose constructors read so (undefined, and a failure, when there is none).
    zvs::Value GroupIn(const zvs::Value& pool, const std::string& constructors);
};

}  // namespace game_test
