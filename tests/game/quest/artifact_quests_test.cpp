// The artifact unlock quests on the game's catalogue: when each shows, what its run hook counts
// (a best fight, a best run or a sum), the lock an open quest keeps on its artifact and the award.
#include <functional>
#include <string>

#include "tests/game/quest/quest_world.h"

namespace game_test {
namespace {

using namespace zvs;

using ArtifactQuestTest = QuestWorld;

// Each row gives a quest a starting count, plays a piece of a run and reads the count back. The
// figures are chosen so that a best and a sum would differ: MegachadArtifact goes from 5 to 6
// after six steroid cards, where a sum would give 11.
TEST_F(ArtifactQuestTest, RunHooksCountTowardsTheGoal) {
    struct Case {
        const char* label;
        const char* quest;
        double before;
        std::function<void()> play;
        double progress;
        bool completed;
    };
    // Gives back a closure instead of arming at once, because the table is built before the loop
    // renews the world: Arm has to run in the row's own world, after its NumCurrent is set. The
    // captures are by value, since the parameters are gone by the time the row is played.
    const auto armed = [this](const char* quest, std::function<void()> then) {
        return [this, quest, then] {
            Arm(quest);
            then();
        };
    };
    const auto armour = [this](double value) {
        Value(hero.Get()[v<"Stat">][v<"Armor">]).Call(v<"Set">, value);
        Updates(1);
    };
    // Walks the dead-in-battle buffs directly, without calling the fighter's Died, so the row
    // alone chooses victim and killer. killedBy is written before the walk, or the hooks would
    // still see the old killer.
    const auto dead = [this](const Value& fighter, const Value& killer) {
        fighter[v<"killedBy">] = killer;
        Walk("ListBuffDeadInBattle", v<"DeadInBattle">, fighter);
    };
    // One card for each number, the number being its count of copies. Filling the hand does not
    // move the count by itself; a draw or a fight's start has to follow.
    const auto hand = [this](std::initializer_list<double> copies, bool nothing) {
        for (double number : copies) {
            Value card = nothing ? New(script<"CardNothing">) : top->Struct({});
            card[v<"Number">] = number;
            Value(Hand()[v<"Cards">]).Call(v<"Add">, card);
        }
    };
    // The expected counts fit 125 less 4 a card: 25 cards give 25, 13 give 73, and 12 give 77,
    // which is held at 75 with the quest complete. 32 cards would give -3, so the 10 already there
    // stays.
    const auto pool = [this](int cards) {
        for (int i = 0; i < cards; ++i) Value(Obj(GlobalStruct_Get())[v<"StaffControl">][v<"Cards">]).Call(v<"Add">, i);
        Updates(1);
    };
    const auto summons = [this](int n) {
        for (int i = 0; i < n; ++i) Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellSummon">, 0);
    };
    const auto dynamites = [this, dead](int n) {
        for (int i = 0; i < n; ++i) dead(New(script<"MobDynamite">), noone);
    };
    const Case cases[] = {
        {"armour 30 then 10", "KnightArtifact", 0, armed("KnightArtifact", [armour] { armour(30); armour(10); }), 30, false},
        {"the hero kills itself", "HungryArtifact", 0, armed("HungryArtifact", [this, dead] { dead(hero.Get(), hero.Get()); }), 1, true},
        {"the hero killed by a rat", "HungryArtifact", 0,
         armed("HungryArtifact", [this, dead] { dead(hero.Get(), Join("Rat", 9, 1, 999, "Evil")); }), 0, false},
        {"a rat kills itself", "HungryArtifact", 0, armed("HungryArtifact", [this, dead] {
             // Kept in a variable so that victim and killer are the same fighter; two calls of
             // Join would make two rats. The row shows that a self-kill counts for the hero only.
             const Value rat = Join("Rat", 9, 1, 999, "Evil");
             dead(rat, rat);
         }), 0, false},
        {"a hand of 5 and 3 drawn", "BowArtifact", 0, armed("BowArtifact", [this, hand] {
             // Copies are summed, not cards: 5 + 1 + 1 + 1 = 8 from four entries.
             hand({5, 1, 1, 1}, false);
             Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerDrawCard">, 0);
         }), 8, false},
        {"a hand grown without a draw", "BowArtifact", 0, armed("BowArtifact", [hand] { hand({5}, false); }), 0, false},
        {"5 then 6 steroids in two runs", "MegachadArtifact", 5,
         armed("MegachadArtifact", [this] {
             // The plain struct played after the six steroids must not count, or the result would
             // be 7.
             for (int i = 0; i < 6; ++i) Walk("ListBuffCardPlay", v<"CardPlay">, New(script<"CardSteroidsTwo">));
             Walk("ListBuffCardPlay", v<"CardPlay">, top->Struct({}));
         }), 6, false},
        {"20 then 25 dynamites", "GunArtifact", 0, armed("GunArtifact", [this, dynamites] { dynamites(20); EndFight(); dynamites(25); }), 25,
         false},
        {"a rat dies", "GunArtifact", 0, armed("GunArtifact", [this, dead] { dead(Join("Rat", 9, 1, 999, "Evil"), noone); }), 0, false},
        {"a pool of 25", "ExhaustArtifact", 0, armed("ExhaustArtifact", [pool] { pool(25); }), 25, false},
        {"a pool of 13", "ExhaustArtifact", 0, armed("ExhaustArtifact", [pool] { pool(13); }), 73, false},
        {"a pool of 12", "ExhaustArtifact", 0, armed("ExhaustArtifact", [pool] { pool(12); }), 75, true},
        {"a pool of 32", "ExhaustArtifact", 10, armed("ExhaustArtifact", [pool] { pool(32); }), 10, false},
        {"the sweety kills", "PetArtifact", 49,
         armed("PetArtifact", [this, dead] { dead(Join("Rat", 9, 1, 999, "Evil"), New(script<"PetSweety">)); }), 50, true},
        {"the hero kills", "PetArtifact", 3,
         armed("PetArtifact", [this, dead] { dead(Join("Rat", 9, 1, 999, "Evil"), hero.Get()); }), 3, false},
        {"3 then 2 summons", "SummonerArtifact", 0, armed("SummonerArtifact", [this, summons] { summons(3); EndFight(); summons(2); }), 3,
         false},
        {"nothing copies at a start", "MageArtifact", 0, armed("MageArtifact", [this, hand] {
             // The CardNothing copies make 3 + 1 = 4; the 6 copies of the plain card are left out.
             hand({3, 1}, true);
             hand({6}, false);
             FightStart();
         }), 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quest) + ": " + c.label);
        // The framework calls SetUp and TearDown around the whole test, not around a row, so each
        // row renews the world by hand. The first TearDown closes the framework's SetUp, and the
        // last SetUp is closed by its TearDown.
        TearDown();
        SetUp();
        Quest(c.quest)[v<"NumCurrent">] = c.before;
        c.play();
        EXPECT_EQ(Progress(c.quest), c.progress);
        EXPECT_EQ(Completed(c.quest), c.completed);
    }
}

TEST_F(ArtifactQuestTest, AnOpenQuestLocksItsArtifactAndItsAwardOpensIt) {
    struct Case {
        const char* quest;
        const char* hero;  // null: always shown
        const char* artifact;
    };
    const Case cases[] = {
        {"KnightArtifact", "KnightGuy", "KnightSaveArmor"},
        {"HungryArtifact", "HungryGuy", "HealDealDamage"},
        {"BowArtifact", "BowGuy", "BowIncreaseDodge"},
        {"MegachadArtifact", "VidezariViv", "CardsUniversal"},
        {"GunArtifact", "GunGuy", "DynamiteForKill"},
        {"ExhaustArtifact", "ExhaustGuy", "UnexhaustGiveCardForSec"},
        {"PetArtifact", "PetGuy", "PetguyPetEthereal"},
        {"SummonerArtifact", "SummonerGuy", "TauntHero"},
        {"MageArtifact", "MageGuy", "IncreaseTargetCastPassiveAdd"},
        {"BombArtifact", nullptr, "AttackDealPercentDamage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        const Value quest = Quest(c.quest);
        // Looked up by a runtime string, which the compile-time v<> names cannot take. The value
        // refers to the catalogue's own entry, so later reads of Available see what Locked and
        // Award wrote.
        const Value artifact = top->Call(fn<"variable_struct_get">, MetaObject()[v<"Artifacts">], c.artifact);
        if (c.hero) {
            EXPECT_FALSE(quest.Call(v<"ShowFunc">).AsBool());
            Open("Heroes", c.hero);
        }
        EXPECT_TRUE(quest.Call(v<"ShowFunc">).AsBool());
        quest.Call(v<"Locked">);
        EXPECT_TRUE(Value(artifact[v<"Available">]) == 0);
        quest[v<"Completed">] = true;
        quest.Call(v<"Award">);
        EXPECT_TRUE(Value(artifact[v<"Available">]) == 3);
        EXPECT_TRUE(quest.Call(v<"IsAwarded">).AsBool());
        // Completed, it no longer locks; back in the pool only, the award is undone.
        quest.Call(v<"Locked">);
        EXPECT_TRUE(Value(artifact[v<"Available">]) == 3);
        artifact[v<"Available">] = top->Call(fn<"int64">, 2);
        // IsAwarded goes by the artifact's Available and not by Completed, which is still true
        // here: 3 counts as awarded, 2 does not.
        EXPECT_FALSE(quest.Call(v<"IsAwarded">).AsBool());
    }
}

}  // namespace
}  // namespace game_test
