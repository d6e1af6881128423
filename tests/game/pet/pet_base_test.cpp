// The pet base and the thirteen pets: each made with its looks, its place and the deck of the
// three shared cards and its own card entry; added to the fight it joins the hero's row behind
// the buddies and its own card joins its deck, once more each time; it neither attacks nor is
// attacked; its act plays its effect and its attack animation.
#include <string>

#include "tests/game/pet/pet_world.h"

namespace pet {
RValue& zvs_GlobalScript_StructPet(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace pet

namespace game_test {
namespace pet_base_test {

using namespace zvs;

class PetBase : public PetWorld {};

TEST_F(PetBase, EachPetIsMadeWithItsLooksAndItsOwnCard) {
    struct Case {
        const char* pet;
        double sprite, idle, run, runStart, runStop;
        const char* own;  // its entry in the catalogue
        const char* card;
        const char* name;
    };
    const Case cases[] = {
        {"PetSweety", 180, 359, 382, 823, 633, "Attack", "PetCardAttack", "PetAttack"},
        {"PetDodge", 1088, 988, 343, 654, 554, "Dodge", "PetCardDodge", "PetDodge"},
        {"PetAttackUp", 155, 709, 1121, 1261, 668, "AttackUp", "PetCardAttackUp", "PetAttackUp"},
        {"PetAttackSpeedUp", 15, 830, 412, 690, 780, "AttackSpeedUp", "PetCardAttackSpeedUp", "PetAttackSpeedUp"},
        {"PetPetLvlUp", 544, 899, 1035, 1259, 534, "PetLvlUp", "PetCardPetLvlUp", "PetPetLvlUp"},
        {"PetMark", 366, 1198, 756, 267, 856, "Mark", "PetCardMark", "PetMark"},
        {"PetEthereal", 943, 781, 1222, 1297, 285, "DrawEthereal", "PetCardDrawEthereal", "PetDrawEthereal"},
        {"PetArmor", 688, 954, 1147, 205, 782, "Armor", "PetCardArmor", "PetArmor"},
        {"PetDamageUp", 155, 709, 1121, 1261, 668, "DamageUp", "PetCardDamageUp", "PetAttackUp"},
        {"PetDamageDown", 225, 1108, 802, 583, 665, "DamageDown", "PetCardDamageDown", "PetDamageDown"},
        {"PetPlayCard", 179, 530, 288, 1050, 27, "PlayCard", "PetCardPlayCard", "PetPlayCard"},
        {"PetCat", 624, 1257, 634, 303, 492, "Crit", "PetCardCrit", "MegaCrit"},
        {"PetBullet", 56, 555, 1099, 501, 918, "Bullet", "PetCardBullet", "PetBullet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pet);
        const Value pet = top->NewFrom(ScriptByName(c.pet));
        EXPECT_TRUE(pet.IsInstanceof(script<"StructPet">));
        EXPECT_EQ(Text(pet[v<"Type">]), "Pet");
        EXPECT_EQ(Text(pet[v<"Name">]), "");
        EXPECT_EQ(Level(pet), 0);
        const Value draw = pet[v<"Draw">];
        EXPECT_EQ(Number(draw[v<"Sprite">]), c.sprite);
        EXPECT_EQ(Number(draw[v<"SpriteIdle">]), c.idle);
        EXPECT_EQ(Number(draw[v<"SpriteRun">]), c.run);
        EXPECT_EQ(Number(draw[v<"SpriteRunStart">]), c.runStart);
        EXPECT_EQ(Number(draw[v<"SpriteRunStop">]), c.runStop);
        EXPECT_EQ(Number(draw[v<"SpriteHeight">]), 64);
        EXPECT_EQ(Deck(pet), "PetLvlUp,PetLvlDown,PetBite");
        EXPECT_EQ(Value(pet[v<"PetCard">]), PetEntry(c.own));
        EXPECT_EQ(Text(pet[v<"PetCard">][v<"Name">]), c.name);
        const Value card = top->Call(script<"CreatePetCard">, pet, pet[v<"PetCard">]);
        EXPECT_TRUE(card.IsInstanceof(script<"StructPetCard">));
        EXPECT_EQ(top->Call(fn<"method_get_index">, pet[v<"PetCard">][v<"Card">]),
                  top->Call(fn<"method_get_index">, ScriptByName(c.card)));
        EXPECT_EQ(Number(pet[v<"x">]), 0);
        EXPECT_GE(Number(pet[v<"y">]), 160);
        EXPECT_LE(Number(pet[v<"y">]), 176);
        EXPECT_EQ(Number(draw[v<"YDraw">]), Number(pet[v<"y">]));
    }
    // The asset's top-level code names the base and every pet.
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    pet::zvs_GlobalScript_StructPet(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : {"StructPet", "PetSweety", "PetDodge", "PetAttackUp", "PetAttackSpeedUp", "PetPetLvlUp", "PetMark",
                             "PetEthereal", "PetArmor", "PetDamageUp", "PetDamageDown", "PetPlayCard", "PetCat", "PetBullet"}) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        EXPECT_EQ(top->Call(fn<"method_get_index">, named), top->Call(fn<"method_get_index">, ScriptByName(name))) << name;
    }
}

// Each add appends the own card once more (and lists the pet once more); the pet stands behind
// the buddies, takes the hero's pose, and in a long fight neither attacks nor is attacked, with
// no hit points and no harm in that.
TEST_F(PetBase, AddedPetsJoinTheRowAndGrowTheirDecks) {
    Value draw = HeroNow()[v<"Draw">];
    draw[v<"State">] = "Run";
    const Value pet = AddedPet("PetMark");
    EXPECT_EQ(Deck(pet), "PetLvlUp,PetLvlDown,PetBite,PetMark");
    EXPECT_EQ(Text(pet[v<"Draw">][v<"State">]), "Run");
    EXPECT_LT(Number(pet[v<"x">]), Number(HeroNow()[v<"x">]));
    top->Call(script<"AddPet">, pet);
    EXPECT_EQ(Deck(pet), "PetLvlUp,PetLvlDown,PetBite,PetMark,PetMark");
    EXPECT_EQ(Number(Value(Fight()[v<"Pets">]).Call(v<"Length">)), 2);
    EXPECT_EQ(Number(Value(Fight()[v<"Fighters">]).Call(v<"FindIndex">, pet)), -1);
    EXPECT_EQ(Number(Value(Fight()[v<"Buddies">]).Call(v<"FindIndex">, pet)), -1);
    StatOf(Rat(), v<"AttackTime">).Call(v<"Set">, 1);
    Frames(600);
    EXPECT_EQ(Hp(pet), 0);
    EXPECT_EQ(Number(Value(Fight()[v<"Pets">]).Call(v<"Length">)), 2) << "still there";
    EXPECT_EQ(Hp(Rat()), 60) << "the pet never attacks";
    EXPECT_EQ(Value(Rat()[v<"Target">]), HeroNow());
}

// The act: the pet's effect with its sound, then its attack animation.
TEST_F(PetBase, APetsActPlaysItsEffectAndAttack) {
    const Value pet = AddedPet("PetSweety");
    ClearCalls();
    pet.Call(v<"Trigger">);
    EXPECT_EQ(Effects(pet), "965");
    EXPECT_GT(Number(pet[v<"Draw">][v<"subimg_attacked">]), 0);
    EXPECT_NE(Calls().find("126"), std::string::npos);
}

}  // namespace pet_base_test
}  // namespace game_test
