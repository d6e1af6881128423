// A level of the catalogue made by the level builder from the seed, and its encounter pools set
// against tables: an encounter is a list of enemies written "Constructor member=value ...", the
// members as the parameter struct names them; a value is a constant ("10"), a real drawn in
// [a, b) ("1.5~2.5") or an integer drawn from a to b ("1..3"). One enemy alone is the enemy itself
// in the pool, a group an array.
#pragma once

#include <string>
#include <vector>

#include "tests/game/level/level_world.h"

namespace game_test {

class PoolLevel : public LevelWorld {
public:
    using Encounter = std::vector<const char*>;
    using Table = std::vector<Encounter>;

protected:

    // The catalogue's entry of that name becomes the chosen level.
    void Choose(const char* entryName);
    // The builder makes the chosen level again, from the seed.
    void Build(uint32_t seed);
    zvs::Value Stage(int32_t floor, int32_t stage);
    zvs::Value Pool(int32_t floor) { return zvs::Value(Level()[zvs::v<"enemies_array">])[floor]; }
    zvs::Value Opening() { return Level()[zvs::v<"newbie_array">]; }
    // "" when every encounter matches one row of the table and every row one encounter; else what
    // is left over on either side.
    std::string Mismatch(const std::vector<zvs::Value>& encounters, const Table& table);
    static std::vector<zvs::Value> Entries(const zvs::Value& array);
    // The constructors of an encounter (a pool entry, or a List of fighters), " " between.
    std::string Constructors(const zvs::Value& encounter);
    // The name of the constructor that made the struct.
    std::string ConstructorOf(const zvs::Value& made) { return Text(top->Call(zvs::fn<"instanceof">, made)); }
    // An array as text, nested arrays bracketed: "[[0,1],[2]]".
    static std::string Shown(const zvs::Value& array);

    zvs::Rooted entry;
};

}  // namespace game_test
