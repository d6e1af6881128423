// The swamp level in the level builder's world, with what its last boss reads while the level is
// made: the game's own hero, level, artifact, card and quest catalogues on the meta object, a
// knight as the fight's hero, a hand that takes the cards the hero draws (oHand: Cards, and
// AddToHand adding to it), and the fight controller's run-wide buff lists.
//
// Encounters are checked against rows written "Constructor key=value ...", one string an enemy:
// a key is a member of the enemy's parameter struct (hp, at_time, attack, attack_up, poison,
// armor, spd_up, time, stun, hex, heal, lvl, attack_max_range) read back from where its
// constructor put it, or side; a value is a constant ("10"), a real drawn in [a, b) ("1~2"),
// an integer drawn from a to b ("15..25") or a word ("Good"). summon=(...) is the fighter a gift
// or a summoner box holds, itself such a row, or alternatives "(A ...|B ...)", one of which it is.
#pragma once

#include <string>
#include <vector>

#include "tests/game/level/maintenance/pool_check.h"

// The pool statements of the level's Create, each run on its own by the tests.
namespace level {
ZVS_DECLARE_METHOD(LevelSwamp, FirstFloorPool);
ZVS_DECLARE_METHOD(LevelSwamp, SecondFloorPool);
ZVS_DECLARE_METHOD(LevelSwamp, ThirdFloorPool);
ZVS_DECLARE_METHOD(LevelSwamp, FourthFloorPool);
}  // namespace level

namespace game_test {

class SwampWorld : public PoolLevel {
public:
    using Row = std::vector<const char*>;
    // One alternative of a written row: its constructor, its keys, and what it holds.
    struct Written;

protected:
    void MakeObjects() override;
    void SetUp() override;

    // A new swamp level, made by its constructor.
    zvs::Value Made(uint32_t seed);
    // A pool statement of Create run on the level ("FirstFloorPool" ...): the pool as built,
    // before any shuffle.
    zvs::Value Built(const zvs::Value& level, const zvs::ScriptName& statement);
    // "" when the encounter (one enemy, or an array) is the row; else why not.
    std::string Differs(const zvs::Value& encounter, const Row& row);
    // "" when the pool holds exactly the rows, in order.
    std::string DiffersInOrder(const zvs::Value& pool, const std::vector<Row>& rows);
    // The constructor of a fighter, and of the fighter it holds (a gift's or box's Summon),
    // "EnemySummonerBox>EnemyGift>EnemyBox".
    std::string Chain(const zvs::Value& enemy);
    // An encounter in words that two equal builds share: each enemy's chain and its hit points,
    // attack time and attack, " + " between.
    std::string Signature(const zvs::Value& encounter);
    // The signatures of a pool's encounters, sorted (a shuffle only reorders them).
    std::vector<std::string> Signatures(const zvs::Value& pool);

    zvs::Value Heroes() { return MetaObject()[zvs::v<"Heroes">]; }
    zvs::Value HeroEntry(const char* name) { return top->Call(zvs::fn<"variable_struct_get">, Heroes(), name); }
    // Every hero locked but the named ones.
    void OnlyUnlocked(std::initializer_list<const char*> names);
    // The fight's hero's hand.
    static zvs::Value Hand() { return zvs::Value(zvs::Value(4)[zvs::v<"Cards">]); }

private:
    std::string Misfit(const zvs::Value& enemy, const std::vector<Written>& alternatives);
    std::string MisfitOne(const zvs::Value& enemy, const Written& w);
};

}  // namespace game_test
