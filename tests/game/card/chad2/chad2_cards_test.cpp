// The chad hero's second stock: each catalogue card made from its entry and played from the hand
// in a fight (its face, text, key-word line and what the play changed); then the numbers that
// follow the kinds of card played, the next card played again, speed for stopped hits, combo and
// attack from block, the hand's first card swapped for one of another rarity, block only while
// no hit was stopped, one card fewer at the reward, hit points into cards, attack that grows with
// every attack, the steroids and the weakness after them, and the stock's top-level code.
#include <set>
#include <string>
#include <vector>

#include "tests/game/card/stock_world.h"

namespace card {
RValue& zvs_GlobalScript_CardChadStock2(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args);
}  // namespace card

namespace game_test {
namespace chad2_cards_test {

using namespace zvs;

class Chad2Cards : public StockWorld {
protected:
    void SetUp() override {
        StockWorld::SetUp();
        if (HasFatalFailure()) return;
        // The hand's own removal of one copy, which the stand-in lacks.
        Value hand = Hand();
        hand[v<"RemoveCard">] = top->Method(script<"anon@RemoveCard@oHand">, hand.Object());
        Fresh();
    }
    Value HeroNow() { return Fight()[v<"Hero">]; }
    Value Rat() { return enemy.Get(); }
    void PlayNow(const Value& card) {
        Play(card);
        Step();
    }
    double Block() { return Stat(HeroNow(), v<"Block">); }
    std::string Now() { return State() + "; block " + std::to_string(static_cast<int>(Block())); }
    // The hero's counter of the kinds of card played this fight, as hero creation makes it for the
    // chad hero.
    void KindCounter() {
        const Value tracking = New(script<"Buff">);
        tracking[v<"Name">] = "DifferentTypeCard";
        const Obj bound = tracking.Object();
        tracking[v<"Activate">] = top->Method(script<"anon@Activate@DifferentTypeCard">, bound);
        tracking[v<"CardPlay">] = top->Method(script<"anon@CardPlay@DifferentTypeCard">, bound);
        tracking[v<"Proc">] = top->Method(script<"anon@Proc@DifferentTypeCard">, bound);
        tracking[v<"FightEnd">] = top->Method(script<"anon@FightEnd@DifferentTypeCard">, bound);
        tracking[v<"CountType">] = top->Method(script<"anon@CountType@DifferentTypeCard">, bound);
        tracking.Call(v<"Init">, HeroNow());
    }
    // A card of no catalogue entry, in the hand.
    Value Made(const ScriptName& card) {
        Value made = New(card);
        HandCards().Call(v<"Add">, made);
        return made;
    }
    // A card of a kind by its type code, that does nothing else.
    void PlayKind(int32_t type) {
        Value card = Made(script<"CardNothing">);
        card[v<"Type">] = type;
        PlayNow(card);
    }
    void HitHero() { HeroNow().Call(v<"GetDamage">, 3, Rat()); }
};

// Every catalogue card of the stock from its entry: the face against a hero of attack 5 (40 of
// 40 health) aiming at a rat of 60, with no kind counter, the text, the key-word line, and the
// fight after the play. Unnamed buffs: the ethereal cards' own, and the cards' waiting buffs.
TEST_F(Chad2Cards, EachCardOfItsEntryShowsAndPlaysItsNumbers) {
    struct Case {
        const char* member;
        const char* face;
        const char* text;
        const VarName* spell;  // the spell whose key-word text the card shows
        const char* keyword;   // or the key word itself
        const char* after;
    };
    const Case cases[] = {
        {"ChadDraw", "[9,-4]", "Draw", nullptr, nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand [Attack]; block 0"},
        {"DrawForType", "[9,0]", "DrawForType", nullptr, nullptr, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []; block 0"},
        {"NextCardDoublePlay", "[]", "NextCardDoublePlay", nullptr, nullptr,
         "hero 40 a0 atk5 t100 [-,-]; rat 60 []; hand []; block 0"},
        {"SpdUpForBlocking", "[5,-4]", "SpdUpForBlocking1 50 SpdUpForBlocking2 10 SpdUpForBlocking3", nullptr, "Blocking",
         "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []; block 0"},
        {"BlockForCardType", "[28,2]", "BlockForCardType1 2 BlockForCardType2 2 BlockForCardType3", &v<"Block">, nullptr,
         "hero 40 a0 atk5 t100 [Block]; rat 60 []; hand []; block 2"},
        {"ComboX2", "[0,X2]", "ComboX2", &v<"Combo">, nullptr, "hero 40 a0 atk5 t100 []; rat 60 []; hand []; block 0"},
        {"ComboForBlock", "[27,0]", "ComboForBlock", nullptr, nullptr, "hero 40 a0 atk5 t99 [Combo]; rat 60 []; hand []; block 0"},
        {"BlockIfDontGetDamage", "[28,5]", "BlockIfDontGetDamage", nullptr, nullptr,
         "hero 40 a0 atk5 t100 [-,Block]; rat 60 []; hand []; block 5"},
        {"BlockReduceCardTake", "[28,20]", "BlockReduceCardTake", nullptr, nullptr,
         "hero 40 a0 atk5 t100 [Block,-]; rat 60 []; hand []; block 20"},
        {"ReduceHpDrawCards", "[9,9]", "ReduceHpDrawCards1 1 ReduceHpDrawCards2 4 ReduceHpDrawCards3", nullptr, nullptr,
         "hero 1 a0 atk5 t100 []; rat 60 []; hand [Attack,Attack,Attack,Attack,Attack,Attack,Attack,Attack,Attack]; block 0"},
        {"AttackAttackUp", "[3,-4]", "AttackAttackUp", nullptr, nullptr, "hero 40 a0 atk5 t100 [-]; rat 60 []; hand []; block 0"},
        // One update of the steroids: the heal of half the maximum, with everything half as much again.
        {"SteroidsTwo", "[]", "SteroidsTwo1 50 SteroidsTwo2 60 SteroidsTwo3 50 SteroidsTwo4", nullptr, nullptr,
         "hero 60 a0 atk8 t66.6667 [Steroids]; rat 60 []; hand []; block 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        Fresh();
        const Value entry = EntryOf(c.member);
        ASSERT_TRUE(Value(entry[v<"Card">]).IsMethod()) << "refused: " << Text(entry[v<"Card">]);
        const Value card = Held(c.member);
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, card, Value(entry[v<"Card">])).AsBool());
        EXPECT_EQ(Face(card), c.face);
        EXPECT_EQ(Text(card.Call(v<"Text">)), c.text);
        std::string keyword;
        if (c.spell) keyword = Text(Spell(HeroNow(), *c.spell).Call(v<"Text">));
        if (c.keyword) keyword = Text(top->Call(script<"GetTextKeyWord">, c.keyword));
        EXPECT_EQ(Text(card.Call(v<"TextStats">)), keyword);
        PlayNow(card);
        EXPECT_EQ(Now(), c.after);
    }
}

// The draw and the block follow the kinds of card played this fight: attack, defend and support
// once each, every universal card once more; the card being played does not count itself; the
// next fight starts again at none. The ethereal draw card leaves the hand at the fight's end.
TEST_F(Chad2Cards, TheDrawAndTheBlockFollowTheKindsOfCardPlayedThisFight) {
    struct Case {
        std::vector<int32_t> played;  // type codes
        int32_t drawn;
        double block;
    };
    const Case cases[] = {
        {{}, 0, 2}, {{2, 13}, 2, 6}, {{2, 13, 3}, 2, 6}, {{3, 4, 8, 19, 19}, 5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played.size());
        for (const char* member : {"DrawForType", "BlockForCardType"}) {
            Fresh();
            KindCounter();
            for (int32_t type : c.played) PlayKind(type);
            const Value card = Held(member);
            const bool draws = std::string(member) == "DrawForType";
            const std::string number = draws ? std::to_string(c.drawn) : std::to_string(static_cast<int32_t>(c.block));
            EXPECT_EQ(Face(card), (draws ? "[9," : "[28,") + number + "]");
            PlayNow(card);
            if (draws) {
                EXPECT_EQ(HandCards().Call(v<"Length">), Value(c.drawn));
            } else {
                EXPECT_EQ(Block(), c.block);
            }
        }
    }
    Fresh();
    KindCounter();
    PlayKind(2);
    const Value waiting = Held("DrawForType");
    EndFight();
    Frames(1);
    EXPECT_EQ(Names(HandCards()), "") << "ethereal";
    EXPECT_EQ(Face(waiting), "[9,0]") << "the next fight";
}

// The next other card takes effect twice (its own steps only: the listeners hear it once, it is
// exhausted once); two in a row make the card after them three times; one with no card after it
// waits into the next fight.
TEST_F(Chad2Cards, TheNextCardTakesEffectOnceMore) {
    struct Case {
        int32_t doubles;
        int32_t ratAfterAttack;
    };
    for (const Case& c : {Case{1, 50}, Case{2, 45}}) {
        SCOPED_TRACE(c.doubles);
        Fresh();
        for (int32_t i = 0; i < c.doubles; ++i) PlayNow(Held("NextCardDoublePlay"));
        Listener();
        Log();
        Value attack = Held("ChadBaseAttack");
        attack[v<"Exhaust">] = true;
        PlayNow(attack);
        EXPECT_EQ(Hp(Rat()), c.ratAfterAttack);
        EXPECT_EQ(Log(), "PrePreCardPlay(Attack);PreCardPlay(Attack);CardPlay(Attack);SpellExhaust(Attack);");
        PlayNow(Held("ChadBaseAttack"));
        EXPECT_EQ(Hp(Rat()), c.ratAfterAttack - 5) << "spent";
    }
    Fresh();
    PlayNow(Held("NextCardDoublePlay"));
    EndFight();
    Frames(1);
    PlayNow(Held("ChadBaseAttack"));
    EXPECT_EQ(Hp(Rat()), 50) << "the first card after the fight's end";
}

// Attack speed for every hit stopped by block or armour in 10 s, each play counting on its own;
// an unstopped hit counts nothing.
TEST_F(Chad2Cards, EveryStoppedHitSpeedsTheAttacksUp) {
    struct Case {
        int32_t plays;
        int32_t blocked;
        bool armoured;  // one more hit, stopped by armour
        bool bare;      // one more hit, straight to the hit points
        double attackTime;
        const char* icon;
    };
    const Case cases[] = {
        {1, 0, false, true, 100, "0"},        {1, 1, false, false, 100 / 1.5, "1"}, {1, 2, false, false, 50, "2"},
        {1, 1, true, true, 50, "2"},           {2, 1, false, false, 50, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.plays) + " plays, " + std::to_string(c.blocked) + " blocked");
        Fresh();
        for (int32_t i = 0; i < c.plays; ++i) PlayNow(Held("SpdUpForBlocking"));
        Spell(HeroNow(), v<"Block">).Call(v<"Play">, c.blocked);
        for (int32_t i = 0; i < c.blocked; ++i) HitHero();
        if (c.armoured) {
            StatOf(HeroNow(), v<"Armor">).Call(v<"Set">, 10);
            HitHero();
            StatOf(HeroNow(), v<"Armor">).Call(v<"Set">, 0);
        }
        if (c.bare) HitHero();
        Frames(1);
        EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), c.attackTime, 1e-9);
        const Value buffs = Value(Value(HeroNow()[v<"Buffs">])[v<"ListDraw">]).Call(v<"GetArray">);
        EXPECT_EQ(Text(Value(buffs[0].Call(v<"GetDrawVar">))[2]), c.icon);
    }
    Frames(610);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 100) << "over after 10 s";
}

// Combo doubled, or as large as the block; attack for every two block points for 6 s. The block
// points are read, never spent.
TEST_F(Chad2Cards, ComboAndAttackFromTheHerosBlock) {
    struct Case {
        const char* card;  // a member, or the constructor of a card with no entry
        double combo;      // the hero's combo before (0: none)
        double block;
        const char* face;
        const char* after;
    };
    const Case cases[] = {
        {"ComboX2", 0, 0, "[0,X2]", "hero 40 a0 atk5 t100 []; block 0"},
        {"ComboX2", 3, 2, "[0,X2]", "hero 40 a0 atk5 t99 [Combo6,Block]; block 2"},
        {"ComboForBlock", 0, 1, "[27,-4]", "hero 40 a0 atk5 t99 [Block,Combo1]; block 1"},
        {"ComboForBlock", 2, 4, "[27,4]", "hero 40 a0 atk5 t99 [Combo6,Block]; block 4"},
        {"CardAtackUpForBlock", 0, 1, "[3,0]", "hero 40 a0 atk5 t100 [Block,AttackUp]; block 1"},
        {"CardAtackUpForBlock", 0, 5, "[3,2]", "hero 40 a0 atk7 t100 [Block,AttackUp]; block 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.card) + " at block " + std::to_string(c.block));
        Fresh();
        if (c.combo > 0) Spell(HeroNow(), v<"Combo">).Call(v<"Play">, c.combo);
        if (c.block > 0) Spell(HeroNow(), v<"Block">).Call(v<"Play">, c.block);
        const bool entry = std::string(c.card).rfind("Card", 0) != 0;
        Value card = entry ? Held(c.card) : top->NewFrom(ScriptByName(c.card));
        if (!entry) HandCards().Call(v<"Add">, card);
        EXPECT_EQ(Face(card), c.face);
        PlayNow(card);
        const std::string now = Now();
        EXPECT_EQ(now.substr(0, now.find("; rat")) + now.substr(now.find("; block")), c.after);
    }
    Frames(360);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "the bonus lasts 6 s";
}

// The hand's first card leaves (one copy of a stack) for a card of any rarity but its own, put
// leftmost; an empty rarity list gives nothing in its place. The card then copies itself, each
// copy 0.2 less likely to copy again; an empty hand only copies.
TEST_F(Chad2Cards, TheFirstCardIsSwappedForOneOfAnotherRarity) {
    const char* const rarityNames[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
    const VarName* const rarityLists[] = {&v<"CardsBase">, &v<"CardsCommon">, &v<"CardsRare">,
                                          &v<"CardsMythical">, &v<"CardsEpic">, &v<"CardsLegendary">};
    Value pool = Pool();
    for (int32_t r = 0; r < 6; ++r) {
        pool[*rarityLists[r]] = New(script<"List">);
        Value(pool[*rarityLists[r]]).Call(v<"Add">, Entry(script<"CardNothing">, rarityNames[r], r));
    }
    // The swap played from outside the hand, as the selector takes it out first, and not copying
    // itself.
    const auto swap = [&] {
        Value card = New(script<"CardChangeLeftCard">);
        card[v<"Chance">] = 0;
        card.Call(v<"PlayCard">);
    };
    struct Case {
        double rarity;
        const char* never;  // the list never drawn from ("" none)
    };
    for (const Case& c : {Case{3, "Mythical"}, Case{0, "Base"}, Case{7, ""}}) {
        SCOPED_TRACE(c.rarity);
        std::set<std::string> dealt;
        for (int32_t play = 0; play < 40; ++play) {
            HandCards().Call(v<"Clear">);
            Value first = Held("Block");
            first[v<"Rarity">] = c.rarity;
            Held("ChadBaseAttack");
            swap();
            ASSERT_EQ(HandCards().Call(v<"Length">), Value(2));
            dealt.insert(Text(HandCards().Call(v<"Find">, 0)[v<"Name">]));
            EXPECT_EQ(Text(HandCards().Call(v<"Find">, 1)[v<"Name">]), "Attack");
        }
        EXPECT_EQ(dealt.size(), std::string(c.never).empty() ? 6u : 5u);
        EXPECT_EQ(dealt.count(c.never), 0u);
    }
    // Only the rare list holds a card: a stack of two on the left gives up one copy, and the new
    // card goes in front of it, or nothing does when an empty list is chosen.
    for (int32_t r = 0; r < 6; ++r)
        if (r != 2) Value(pool[*rarityLists[r]]).Call(v<"Clear">);
    std::set<std::string> hands;
    for (int32_t play = 0; play < 30; ++play) {
        HandCards().Call(v<"Clear">);
        Value stacked = Held("ChadBaseAttack");
        stacked[v<"Rarity">] = 0;
        stacked[v<"Number">] = 2;
        swap();
        EXPECT_EQ(Number(stacked[v<"Number">]), 1);
        hands.insert(Names(HandCards()));
    }
    EXPECT_EQ(hands, (std::set<std::string>{"Attack", "Rare,Attack"}));

    // An empty hand: nothing to swap, and still the roll for a copy, which carries the lowered
    // chance. The chance left after five copies (1 less 0.2 five times, a hair above 0) never
    // copies again, nor does 0.
    double leftover = 1;
    for (int32_t i = 0; i < 5; ++i) leftover -= 0.2;
    struct Roll {
        double chance;
        const char* copied;  // the copy's chance as its text shows it ("" none)
    };
    for (const Roll& r : {Roll{1, "80"}, Roll{leftover, ""}, Roll{0, ""}}) {
        SCOPED_TRACE(r.chance);
        for (int32_t play = 0; play < 30; ++play) {
            HandCards().Call(v<"Clear">);
            Value card = New(script<"CardChangeLeftCard">);
            card[v<"Chance">] = r.chance;
            card.Call(v<"PlayCard">);
            const bool copied = HandCards().Call(v<"Length">) > 0;
            ASSERT_EQ(copied, std::string(r.copied) != "");
            if (!copied) {
                EXPECT_EQ(Number(card[v<"Chance">]), r.chance);
                continue;
            }
            const Value copy = HandCards().Call(v<"Find">, 0);
            EXPECT_TRUE(copy.IsInstanceof(script<"CardChangeLeftCard">));
            EXPECT_NEAR(Number(card[v<"Chance">]), 0.8, 1e-9);
            EXPECT_NEAR(Number(copy[v<"Chance">]), 0.8, 1e-9);
            EXPECT_EQ(Text(copy.Call(v<"GetNum">)), r.copied);
        }
    }
}

// Block only while no hit on the hero has been stopped this fight (by block or armour); a hit
// straight to the hit points changes nothing; every fight starts whole.
TEST_F(Chad2Cards, BlockOnlyWhileNoHitWasStoppedThisFight) {
    struct Case {
        const char* before;  // "", "block", "armour", "bare"
        const char* face;
        double gained;
    };
    const Case cases[] = {{"", "[28,5]", 5}, {"block", "[28,0]", 0}, {"armour", "[28,0]", 0}, {"bare", "[28,5]", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Fresh();
        const Value card = Held("BlockIfDontGetDamage");
        const std::string before = c.before;
        if (before == "block") Spell(HeroNow(), v<"Block">).Call(v<"Play">, 1);
        if (before == "armour") StatOf(HeroNow(), v<"Armor">).Call(v<"Set">, 10);
        if (!before.empty()) HitHero();
        EXPECT_EQ(Face(card), c.face);
        const double was = Block();
        PlayNow(card);
        EXPECT_EQ(Block() - was, c.gained);
        EndFight();
        EXPECT_EQ(Face(card), "[28,5]") << "the next fight";
    }
}

// One card fewer to take for each play, through the fight's end, until the next fight starts.
TEST_F(Chad2Cards, BlockNowForOneCardFewerAtTheReward) {
    PlayNow(Held("BlockReduceCardTake"));
    PlayNow(Held("BlockReduceCardTake"));
    EXPECT_EQ(Block(), 40);
    EXPECT_EQ(Stat(HeroNow(), v<"CardTake">), 1);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"CardTake">), 1) << "the reward after the fight";
    Value(HeroNow()[v<"Buffs">]).Call(v<"TriggerFightStart">);
    Frames(2);
    EXPECT_EQ(Stat(HeroNow(), v<"CardTake">), 3);
}

// A card for every 4 hit points above one (the whole parts), 100 at most; the hero is left at 1.
TEST_F(Chad2Cards, HitPointsIntoCards) {
    struct Case {
        double hp;
        int32_t drawn;
    };
    for (const Case& c : {Case{30, 7}, Case{3, 0}, Case{4.9, 0}, Case{5, 1}, Case{1000, 100}}) {
        SCOPED_TRACE(c.hp);
        Fresh();
        StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 1000);
        StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, c.hp);
        const Value card = Held("ReduceHpDrawCards");
        EXPECT_EQ(Face(card), "[9," + std::to_string(c.drawn) + "]");
        PlayNow(card);
        EXPECT_EQ(HandCards().Call(v<"Length">), Value(c.drawn));
        EXPECT_EQ(Hp(HeroNow()), 1);
    }
}

// Every attack of the hero raises its attack by one more, until the fight ends; two plays count
// apart.
TEST_F(Chad2Cards, EveryAttackRaisesTheAttack) {
    struct Case {
        int32_t plays;
        int32_t attacks;
        double attack;
    };
    for (const Case& c : {Case{1, 0, 5}, Case{1, 1, 6}, Case{1, 3, 8}, Case{2, 3, 11}}) {
        SCOPED_TRACE(std::to_string(c.plays) + " plays, " + std::to_string(c.attacks) + " attacks");
        Fresh();
        for (int32_t i = 0; i < c.plays; ++i) PlayNow(Held("AttackAttackUp"));
        for (int32_t i = 0; i < c.attacks; ++i) HeroNow().Call(v<"Attack">);
        Frames(1);
        EXPECT_EQ(Stat(HeroNow(), v<"Attack">), c.attack);
    }
    {
        // The array goes with the fight: nothing of it is held across its end.
        const Value buffs = Value(Value(HeroNow()[v<"Buffs">])[v<"ListDraw">]).Call(v<"GetArray">);
        EXPECT_EQ(Text(Value(buffs[0].Call(v<"GetDrawVar">))[2]), "3");
    }
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 5) << "the next fight";
}

// The steroids at 50 of 100: healed by 50 at the first update (to 100, the raised maximum of that
// moment), half as much again of everything for 60 s counted on the icon, through a fight's end;
// then two thirds for good. A second play before the first ends: both strengths at once, the
// second's weakness asleep and nameless while the second runs, then started twice.
TEST_F(Chad2Cards, SteroidsForAMinuteThenWeaknessForGood) {
    StatOf(HeroNow(), v<"MaxHp">).Call(v<"Set">, 100);
    StatOf(HeroNow(), v<"Hp">).Call(v<"Set">, 50);
    PlayNow(Held("SteroidsTwo"));
    EXPECT_EQ(Hp(HeroNow()), 100);
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 225);
    const Value steroids = BuffNamed(HeroNow(), "Steroids");
    EXPECT_EQ(Text(Value(steroids.Call(v<"GetDrawVar">))[2]), "59");
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"MaxHp">), 150) << "the heal's extra once only";
    EndFight();
    Frames(3597);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 8) << "carried through the fight's end";
    EXPECT_EQ(Text(Value(steroids.Call(v<"GetDrawVar">))[2]), "0");
    Frames(1);
    EXPECT_EQ(CountNamed(HeroNow(), "Steroids"), 0);
    Frames(1);
    EXPECT_NEAR(Stat(HeroNow(), v<"MaxHp">), 100 / 1.5, 1e-9);
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 3) << "two thirds of 5, whole";
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 150);
    EndFight();
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 150) << "for good";

    Fresh();
    const Value card = Held("SteroidsTwo");
    PlayNow(card);
    Frames(60);
    HandCards().Call(v<"Add">, card);
    PlayNow(card);
    Frames(1);
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 50) << "both strengths";
    Frames(3537);
    Frames(1);
    EXPECT_NEAR(Stat(HeroNow(), v<"AttackTime">), 100 / 1.5, 1e-9) << "the second alone";
    const Value weakness = card[v<"CardDebuff">];
    EXPECT_EQ(Text(weakness[v<"Name">]), "");
    Frames(61);
    EXPECT_EQ(Text(weakness[v<"Name">]), "SteroidsDebuff");
    EXPECT_EQ(Stat(HeroNow(), v<"AttackTime">), 200) << "the one weakness started twice";
    EXPECT_EQ(Stat(HeroNow(), v<"Attack">), 2);
}

// The stock's top-level code names its fourteen constructors, each making its own card.
TEST_F(Chad2Cards, TheStocksTopLevelCodeNamesEveryCard) {
    const char* const names[] = {"CardChadDraw",       "CardDrawForType",         "CardNextCardDoublePlay",  "CardSpdUpForBlocking",
                                 "CardBlockForCardType", "CardComboX2",           "CardAtackUpForBlock",     "CardComboForBlock",
                                 "CardChangeLeftCard",  "CardBlockIfDontGetDamage", "CardBlockReduceCardTake", "CardReduceHpDrawCards",
                                 "CardAttackAttackUp",  "CardSteroidsTwo"};
    Obj global(GlobalStruct_Get());
    RValue result;
    result.InitUndefined();
    card::zvs_GlobalScript_CardChadStock2(global.ptr, global.ptr, result, 0, nullptr);
    for (const char* name : names) {
        const Value named = top->Call(fn<"variable_struct_get">, Value(global), name);
        ASSERT_TRUE(named.IsMethod()) << name;
        EXPECT_TRUE(top->Call(fn<"is_instanceof">, top->NewFrom(named), ScriptByName(name)).AsBool()) << name;
    }
}

}  // namespace chad2_cards_test
}  // namespace game_test
