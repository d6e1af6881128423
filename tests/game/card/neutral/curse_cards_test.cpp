// The curse cards and the parasite, each made from its catalogue entry and held in the hand of a
// fight: a curse card that counts on the hero's Curse stat while its card is in the hand and
// stops at the first update that finds it gone; what each does meanwhile; the timed curses'
// quickening and their reset at the fight's end; the parasite's bites, spreading and return.
#include <string>

#include "runner/script/registry/function_registry.h"
#include "tests/game/card/stock_world.h"

namespace curse_cards_test {

using namespace zvs;

// random(n) as a test sets it: the fraction the global "test_random" holds, times n.
void FakeRandom(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const double fraction = Value(Obj(GlobalStruct_Get())[v<"test_random">]).AsReal();
    result.InitReal(argc > 0 ? fraction * args[0].AsReal() : fraction);
}

}  // namespace curse_cards_test

namespace game_test {
namespace curse_cards_test {

using namespace zvs;
namespace t = ::curse_cards_test;

class CurseCards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        Function_Replace("random", t::FakeRandom);
        Chance(0.99);
        Fresh();
    }
    // The next random draws, as a fraction of their range.
    static void Chance(double fraction) { Obj{GlobalStruct_Get()}[v<"test_random">] = fraction; }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    double Curses() { return Stat(HeroNow(), v<"Curse">); }
    // The card taken out of the hand without a play (as a discard or a neutral event would).
    static void Drop(const Value& card) { HandCards().Call(v<"Remove">, card); }
    static double Interval(const Value& card) { return Number(card[v<"CardBuff">][v<"SetTime">]); }
};

// Every curse of the stock from its entry: a curse with its text, no face, counted on the Curse
// stat while held (the parasite on Parasite too); played, it leaves the hand and stops counting.
TEST_F(CurseCards, EachCurseCountsWhileHeldAndStopsWhenGone) {
    struct Case {
        const char* member;
        const char* text;
    };
    const Case cases[] = {{"CursedCardPlayHurt", "CursedCardPlayHurt1 5 CursedCardPlayHurt2"},
                          {"CursedOneHp", "CursedOneHp1 1 CursedOneHp2"},
                          {"CursedVulnerability", "CursedVulnerability1 100 CursedVulnerability2"},
                          {"CursedPoison", "CursedPoison"},
                          {"CursedCombo", "CursedCombo"},
                          {"CursedDiscard", "CursedDiscard"},
                          {"Parasite", "Parasite"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_TRUE(Value(card[v<"Curse">]).AsBool());
        EXPECT_EQ(Number(card[v<"SpriteShirt">]), 901);
        EXPECT_EQ(Face(card), "[]");
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        EXPECT_TRUE(Value(card[v<"CardBuff">][v<"Owner">]) == HeroNow());
        Step();
        EXPECT_EQ(Curses(), 1);
        EXPECT_EQ(Stat(HeroNow(), v<"Parasite">), std::string(c.member) == "Parasite" ? 1 : 0);
        PlayNow(card);
        Step();
        EXPECT_EQ(Curses(), std::string(c.member) == "Parasite" ? 0 : 1) << "once more in the update that finds it gone";
        Step();
        EXPECT_EQ(Curses(), 0);
        EXPECT_EQ(Names(HandCards()), "");
    }
    // All together: each counts.
    Fresh();
    for (const Case& c : cases) Held(c.member);
    Step();
    EXPECT_EQ(Curses(), 7);
}

// The hurting curse takes up to 5 health for every card played, never the last point, straight
// off the health; its own play costs once more.
TEST_F(CurseCards, EveryPlayCostsHealthButNeverTheLast) {
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 12);
    const Value curse = Held("CursedCardPlayHurt");
    Spell(HeroNow(), v<"ArmorUp">).Call(v<"Play">, 10);
    for (double left : {7.0, 2.0, 1.0, 1.0}) {
        PlayNow(Held("BaseAttack"));
        EXPECT_EQ(Hp(HeroNow()), left);
    }
    EXPECT_EQ(Stat(HeroNow(), v<"Armor">), 10) << "the armour is not touched";
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 12);
    PlayNow(curse);
    EXPECT_EQ(Hp(HeroNow()), 7) << "its own play, once more";
    PlayNow(Held("BaseAttack"));
    EXPECT_EQ(Hp(HeroNow()), 2) << "before the update that finds the card gone";
    PlayNow(Held("BaseAttack"));
    EXPECT_EQ(Hp(HeroNow()), 2);
    // Below 1 health nothing is taken, and nothing given.
    Held("CursedCardPlayHurt");
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 0.5);
    Held("BaseAttack").Call(v<"PlayCard">);
    EXPECT_EQ(Hp(HeroNow()), 0.5);
}

// The one-health curse: the maximum cut to 1 (and the health with it) while held; once the card
// has gone, the maximum back and the health as it was when the curse began.
TEST_F(CurseCards, OneHealthWhileHeldAndTheOldHealthAfter) {
    StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 50);
    const Value curse = Held("CursedOneHp");
    Step();
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 1);
    EXPECT_EQ(Hp(HeroNow()), 1);
    Frames(30);
    Drop(curse);
    Step();
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 50);
    EXPECT_EQ(Hp(HeroNow()), 40);
}

// The vulnerability curse doubles the damage taken, two copies held apart triple it; a copy the
// hand merged (not itself on the hand's list) ends at once.
TEST_F(CurseCards, EachHeldVulnerabilityCurseAddsToTheDamageTaken) {
    Held("CursedVulnerability");
    Step();
    HeroNow().Call(v<"GetDamage">, 5);
    EXPECT_EQ(Hp(HeroNow()), 30);
    Held("CursedVulnerability");
    Step();
    HeroNow().Call(v<"GetDamage">, 5);
    EXPECT_EQ(Hp(HeroNow()), 15);
    Rooted merged = Make("CursedVulnerability");
    Step();
    Step();
    EXPECT_EQ(Curses(), 2);
    const Value active = Value(HeroNow()[v<"Buffs">])[v<"ListActive">];
    EXPECT_EQ(Number(active.Call(v<"Find">, Value(merged[v<"CardBuff">]))), -1) << "ended at its first update";
}

// The timed curses fire after 1, 0.9, 0.8 ... s (the discard after 2.5, 2.4 ...), never more
// often than every 0.1 s, start each fight at 1 s, and stay. The poison hits every fighter (the
// hero too) from the hero, the combo gives every fighter (the enemies too) combo, the discard
// throws away a card of the hand.
TEST_F(CurseCards, TimedCursesQuickenAndStartEachFightAgain) {
    const Value poison = Held("CursedPoison");
    Frames(59);
    EXPECT_EQ(BuffNamed(Rat(), "Poison"), Value(noone));
    Frames(2);
    for (const Value& fighter : {HeroNow(), Rat()}) {
        const Value hit = BuffNamed(fighter, "Poison");
        ASSERT_NE(hit, Value(noone));
        EXPECT_TRUE(Value(hit[v<"Creator">]) == HeroNow());
    }
    EXPECT_NEAR(Interval(poison), 0.9, 1e-9);
    Frames(54);
    EXPECT_NEAR(Interval(poison), 0.8, 1e-9);
    EndFight();
    EXPECT_NEAR(Interval(poison), 1, 1e-9);
    EXPECT_NEAR(Number(poison[v<"CardBuff">][v<"Time">]), 1, 1e-9);
    EXPECT_EQ(Curses(), 1) << "still acting";
    poison[v<"CardBuff">][v<"SetTime">] = 0.15;
    poison[v<"CardBuff">].Call(v<"TimeEnd">);
    EXPECT_NEAR(Interval(poison), 0.1, 1e-9);

    Fresh();
    const Value combo = Held("CursedCombo");
    Frames(61);
    EXPECT_NE(BuffNamed(HeroNow(), "Combo"), Value(noone));
    EXPECT_NE(BuffNamed(Rat(), "Combo"), Value(noone));
    EXPECT_NEAR(Interval(combo), 0.9, 1e-9);

    Fresh();
    const Value discard = Held("CursedDiscard");
    Held("BaseAttack");
    Held("BaseArmor");
    Chance(0.5);
    Frames(148);
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "");
    Frames(4);
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "Attack") << "the middle card";
    EXPECT_NEAR(Interval(discard), 2.4, 1e-9);
    EndFight();
    EXPECT_NEAR(Interval(discard), 1, 1e-9);
    // It can throw itself away, and then ends.
    Chance(0);
    Frames(62);
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "Attack,CursedDiscard");
    Step();
    EXPECT_EQ(Curses(), 0);
}

// The parasite bites for 1 every 2 s wherever its card is until it is played; it spreads (a lone
// one with chance 1/4) and then takes a random place in the hand. Played, it comes back after 4
// to 8 s with one return fewer, beside the played card, unless another parasite acts.
TEST_F(CurseCards, TheParasiteBitesSpreadsAndComesBack) {
    const Value parasite = Held("Parasite");
    Frames(121);
    EXPECT_EQ(Hp(HeroNow()), 39);
    Drop(parasite);
    Frames(120);
    EXPECT_EQ(Hp(HeroNow()), 38) << "a discard does not stop it";
    EXPECT_EQ(Names(HandCards()), "");
    // Spreading: 0.5 over one more than the acting parasites (itself).
    Chance(0.24);
    Frames(120);
    EXPECT_EQ(Names(HandCards()), "Parasite,Parasite") << "a new one, and this one back in the hand";
    EXPECT_EQ(Curses(), 2);
    Chance(0.99);

    Fresh();
    const Value played = Held("Parasite");
    PlayNow(played);
    Step();
    EXPECT_EQ(Curses(), 0);
    EXPECT_EQ(Names(HandCards()), "");
    Frames(8 * 60 + 2);
    EXPECT_EQ(Names(HandCards()), "Parasite,Parasite");
    EXPECT_EQ(Number(played[v<"Num">]), 4);
    {
        // (Values kept across frames would outlive what they hold: this block ends first.)
        const Value cards = HandCards().Call(v<"GetArray">);
        const Value returned = Value(cards[0]) == played ? Value(cards[1]) : Value(cards[0]);
        EXPECT_EQ(Number(returned[v<"Num">]), 4);
    }
    EXPECT_EQ(Curses(), 1) << "only the new one acts";
    // The last return: a card with no returns left stays away.
    Fresh();
    const Value spent = Held("Parasite");
    spent[v<"Num">] = 0;
    PlayNow(spent);
    Frames(8 * 60 + 2);
    EXPECT_EQ(Names(HandCards()), "");
    // Another parasite acting keeps a played one away.
    Fresh();
    Held("Parasite");
    PlayNow(Held("Parasite"));
    Frames(8 * 60 + 2);
    EXPECT_EQ(Names(HandCards()), "Parasite");
}

}  // namespace curse_cards_test
}  // namespace game_test
