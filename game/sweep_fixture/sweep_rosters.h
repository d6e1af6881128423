// The rosters of the catalogue sweep (sweep_rosters.cpp): what no catalogue of the game lists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sweep_fixture::rosters {

// An enemy, its area, and the argument it is made with: "" the common parameter struct (hp 30,
// at_time 2, attack 1), "key value, ..." that struct with those keys added or changed (a number,
// true, false, undefined, "struct": a common struct of its own, for an enemy that makes
// another, or "new E": a fighter E made with the common struct, for an enemy that holds one),
// "number n" a bare number, "numbers n m" two, "new E" such a fighter alone, "pet P" a new pet
// of type P, "none" no argument.
struct EnemyRow {
    const char* name;
    const char* area;
    const char* made;
};
// A summoned mob and the argument it is made with, written as an enemy's.
struct SummonRow {
    const char* name;
    const char* made;
};
// An event of the table and the id a level draws it by (-1: a follow-up, reached by its name).
struct EventRow {
    const char* name;
    int32_t id;
};
extern const EnemyRow kEnemies[];
extern const size_t kEnemyCount;
extern const SummonRow kSummons[];
extern const size_t kSummonCount;
extern const char* const kPets[];
extern const size_t kPetCount;
extern const EventRow kEvents[];
extern const size_t kEventCount;
extern const char* const kLevelsByName[];
extern const size_t kLevelsByNameCount;

}  // namespace sweep_fixture::rosters
