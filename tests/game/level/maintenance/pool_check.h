// A level of the catalogue made by the level builder from the seed, and its encounter pools set
// against tables: an encounter is a list of enemies written "Constructor member=value ...", the
// members as the parameter struct names them; a value is a constant ("10"), a real drawn in
// [a, b) ("1.5~2.5") or an integer drawn from a to b ("1..3"). One enemy alone is the enemy itself
// in the pool, a group an array.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/game/level/level_world.h"

namespace game_test {

// A value against a written one: a constant ("10"), a real drawn in [a, b) ("1.5~2.5") or an
// integer drawn from a to b ("1..3").
bool FitsRange(double value, const std::string& range);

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
    // The encounters of a floor's fight stages, in stage order (one enemy as itself, a group as an
    // array).
    std::vector<zvs::Value> Fought(int32_t floor);
    // One call of SetEnemies (floor, and stage unless negative) on the level as it stands: what it
    // gives must be the last entry of the named pool ("opening" or the floor's index), which alone
    // loses that entry.
    void ExpectDealtFrom(int32_t floor, int32_t stage, const std::string& pool);
    // SetNeutral called n times on the floor (with a stage on every other call): the ids drawn,
    // ascending, " " between; each id drawn at least n / (4 * ids) times.
    std::string EventsDrawn(int32_t floor, int32_t calls);
    // The builder walks every stage of every floor: each stage becomes current in turn, and a
    // fight's or boss's enemies are in the fight as made with the level; the walk ends the level.
    void ExpectWalk();
    // With DrawFloor set, the room art SetDrawStat picks: wall, floor, bottom, back door, door, light.
    void ExpectRoomArt(int32_t drawFloor, const std::vector<const char*>& sprites);
    // Create called again from the seed: no encounter of the watched floor's former pool is left in
    // it; the constructors of its new order, "; " between.
    std::string CreatedAgain(uint32_t seed, int32_t watchedFloor);
    // "" when every encounter matches one row of the table and every row one encounter; else what
    // is left over on either side. allGroups: the pool keeps one enemy alone as a group of one.
    std::string Mismatch(const std::vector<zvs::Value>& encounters, const Table& table, bool allGroups = false);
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
