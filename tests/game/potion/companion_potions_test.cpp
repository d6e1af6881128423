// The potions that bring fighters to the hero's side: the tank robot, summoned for good when a
// level starts (level 1) or at every floor's start (level 2); a sheep on each side of every fight;
// one of six pet artifacts, equipped at once.
#include <string>
#include <vector>

#include "tests/game/potion/potion_world.h"

namespace pet {
RValue& zvs_GlobalScript_StructPet(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace pet

namespace companion_potions_test {

using namespace zvs;

// choose, scripted: the argument at the global test_pick; the names of the entries it was offered
// go to test_offered.
void FakeChoose(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    Obj global(GlobalStruct_Get());
    std::string offered;
    for (int32_t i = 0; i < argc; ++i) offered += (i ? "," : "") + std::string(Value(Value(args[i])[v<"Name">]).String().Chars());
    global[v<"test_offered">] = offered.c_str();
    const int32_t pick = Value(global[v<"test_pick">]).AsInt32();
    result.CopyInto(args[pick < argc ? pick : 0]);
}

}  // namespace companion_potions_test

namespace game_test {
namespace companion_potions_test {

using namespace zvs;
namespace t = ::companion_potions_test;

class CompanionPotions : public PotionWorld {
protected:
    // The robot is an enemy-template fighter: it reads the chosen level's gold for a kill.
    void SetUp() override {
        PotionWorld::SetUp();
        if (HasFatalFailure()) return;
        Meta()[v<"LevelStructChosen">] = top->Struct({{v<"GoldForEnemy">, 0}});
    }
    std::vector<Value> Named(const char* name, const VarName& side = v<"Buddies">) {
        std::vector<Value> found;
        for (Value fighter : Value(Fight()[side]).Call(v<"GetArray">).Elements())
            if (Value(fighter[v<"Name">]) == Value(name)) found.push_back(fighter);
        return found;
    }
    std::vector<Value> Robots() { return Named("TankRobot"); }
    void FloorStarts(int32_t floor) {
        level.Get()[v<"Floor">] = floor;
        StateEnded(v<"Started">);
    }
};

// One robot of 25 health and attack 4 on the hero's side, made by the hero, at each start the
// level asks for; a fight's end leaves the robots standing; other states bring none.
TEST_F(CompanionPotions, TheRobotPotionSummonsATankRobotThatStays) {
    struct Case {
        int32_t lvl;
        int32_t floors[3];
        size_t robots;
    };
    for (const Case& c : {Case{1, {0, 1, 2}, 1}, Case{2, {0, 1, 2}, 3}}) {
        SCOPED_TRACE(c.lvl);
        Cast();
        const Value potion = Drink("RoboPotion", c.lvl);
        EXPECT_EQ(Robots().size(), 0u) << "none when drunk";
        for (int32_t floor : c.floors) FloorStarts(floor);
        StateEnded(v<"NextFloor">);
        StateEnded(v<"Fighting">);
        ASSERT_EQ(Robots().size(), c.robots);
        for (const Value& robot : Robots()) {
            EXPECT_EQ(Hp(robot), 25);
            EXPECT_EQ(Number(StatOf(robot, v<"Attack">)[v<"Value">]), 4);
            EXPECT_TRUE(Value(robot[v<"Creator">]) == hero.Get());
        }
        EndFight();
        Frames(1);
        EXPECT_EQ(Robots().size(), c.robots) << "not killed by the fight's end";
        for (const Value& robot : Robots()) EXPECT_FALSE(Value(robot[v<"IsDead">]).AsBool());
        potion.Call(v<"TakeOff">);
        ClearPass();
        for (const Value& robot : Robots()) Call(script<"RemoveFighter">, robot);
    }
}

// A level-1 potion taken on a later floor gives no robot on that level.
TEST_F(CompanionPotions, ALevelOneRobotPotionTakenLateWaitsForTheNextLevel) {
    level.Get()[v<"Floor">] = 1;
    Drink("RoboPotion", 1);
    FloorStarts(1);
    FloorStarts(2);
    EXPECT_EQ(Robots().size(), 0u);
    FloorStarts(0);
    EXPECT_EQ(Robots().size(), 1u);
}

// At each fight's start one sheep of 5 health, attack 1, attacking every 2 seconds joins the hero's
// side and one the side of the hero's target, both made by the hero; a fight's end kills both.
TEST_F(CompanionPotions, TheSheepPotionPutsASheepOnEachSideOfEveryFight) {
    Cast();
    Drink("SheepPotion", 1);
    for (int fight = 1; fight <= 2; ++fight) {
        SCOPED_TRACE(fight);
        FightStart();
        const std::vector<Value> ours = Named("Sheep"), theirs = Named("Sheep", v<"Enemies">);
        ASSERT_EQ(ours.size(), 1u);
        ASSERT_EQ(theirs.size(), 1u);
        for (const Value& sheep : {ours[0], theirs[0]}) {
            EXPECT_EQ(Hp(sheep), 5);
            EXPECT_EQ(Number(StatOf(sheep, v<"Attack">)[v<"Value">]), 1);
            EXPECT_TRUE(Value(sheep[v<"Creator">]) == hero.Get());
        }
        EndFight();
        Frames(1);
        for (const Value& sheep : {ours[0], theirs[0]}) EXPECT_TRUE(Value(sheep[v<"IsDead">]).AsBool()) << "a fight's sheep";
        ClearPass();
        for (const Value& sheep : {ours[0], theirs[0]}) Call(script<"RemoveFighter">, sheep);
    }
}

// Each of the six pet artifacts as likely (one choose among them), the chosen one made from its
// entry and put on at once, so that it stands in the hero's artifacts ahead of the potion and its
// pet is at the hero's side; a second potion brings a second artifact.
TEST_F(CompanionPotions, ThePetPotionPutsOnOneOfTheSixPetArtifacts) {
    Function_Replace("choose", t::FakeChoose);
    // The pet stock's globals, the pets the artifacts make, and the pet cards they deal.
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    pet::zvs_GlobalScript_StructPet(global.ptr, global.ptr, result, 0, nullptr);
    Meta()[v<"PetCards">] = New(script<"MetaPetCardStock">);
    const char* const entries[] = {"EventPetMark", "EventPetArmor", "EventPetDamageUp", "PetguyPetAttackSpeedUp",
                                   "PetguyPetEthereal", "NeutralPetDamageDown"};
    for (int32_t pick = 0; pick < 6; ++pick) {
        SCOPED_TRACE(entries[pick]);
        Cast();
        global[v<"test_pick">] = pick;
        const Value pets = Fight()[v<"Pets">];
        const int32_t before = pets.Call(v<"Length">).AsInt32();
        const Value potion = Drink("PetPotion", 1);
        EXPECT_EQ(Text(global[v<"test_offered">]), "PetMark,PetArmor,PetDamageUp,PetAttackSpeedUp,PetEthereal,PetDamageDown");
        const Value held = Value(hero.Get()[v<"ListArtifacts">]).Call(v<"GetArray">);
        ASSERT_EQ(held.Length(), 2);
        EXPECT_TRUE(Value(Value(held[0])[v<"MetaArtifact">]) == top->Call(fn<"variable_struct_get">, artifacts.Get(), entries[pick]));
        EXPECT_TRUE(Value(held[1]) == potion);
        EXPECT_EQ(pets.Call(v<"Length">).AsInt32(), before + 1) << "its pet";
        Drink("PetPotion", 1);
        EXPECT_EQ(Value(Value(hero.Get()[v<"ListArtifacts">]).Call(v<"GetArray">)).Length(), 4) << "one artifact a potion";
    }
}

}  // namespace companion_potions_test
}  // namespace game_test
