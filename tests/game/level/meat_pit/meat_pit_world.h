// The level builder's world making the meat pit from its catalogue entry, the meta object's
// level catalogue holding that entry (its Completed flag decides the opening fight), a stand-in
// card catalogue with the two cards its card givers hand out, a stand-in artifact catalogue with
// the hero entries, the run pool's artifact list taking artifacts as the pool does, and the
// chosen hero.
#pragma once

#include <string>

#include "tests/game/level/maintenance/pool_check.h"

namespace game_test {

class MeatPitWorld : public PoolLevel {
protected:
    void SetUp() override;

    void Completed(bool completed) { entry.Get()[zvs::v<"Completed">] = completed; }
    void Hero(int32_t index) { MetaObject()[zvs::v<"HeroChosen">] = index; }
    // The run pool's artifact list (a List of catalogue entries).
    static zvs::Value PoolArtifacts();
    // The artifacts in the run's pool, ";" after each; the pool is emptied.
    std::string Added();
    // The stand-in card catalogue's entry ("NeutralPure", "SummonDynamite").
    zvs::Value Card(const char* member);
    // The id under which the event table holds the page (-1: none).
    static int32_t EventId(const zvs::Value& page);
    // A stat's current value.
    static double StatNow(const zvs::Value& fighter, const zvs::VarName& name) {
        return zvs::Value(zvs::Value(fighter[zvs::v<"Stat">])[name]).Call(zvs::v<"Get">).AsReal();
    }
};

}  // namespace game_test
