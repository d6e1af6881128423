// The late events' world: the second group's world with the catalogue entries these events name:
// the gear WeaponExcalibur (a test gear keeping the rarity it is made at, in the weapon slot) and
// the artifacts EventAttackUpSpdDown, EventMarkGetCrit, EventBadPotion, GivePetBullet,
// EventBlockCardGettingAttackPlayLeftCard, the trials' prizes and EventCurseCactus (test items
// holding their names); the enemies EnemyMushroomGun and EnemyClawMachine (test types keeping their names,
// "MushroomGun" and "ClawMachine", and their parameter structs);
// the potion catalogue: Red (level 2), Blue (level 1) and the lag potion Lag, each made available
// or not by Potions(), a potion made from one named by its entry's name and level ("Red2"); the
// pet and summon stocks' globals (the real pets, with the real pet card catalogue, and the
// dynamite cart).
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/event/second/second_world.h"

namespace game_test {

class LateEventWorld : public SecondEventWorld {
protected:
    void SetUp() override;

    // The weapon slot's gear: "<name> <rarity>", or "" while the slot holds its placeholder.
    std::string Weapon();
    // The potions made available: each of Red, Blue and Lag whose name is in the list.
    void Potions(std::initializer_list<const char*> available);
    // The run's level is on the floor (counted from 0).
    static void OnFloor(int32_t floor);
    int32_t Pets() { return zvs::Value(Fight()[zvs::v<"Pets">]).Call(zvs::v<"Length">).AsInt32(); }
    // The artifact of the catalogue's entry made and put on the hero.
    void Carry(const char* entry);
    // The level builder's own stage insertions (AddBattleToFloor, AddEventToFloor and
    // AddEncounterToLevel) on the world's level, in place of none.
    void RealStageInsertions();

    zvs::Rooted petCards;
};

}  // namespace game_test
