// The pet hero's gear worn by a hero in a fight with pets, a hand and pet cards: pet spells and
// poison by counts, level-up cards before fights, pets raised while worn or at each block, pet
// cards rerolled, faster poison, and speed for pet cards held.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearPetguyStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace petguy_gear_test {

using namespace zvs;

class PetguyGear : public GearWorld {
protected:
    void PlayCard(const Value& card) {
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    }
    void PlayPetCard(const Value& card) {
        const Value listeners = Value(Value(hero.Get()[v<"Buffs">])[v<"ListPetCardPlay">]).Call(v<"GetArray">);
        for (Value buff : listeners.Elements()) buff.Call(v<"PetCardPlay">, card);
    }
    static double Level(const Value& pet) { return StatOf(pet, v<"Lvl">).Call(v<"Get">).AsReal(); }
    static void SetLevel(const Value& pet, double level) { StatOf(pet, v<"Lvl">).Call(v<"Set">, level); }
    Value APet(double level = 1) {
        const Value pet = Pet();
        SetLevel(pet, level);
        return pet;
    }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(PetguyGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponPetSpell", "AttackNumberToProc", {10, 9, 8, 7, 6, 4}},
        {"GearWeaponPlayCardSpellPoison", "Poison", {2, 4, 6, 8, 10, 12}},
        {"GearWeaponPlayCardSpellPoison", "CardGaol", {3, 3, 3, 3, 3, 3}},
        {"GearWeaponAddPetCard", "Count", {0, 0, 1, 1, 2, 2}},
        {"GearHeadLvlUp", "LvlUp", {3, 6, 9, 12, 15, 18}},
        {"GearHeadArmorForPetCards", "Armor", {1, 2, 3, 4, 6, 6}},
        {"GearHeadCardsHaveRerollChance", "CardGoal", {5, 4, 3, 2, 1, 0}},
        {"GearBootsPoisonFaster", "Percent", {0.5, 1, 1.5, 2, 2.5, 3}},
        {"GearBootsSpeedUpIfNotPlayPetCard", "SpeedUp", {0.4, 0.6, 0.8, 1, 1.2, 1.4}},
        {"GearBootsBlockPetLvlUp", "LvlUp", {0, 1, 2, 3, 4, 5}},
    };
    ExpectByLevel(cases);
    const ShownRow shown[] = {
        {"GearWeaponPetSpell", 2, "WeaponPetSpell1 8 WeaponPetSpell2", "0/8"},
        {"GearWeaponPlayCardSpellPoison", 1, "WeaponPlayCardSpellPoison1 4 WeaponPlayCardSpellPoison2", "0/3"},
        {"GearWeaponAddPetCard", 5, "WeaponAddPetCard1 2 WeaponAddPetCard2", "2"},
        {"GearHeadLvlUp", 2, "HeadLvlUp1 9 HeadLvlUp2", "9"},
        {"GearHeadArmorForPetCards", 4, "HeadArmorForPetCards1 6 HeadArmorForPetCards2", "6"},
        {"GearHeadCardsHaveRerollChance", 1, "HeadCardsHaveRerollChance1 4 HeadCardsHaveRerollChance2", "0/4"},
        {"GearBootsPoisonFaster", 1, "BootsPoisonFaster1 100 BootsPoisonFaster2", "100%"},
        {"GearBootsSpeedUpIfNotPlayPetCard", 0, "BootsSpeedUpIfNotPlayPetCard1 40 BootsSpeedUpIfNotPlayPetCard2", "40%"},
        {"GearBootsBlockPetLvlUp", 3, "BootsBlockPetLvlUp1 3 BootsBlockPetLvlUp2", "3"},
    };
    ExpectShown(shown);
    RunTopLevel(gear::zvs_GlobalScript_GearPetguyStock);
    ExpectNamed({"GearWeaponPetSpell", "GearWeaponPlayCardSpellPoison", "GearWeaponAddPetCard", "GearHeadLvlUp",
                 "GearHeadArmorForPetCards", "GearHeadCardsHaveRerollChance", "GearBootsPoisonFaster",
                 "GearBootsSpeedUpIfNotPlayPetCard", "GearBootsBlockPetLvlUp"});
}

// Every few attacks a random pet casts its own card; with no pet the count restarts all the same.
TEST_F(PetguyGear, EveryFewAttacksAPetCastsItsCard) {
    struct Case {
        int32_t rarity, attacks;
        bool pet;
        const char* played;
        const char* badge;
    };
    const Case cases[] = {
        {5, 3, true, "", "3/4"},
        {5, 4, true, "Play(PetTestBite);", "0/4"},
        {3, 7, true, "Play(PetTestBite);", "0/7"},
        {5, 4, false, "", "0/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rarity) + " x" + std::to_string(c.attacks));
        Fresh();
        Value(Fight()[v<"Pets">]).Call(v<"Clear">);
        if (c.pet) APet();
        const Value item = Wear("GearWeaponPetSpell", c.rarity);
        Foe();
        Log();
        for (int32_t i = 0; i < c.attacks; ++i) hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Log(), c.played);
        EXPECT_EQ(Badge(item), c.badge);
    }
}

// Every third card played, pet cards too, poisons the target.
TEST_F(PetguyGear, EveryThirdCardPlayedPoisonsTheTarget) {
    const Value item = Wear("GearWeaponPlayCardSpellPoison", 0);
    const Value rat = Foe();
    const Value pet = APet();
    PlayCard(Card(strike.Get()));
    PlayPetCard(PetCard(bite.Get(), pet));
    EXPECT_EQ(Badge(item), "2/3");
    EXPECT_EQ(Stacks(rat, "Poison"), 0);
    PlayCard(Card(strike.Get()));
    EXPECT_EQ(Stacks(rat, "Poison"), 2);
    EXPECT_EQ(Badge(item), "0/3");
}

// Before every fight, level-up cards (a pet's first card) for random pets; none without pets.
TEST_F(PetguyGear, LevelUpCardsComeBeforeEveryFight) {
    struct Case {
        int32_t rarity, pets;
        int32_t cards;
    };
    for (const Case& c : {Case{3, 2, 1}, Case{5, 1, 2}, Case{5, 0, 0}, Case{1, 1, 0}}) {
        SCOPED_TRACE(std::to_string(c.rarity) + " with " + std::to_string(c.pets) + " pets");
        Fresh();
        HandCards().Call(v<"Clear">);
        Value(Fight()[v<"Pets">]).Call(v<"Clear">);
        for (int32_t i = 0; i < c.pets; ++i) APet();
        Wear("GearWeaponAddPetCard", c.rarity);
        Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), c.cards);
        EXPECT_EQ(Names(HandCards()), c.cards == 0 ? "" : c.cards == 1 ? "PetTestBite" : "PetTestBite,PetTestBite");
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            EXPECT_TRUE(Value(Fight()[v<"Pets">]).Call(v<"FindIndex">, Value(card[v<"Pet">])) != Value(-1));
    }
}

// The pets of the equip stand higher while the helmet is worn; taking it off brings each back,
// never above where it is and never lower than the helmet gave; a pet gained later is left alone.
TEST_F(PetguyGear, PetsStandHigherWhileTheHelmetIsWorn) {
    struct Case {
        const char* name;
        double meanwhile;  // the pet's level just before the helmet comes off (0: as raised)
        double after;
    };
    const Case cases[] = {{"at once", 0, 2}, {"raised further", 15, 6}, {"fallen", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value(Fight()[v<"Pets">]).Call(v<"Clear">);
        const Value pet = APet(2);
        const Value helmet = Wear("GearHeadLvlUp", 2);
        EXPECT_EQ(Level(pet), 11);
        const Value later = APet(4);
        if (c.meanwhile > 0) SetLevel(pet, c.meanwhile);
        Off(helmet);
        EXPECT_EQ(Level(pet), c.after);
        EXPECT_EQ(Level(later), 4);
    }
}

// Every few ordinary cards played, each pet card in the hand makes way for a fresh one of its
// pet; pet cards played do not count.
TEST_F(PetguyGear, EveryFewCardsThePetCardsInTheHandAreRerolled) {
    const Value item = Wear("GearHeadCardsHaveRerollChance", 2);
    HandCards().Call(v<"Clear">);
    const Value pet = APet();
    const Value held[] = {InHand(strike.Get()), PetCard(treat.Get(), pet), InHand(twin.Get()),
                          PetCard(treat.Get(), pet)};
    HandCards().Call(v<"Insert">, 1, held[1]);
    HandCards().Call(v<"Add">, held[3]);
    EXPECT_EQ(Names(HandCards()), "TestStrike,PetTestTreat,TestTwin,PetTestTreat");
    PlayCard(held[0]);
    PlayPetCard(held[1]);
    PlayCard(held[2]);
    EXPECT_EQ(Badge(item), "2/3");
    Log();
    PlayCard(held[0]);
    EXPECT_EQ(Badge(item), "0/3");
    EXPECT_EQ(Log(), "Dealt(PetTestBite);Dealt(PetTestBite);");
    Step();
    EXPECT_EQ(Names(HandCards()), "TestStrike,PetTestBite,TestTwin,PetTestBite");
}

// The wearer's poison ticks faster.
TEST_F(PetguyGear, PoisonTicksFaster) {
    struct Case {
        int32_t rarity;
        double interval;
    };
    for (const Case& c : {Case{1, 0.75}, Case{4, 1.5 / 3.5}}) {
        SCOPED_TRACE(c.rarity);
        Fresh();
        Wear("GearBootsPoisonFaster", c.rarity);
        Foe();
        Frames(2);
        EXPECT_NEAR(StatOf(hero.Get(), v<"Poisonous">).Call(v<"GetTime">).AsReal(), c.interval, 1e-9);
    }
}

// Attack speed for every pet card held, until the first pet card of a fight is played; on again
// at the next fight.
TEST_F(PetguyGear, PetCardsHeldSpeedUpUntilOneIsPlayed) {
    StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3);
    Wear("GearBootsSpeedUpIfNotPlayPetCard", 2);
    Foe();
    HandCards().Call(v<"Clear">);
    InHand(strike.Get());
    Frames(1);
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), 3, 1e-9) << "ordinary cards only";
    const Value pet = APet();
    const Value card = PetCard(treat.Get(), pet);
    HandCards().Call(v<"Add">, card);
    HandCards().Call(v<"Add">, PetCard(treat.Get(), pet));
    Frames(1);
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), 3 / 2.6, 1e-9);
    PlayPetCard(card);
    Frames(1);
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), 3, 1e-9);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    Frames(1);
    EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), 3 / 2.6, 1e-9);
}

// Every block raises a random pet for the fight; at each fight end the raises are brought back,
// earliest first, never up and never by more than each gave.
TEST_F(PetguyGear, BlocksRaiseAPetForTheFight) {
    Wear("GearBootsBlockPetLvlUp", 2);
    const Value rat = Foe();
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 1);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    const Value pet = APet(1);
    StatOf(hero.Get(), v<"Block">).Call(v<"Set">, 2);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    hero.Get().Call(v<"GetDamage">, 3, rat);
    EXPECT_EQ(Level(pet), 5) << "the first block found no pet";
    EndFight();
    EXPECT_EQ(Level(pet), 3);
    EndFight();
    EXPECT_EQ(Level(pet), 1);
}

// Armour for every pet card played, but the level-down and the bite cards.
TEST_F(PetguyGear, PetCardsPlayedGiveArmour) {
    Wear("GearHeadArmorForPetCards", 4);
    struct Case {
        const char* card;
        double armour;
    };
    double total = 0;
    for (const Case& c : {Case{"PetCardLvlUp", 6}, Case{"PetCardLvlDown", 0}, Case{"PetCardBite", 0}}) {
        SCOPED_TRACE(c.card);
        PlayPetCard(top->NewFrom(ScriptByName(c.card)));
        total += c.armour;
        EXPECT_EQ(Stat(hero.Get(), v<"Armor">), total);
    }
}

}  // namespace petguy_gear_test
}  // namespace game_test
