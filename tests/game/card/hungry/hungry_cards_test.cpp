// The hungry hero's cards, each made from its catalogue entry and played from the hand in a
// fight: its face, its text and key-word line, and what the play changed; then what lasts beyond
// the play (growth kept on the entry, counterattacks, regeneration, the blows counted from the
// hero's health changes, the lifesteal, the timed maximum health and the attack held at 1), the
// health flip on both sides of half, the eaten boss, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardHungryStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace hungry_cards_test {

using namespace zvs;

class HungryCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    void SetHp(const Value& fighter, double hp) { StatOf(fighter, v<"Hp">).Call(v<"Set">, hp); }
    double MaxHp() { return Stat(HeroNow(), v<"MaxHp">); }
    double Attack() { return Stat(HeroNow(), v<"Attack">); }
    double AttackTime() { return Stat(HeroNow(), v<"AttackTime">); }
    // Maim stacks on a fighter (0 without the buff).
    double MaimOn(const Value& fighter) {
        const Value maim = BuffNamed(fighter, "Maim");
        return maim == noone ? 0 : Number(maim[v<"Stack">]);
    }
};

// Every card of the stock from its entry: the face against a hero of attack 5 (40 of 40 health)
// aiming at a rat of 60, the text, the key-word line, and the fight after the play.
TEST_F(HungryCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        double heroHp;  // the hero's health before the play
        const char* face;
        const char* text;
        const VarName* keyword;  // the spell whose key-word text the card shows
        const char* after;
    };
    const Case cases[] = {
        {"BaseHeal", 20, "[18,6]", "Heal", nullptr, "hero 26 a0 atk5 t100 []; rat 60 []; hand []"},
        {"BaseMaim", 40, "[23,-4]", "Maim", &v<"Maim">, "hero 40 a0 atk5 t100 []; rat 60 [Maim1]; hand []"},
        {"AttackHeal", 20, "[2,5,18,4]", "AttackHeal", nullptr, "hero 24 a0 atk5 t100 []; rat 55 []; hand []"},
        {"HungruDoubleAttack", 40, "[2,10]", "AttackDouble", nullptr, "hero 40 a0 atk5 t100 []; rat 50 []; hand []"},
        {"Heal", 20, "[18,8]", "Heal", nullptr, "hero 28 a0 atk5 t100 []; rat 60 []; hand []"},
        {"Heal", 0, "[18,8]", "Heal", nullptr, "hero 0 a0 atk5 t100 []; rat 60 []; hand []"},
        {"DamagedSelfAttackUp", 40, "[24,4,3,4]", "DamagedSelfAttackUp1 4 DamagedSelfAttackUp2 6 DamagedSelfAttackUp3", nullptr,
         "hero 36 a0 atk9 t100 [AttackUp]; rat 60 []; hand []"},
        {"HungryAttackSpeed", 40, "[5,50%]", "AttackSpeed1 6 AttackSpeed2", nullptr,
         "hero 40 a0 atk5 t66.6667 [SpdUp]; rat 60 []; hand []"},
        {"Maim", 40, "[23,2]", "Maim", &v<"Maim">, "hero 40 a0 atk5 t100 []; rat 60 [Maim2]; hand []"},
        {"DamagedSelfTripleAttack", 40, "[24,5,2,15]", "DamagedSelfTripleAttack1 5 DamagedSelfTripleAttack2", nullptr,
         "hero 35 a0 atk5 t100 []; rat 45 []; hand []"},
        {"MetaMaimAll", 40, "[23,-4]", "MetaMaimAll", &v<"Maim">, "hero 40 a0 atk5 t100 []; rat 60 [Maim1]; hand []"},
        {"MaimSelfHeal", 10, "[25,1,18,20]", "MaimSelfHeal", &v<"Maim">, "hero 30 a0 atk5 t100 [Maim1]; rat 60 []; hand []"},
        {"AttackWhenTakeDamage", 40, "[]", "AttackWhenTakeDamage1 4 AttackWhenTakeDamage2", nullptr,
         "hero 40 a0 atk5 t100 [AttackWhenTakeDamage]; rat 60 []; hand []"},
        {"RegenForMaim", 40, "[18,1]", "RegenForMaim1 1 RegenForMaim2 1 RegenForMaim3 6 RegenForMaim4", &v<"Maim">,
         "hero 40 a0 atk5 t100 [Regen]; rat 60 []; hand []"},
        {"AttackSpeedForMaim", 40, "[5,40%]", "AttackSpeedForMaim1 40 AttackSpeedForMaim2 20 AttackSpeedForMaim3 5 AttackSpeedForMaim4",
         &v<"Maim">, "hero 40 a0 atk5 t71.4286 [SpdUp]; rat 60 []; hand []"},
        {"AttackSelfIncreaseMaxHp", 40, "[24,10,18,10]",
         "AttackSelfIncreaseMaxHp1 10 AttackSelfIncreaseMaxHp2 10 AttackSelfIncreaseMaxHp3", nullptr,
         "hero 30 a0 atk5 t100 [-]; rat 60 []; hand []"},
        {"DamagedSelfDraw", 40, "[24,5,9,2]", "DamagedSelfDraw1 2 DamagedSelfDraw2 5 DamagedSelfDraw3", nullptr,
         "hero 35 a0 atk5 t100 []; rat 60 []; hand [Attack,Attack]"},
        {"AttacksLifesteal", 40, "[]", "AttacksLifesteal1 4 AttacksLifesteal2", nullptr,
         "hero 40 a0 atk5 t100 [AttacksLifesteal]; rat 60 []; hand []"},
        {"DamagedSelfMaim", 40, "[24,10,23,5]", "DamagedSelfMaim1 10 DamagedSelfMaim2", &v<"Maim">,
         "hero 30 a0 atk5 t100 []; rat 60 [Maim5]; hand []"},
        {"AttackUpgradeForHpChange", 40, "[2,5]", "AttackUpgradeForHpChange1 1 AttackUpgradeForHpChange2 5 AttackUpgradeForHpChange3",
         nullptr, "hero 40 a0 atk5 t100 [-]; rat 55 []; hand []"},
        {"HungryDodge", 40, "[16,4]", "Dodge1 4 Dodge2", &v<"Dodge">, "hero 40 a0 atk5 t100 [Dodge]; rat 60 []; hand []"},
        {"MegaAttackSpeedReduceAttack", 40, "[5,800%]",
         "MegaAttackSpeedReduceAttack1 800 MegaAttackSpeedReduceAttack2 1 MegaAttackSpeedReduceAttack3 4 MegaAttackSpeedReduceAttack4",
         nullptr, "hero 40 a0 atk1 t11.1111 [SpdUp,-]; rat 60 []; hand []"},
        {"FlipHpApplyRot", 10, "[18,20,2,20]", "FlipHpApplyRot", &v<"Rot">, "hero 30 a0 atk5 t100 []; rat 40 []; hand []"},
        {"FlipHpApplyRot", 30, "[24,20,2,20]", "FlipHpApplyRot", &v<"Rot">, "hero 10 a0 atk5 t100 []; rat 40 []; hand []"},
        {"FlipHpApplyRot", 20, "[18,0,2,0]", "FlipHpApplyRot", &v<"Rot">, "hero 20 a0 atk5 t100 []; rat 60 []; hand []"},
        {"HpUp", 40, "[18,100]", "HpUp1 100 HpUp2 5 HpUp3", nullptr, "hero 41 a0 atk5 t100 [HpUp]; rat 60 []; hand []"},
        {"EatEnemy", 10, "[]", "EatEnemy", nullptr, "hero 40 a0 atk5 t100 []; hand []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member + std::string(" at ") + std::to_string(c.heroHp));
        Fresh();
        cards.Get().Call(v<"Update">);
        SetHp(HeroNow(), c.heroHp);
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        const std::string keyword = c.keyword ? Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">)) : "";
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
    }
}

// The growing cards keep their amount on their entry, shared by every copy, grown by each play
// whatever it did, until the catalogue's update at the next room start.
TEST_F(HungryCards, GrowthIsSharedByTheCopiesUntilTheNextRoom) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    PlayNow(Held("MetaMaimAll"));
    PlayNow(Held("MetaMaimAll"));
    EXPECT_EQ(MaimOn(Rat()), 3) << "1, then 2";
    EXPECT_EQ(MaimOn(crow), 3);
    EXPECT_EQ(Face(Held("MetaMaimAll")), "[23,3]");
    cards.Get().Call(v<"Update">);
    PlayNow(Held("MetaMaimAll"));
    EXPECT_EQ(MaimOn(Rat()), 4) << "back to 1";
    // With no enemy left nobody is maimed, and it grows all the same.
    Fresh();
    cards.Get().Call(v<"Update">);
    Value(Fight()[v<"Enemies">]).Call(v<"Clear">);
    PlayNow(Held("MetaMaimAll"));
    EXPECT_EQ(Number(EntryOf("MetaMaimAll")[v<"Maim">]), 2);

    // The self-hit grows by 10 a play; every play's 10 more maximum health stays into the next
    // fight; a dodged hit grows it too.
    Fresh();
    cards.Get().Call(v<"Update">);
    StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 100);
    SetHp(HeroNow(), 100);
    const double hp[] = {90, 70, 40};
    for (double expected : hp) {
        PlayNow(Held("AttackSelfIncreaseMaxHp"));
        EXPECT_EQ(Hp(HeroNow()), expected);
    }
    EXPECT_EQ(MaxHp(), 130);
    EndFight();
    Frames(1);
    EXPECT_EQ(MaxHp(), 130);
    Spell(HeroNow(), v<"Dodge">).Call(v<"Play">, 1);
    PlayNow(Held("AttackSelfIncreaseMaxHp"));
    EXPECT_EQ(Hp(HeroNow()), 40) << "dodged";
    EXPECT_EQ(Number(EntryOf("AttackSelfIncreaseMaxHp")[v<"Damage">]), 50);
    cards.Get().Call(v<"Update">);
    EXPECT_EQ(Face(Held("AttackSelfIncreaseMaxHp")), "[24,10,18,10]");
}

// For 4 s a hit that gets through is answered with one attack, at most once between two updates
// of the hero; self-inflicted hits count, dodged ones and a hero aiming at itself do not.
TEST_F(HungryCards, HitsTakenAreAnsweredOncePerUpdateWhileTheBuffLasts) {
    const Value hero = HeroNow();
    PlayNow(Held("AttackWhenTakeDamage"));
    hero.Call(v<"GetDamage">, 1);
    hero.Call(v<"GetDamage">, 1);
    EXPECT_EQ(Hp(Rat()), 55) << "two hits, one answer";
    Frames(1);
    PlayNow(Held("DamagedSelfTripleAttack"));
    EXPECT_EQ(Hp(Rat()), 35) << "three blows and the answer to the self-hit";
    Spell(hero, v<"Dodge">).Call(v<"Play">, 0.5);
    hero.Call(v<"GetDamage">, 1);
    EXPECT_EQ(Hp(Rat()), 35) << "dodged";
    Frames(40);
    hero.Call(v<"ChooseTarget">, hero);
    hero.Call(v<"GetDamage">, 1);
    EXPECT_EQ(Hp(Rat()), 35) << "aiming at itself";
    hero.Call(v<"ChooseTarget">, Rat());
    Frames(200);
    hero.Call(v<"GetDamage">, 1);
    EXPECT_EQ(Hp(Rat()), 35) << "4 s are over";
    EXPECT_EQ(CountNamed(hero, "AttackWhenTakeDamage"), 0);
}

// The speed-up is fixed at the play from the maim on the enemies (not the hero's own); the
// regeneration reads the maim afresh at each of its six seconds, and loses what the fight's end
// cuts short.
TEST_F(HungryCards, MaimOnTheEnemiesFeedsSpeedAtThePlayAndRegenerationEverySecond) {
    const Value hero = HeroNow();
    Spell(hero, v<"Maim">).Call(v<"Play">, Rat(), 3);
    Spell(hero, v<"Maim">).Call(v<"Play">, hero, 2);
    const Value speed = Held("AttackSpeedForMaim");
    EXPECT_EQ(Face(speed), "[5,100%]");
    PlayNow(speed);
    Spell(hero, v<"Maim">).Call(v<"Play">, Rat(), 5);
    Frames(1);
    EXPECT_NEAR(AttackTime(), 50, 1e-9);

    Fresh();
    SetHp(HeroNow(), 10);
    Spell(HeroNow(), v<"Maim">).Call(v<"Play">, Rat(), 2);
    PlayNow(Held("RegenForMaim"));
    Frames(60);
    EXPECT_EQ(Hp(HeroNow()), 13);
    Spell(HeroNow(), v<"Maim">).Call(v<"Play">, Rat(), 1);
    Frames(60);
    EXPECT_EQ(Hp(HeroNow()), 17);
    Frames(90);
    EXPECT_EQ(Hp(HeroNow()), 21) << "three heals in 3.5 s";
    EndFight();
    Frames(300);
    EXPECT_EQ(Hp(HeroNow()), 21);
    // Six heals in all when the fight lasts.
    Fresh();
    SetHp(HeroNow(), 10);
    PlayNow(Held("RegenForMaim"));
    Frames(600);
    EXPECT_EQ(Hp(HeroNow()), 16);
    EXPECT_EQ(CountNamed(HeroNow(), "Regen"), 0);
}

// One more blow for every 5 health the hero loses or regains, counted from the moment the card
// is dealt, the remainder kept; back to one blow when the fight ends. Each dealt copy counts for
// itself.
TEST_F(HungryCards, HealthChangesEarnBlowsUntilTheFightEnds) {
    const Value hero = HeroNow();
    const Value card = Held("AttackUpgradeForHpChange");
    const Value other = Held("AttackUpgradeForHpChange");
    struct Step {
        const char* what;
        std::function<void()> act;
        double blows;
    };
    const Step steps[] = {
        {"a hit of 12", [&] { hero.Call(v<"GetDamage">, 12); }, 3},
        {"a heal of 3", [&] { Spell(hero, v<"Heal">).Call(v<"Play">, 3); }, 4},
        {"a heal at full health", [&] { Spell(hero, v<"Heal">).Call(v<"Play">, 30); }, 5},
        {"a dodged hit", [&] { Spell(hero, v<"Dodge">).Call(v<"Play">, 0.1); hero.Call(v<"GetDamage">, 20); }, 5},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(Number(card[v<"AttackX">]), s.blows);
        EXPECT_EQ(Number(other[v<"AttackX">]), s.blows);
    }
    EXPECT_EQ(Hp(hero), 40);
    EXPECT_EQ(Face(card), "[2,25]");
    Frames(10);
    PlayNow(card);
    EXPECT_EQ(Hp(Rat()), 35) << "its own blows change no health of the hero";
    EXPECT_EQ(Number(other[v<"AttackX">]), 5);
    EndFight();
    EXPECT_EQ(Number(other[v<"AttackX">]), 1);
    hero.Call(v<"GetDamage">, 4);
    EXPECT_EQ(Number(other[v<"AttackX">]), 2) << "the remainder of 2 was kept";
}

// For 4 s each attack of the hero heals it by its figure, every blow of a multi-blow card too;
// nothing for a hero at 0 health; two plays heal twice.
TEST_F(HungryCards, AttacksHealTheHeroWhileTheLifestealLasts) {
    SetHp(HeroNow(), 10);
    PlayNow(Held("AttacksLifesteal"));
    PlayNow(Held("HungruDoubleAttack"));
    EXPECT_EQ(Hp(HeroNow()), 20);
    PlayNow(Held("AttacksLifesteal"));
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Hp(HeroNow()), 30);
    Frames(240);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Hp(HeroNow()), 30) << "over";
    Fresh();
    PlayNow(Held("AttacksLifesteal"));
    SetHp(HeroNow(), 0);
    HeroNow().Call(v<"Attack">);
    EXPECT_EQ(Hp(HeroNow()), 0);
}

// The maximum climbs a point a frame with a point of health, holds, comes down a point a frame in
// the last second and the health is held within the maximum at the end (the fight's end too).
TEST_F(HungryCards, TheTimedMaximumClimbsHoldsAndComesDown) {
    PlayNow(Held("HpUp"));
    Frames(99);
    EXPECT_EQ(MaxHp(), 140);
    EXPECT_EQ(Hp(HeroNow()), 140);
    Frames(140);
    EXPECT_EQ(MaxHp(), 140) << "held";
    Frames(30);
    EXPECT_GT(MaxHp(), 40);
    EXPECT_LT(MaxHp(), 140);
    Frames(40);
    EXPECT_EQ(CountNamed(HeroNow(), "HpUp"), 0);
    EXPECT_EQ(MaxHp(), 40);
    EXPECT_EQ(Hp(HeroNow()), 40);

    Fresh();
    PlayNow(Held("HpUp"));
    Frames(50);
    EndFight();
    Frames(1);
    EXPECT_EQ(CountNamed(HeroNow(), "HpUp"), 0);
    EXPECT_EQ(MaxHp(), 40);
    EXPECT_EQ(Hp(HeroNow()), 40);
}

// For 4 s the attack is 1 whatever it was, with 8 more on the speed's divisor; then all is as
// before.
TEST_F(HungryCards, TheMegaSpeedHoldsTheAttackAtOneForItsTime) {
    PlayNow(Held("DamagedSelfAttackUp"));
    PlayNow(Held("MegaAttackSpeedReduceAttack"));
    EXPECT_EQ(Attack(), 1);
    EXPECT_NEAR(AttackTime(), 100 / 9.0, 1e-9);
    Frames(245);
    EXPECT_EQ(Attack(), 9);
    EXPECT_EQ(AttackTime(), 100);
}

// The self-hits are hits like any other (a dodge takes them whole) and the card's gain comes
// whatever they did: the blows before a hit that kills the hero, the bonus after a dodged one;
// two bonuses each last their own 6 s.
TEST_F(HungryCards, SelfHitsNeverCostTheCardsGain) {
    SetHp(HeroNow(), 3);
    PlayNow(Held("DamagedSelfTripleAttack"));
    EXPECT_EQ(Hp(Rat()), 45);
    EXPECT_TRUE(Value(HeroNow()[v<"IsDead">]).AsBool());

    Fresh();
    Spell(HeroNow(), v<"Dodge">).Call(v<"Play">, 1);
    PlayNow(Held("DamagedSelfAttackUp"));
    EXPECT_EQ(Hp(HeroNow()), 40);
    EXPECT_EQ(Attack(), 9);
    Frames(120);
    PlayNow(Held("DamagedSelfAttackUp"));
    EXPECT_EQ(Attack(), 13);
    Frames(250);
    EXPECT_EQ(Attack(), 9) << "the first is over";
    Frames(120);
    EXPECT_EQ(Attack(), 5);
}

// The stock's top-level code names its constructors, each making its own card.
TEST_F(HungryCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBaseHeal", "CardBaseMaim", "CardAttackHeal", "CardHungryDoubleAttack", "CardHeal", "CardDamagedSelfAttackUp",
        "CardHungryAttackSpeed", "CardMaim", "CardDamagedSelfTripleAttack", "CardMetaMaimAll", "CardAttackWhenTakeDamage",
        "CardAttackSpeedForMaim", "CardRegenForMaim", "CardMaimSelfHeal", "CardAttackSelfIncreaseMaxHp", "CardDamagedSelfDraw",
        "CardDamagedSelfMaim", "CardAttackUpgradeForHpChange", "CardAttacksLifesteal", "CardHungryDodge", "CardMegaAttackSpeedReduceAttack",
        "CardFlipHpApplyRot", "CardHpUp", "CardEatEnemy"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardHungryStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace hungry_cards_test
}  // namespace game_test
