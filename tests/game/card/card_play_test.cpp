// A card's play from the hand through the selector's steps and the card's own: who is told in
// which order (the pre-pre-card-play, pre-card-play and card-play lists of the fight, the hero's
// exhaust event), what the effect does, what leaves the hand and the pool; refused and stopped
// plays, a card played twice in a step, plays that wait for the fight, exhaust and hyper-exhaust,
// the discard and the ethereal card at the fight's end.
#include <functional>
#include <string>

#include "tests/game/card/card_world.h"

namespace card_play_test {

using namespace zvs;

// A pre-pre-card-play listener that stops every play (as an artifact or a debuff may).
ZVS_FUNCTION_OF(CardPlayTestStopper, PrePreCardPlay) { Value(Value(4)[v<"Selector">])[v<"DisablePlay">] = true; }
// A card-play listener that leaves its lists at once, while the notification runs.
ZVS_FUNCTION_OF(CardPlayTestLeaver, CardPlay) { self.Call(v<"Clear">); }
// A card-play listener that notes whether the played card's entry is still in the pool.
ZVS_FUNCTION_OF(CardPlayTestPeek, CardPlay) {
    const Value pool = Obj(GlobalStruct_Get())[v<"StaffControl">];
    const bool inPool = Value(pool[v<"Cards">]).Call(v<"Find">, Value(Arg(0))[v<"MetaCard">]) != Value(-1);
    Obj global(GlobalStruct_Get());
    global[v<"card_log">] = Value(global[v<"card_log">]) + Value(inPool ? "in the pool;" : "out of the pool;");
}

}  // namespace card_play_test

namespace game_test {
namespace card_play_test {

using namespace zvs;
namespace t = ::card_play_test;

class CardPlay : public CardWorld {
protected:
    // A fresh fight: the hero and its enemy, a listener, an empty hand, and a pool of the strike,
    // the ward and the twin.
    void Fresh() {
        Value fight = Fight();
        for (const VarName* list : std::initializer_list<const VarName*>{
                 &v<"Fighters">, &v<"Buddies">, &v<"Enemies">, &v<"ListBuffPrePreCardPlay">, &v<"ListBuffPreCardPlay">,
                 &v<"ListBuffCardPlay">, &v<"ListBuffCardDiscard">, &v<"ListBuffFightEnd">})
            Value(fight[*list]).Call(v<"Clear">);
        for (const VarName* list : std::initializer_list<const VarName*>{&v<"Cards">, &v<"Discarded">, &v<"ListPrePlay">})
            Value(Hand()[*list]).Call(v<"Clear">);
        Hand()[v<"CanPlay">] = true;
        const Value pool = Pool();
        for (const VarName* list : std::initializer_list<const VarName*>{&v<"Cards">, &v<"Exhausted">, &v<"HyperExhausted">})
            Value(pool[*list]).Call(v<"Clear">);
        Value(pool[v<"Cards">]).Call(v<"Add">, strike.Get(), ward.Get(), twin.Get());
        Cast();
        Listener();
        Log();
    }
    // A buff of the hero answering one event through the function given.
    Value Answering(const VarName& sub, const VarName& handler, const ScriptName& function) {
        Value buff = New(script<"Buff">);
        buff[handler] = top->Method(function, buff.Object());
        buff.Call(v<"Init">, hero.Get());
        buff.Call(sub);
        return buff;
    }
    double EnemyHp() { return Hp(enemy.Get()); }
};

TEST_F(CardPlay, EachPlayTellsTheFightsListsInOrderAroundTheEffect) {
    struct Case {
        const char* name;
        std::function<Value()> prepare;  // the card in the hand, ready
        int32_t plays;
        const char* log;
        double hp;
        const char* hand;  // after the step, with the copies left
        const char* exhausted;
        const char* hyper;
        const char* pool;
    };
    const Case cases[] = {
        {"an ordinary card", [this] { return InHand(strike.Get()); }, 1,
         "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);Play(TestStrike);CardPlay(TestStrike);", 50, "", "", "",
         "TestStrike,TestWard,TestTwin"},
        {"a refused card: told before, no effect, not exhausted",
         [this] {
             Value card = InHand(ward.Get());
             card[v<"CardBuff">] = 1;
             card.Call(v<"SubExhaust">);
             return card;
         },
         1, "PrePreCardPlay(TestWard);PreCardPlay(TestWard);", 60, "", "", "", "TestStrike,TestTwin"},
        {"a play stopped by a pre-pre-card-play listener",
         [this] {
             Answering(v<"SubPrePreCardPlay">, v<"PrePreCardPlay">, t::m::CardPlayTestStopper::PrePreCardPlay);
             return InHand(strike.Get());
         },
         1, "PrePreCardPlay(TestStrike);", 60, "", "", "", "TestStrike,TestWard,TestTwin"},
        {"played twice in a step: once", [this] { return InHand(strike.Get()); }, 2,
         "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);Play(TestStrike);CardPlay(TestStrike);", 50, "", "", "",
         "TestStrike,TestWard,TestTwin"},
        {"one copy of a merged card",
         [this] {
             Value card = InHand(strike.Get());
             card[v<"Number">] = 2;
             return card;
         },
         1, "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);Play(TestStrike);CardPlay(TestStrike);", 50,
         "TestStrike x1", "", "", "TestStrike,TestWard,TestTwin"},
        {"an exhausting card: exhausted after the card-play listeners",
         [this] {
             Value card = InHand(strike.Get());
             card.Call(v<"SubExhaust">);
             return card;
         },
         1, "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);Play(TestStrike);CardPlay(TestStrike);SpellExhaust(TestStrike);",
         50, "", "TestStrike", "", "TestWard,TestTwin"},
        {"a hyper-exhausting card",
         [this] {
             Value card = InHand(strike.Get());
             card.Call(v<"SubExhaust">);
             card[v<"Hyperexhaust">] = true;
             return card;
         },
         1, "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);Play(TestStrike);CardPlay(TestStrike);SpellExhaust(TestStrike);",
         50, "", "", "TestStrike", "TestWard,TestTwin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const Value card = c.prepare();
        Log();
        for (int32_t i = 0; i < c.plays; ++i) Play(card);
        Step();
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(EnemyHp(), c.hp);
        std::string hand = Names(HandCards());
        if (!hand.empty()) hand += " x" + Text(Value(HandCards().Call(v<"Find">, 0))[v<"Number">]);
        EXPECT_EQ(hand, c.hand);
        EXPECT_EQ(Names(Pool()[v<"Exhausted">]), c.exhausted);
        EXPECT_EQ(Names(Pool()[v<"HyperExhausted">]), c.hyper);
        EXPECT_EQ(Names(Pool()[v<"Cards">]), c.pool);
        EXPECT_FALSE(Value(Hand()[v<"Selector">][v<"DisablePlay">]).AsBool()) << "cleared for the next play";
        EXPECT_EQ(Value(Hand()[v<"ListPrePlay">]).Call(v<"Length">).AsInt32(), 0);
    }
}

// Before the fight fights, the card waits: its pre-card-play listeners hear it at once, its effect
// and card-play listeners when the hand plays it, once the fight fights; not told twice.
TEST_F(CardPlay, ACardPlayedBeforeTheFightFightsWaitsForIt) {
    Fresh();
    Hand()[v<"CanPlay">] = false;
    const Value card = InHand(strike.Get());
    Play(card);
    Step();
    EXPECT_EQ(Log(), "PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);");
    EXPECT_EQ(Names(Hand()[v<"ListPrePlay">]), "TestStrike");
    EXPECT_EQ(Names(HandCards()), "") << "it left the hand at once";
    EXPECT_EQ(EnemyHp(), 60);
    Hand()[v<"CanPlay">] = true;
    Step();
    EXPECT_EQ(Log(), "Play(TestStrike);CardPlay(TestStrike);");
    EXPECT_EQ(EnemyHp(), 50);
    EXPECT_EQ(Names(Hand()[v<"ListPrePlay">]), "");
    Step();
    EXPECT_EQ(Log(), "");
}

// Every listener of a notification is told, also when one leaves the list while it runs; the
// listeners see an exhausting card's entry still in the pool.
TEST_F(CardPlay, TheListenersOfOneNotificationAreAllToldAndSeeTheCardBeforeItsExhaust) {
    Fresh();
    const Value leaver = Answering(v<"SubCardPlay">, v<"CardPlay">, t::m::CardPlayTestLeaver::CardPlay);
    Answering(v<"SubCardPlay">, v<"CardPlay">, t::m::CardPlayTestPeek::CardPlay);
    Listener("late");
    Value card = InHand(strike.Get());
    card.Call(v<"SubExhaust">);
    Log();
    Play(card);
    EXPECT_EQ(Log(),
              "PrePreCardPlay(TestStrike);late:PrePreCardPlay(TestStrike);PreCardPlay(TestStrike);late:PreCardPlay(TestStrike);"
              "Play(TestStrike);CardPlay(TestStrike);in the pool;late:CardPlay(TestStrike);SpellExhaust(TestStrike);"
              "late:SpellExhaust(TestStrike);");
    EXPECT_EQ(Value(Fight()[v<"ListBuffCardPlay">]).Call(v<"Find">, leaver), Value(-1));
    // The next play goes without the one that left.
    Play(InHand(twin.Get()));
    EXPECT_EQ(Log().find("out of the pool"), std::string::npos) << "the twin's entry is in the pool";
}

// Exhausted once however often it is played; with two entries in the pool both go, one a play.
TEST_F(CardPlay, AnExhaustingCardIsRecordedOnceAndTakesOneEntryAPlay) {
    Fresh();
    Value(Pool()[v<"Cards">]).Call(v<"Add">, strike.Get());
    for (int32_t i = 0; i < 3; ++i) {
        Value card = InHand(strike.Get());
        card.Call(v<"SubExhaust">);
        Play(card);
        Step();
    }
    EXPECT_EQ(Names(Pool()[v<"Exhausted">]), "TestStrike");
    EXPECT_EQ(Names(Pool()[v<"Cards">]), "TestWard,TestTwin");
    EXPECT_EQ(EnemyHp(), 30) << "each play had its effect";
}

// Discard: every copy leaves the hand, the card is among the discarded once, and the discard
// listeners hear of it after the hand.
TEST_F(CardPlay, ADiscardedCardLeavesWithAllItsCopiesAndIsTold) {
    Fresh();
    Value card = InHand(twin.Get());
    card[v<"Number">] = 3;
    InHand(ward.Get());
    card.Call(v<"Discard">);
    card.Call(v<"Discard">);
    EXPECT_EQ(Log(), "CardDiscard(TestTwin);CardDiscard(TestTwin);");
    Step();
    EXPECT_EQ(Names(HandCards()), "TestWard");
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "TestTwin");
}

// The ethereal card: one buff on the hero per call until the next fight end, which discards the
// card only if it is still in the hand.
TEST_F(CardPlay, AnEtherealCardStillInTheHandIsDiscardedAtTheFightsEnd) {
    Fresh();
    const int32_t held = Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">).AsInt32();
    Value kept = InHand(twin.Get());
    Value played = InHand(strike.Get());
    for (Value card : {kept, played}) card.Call(v<"SubEthereal">);
    EXPECT_TRUE(Value(kept[v<"Ethereal">]).AsBool());
    EXPECT_EQ(Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">).AsInt32(), held + 2);
    Play(played);
    Step();
    Log();
    EndFight();
    EXPECT_EQ(Log(), "CardDiscard(TestTwin);");
    Step();
    EXPECT_EQ(Names(HandCards()), "");
    EXPECT_EQ(Names(Hand()[v<"Discarded">]), "TestTwin");
    EXPECT_EQ(Value(Value(hero.Get()[v<"Buffs">])[v<"ListActive">]).Call(v<"Length">).AsInt32(), held)
        << "both buffs went with the fight";
    EndFight();
    EXPECT_EQ(Log(), "") << "nothing at the next fight's end";
}

}  // namespace card_play_test
}  // namespace game_test
