// The mage's meteorite gear worn by a hero in a fight: a cast every few attacks, speed for the
// casts stored, and fewer casts per meteorite.
#include <string>
#include <vector>

#include "tests/game/gear/gear_world.h"

namespace gear {
RValue& zvs_GlobalScript_GearMageStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace gear

namespace game_test {
namespace mage_gear_test {

using namespace zvs;

class MageGear : public GearWorld {
protected:
    void SetUp() override {
        GearWorld::SetUp();
        if (HasFatalFailure()) return;
        nothing = Entry(script<"CardNothing">, "Nothing", 0, 0);
        Value cards = Meta()[v<"Cards">];
        cards[v<"Nothing">] = nothing.Get();
    }
    void PlayCard(const Value& card) {
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    }
    int32_t NothingsHeld() {
        int32_t held = 0;
        for (Value card : Value(HandCards().Call(v<"GetArray">)).Elements())
            held += card.IsInstanceof(script<"CardNothing">) ? 1 : 0;
        return held;
    }
    Rooted nothing;
    double Casts() { return Spell(hero.Get(), v<"Meteorite">).Call(v<"Count">).AsReal(); }
};

// Every item's numbers by level, its text and badge; the stock's top-level code names them.
TEST_F(MageGear, EachItemTakesItsNumbersFromItsLevel) {
    const ByLevel cases[] = {
        {"GearWeaponCast", "AttackNeed", {5, 4, 3, 2, 1, 0}},
        {"GearWeaponSpdUpForCast", "SpdUp", {0, 0.05, 0.1, 0.15, 0.2, 0.25}},
        {"GearHeadReduceTargetCast", "ReduceCast", {1, 2, 3, 4, 5, 6}},
        {"GearWeaponNothingDealDamage", "DamagePercent", {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"GearHeadTimeNothing", "Time", {6, 5, 4, 3, 2, 1}},
        {"GearHeadPlayNothingCast", "Cast", {0, 1, 2, 3, 4, 5}},
        {"GearBootsDrawNothing", "DrawCard", {1, 2, 3, 4, 5, 6}},
        {"GearBootsPlayNothingStun", "Chance", {0.1, 0.15, 0.2, 0.25, 0.3, 0.35}},
        {"GearBootsPlayNothingStun", "Stun", {1, 1, 1, 1, 1, 1}},
        {"GearBootsPlayCardScarecrow", "CardNeed", {4, 4, 4, 4, 4, 4}},
        {"GearBootsPlayCardScarecrow", "Hp", {5, 10, 15, 20, 25, 30}},
    };
    ExpectByLevel(cases);
    EXPECT_EQ(Said(Make("GearWeaponCast", 1)), "WeaponCast1 4 WeaponCast2");
    EXPECT_EQ(Badge(Make("GearWeaponCast", 1)), "0/4");
    EXPECT_EQ(Text(Make("GearWeaponCast", 1).Call(v<"TextStats">)),
              Text(Spell(hero.Get(), v<"Meteorite">).Call(v<"Text">)));
    EXPECT_EQ(Said(Make("GearWeaponSpdUpForCast", 2)), "WeaponSpdUpForCast1 10 WeaponSpdUpForCast2");
    EXPECT_EQ(Said(Make("GearHeadReduceTargetCast", 2)), "HeadReduceTargetCast1 3 HeadReduceTargetCast2");
    EXPECT_EQ(Badge(Make("GearHeadReduceTargetCast", 2)), "3");
    EXPECT_EQ(Said(Make("GearBootsPlayCardScarecrow", 1)), "BootsPlayCardScarecrow1 4 BootsPlayCardScarecrow2 10 BootsPlayCardScarecrow3");
    EXPECT_EQ(Badge(Make("GearBootsPlayCardScarecrow", 1)), "0/4");
    const ShownRow shown[] = {
        {"GearWeaponNothingDealDamage", 2, "WeaponNothingDealDamage1 50 WeaponNothingDealDamage2", "50%"},
        {"GearHeadTimeNothing", 3, "HeadTimeNothing1 3 HeadTimeNothing2", "3.0s"},
        {"GearBootsDrawNothing", 4, "BootsDrawNothing1 5 BootsDrawNothing2", "5"},
        {"GearBootsPlayNothingStun", 1, "BootsPlayNothingStun1 15 BootsPlayNothingStun2", "15%"},
    };
    ExpectShown(shown);
    RunTopLevel(gear::zvs_GlobalScript_GearMageStock);
    ExpectNamed({"GearWeaponCast", "GearWeaponSpdUpForCast", "GearWeaponNothingDealDamage", "GearHeadTimeNothing",
                 "GearHeadPlayNothingCast", "GearHeadReduceTargetCast", "GearBootsDrawNothing",
                 "GearBootsPlayCardScarecrow", "GearBootsPlayNothingStun"});
}

// A meteorite cast on every fourth attack; the count shows on the badge.
TEST_F(MageGear, EveryFewAttacksCastAMeteorite) {
    const Value item = Wear("GearWeaponCast", 1);
    Foe();
    for (const char* badge : {"1/4", "2/4", "3/4"}) {
        hero.Get().Call(v<"Attack">);
        EXPECT_EQ(Badge(item), badge);
    }
    EXPECT_EQ(Casts(), 0);
    hero.Get().Call(v<"Attack">);
    EXPECT_EQ(Casts(), 1);
    EXPECT_EQ(Badge(item), "0/4");
}

// Attack speed for every cast stored, as the stack is in each update; none without a stack.
TEST_F(MageGear, StoredCastsSpeedUpAttacks) {
    struct Case {
        int32_t casts;
        double attackTime;
        const char* badge;
    };
    for (const Case& c : {Case{0, 3, "0%"}, Case{4, 3 / 1.4, "40%"}}) {
        SCOPED_TRACE(c.casts);
        Fresh();
        StatOf(hero.Get(), v<"AttackTime">).Call(v<"Set">, 3);
        const Value item = Wear("GearWeaponSpdUpForCast", 2);
        Foe();
        if (c.casts > 0) Spell(hero.Get(), v<"Meteorite">).Call(v<"Play">, c.casts);
        Frames(1);
        EXPECT_NEAR(Stat(hero.Get(), v<"AttackTime">), c.attackTime, 1e-9);
        EXPECT_EQ(Badge(item), c.badge);
    }
}

// Fewer casts per meteorite while the helmet is worn, not piling up from update to update.
TEST_F(MageGear, MeteoritesNeedFewerCasts) {
    const Value item = Wear("GearHeadReduceTargetCast", 2);
    Foe();
    Frames(3);
    EXPECT_EQ(StatOf(hero.Get(), v<"MeteorBoy">).Call(v<"GetTargetCast">).AsReal(), 7);
    Off(item);
    Frames(1);
    EXPECT_EQ(StatOf(hero.Get(), v<"MeteorBoy">).Call(v<"GetTargetCast">).AsReal(), 10);
}

// Every fourth card played, of any kind, summons a scarecrow beside the hero (its hp through the
// summon power); the count carries over a fight's end.
TEST_F(MageGear, EveryFourthCardSummonsAScarecrow) {
    const Value boots = Wear("GearBootsPlayCardScarecrow", 1);
    Foe();
    auto play = [&] {
        const Value card = top->Struct({{v<"Name">, "card"}});
        for (Value buff : Value(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"GetArray">)).Elements())
            buff.Call(v<"CardPlay">, card);
    };
    auto scarecrows = [&] {
        std::vector<Value> found;
        for (Value fighter : Value(Value(Fight()[v<"Buddies">]).Call(v<"GetArray">)).Elements())
            if (Text(fighter[v<"Name">]) == "Scarecrow") found.push_back(fighter);
        return found;
    };
    for (int32_t i = 0; i < 3; ++i) play();
    EXPECT_EQ(Badge(boots), "3/4");
    EndFight();
    StatOf(hero.Get(), v<"SummonBoy">)[v<"PercentHp">] = 2;
    play();
    EXPECT_EQ(Badge(boots), "0/4");
    const std::vector<Value> found = scarecrows();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(Hp(found[0]), 20);
}

// A Nothing card played: a hit on the target of a share of the attack (rounded), meteorite casts,
// or a chance to stun; any other card does none of it.
TEST_F(MageGear, NothingCardsPlayedHitCastOrStun) {
    struct Case {
        const char* item;
        int32_t rarity;
        bool nothing;
        double hpLost, casts, stun;
    };
    const Case cases[] = {
        {"GearWeaponNothingDealDamage", 1, true, 2, 0, 0},  {"GearWeaponNothingDealDamage", 1, false, 0, 0, 0},
        {"GearHeadPlayNothingCast", 2, true, 0, 2, 0},      {"GearHeadPlayNothingCast", 2, false, 0, 0, 0},
        {"GearBootsPlayNothingStun", 1, true, 0, 0, 1},     {"GearBootsPlayNothingStun", 1, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.nothing ? " Nothing" : " other"));
        Fresh(7);
        Value item = Wear(c.item, c.rarity);
        item[v<"Chance">] = 2;
        const Value rat = Foe(100);
        Frames(1);
        PlayCard(Card(c.nothing ? nothing.Get() : strike.Get()));
        EXPECT_EQ(Hp(rat), 100 - c.hpLost);
        EXPECT_EQ(Casts(), c.casts);
        const Value stun = BuffNamed(rat, "Stun");
        EXPECT_EQ(stun == Value(noone) ? 0 : Number(stun[v<"Time">]), c.stun);
    }
}

// Nothing cards come on a timer that carries over a fight's end, and before every fight.
TEST_F(MageGear, NothingCardsComeOnATimerAndBeforeEveryFight) {
    HandCards().Call(v<"Clear">);
    const Value timer = Wear("GearHeadTimeNothing", 4);
    Foe();
    Frames(119);
    EXPECT_EQ(NothingsHeld(), 0);
    Frames(2);
    EXPECT_EQ(NothingsHeld(), 1);
    Frames(90);
    EndFight();
    Frames(28);
    EXPECT_EQ(NothingsHeld(), 1);
    Frames(3);
    EXPECT_EQ(NothingsHeld(), 2) << "half a second carried over";
    Off(timer);
    HandCards().Call(v<"Clear">);
    Wear("GearBootsDrawNothing", 4);
    Value(hero.Get()[v<"Buffs">]).Call(v<"TriggerPreFightStart">);
    EXPECT_EQ(NothingsHeld(), 5);
}

}  // namespace mage_gear_test
}  // namespace game_test
