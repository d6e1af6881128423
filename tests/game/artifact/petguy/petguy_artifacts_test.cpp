// The pet hero's artifacts, each made from its catalogue entry (the two with none by their
// constructors) and held by a hero in a fight: pets made once, stripped pets, levels for poison.
#include <string>

#include "tests/game/artifact/artifact_world.h"

namespace petguy_artifacts_test {

using namespace zvs;

// A pet type, a plain fighter with its cards and a level.
ZVS_CONSTRUCTOR(PetguyTestPet) {
    Inherit(script<"StructFighter">);
    self[v<"Name">] = "pet";
    self[v<"Type">] = "Pet";
    self[v<"Cards">] = New(script<"List">);
}

}  // namespace petguy_artifacts_test

namespace game_test {
namespace petguy_artifacts_test {

using namespace zvs;

constexpr double kIdle = 100;

class PetguyArtifacts : public ArtifactWorld {
protected:
    void SetUp() override {
        SpellWorld::SetUp();
        if (HasFatalFailure()) return;
        SetUpCatalogueAndHero(100, kIdle);
        ClearCalls();
    }
    Value Pet(double lvl) {
        Value pet = top->NewFrom(ScriptByName("PetguyTestPet"));
        Call(script<"AddPet">, pet);
        StatOf(pet, v<"Lvl">).Call(v<"Set">, lvl);
        return pet;
    }
    Value Pets() { return Fight()[v<"Pets">]; }
};

TEST_F(PetguyArtifacts, EachArtifactHasItsNumbersAndText) {
    struct Case {
        const char* member;  // null: made by its constructor
        const char* item;
        const char* text;  // after the heading line
    };
    const Case cases[] = {
        {"PetguyPetSweety", "ArtifactPetSweety", "PetSweety"},
        {"PetguyPetAttackSpeedUp", "ArtifactPetAttackSpeedUp", "PetAttackSpeedUp"},
        {"DeactivatePetsBuffHero", "ArtifactDeactivatePetsBuffHero", "DeactivatePetsBuffHero1 4 DeactivatePetsBuffHero2"},
        {"PetguyPetEthereal", "ArtifactPetEthereal", "PetEthereal"},
        {"LvlUpForPoison", "ArtifactLvlUpForPoison", "LvlUpForPoison"},
        {"PetguyPetDodge", "ArtifactPetDodge", "PetDodge"},
        {"EventPetMark", "ArtifactPetMark", "PetMark"},
        {nullptr, "ArtifactIncreaseLvlUp", "1 1 2"},
        {nullptr, "ArtifactAttackByPetSpell", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Value artifact;
        if (c.member) {
            ASSERT_TRUE(Value(Entry(c.member)[v<"Artifact">]).IsMethod()) << "no longer refused by name";
            artifact = Make(c.member);
        } else {
            artifact = Built(c.item);
        }
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, artifact, ScriptByName(c.item)).AsBool());
        EXPECT_EQ(Text(artifact.Call(v<"Text">)), std::string("Artifact\n") + c.text);
    }
}

// Each pet artifact makes its pet once: equipped twice, or again after a change of hero, one pet.
TEST_F(PetguyArtifacts, EachPetArtifactMakesOnePet) {
    for (const char* item : {"ArtifactPetSweety", "ArtifactPetAttackSpeedUp", "ArtifactPetEthereal", "ArtifactPetMark", "ArtifactPetDodge"}) {
        SCOPED_TRACE(item);
        Pets().Call(v<"Clear">);
        Value artifact = Built(item);
        artifact[v<"Pet">] = ScriptByName("PetguyTestPet");
        artifact.Call(v<"Equip">);
        artifact.Call(v<"TakeOff">);
        artifact.Call(v<"Equip">);
        EXPECT_EQ(Number(Pets().Call(v<"Length">)), 1);
    }
}

// Pets keep only their three basic cards, those that come later too by the next fight; and
// before each fight, armour for the pets' levels.
TEST_F(PetguyArtifacts, StrippedPetsArmourTheHero) {
    Spy(hero.Get(), "ArmorUp");
    const Value basic = top->Struct({{v<"LvlUp">, 1}, {v<"LvlDown">, 2}, {v<"Bite">, 3}});
    Instance(32)[v<"PetCards">] = basic;
    const Value first = Pet(2);
    const Value second = Pet(3);
    for (const double card : {1.0, 9.0, 3.0, 8.0}) Value(first[v<"Cards">]).Call(v<"Add">, card);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Casts(), "") << "not held yet";
    PoolStandIn();
    Hold("DeactivatePetsBuffHero");
    EXPECT_EQ(Shown(Value(first[v<"Cards">]).Call(v<"GetArray">)), "[1,3]");
    Value(second[v<"Cards">]).Call(v<"Add">, 7);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(Shown(Value(second[v<"Cards">]).Call(v<"GetArray">)), "[]") << "a later pet loses its card before the fight";
    EXPECT_EQ(Casts(), "ArmorUp(5);");
}

// A poison cast levels a random pet up by the target's poison; at every fight's end the pet goes
// back, losing at most what it was given.
TEST_F(PetguyArtifacts, PoisonLevelsAPetForTheFight) {
    Hold("LvlUpForPoison");
    const Value pet = Pet(1);
    const auto poisoned = [&](double stack) {
        const Value poison = top->Struct({{v<"Stack">, stack}});
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerSpellPoison">, poison);
    };
    const auto level = [&] { return Number(StatOf(pet, v<"Lvl">).Call(v<"Get">)); };
    poisoned(3);
    EXPECT_EQ(level(), 4);
    poisoned(8);
    EXPECT_EQ(level(), 12);
    EndFight();
    EXPECT_EQ(level(), 4);
    EndFight();
    EXPECT_EQ(level(), 1);
}

}  // namespace petguy_artifacts_test
}  // namespace game_test
