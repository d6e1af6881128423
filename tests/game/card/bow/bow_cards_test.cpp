// The bow hero's twenty-four cards, each made from its catalogue entry and played from the hand
// in a fight: its face, its text and key-word line, what the play changed and what the hero's
// next blow then does; then the counts, chances and timers that change the numbers while the
// cards are used, the targets read afresh, and the stock's top-level code.
#include <functional>
#include <string>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardDodgeStock(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace bow_cards_test {

using namespace zvs;

class BowCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Value pool = Pool();
        pool[v<"CardsPoison">] = New(script<"List">);
        Value(pool[v<"CardsPoison">]).Call(v<"Add">, EntryOf("BasePoison"));
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    // One blow of the hero on its target, in a frame of its own.
    void Hit() {
        HeroNow().Call(v<"Attack">);
        Step();
    }
    double Attack() { return Stat(HeroNow(), v<"Attack">); }
    double Dodge() { return Stat(HeroNow(), v<"Dodge">); }
    double PoisonOn(const Value& fighter) {
        const Value poison = BuffNamed(fighter, "Poison");
        return poison.IsInstanceof(script<"Buff">) ? Number(poison[v<"Stack">]) : 0;
    }
    void Poison(const Value& fighter, double stacks) { Spell(HeroNow(), v<"Poison">).Call(v<"Play">, fighter, stacks); }
    void Crit(double charges) { Spell(HeroNow(), v<"Crit">).Call(v<"Play">, charges); }
};

// Every card of the stock from its entry: the face against a hero of attack 5 aiming at a rat of
// 60, the text, the key-word line, the fight after the play, and the rat's health after the
// hero's next blow.
TEST_F(BowCards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const VarName* keyword;  // the spell whose key-word text the card shows (Ethereal: that key word)
        const char* after;
        double ratAfterBlow;
    };
    const Case cases[] = {
        {"BaseCrit", "[19,1]", "Crit", &v<"Crit">, "hero 40 a0 atk10 t100 []; rat 60 []; hand []", 50},
        {"BaseDodge", "[16,3]", "Dodge1 3 Dodge2", &v<"Dodge">, "hero 40 a0 atk5 t100 [Dodge]; rat 60 []; hand []", 55},
        {"BasePoison", "[8,3]", "Poison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison3]; hand []", 55},
        {"AttackAndCrit", "[2,10]", "AttackAndCrit", &v<"Crit">, "hero 40 a0 atk5 t100 []; rat 50 []; hand []", 45},
        {"Draw", "[9,-4]", "Draw", nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack]", 55},
        {"AttackAndDodge", "[2,5,16,2]", "AttackAndDodge", &v<"Dodge">, "hero 40 a0 atk5 t100 [Dodge]; rat 55 []; hand []", 50},
        {"AttackAndPoison", "[2,5,8,2]", "AttackAndPoison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 55 [Poison2]; hand []", 50},
        {"AttackUp2", "[3,2]", "AttackUp1 6 AttackUp2", nullptr, "hero 40 a0 atk7 t100 [AttackUp]; rat 60 []; hand []", 53},
        {"Poison", "[8,4]", "Poison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison4]; hand []", 55},
        {"PoisonForCrit", "[8,3]", "PoisonForCrit1 3 PoisonForCrit2", &v<"Poison">, "hero 40 a0 atk5 t100 [-]; rat 60 [Poison3]; hand []",
         55},
        {"AttacksGetDodge", "[]", "AttacksGetDodge1 1 AttacksGetDodge2 3 AttacksGetDodge3", &v<"Dodge">,
         "hero 40 a0 atk5 t100 [AttacksGetDodge]; rat 60 []; hand []", 55},
        {"Dodge", "[16,5]", "Dodge1 5 Dodge2", &v<"Dodge">, "hero 40 a0 atk5 t100 [Dodge]; rat 60 []; hand []", 55},
        {"AttackUpMultipleHits", "[3,5]", "AttackUpMultipleHits1 3 AttackUpMultipleHits2", nullptr,
         "hero 40 a0 atk10 t100 [AttackUp]; rat 60 []; hand []", 50},
        {"MetaPoison", "[8,2]", "MetaPoison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 60 [Poison2]; hand []", 55},
        {"AttackAndDrawPoison", "[2,5,9,1]", "AttackAndDrawPoison", &v<"Poison">, "hero 40 a0 atk5 t100 []; rat 55 []; hand [Poison]", 50},
        {"AttacksAreCritical", "[]", "AttacksAreCritical1 4 AttacksAreCritical2", &v<"Crit">,
         "hero 40 a0 atk10 t100 [AttacksAreCritical]; rat 60 []; hand []", 50},
        {"PoisonChanceToBack", "[8,2]", "PoisonChanceToBack1 100 PoisonChanceToBack2", &v<"Poison">,
         "hero 40 a0 atk5 t100 []; rat 60 [Poison2]; hand [PoisonChanceToBack]", 55},
        {"MegaCrit", "[19,5]", "MegaCrit1 5 MegaCrit2", &v<"Crit">, "hero 40 a0 atk30 t100 []; rat 60 []; hand []", 30},
        {"AttackUpTime", "[]", "AttackUpTime1 1 AttackUpTime2 10 AttackUpTime3", nullptr,
         "hero 40 a0 atk5 t100 [AttackUp,-]; rat 60 []; hand []", 55},
        {"DodgeForCrit", "[16,4]", "DodgeForCrit1 4 DodgeForCrit2 4 DodgeForCrit3", &v<"Dodge">,
         "hero 40 a0 atk5 t100 [-,Dodge]; rat 60 []; hand []", 55},
        {"DrawForPoison", "[9,0]", "DrawForPoison1 3 DrawForPoison2", &v<"Ethereal">, "hero 40 a0 atk5 t100 []; rat 60 []; hand []", 55},
        {"DrawAttackPoisonDodge", "[9,3]", "DrawAttackPoisonDodge", nullptr,
         "hero 40 a0 atk5 t100 []; rat 60 []; hand [Crit,Poison,Dodge]", 55},
        {"AttackUpRemoveDodge", "[3,20]", "AttackUpRemoveDodge1 3 AttackUpRemoveDodge2", nullptr,
         "hero 40 a0 atk25 t100 [AttackUp,-]; rat 60 []; hand []", 35},
        {"SwapAttackToPoison", "[]", "SwapAttackToPoison", &v<"Poison">, "hero 40 a0 atk5 t100 [PoisonAttacks]; rat 60 []; hand []", 55},
    };
    const char* const kQuiet = "hero 40 a0 atk5 t100 []; rat 60 []; hand []";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        ASSERT_EQ(State(), kQuiet);
        cards.Get().Call(v<"Update">);
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Text(card[v<"Name">]), Text(entry[v<"Name">]));
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        std::string keyword;
        if (c.keyword == &v<"Ethereal">) keyword = Text(top->Call(script<"GetTextKeyWord">, "Ethereal"));
        else if (c.keyword) keyword = Text(Spell(HeroNow(), *c.keyword).Call(v<"Text">));
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(State(), c.after);
        Hit();
        EXPECT_EQ(Hp(Rat()), c.ratAfterBlow);
    }
}

// Crit charges add up and are all spent by the next blow; the attack-and-crit face doubles the
// attack with the stored crit while its blow adds one charge to it.
TEST_F(BowCards, CritChargesAreSpentByTheNextBlow) {
    struct Case {
        const char* name;
        std::function<void()> play;
        double firstBlow, secondBlow;
    };
    const Case cases[] = {
        {"two base crits: three times, then plain", [this] { PlayNow(Held("BaseCrit")); PlayNow(Held("BaseCrit")); }, 15, 5},
        {"the mega crit: six times, then plain", [this] { PlayNow(Held("MegaCrit")); }, 30, 5},
        {"a crit from a timed buff: every blow", [this] { PlayNow(Held("AttacksAreCritical")); }, 10, 10},
        {"two timed buffs: three times each", [this] { PlayNow(Held("AttacksAreCritical")); PlayNow(Held("AttacksAreCritical")); }, 15, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.play();
        Hit();
        EXPECT_EQ(Hp(Rat()), 60 - c.firstBlow);
        Hit();
        EXPECT_EQ(Hp(Rat()), 60 - c.firstBlow - c.secondBlow);
    }
    Fresh();
    Crit(1);
    const Value card = Held("AttackAndCrit");
    EXPECT_EQ(Face(card), "[2,20]") << "twice the attack the stored crit already doubled";
    PlayNow(card);
    EXPECT_EQ(Hp(Rat()), 45) << "the stored crit, the card's, and the blow itself";
    Hit();
    EXPECT_EQ(Hp(Rat()), 40);
}

// The critical-attack buffs end with their time or with the fight; the multiple-hits bonus counts
// attacks, not seconds, and outlives the fight's end.
TEST_F(BowCards, TimedBuffsEndByTimeOrFightAndTheHitBonusByCount) {
    PlayNow(Held("AttacksAreCritical"));
    Frames(230);
    Hit();
    EXPECT_EQ(Hp(Rat()), 50);
    Frames(20);
    Hit();
    EXPECT_EQ(Hp(Rat()), 45) << "after 4 s";
    PlayNow(Held("AttacksAreCritical"));
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "AttacksAreCritical"), 0);

    Fresh();
    const Value card = Held("AttackUpMultipleHits");
    PlayNow(card);
    PlayNow(Held("AttackUpMultipleHits"));
    const Value buff = card[v<"CardBuff">];
    EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[728,3,3]");
    EXPECT_EQ(Attack(), 15);
    Hit();
    EXPECT_EQ(Shown(buff.Call(v<"GetDrawVar">)), "[728,3,2]");
    EXPECT_EQ(Hp(Rat()), 45);
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 2) << "the fight's end leaves them";
    Hit();
    Hit();
    EXPECT_EQ(Hp(Rat()), 15) << "the third blow still has both bonuses";
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 0);
    Step();
    EXPECT_EQ(Attack(), 5) << "the frame after the clearing";
}

// For 3 s every attack of the hero gives it a second of dodge, once per running buff.
TEST_F(BowCards, AttacksGiveDodgeWhileTheBuffLasts) {
    PlayNow(Held("AttacksGetDodge"));
    EXPECT_EQ(CountNamed(HeroNow(), "Dodge"), 0);
    Hit();
    const Value dodge = BuffNamed(HeroNow(), "Dodge");
    ASSERT_TRUE(dodge.IsInstanceof(script<"Buff">));
    EXPECT_NEAR(Number(dodge[v<"Time">]), 1, 0.02);
    PlayNow(Held("AttacksGetDodge"));
    Hit();
    EXPECT_NEAR(Number(dodge[v<"Time">]), 2.95, 0.05) << "two seconds more, from two buffs";
    Frames(190);
    EXPECT_EQ(CountNamed(HeroNow(), "AttacksGetDodge"), 0);
    EXPECT_EQ(CountNamed(HeroNow(), "Dodge"), 0);
    Hit();
    EXPECT_EQ(CountNamed(HeroNow(), "Dodge"), 0);
    // A running dodge is lengthened, not doubled.
    PlayNow(Held("BaseDodge"));
    PlayNow(Held("Dodge"));
    EXPECT_EQ(CountNamed(HeroNow(), "Dodge"), 1);
}

// The crit counters: each card object counts the critical blows since its own build, the fight's
// end starts it again, and the face and the play follow the count.
TEST_F(BowCards, CritCountersCountEachCardsOwnCrits) {
    const Value poison = Held("PoisonForCrit");
    const Value dodge = Held("DodgeForCrit");
    Crit(1);
    Hit();
    const Value late = Held("PoisonForCrit");
    Crit(1);
    Hit();
    Hit();
    EXPECT_EQ(Face(poison), "[8,9]");
    EXPECT_EQ(Face(late), "[8,6]");
    EXPECT_EQ(Face(dodge), "[16,12]");
    PlayNow(poison);
    EXPECT_EQ(PoisonOn(Rat()), 9);
    EXPECT_EQ(Face(poison), "[8,9]") << "a play keeps the count";
    PlayNow(dodge);
    EXPECT_NEAR(Number(BuffNamed(HeroNow(), "Dodge")[v<"Time">]), 12, 0.02);
    Crit(1);
    Hit();
    EXPECT_EQ(Face(Held("DodgeForCrit")), "[16,4]");
    EXPECT_EQ(Face(dodge), "[16,16]") << "played, it still counts";
    EndFight();
    Step();
    EXPECT_EQ(Face(poison), "[8,3]");
    EXPECT_EQ(Face(dodge), "[16,4]");
    Crit(1);
    Hit();
    EXPECT_EQ(Face(poison), "[8,6]") << "the counter runs on after the fight's end";
}

// The growing poison lives on its entry: every copy of the room applies and shows the next step,
// and the room's start sets it back.
TEST_F(BowCards, MetaPoisonGrowsForEveryCopyUntilTheNextRoom) {
    const Value first = Held("MetaPoison");
    const Value second = Held("MetaPoison");
    PlayNow(first);
    PlayNow(second);
    PlayNow(Held("MetaPoison"));
    EXPECT_EQ(PoisonOn(Rat()), 12) << "2 + 4 + 6";
    EXPECT_EQ(Face(Held("MetaPoison")), "[8,8]");
    cards.Get().Call(v<"Update">);
    EXPECT_EQ(Face(first), "[8,2]");
}

// With a chance of 1 the card always comes back, its copy 0.1 less likely; ten such steps leave
// only a remainder of the chance, which never passes.
TEST_F(BowCards, ThePoisonComesBackWithALowerChance) {
    const Value card = Held("PoisonChanceToBack");
    PlayNow(card);
    EXPECT_NEAR(Number(card[v<"Chance">]), 0.9, 1e-9);
    ASSERT_EQ(Number(HandCards().Call(v<"Length">)), 1);
    const Value back = HandCards().Call(v<"Find">, 0);
    EXPECT_FALSE(back == card);
    EXPECT_NEAR(Number(back[v<"Chance">]), 0.9, 1e-9);
    EXPECT_EQ(Text(back.Call(v<"Text">)), "PoisonChanceToBack1 90 PoisonChanceToBack2");
    double remainder = 1.0;
    for (int i = 0; i < 10; ++i) remainder -= 0.1;
    for (int i = 0; i < 20; ++i) {
        Fresh();
        const Value spent = Held("PoisonChanceToBack");
        spent[v<"Chance">] = remainder;
        EXPECT_EQ(Text(spent.Call(v<"Text">)), "PoisonChanceToBack1 0 PoisonChanceToBack2");
        PlayNow(spent);
        EXPECT_EQ(PoisonOn(Rat()), 2);
        ASSERT_EQ(Names(HandCards()), "") << "the remainder passed";
    }
}

// The ramping bonus: the seconds begun since the play times AttackAdd, read live; two ramps add;
// nothing lasts past ten seconds.
TEST_F(BowCards, TheTimedBonusRampsWithTheSecondsBegun) {
    const Value card = Held("AttackUpTime");
    PlayNow(card);
    EXPECT_EQ(Attack(), 5) << "nothing yet at the play";
    Step();
    EXPECT_EQ(Attack(), 6);
    Frames(240);
    EXPECT_EQ(Attack(), 10) << "in the fifth second";
    Frames(58);
    PlayNow(Held("AttackUpTime"));
    Frames(30);
    EXPECT_EQ(Attack(), 5 + 6 + 1) << "5.5 s in, and half a second into the second ramp";
    Frames(240);
    EXPECT_EQ(Attack(), 5 + 10 + 5) << "in the tenth second of the first";
    card[v<"AttackAdd">] = 2.0;
    Step();
    EXPECT_EQ(Attack(), 5 + 20 + 5) << "the first ramp follows its card's number";
    Frames(40);
    EXPECT_EQ(Attack(), 5 + 6) << "the first is over after 10 s";
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 1);
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "AttackUp"), 0);
    EXPECT_EQ(State(), "hero 40 a0 atk5 t100 []; rat 60 []; hand []");
}

// One ethereal card for every three whole stacks of poison on the enemies, never of its own
// entry.
TEST_F(BowCards, PoisonOnTheEnemiesDrawsEtherealCards) {
    struct Case {
        const char* name;
        double ratPoison, crowPoison;
        const char* face;
        int drawn;
    };
    const Case cases[] = {
        {"no poison", 0, 0, "[9,0]", 0},
        {"2 and 5", 2, 5, "[9,2]", 2},
        {"2.5 and 3.4: the sum cut to 5", 2.5, 3.4, "[9,1]", 1},
        {"one enemy, 6", 6, 0, "[9,2]", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Value crow = Join("crow", 30, 1, 100, "Evil");
        if (c.ratPoison > 0) Poison(Rat(), c.ratPoison);
        if (c.crowPoison > 0) Poison(crow, c.crowPoison);
        const Value card = Held("DrawForPoison");
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        const Value hand = HandCards().Call(v<"GetArray">);
        ASSERT_EQ(static_cast<int>(Number(HandCards().Call(v<"Length">))), c.drawn);
        for (Value drawn : hand.Elements()) EXPECT_TRUE(Value(drawn[v<"Ethereal">]).AsBool());
        EXPECT_EQ(Number(Value(card[v<"list_cards">]).Call(v<"Length">)), 0);
    }
    // A pool of nothing but its own entry: the neutral attack, ethereal.
    Fresh();
    Value(Pool()[v<"Cards">]).Call(v<"Clear">);
    Value(Pool()[v<"Cards">]).Call(v<"Add">, EntryOf("DrawForPoison"));
    Poison(Rat(), 3);
    PlayNow(Held("DrawForPoison"));
    EXPECT_EQ(Names(HandCards()), "Attack");
    EXPECT_TRUE(Value(HandCards().Call(v<"Find">, 0)[v<"Ethereal">]).AsBool());
}

// The big bonus takes the dodge away for its 3 s, and a dodge still running then works again.
TEST_F(BowCards, TheBigBonusCancelsDodgeForItsTime) {
    PlayNow(Held("Dodge"));
    EXPECT_GT(Dodge(), 0);
    PlayNow(Held("AttackUpRemoveDodge"));
    EXPECT_LE(Dodge(), 0);
    EXPECT_EQ(Attack(), 25);
    Frames(60);
    PlayNow(Held("AttackUpRemoveDodge"));
    EXPECT_EQ(Attack(), 45);
    Frames(130);
    EXPECT_EQ(Attack(), 25);
    EXPECT_LE(Dodge(), 0) << "the later one still holds";
    Frames(60);
    EXPECT_EQ(Attack(), 5);
    EXPECT_GT(Dodge(), 0) << "the dodge of 5 s runs on";
}

// Poisoning blows: the damage the blow computed goes as poison to the hero's current target,
// whoever the blow struck, once per running buff; the fight's end ends them.
TEST_F(BowCards, BlowsPoisonTheHerosTargetByTheirDamage) {
    PlayNow(Held("SwapAttackToPoison"));
    StatOf(HeroNow(), v<"Attack">).Call(v<"Set">, 12);
    Hit();
    EXPECT_EQ(Hp(Rat()), 48);
    EXPECT_EQ(PoisonOn(Rat()), 12);
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    HeroNow().Call(v<"Attack">, crow);
    Step();
    EXPECT_EQ(Hp(crow), 18);
    EXPECT_EQ(PoisonOn(crow), 0);
    EXPECT_EQ(PoisonOn(Rat()), 24);
    PlayNow(Held("SwapAttackToPoison"));
    Hit();
    EXPECT_EQ(PoisonOn(Rat()), 48) << "two buffs, twice";
    EndFight();
    Step();
    EXPECT_EQ(CountNamed(HeroNow(), "PoisonAttacks"), 0);
}

// The poison card aims at the hero's target whatever target it holds; the base poison card at
// the target it holds.
TEST_F(BowCards, PoisonCardsAimAsTheirTargetingSays) {
    const Value crow = Join("crow", 30, 1, 100, "Evil");
    Value poison = Held("Poison");
    poison[v<"Target">] = crow;
    PlayNow(poison);
    Value base = Held("BasePoison");
    base[v<"Target">] = crow;
    PlayNow(base);
    EXPECT_EQ(PoisonOn(Rat()), 4);
    EXPECT_EQ(PoisonOn(crow), 3);
}

// The stock's top-level code names the twenty-four constructors, each making its own card.
TEST_F(BowCards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {
        "CardBaseCrit",         "CardBaseDodge",          "CardBasePoison",          "CardAttackAndCrit",
        "CardDraw",             "CardAttackAndDodge",     "CardAttackAndPoison",     "CardAttackUp2",
        "CardPoison",           "CardPoisonForCrit",      "CardAttacksGetDodge",     "CardDodge",
        "CardAttackUpMultipleHits", "CardMetaPoison",     "CardAttackAndDrawPoison", "CardAttacksAreCritical",
        "CardPoisonChanceToBack", "CardMegaCrit",         "CardAttackUpTime",        "CardDodgeForCrit",
        "CardDrawForPoison",    "CardDrawAttackPoisonDodge", "CardAttackUpRemoveDodge", "CardSwapAttackToPoison"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardDodgeStock(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace bow_cards_test
}  // namespace game_test
