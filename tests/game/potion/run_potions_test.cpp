// The potions on the run's pool and level, each made from its entry and held by the hero: the
// artifact pool across the classes, gear of every class, even rarity weights and the change of
// hero offered; each redoes its change at a level's start (the Started state ending on floor 0).
#include <string>

#include "tests/game/potion/potion_world.h"

namespace game_test {
namespace run_potions_test {

using namespace zvs;

class RunPotions : public PotionWorld {
protected:
    // The game's own pool for the knight, over a gear catalogue of the test's entries.
    void RealPool() {
        Meta()[v<"Cards">][v<"All">] = New(script<"List">);
        gears = New(script<"List">);
        Meta()[v<"Gears">] = top->Struct({{v<"All">, gears.Get()}});
        Meta()[v<"LevelStructChosen">] = noone;
        Meta()[v<"PlusMode">] = false;
        Obj{GlobalStruct_Get()}[v<"StaffControl">] = New(script<"StructStaffControl">);
    }
    void AddGearEntry(const char* name, int32_t heroClass, int32_t available) {
        Value rarities = top->Call(fn<"array_create">, 0);
        rarities.Push(1);
        gears.Get().Call(v<"Add">, top->Struct({{v<"Gear">, top->Method(script<"StructGear">, Obj())},
                                               {v<"Name">, name},
                                               {v<"Class">, heroClass},
                                               {v<"Available">, available},
                                               {v<"Rarity">, rarities},
                                               {v<"Type">, 0}}));
    }
    Value Artifact(const char* member) { return top->Call(fn<"variable_struct_get">, artifacts.Get(), member); }
    void LevelStarts(int32_t floor) {
        level.Get()[v<"Floor">] = floor;
        StateEnded(v<"Started">);
    }
    std::string Weights(const VarName& table) { return Shown(level.Get()[table]); }

    Rooted gears;
};

// Every artifact bound to a class leaves the pool, the class-less stay, and the seven go in (the
// knight's own regeneration among them, once).
TEST_F(RunPotions, TheArtifactPoolPotionTradesTheClassArtifactsForTheSeven) {
    RealPool();
    const Value pool = Pool()[v<"Artifacts">];
    pool.Call(v<"Clear">);
    for (const char* member : {"KnightCritChance", "KnightHpRegen", "NeutralDrawMore", "BowCritByCard", "NeutralAllMarks"})
        pool.Call(v<"Add">, Artifact(member));
    Drink("ChangeArtifactsPullPotion", 1);
    EXPECT_EQ(pool.Call(v<"FindIndex">, Artifact("KnightCritChance")).AsInt32(), -1);
    EXPECT_EQ(pool.Call(v<"FindIndex">, Artifact("BowCritByCard")).AsInt32(), -1);
    EXPECT_GE(pool.Call(v<"FindIndex">, Artifact("NeutralDrawMore")).AsInt32(), 0);
    EXPECT_GE(pool.Call(v<"FindIndex">, Artifact("NeutralAllMarks")).AsInt32(), 0);
    int32_t regen = 0;
    for (Value entry : pool.Call(v<"GetArray">).Elements())
        if (entry == Artifact("KnightHpRegen")) ++regen;
    EXPECT_EQ(regen, 1);
    for (const char* member : {"BowDodgeByCard", "AttackSpeedForHp", "GunKillShotHealByDamage", "PetguyPetSweety", "CastForCard",
                               "FightStartCompanion"})
        EXPECT_GE(pool.Call(v<"FindIndex">, Artifact(member)).AsInt32(), 0) << member;
}

// The gear pool holds every unlocked gear of every class, each once in its rarity's list; the
// locked stay out; cleared, the buff brings back the knight's own pool.
TEST_F(RunPotions, TheEquipPotionOffersTheGearOfEveryClass) {
    RealPool();
    AddGearEntry("KnightBlade", 0, 3);
    AddGearEntry("BowHood", 2, 2);
    AddGearEntry("GunBoots", 4, 3);
    AddGearEntry("LockedHelm", 4, 1);
    AddGearEntry("HiddenHelm", 0, 0);
    Pool().Call(v<"InitGear">);
    EXPECT_EQ(Names(Pool()[v<"Gears">]), "KnightBlade");
    const Value potion = Drink("EquipPotion", 1);
    EXPECT_EQ(Names(Pool()[v<"Gears">]), "KnightBlade,BowHood,GunBoots");
    EXPECT_EQ(Names(Pool()[v<"GearsCommon">]), "KnightBlade,BowHood,GunBoots");
    potion.Call(v<"TakeOff">);
    ClearPass();
    EXPECT_EQ(Names(Pool()[v<"Gears">]), "KnightBlade");
    EXPECT_EQ(Names(Pool()[v<"GearsCommon">]), "KnightBlade");
}

// Rarities 0 to 4 weigh 1000 in cards and gear, the legendary keeps the level's; again when a
// level starts, not at a later floor's start.
TEST_F(RunPotions, TheEvenRarityPotionEvensTheWeightsAtEveryLevelStart) {
    Drink("ZevivuPotion", 1);
    EXPECT_EQ(Weights(v<"CardChances">), "[1000,1000,1000,1000,1000,6]");
    EXPECT_EQ(Weights(v<"GearChances">), "[1000,1000,1000,1000,1000,6]");
    struct Case {
        int32_t floor;
        const char* weights;
    };
    for (const Case& c : {Case{1, "[1,2,3,4,5,6]"}, Case{0, "[1000,1000,1000,1000,1000,6]"}}) {
        SCOPED_TRACE(c.floor);
        Value fresh = top->Call(fn<"array_create">, 0);
        for (int32_t w = 1; w <= 6; ++w) fresh.Push(w);
        level.Get()[v<"CardChances">] = fresh;
        LevelStarts(c.floor);
        EXPECT_EQ(Weights(v<"CardChances">), c.weights);
    }
    Value fresh = top->Call(fn<"array_create">, 0);
    for (int32_t w = 1; w <= 6; ++w) fresh.Push(w);
    level.Get()[v<"CardChances">] = fresh;
    StateEnded(v<"NextFloor">);
    EXPECT_EQ(Weights(v<"CardChances">), "[1,2,3,4,5,6]") << "another state's end";
}

// The level offers a change of hero at once, and every level that starts later does too.
TEST_F(RunPotions, TheChangeHeroPotionOffersAChangeOfHero) {
    Drink("ChangeHeroPotion", 1);
    EXPECT_TRUE(Value(level.Get()[v<"ChangeHero">]).AsBool());
    struct Case {
        int32_t floor;
        bool offered;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.floor);
        level.Get()[v<"ChangeHero">] = false;
        LevelStarts(c.floor);
        EXPECT_EQ(Value(level.Get()[v<"ChangeHero">]).AsBool(), c.offered);
    }
}

}  // namespace run_potions_test
}  // namespace game_test
