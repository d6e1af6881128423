// The card spells through the hero's spell book: Draw deals into the hand (a neutral attack for
// anything that is no card), tells the draw and never takes an entry out of the pool; Exhaust
// moves a kind between the pool, the exhausted and the hyper-exhausted entries; Unexhaust brings
// one exhausted kind back and shows a card of it that never reaches the hand.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/game/card/card_world.h"

namespace game_test {
namespace card_spells_test {

using namespace zvs;

class CardSpells : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        if (HasFatalFailure()) return;
        Cast();
        Listener();
        Log();
    }
    Value Spell(const VarName& name) { return SpellWorld::Spell(hero.Get(), name); }
    // The pool's three lists set from the entries given.
    void Lists(const std::vector<Value>& cards, const std::vector<Value>& exhausted = {},
               const std::vector<Value>& hyper = {}) {
        const Value pool = Pool();
        const Value lists[] = {pool[v<"Cards">], pool[v<"Exhausted">], pool[v<"HyperExhausted">]};
        const std::vector<Value>* entries[] = {&cards, &exhausted, &hyper};
        for (int32_t i = 0; i < 3; ++i) {
            lists[i].Call(v<"Clear">);
            for (const Value& entry : *entries[i]) lists[i].Call(v<"Add">, entry);
        }
    }
    // The animations on the foreground since SetUp.
    Value Animations() { return Value(Value(7)[v<"ListUpdate">]).Call(v<"GetArray">); }
};

// What each way of dealing gives, tells and leaves in the hand; the pool keeps its entries.
TEST_F(CardSpells, DrawDealsACardIntoTheHandAndTellsIt) {
    struct Case {
        const char* name;
        std::function<Value(const Value& draw)> deal;
        const char* dealt;
        const char* pool;  // after
    };
    const Case cases[] = {
        {"from the pool by default", [](const Value& d) { return d.Call(v<"Play">); }, "TestTwin", "TestTwin,TestWard"},
        {"from a list given",
         [this](const Value& d) {
             const Value list = New(script<"List">);
             list.Call(v<"Add">, ward.Get());
             return d.Call(v<"Play">, list);
         },
         "TestWard", "TestTwin"},
        {"from an empty list: the neutral attack", [this](const Value& d) { return d.Call(v<"Play">, New(script<"List">)); },
         "TestStrike", "TestTwin,TestWard"},
        {"by a type the pool holds", [](const Value& d) { return d.Call(v<"PlayTag">, 4); }, "TestWard", "TestTwin"},
        {"by a type it does not: the neutral attack", [](const Value& d) { return d.Call(v<"PlayTag">, 99); }, "TestStrike",
         "TestTwin,TestWard"},
        {"a card made by the caller", [this](const Value& d) { return d.Call(v<"PlayCard">, Card(twin.Get())); }, "TestTwin",
         "TestTwin,TestWard"},
        {"undefined", [](const Value& d) { return d.Call(v<"PlayCard">); }, "TestStrike", "TestTwin,TestWard"},
        {"noone", [](const Value& d) { return d.Call(v<"PlayCard">, noone); }, "TestStrike", "TestTwin,TestWard"},
        {"an entry, not a card", [this](const Value& d) { return d.Call(v<"PlayCard">, twin.Get()); }, "TestStrike",
         "TestTwin,TestWard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists({twin.Get(), ward.Get()});
        HandCards().Call(v<"Clear">);
        const Value card = c.deal(Spell(v<"Draw">));
        ASSERT_TRUE(card.IsInstanceof(script<"StructCard">));
        EXPECT_EQ(Text(card[v<"Name">]), c.dealt);
        EXPECT_EQ(HandCards().Call(v<"Find">, 0), card);
        EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 1);
        EXPECT_EQ(Log(), std::string("DrawCard(") + c.dealt + ");");
        EXPECT_EQ(Names(Pool()[v<"Cards">]), c.pool) << "a unique card's Init alone takes its entry";
    }
}

// A curse is any of the six, each dealt as a card and told.
TEST_F(CardSpells, PlayCurseDealsOneOfTheSixCursesEachTimeAndTellsIt) {
    const std::set<std::string> six{"CursedCardPlayHurt", "CursedOneHp",  "CursedVulnerability",
                                    "CursedPoison",       "CursedCombo", "CursedDiscard"};
    std::set<std::string> seen;
    for (int32_t i = 0; i < 120; ++i) {
        const Value card = Spell(v<"Draw">).Call(v<"PlayCurse">);
        const std::string name = Text(card[v<"Name">]);
        EXPECT_EQ(six.count(name), 1u) << name;
        EXPECT_EQ(Value(card[v<"MetaCard">]), top->Call(fn<"variable_struct_get">, Value(Meta()[v<"Cards">]), name.c_str()));
        EXPECT_EQ(Log(), "DrawCard(" + name + ");");
        seen.insert(name);
    }
    EXPECT_EQ(seen, six);
    EXPECT_EQ(HandCards().Call(v<"Length">).AsInt32(), 120);
}

// The state table of a kind: in the pool, exhausted (once at most), hyper-exhausted (for good);
// one pool entry goes whatever was recorded, and the exhaust is told every time.
TEST_F(CardSpells, ExhaustMovesAKindOutOfThePoolAndRecordsItOnce) {
    struct Case {
        const char* name;
        std::vector<Value> cards, exhausted, hyper;
        Value flag;
        const char* poolAfter;
        const char* exhaustedAfter;
        const char* hyperAfter;
    };
    const Value w = ward.Get(), t = twin.Get();
    const Case cases[] = {
        {"in the pool", {w, t}, {}, {}, Value(), "TestTwin", "TestWard", ""},
        {"in the pool, flag false", {w, t}, {}, {}, false, "TestTwin", "TestWard", ""},
        {"exhausted already, one more in the pool", {w, t}, {w}, {}, Value(), "TestTwin", "TestWard", ""},
        {"exhausted already, none in the pool", {t}, {w}, {}, Value(), "TestTwin", "TestWard", ""},
        {"not in the pool: nowhere recorded", {t}, {}, {}, Value(), "TestTwin", "", ""},
        {"hyper, in the pool", {w, t}, {}, {}, true, "TestTwin", "", "TestWard"},
        {"hyper, exhausted before", {t}, {w}, {}, true, "TestTwin", "", "TestWard"},
        {"hyper again", {w, t}, {}, {w}, true, "TestTwin", "", "TestWard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists(c.cards, c.exhausted, c.hyper);
        if (c.flag.IsUndefined())
            Spell(v<"Exhaust">).Call(v<"Exhaust">, w);
        else
            Spell(v<"Exhaust">).Call(v<"Exhaust">, w, c.flag);
        EXPECT_EQ(Names(Pool()[v<"Cards">]), c.poolAfter);
        EXPECT_EQ(Names(Pool()[v<"Exhausted">]), c.exhaustedAfter);
        EXPECT_EQ(Names(Pool()[v<"HyperExhausted">]), c.hyperAfter);
        EXPECT_EQ(Log(), "SpellExhaust(TestWard);");
    }
    // Play exhausts the card's entry by the card's own flag.
    Lists({w, t});
    Value card = top->Call(script<"CreateCard">, w, false);
    card[v<"Hyperexhaust">] = true;
    Spell(v<"Exhaust">).Call(v<"Play">, card);
    EXPECT_EQ(Names(Pool()[v<"HyperExhausted">]), "TestWard");
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestTwin");
}

TEST_F(CardSpells, TheKeyWordsAndFacesOfTheCardSpells) {
    EXPECT_EQ(Text(Spell(v<"Exhaust">).Call(v<"Text">)), "Exhaust\n");
    EXPECT_EQ(Text(Spell(v<"Exhaust">).Call(v<"Text">, false)), "Exhaust\n");
    EXPECT_EQ(Text(Spell(v<"Exhaust">).Call(v<"Text">, true)), "Hyperexhaust\n");
    EXPECT_EQ(Text(Spell(v<"Unexhaust">).Call(v<"Text">)), "Unexhaust\n");
    EXPECT_EQ(Shown(Spell(v<"Draw">).Call(v<"GetDrawVar">)), "[9,-4]");
    EXPECT_EQ(Shown(Spell(v<"Draw">).Call(v<"GetDrawVar">, 3)), "[9,3]");
    EXPECT_EQ(Shown(Spell(v<"Unexhaust">).Call(v<"GetDrawVar">)), "[17,-4]");
    EXPECT_EQ(Shown(Spell(v<"Unexhaust">).Call(v<"GetDrawVar">, 2)), "[17,2]");
}

// Two entries of a kind exhausted: one record, both gone; one unexhaust puts one entry back.
TEST_F(CardSpells, ExhaustingAKindTwiceAndBringingItBack) {
    const Value t = twin.Get();
    Lists({t, strike.Get(), t});
    for (int32_t i = 0; i < 2; ++i) Spell(v<"Exhaust">).Call(v<"Exhaust">, t);
    EXPECT_EQ(Names(Pool()[v<"Exhausted">]), "TestTwin");
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestStrike");
    Log();
    EXPECT_EQ(Spell(v<"Unexhaust">).Call(v<"Play">), t) << "the entry, not a card";
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestStrike,TestTwin");
    EXPECT_EQ(Names(Pool()[v<"Exhausted">]), "");
    EXPECT_EQ(Log(), "SpellUnexhaust(TestTwin);");
}

// Unexhaust picks among the exhausted entries alone, each in turn; the card it shows stands in
// the left band of the view under the unexhaust animation and is never in the hand. With nothing
// exhausted nothing happens.
TEST_F(CardSpells, UnexhaustBringsOneExhaustedKindBackAndShowsACardOfIt) {
    Lists({});
    const int32_t before = Animations().Length();
    EXPECT_EQ(Spell(v<"Unexhaust">).Call(v<"Play">), Value(noone));
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(Animations().Length(), before);

    std::set<std::string> picked;
    for (int32_t i = 0; i < 40; ++i) {
        Lists({}, {strike.Get(), twin.Get()}, {ward.Get()});
        const Value entry = Spell(v<"Unexhaust">).Call(v<"Play">);
        const std::string name = Text(entry[v<"Name">]);
        picked.insert(name);
        EXPECT_EQ(Names(Pool()[v<"Cards">]), name);
        EXPECT_EQ(Names(Pool()[v<"Exhausted">]), name == "TestStrike" ? "TestTwin" : "TestStrike");
        EXPECT_EQ(Names(Pool()[v<"HyperExhausted">]), "TestWard");
        EXPECT_EQ(Log(), "SpellUnexhaust(" + name + ");");
        const Value shows = Animations();
        ASSERT_EQ(shows.Length(), before + i + 1);
        const Value show = shows[shows.Length() - 1];
        EXPECT_EQ(Text(show[v<"Type">]), "Unexhaust");
        EXPECT_EQ(Value(show[v<"Sprite">]), Value(640));
        const Value card = show[v<"Target">];
        EXPECT_EQ(Value(card[v<"MetaCard">]), entry);
        EXPECT_GE(Number(card[v<"X">]), 455 * 0.05);
        EXPECT_LE(Number(card[v<"X">]), 455 * 0.25);
        EXPECT_GE(Number(card[v<"Y">]), 256 * 0.25);
        EXPECT_LE(Number(card[v<"Y">]), 256 * 0.75);
        EXPECT_EQ(HandCards().Call(v<"Find">, card), Value(-1));
    }
    EXPECT_EQ(picked, (std::set<std::string>{"TestStrike", "TestTwin"}));
}

}  // namespace card_spells_test
}  // namespace game_test
