// The sixteen pet cards, each made by the factory from its catalogue entry for a pet of the
// catalogue at a level and played from the hand: its face, its text, what the play changed, the
// card dealt in its place, and whether the pet acted; then a card without a pet, the bite's
// growth, the malus's time, the free plays, the bullet bag, and the level cards' limits.
#include <functional>
#include <string>

#include "tests/game/pet/pet_world.h"

namespace game_test {
namespace pet_cards_test {

using namespace zvs;

class PetStockCards : public PetWorld {
protected:
    // The card of the member's entry for the pet, in the hand.
    Value Dealt(const char* member, const Value& pet) {
        const Value card = top->Call(script<"CreatePetCard">, pet, PetEntry(member));
        Hand().Call(v<"AddPetCardToHand">, card);
        Log();
        return card;
    }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    bool Acted(const Value& pet) { return Effects(pet).find("965") != std::string::npos; }
};

TEST_F(PetStockCards, EachCardFollowsItsPetsLevel) {
    struct Case {
        const char* member;
        const char* pet;
        double level;
        const char* face;
        const char* text;
        const char* after;
        bool acts;
        double levelAfter;
    };
    const char* const kQuiet = "hero 40 a0 atk5 t100 []; rat 60 []; hand [PetLvlUp]";
    const Case cases[] = {
        {"Bite", "PetSweety", 0, "[24,1]", "PetBite1 1 PetBite2", "hero 39 a0 atk5 t100 []; rat 60 []; hand [PetLvlUp]", false, 0},
        {"LvlUp", "PetSweety", 4, "[21,1]", "PetLvlUp", kQuiet, false, 5},
        {"LvlDown", "PetSweety", 3, "[22,2]", "PetLvlDown", kQuiet, false, 1},
        {"LvlDown", "PetSweety", 1, "[22,2]", "PetLvlDown", kQuiet, false, 0},
        {"Attack", "PetSweety", 0, "[2,1]", "PetAttack1 1 PetAttack2", "hero 40 a0 atk5 t100 []; rat 59 []; hand [PetLvlUp]", true, 0},
        {"Attack", "PetSweety", 1, "[2,1]", "PetAttack1 1 PetAttack2", "hero 40 a0 atk5 t100 []; rat 59 []; hand [PetLvlUp]", true, 1},
        {"Attack", "PetSweety", 2, "[2,2]", "PetAttack1 2 PetAttack2", "hero 40 a0 atk5 t100 []; rat 58 []; hand [PetLvlUp]", true, 2},
        {"Attack", "PetSweety", 4, "[2,3]", "PetAttack1 3 PetAttack2", "hero 40 a0 atk5 t100 []; rat 57 []; hand [PetLvlUp]", true, 4},
        {"Dodge", "PetDodge", 5, "[16,1]", "PetDodge1 1 PetDodge2", "hero 40 a0 atk5 t100 [Dodge]; rat 60 []; hand [PetLvlUp]", true, 5},
        {"AttackUp", "PetAttackUp", 9, "[3,1]", "PetAttackUp1 1 PetAttackUp2",
         "hero 40 a0 atk6 t100 [AttackUp]; rat 60 []; hand [PetLvlUp]", true, 9},
        {"AttackUp", "PetAttackUp", 10, "[3,2]", "PetAttackUp1 2 PetAttackUp2",
         "hero 40 a0 atk7 t100 [AttackUp]; rat 60 []; hand [PetLvlUp]", true, 10},
        {"AttackSpeedUp", "PetAttackSpeedUp", 3, "[5,30%]", "PetAttackSpeedUp1 30 PetAttackSpeedUp2 5 PetAttackSpeedUp3",
         "hero 40 a0 atk5 t76.9231 [SpdUp]; rat 60 []; hand [PetLvlUp]", true, 3},
        {"AttackSpeedUp", "PetAttackSpeedUp", 0, "[5,0%]", "PetAttackSpeedUp1 0 PetAttackSpeedUp2 5 PetAttackSpeedUp3",
         "hero 40 a0 atk5 t100 [SpdUp]; rat 60 []; hand [PetLvlUp]", true, 0},
        {"PetLvlUp", "PetPetLvlUp", 1, "[21,0]", "PetPetLvlUp1 0 PetPetLvlUp2", kQuiet, true, 1},
        {"PetLvlUp", "PetPetLvlUp", 10, "[21,3]", "PetPetLvlUp1 3 PetPetLvlUp2", kQuiet, true, 13},
        {"Mark", "PetMark", 1, "[12,0]", "PetMark1 0 PetMark2", kQuiet, true, 1},
        {"Mark", "PetMark", 10, "[12,5]", "PetMark1 5 PetMark2", "hero 40 a0 atk5 t100 []; rat 60 [Mark5]; hand [PetLvlUp]", true, 10},
        {"DrawEthereal", "PetEthereal", 4, "[9,0]", "PetDrawEthereal1 0 PetDrawEthereal2", kQuiet, true, 4},
        {"DrawEthereal", "PetEthereal", 10, "[9,2]", "PetDrawEthereal1 2 PetDrawEthereal2",
         "hero 40 a0 atk5 t100 [-,-]; rat 60 []; hand [PetLvlUp,Attack,Attack]", true, 10},
        {"Armor", "PetArmor", 1, "[7,1]", "PetArmor1 1 PetArmor2", "hero 40 a1 atk5 t100 []; rat 60 []; hand [PetLvlUp]", true, 1},
        {"Armor", "PetArmor", 0, "[7,0]", "PetArmor1 0 PetArmor2", kQuiet, true, 0},
        {"Crit", "PetCat", 1, "[19,0]", "MegaCrit1 0 MegaCrit2", kQuiet, true, 1},
        {"DamageUp", "PetDamageUp", 1, "[3,0]", "PetAttackUp1 0 PetAttackUp2", kQuiet, true, 1},
        {"DamageUp", "PetDamageUp", 4, "[3,2]", "PetAttackUp1 2 PetAttackUp2",
         "hero 40 a0 atk7 t100 [AttackUp]; rat 60 []; hand [PetLvlUp]", true, 4},
        {"DamageDown", "PetDamageDown", 1, "[4,0]", "PetDamageDown1 0 PetDamageDown2 3 PetDamageDown3", kQuiet, true, 1},
        {"DamageDown", "PetDamageDown", 4, "[4,2]", "PetDamageDown1 2 PetDamageDown2 3 PetDamageDown3",
         "hero 40 a0 atk5 t100 []; rat 60 [-]; hand [PetLvlUp]", true, 4},
        {"PlayCard", "PetPlayCard", 4, "[9,0]", "PetPlayCard1 0 PetPlayCard2", kQuiet, true, 4},
        {"Bullet", "PetBullet", 0, "[26,-4]", "PetBullet", kQuiet, true, 0},
        {"Bullet", "PetBullet", 5, "[26,-4]", "PetBullet", "hero 40 a0 atk5 t100 [Bullet]; rat 60 []; hand [PetLvlUp]", true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " at " + std::to_string(int(c.level)));
        FreshPets();
        const Value pet = AddedPet(c.pet, c.level);
        const Value card = Dealt(c.member, pet);
        EXPECT_EQ(Text(card[v<"Name">]), Text(PetEntry(c.member)[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
        EXPECT_EQ(Log(), "Dealt(PetLvlUp);") << "its pet's card in its place";
        EXPECT_EQ(Acted(pet), c.acts);
        EXPECT_EQ(Level(pet), c.levelAfter);
    }
}

// What the state line does not show: the dodge, the crit, the drawn cards' ethereal flag and the
// malus on the target's attack.
TEST_F(PetStockCards, TheHerosStatsAndTheTargetsAttack) {
    const Value cat = AddedPet("PetCat", 10);
    PlayNow(Dealt("Crit", cat));
    EXPECT_EQ(Stat(HeroNow(), v<"Crit">), 5);
    FreshPets();
    const Value ethereal = AddedPet("PetEthereal", 5);
    PlayNow(Dealt("DrawEthereal", ethereal));
    const Value drawn = HandCards().Call(v<"Find">, 1);
    EXPECT_TRUE(Value(drawn[v<"Ethereal">]).AsBool());
    FreshPets();
    const Value damper = AddedPet("PetDamageDown", 4);
    PlayNow(Dealt("DamageDown", damper));
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 2);
    const Value buff = Value(Rat()[v<"Buffs">][v<"ListActive">]).Call(v<"Find">, 0);
    EXPECT_EQ(Number(buff[v<"Type">]), 2);
    EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[728,4,-4]");
    EXPECT_NE(Effects(Rat()).find("458"), std::string::npos);
}

// A card whose pet is no pet does nothing at all: no effect, no growth of the bite, no card in
// its place.
TEST_F(PetStockCards, ACardWithoutAPetDoesNothing) {
    for (const char* member : {"Bite", "LvlUp", "LvlDown", "Attack", "Dodge", "AttackUp", "AttackSpeedUp", "PetLvlUp", "Mark",
                               "DrawEthereal", "Armor", "DamageUp", "DamageDown", "PlayCard", "Crit", "Bullet"}) {
        SCOPED_TRACE(member);
        FreshPets();
        const Value card = top->Call(script<"CreatePetCard">, noone, PetEntry(member));
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
        Frames(1);
        EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
        EXPECT_EQ(Number(PetEntry("Bite")[v<"Damage">]), 1);
    }
}

// Bites of one fight bite harder each time, through the hero's pet stat, never below nothing.
TEST_F(PetStockCards, EachBiteBitesHarder) {
    const Value pet = AddedPet("PetSweety");
    for (int32_t i = 0; i < 3; ++i) PlayNow(Dealt("Bite", pet));
    EXPECT_EQ(Hp(HeroNow()), 34) << "1 + 2 + 3";
    EXPECT_EQ(Number(PetEntry("Bite")[v<"Damage">]), 4);
    Value petBoy = StatOf(HeroNow(), v<"PetBoy">);
    petBoy[v<"DamageDeal">] = -10;
    const Value card = Dealt("Bite", pet);
    EXPECT_EQ(Face(card), "[24,0]");
    PlayNow(card);
    EXPECT_EQ(Hp(HeroNow()), 34);
}

// The level cards: a level that would fall below nothing stays at nothing; the hero's
// "CantReducePetLvl" keeps it; the pet's own bonus to additions adds to a level up, while the
// face shows the hero's.
TEST_F(PetStockCards, TheLevelCardsAndTheirLimits) {
    const Value pet = AddedPet("PetSweety", 4);
    Value keep = top->New(script<"Buff">);
    keep[v<"Name">] = "CantReducePetLvl";
    keep.Call(v<"Init">, HeroNow());
    PlayNow(Dealt("LvlDown", pet));
    EXPECT_EQ(Level(pet), 4);
    keep.Call(v<"End">);
    ClearPass();
    Value level = StatOf(pet, v<"Lvl">);
    level[v<"ExtraAdd">] = 2;
    const Value up = Dealt("LvlUp", pet);
    EXPECT_EQ(Face(up), "[21,1]");
    up.Call(v<"Play">);
    EXPECT_EQ(Level(pet), 7);
    // A card in the hand follows its pet's level of the moment.
    const Value dodge = Dealt("Dodge", AddedPet("PetDodge", 4));
    EXPECT_EQ(Face(dodge), "[16,0]");
    StatOf(dodge[v<"Pet">], v<"Lvl">).Call(v<"Set">, 5);
    EXPECT_EQ(Face(dodge), "[16,1]");
}

// With two pets the levels and the marks may come through the other pet; the amount is always
// the card's own pet's.
TEST_F(PetStockCards, ALevelOrAMarkMayComeThroughAnotherPet) {
    const Value own = AddedPet("PetPetLvlUp", 10);
    const Value other = AddedPet("PetMark", 0);
    int32_t ownGains = 0, otherGains = 0;
    for (int32_t i = 0; i < 40; ++i) {
        Dealt("PetLvlUp", own).Call(v<"Play">);
        ownGains += Level(own) == 13;
        otherGains += Level(other) == 3;
        ASSERT_EQ(Level(own) - 10 + Level(other), 3) << "one pet, the own pet's 3";
        StatOf(own, v<"Lvl">).Call(v<"Set">, 10);
        StatOf(other, v<"Lvl">).Call(v<"Set">, 0);
    }
    EXPECT_GT(ownGains, 5);
    EXPECT_GT(otherGains, 5);
    // The marks: the other pet, of level 0, may cast them, and they are the own pet's 5.
    StatOf(other, v<"Lvl">).Call(v<"Set">, 0);
    const Value marker = AddedPet("PetMark", 10);
    Dealt("Mark", marker).Call(v<"Play">);
    EXPECT_EQ(Number(BuffNamed(Rat(), "Mark")[v<"Number">]), 5);
}

// The malus of a play lasts its 3 s; plays add up while they overlap; a later level changes
// only later plays.
TEST_F(PetStockCards, MalusesLastTheirTimeAndAddUp) {
    const Value pet = AddedPet("PetDamageDown", 4);
    PlayNow(Dealt("DamageDown", pet));
    Frames(59);
    StatOf(pet, v<"Lvl">).Call(v<"Set">, 6);
    PlayNow(Dealt("DamageDown", pet));
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 4 - 2 - 3);
    Frames(110);
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 4 - 2 - 3) << "2.9 s after the first";
    Frames(10);
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 4 - 3);
    Frames(60);
    EXPECT_EQ(Stat(Rat(), v<"Attack">), 4);
}

// Free plays: each pick's own PrePlay and Play, the card left in the hand; an empty hand plays
// nothing.
TEST_F(PetStockCards, FreePlaysOfTheHandsCards) {
    const Value pet = AddedPet("PetPlayCard", 5);
    const Value card = top->Call(script<"CreatePetCard">, pet, PetEntry("PlayCard"));
    card.Call(v<"Play">);
    EXPECT_TRUE(Acted(pet));
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
    InHand(strike.Get());
    card.Call(v<"Play">);
    EXPECT_EQ(Hp(Rat()), 50) << "the strike's two blows";
    EXPECT_EQ(Names(HandCards()), "TestStrike");
    EXPECT_EQ(Log(), "Play(TestStrike);") << "its play alone, no card-play event";
    // Alone in the hand it picks itself, and each pick deals its pet's card and picks again: the
    // picks of one play stop at 32.
    FreshPets();
    const Value greedy = AddedPet("PetPlayCard", 10);
    StatOf(greedy, v<"Lvl">).Call(v<"Set">, 50);
    const Value only = Dealt("PlayCard", greedy);
    Value deck = greedy[v<"Cards">];
    deck.Call(v<"Clear">);
    deck.Call(v<"Add">, PetEntry("PlayCard"));
    only.Call(v<"Play">);
    const std::string log = Log();
    int32_t dealt = 0;
    for (size_t at = log.find("Dealt("); at != std::string::npos; at = log.find("Dealt(", at + 1)) ++dealt;
    EXPECT_EQ(dealt, 32);
    EXPECT_EQ(Number(HandCards().Call(v<"Length">)), 33);
}

// The bullet bag: below level 10 never the silver bullet; the kinds come up as the bag's counts
// say (level 5: 20, 15, 15, 15 of 65).
TEST_F(PetStockCards, TheBulletBagFillsWithTheLevel) {
    const Value pet = AddedPet("PetBullet", 5);
    const Value card = top->Call(script<"CreatePetCard">, pet, PetEntry("Bullet"));
    int32_t counts[5] = {};
    constexpr int32_t kDraws = 2600;
    for (int32_t i = 0; i < kDraws; ++i) ++counts[card.Call(v<"BulletChoose">).AsInt32()];
    EXPECT_EQ(counts[4], 0);
    for (const auto& [kind, share] : {std::pair{0, 20.0}, std::pair{1, 15.0}, std::pair{2, 15.0}, std::pair{3, 15.0}})
        EXPECT_NEAR(counts[kind], kDraws * share / 65, kDraws * 0.04) << kind;
    StatOf(pet, v<"Lvl">).Call(v<"Set">, 20);
    int32_t silver = 0;
    for (int32_t i = 0; i < kDraws; ++i) silver += card.Call(v<"BulletChoose">).AsInt32() == 4;
    EXPECT_NEAR(silver, kDraws * 2.0 / 157, kDraws * 0.012);
}

}  // namespace pet_cards_test
}  // namespace game_test
