// The quest tests' world: the spell world's fight (its run-wide buff lists, the clear pass, a
// hero), the game's quest catalogue built on a meta object holding the hero and level entries
// the quests read (every one locked or closed, listed in All, no tickets, nothing chosen, no
// level won by any hero), a level builder with its current stage, the artifact entries the
// artifact quests lock and open (each in the pool), every potion entry (locked, at level 1) with
// the potions and bullet time off, the hand, the card reward's offer and the key card's entry,
// the run's card pool and exhausted pile, the unlock banner's queue, a purse of 100 gold and the
// run's level named as a test sets it.
#pragma once

#include <initializer_list>
#include <string>

#include "tests/game/spell/spell_world.h"

namespace game_test {

class QuestWorld : public SpellWorld {
protected:
    void SetUp() override;

    zvs::Value Quest(const char* member);
    // The run start's call: the quest's run hook made.
    zvs::Value Arm(const char* member);
    double Progress(const char* member);
    bool Completed(const char* member);
    // The hub's pass over one quest: its update and its check when it shows.
    void Hub(const char* member);

    // A meta catalogue entry's Available (as the 64-bit integer the catalogues hold) or Completed.
    void Open(const char* catalogue, const char* entry, int64_t available = 3);
    void Complete(const char* level);
    void Choose(const char* level);
    static zvs::Value MetaObject() { return zvs::Value(32); }
    static zvs::Value Hand() { return zvs::Value(4); }

    // The run-wide events as the game fires them: every buff on the list, in order.
    void LevelWin();
    void FightStart();
    void EventChoice(const char* page);
    void StateEnd(const zvs::Value& state);
    void Updates(int32_t n);
    // A fighter of the other side (or the hero's) that dies in the next fight update.
    void Dies(const char* name, const char* type = "Fighter", const char* archetype = "");
    // The run's level, as its toString() answers.
    void Level(const char* name);
    void Stage(int32_t type);

    // Any run-wide list walked with its handler.
    void Walk(const char* list, const zvs::VarName& handler, const zvs::Value& argument);
    // The hero holding n artifacts, then one of its updates.
    void Artifacts(int32_t n);
    // A card the hero gains, with the run in a neutral event or not.
    void Draw(bool inEvent);
    // The hero's radiation, its buff made on the first call.
    void Radiate(int32_t stacks);
    // The run's card pool, one entry per hero class.
    void Pool(std::initializer_list<int> classes);
    zvs::Value RunState(const char* state);
    static double Gold();
    Rooted quests;
    Rooted hero;
};

}  // namespace game_test
