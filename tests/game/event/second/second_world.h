// The second group's world: EventWorld with what these events reach beyond it:
// - the artifact catalogue's entries they name (and the gunman's class artifact), each a test item
//   holding only its name (EventBlockCardGetting's notes "Proc;" when it deals its cards), the catalogue's list All
//   (EventBandits, EventCardBack, PetRing) and the pool's artifacts (PoolRing alone);
// - the meta quests Casino and DamagePotionUpgrade, each noting "quest <name> <value>;" when set;
// - the fighters they put in fights or summon (EnemySheep, EnemyBandit, EnemyBum, EnemyGobbo,
//   EnemyGobbo2, EnemyGobboHealer, EnemyCone, EnemyConeBuff, EnemyConeGansta): summon-template
//   fighters of that name (less the "Enemy") that keep their stat record as Params and take its
//   hp, at_time and attack;
// - the level DarkTown leads to (the game's LevelDarkTown, under its global name) and the run's
//   state machine noting "change <state's name>;";
// - the pool's common list ("Common", GetCommonCard), a pool whose RemoveCard also takes the entry
//   out of its rarity lists, and the level's card chances ([1,2,3,4,5,6]).
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/event/first/event_world.h"

namespace game_test {

class SecondEventWorld : public EventWorld {
protected:
    void SetUp() override;

    // The current floor laid out as EventWorld's, with a next floor of the types given (its
    // records "Next<i>") and the level's card chances.
    void Floors(std::initializer_list<int32_t> types, int32_t stage, std::initializer_list<int32_t> next = {});
    // The next floor as it stands, in Floor()'s form.
    std::string NextFloor();
    // The fighters of the hero's side but the hero, and of the enemies' side: "Sheep,Sheep".
    std::string Allies();
    std::string Foes();
    static std::string NamesBut(const zvs::Value& list, const zvs::Value& hero);
    // Every fight-start buff of the hero told, as a fight starts.
    void StartFight();
    // The hero's stat now (after a frame's update).
    double Updated(const zvs::VarName& stat);
};

}  // namespace game_test
