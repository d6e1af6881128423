// The hand: duplicates merging by the stacking setting, copies taken out one by one or all at
// once, pet cards in front, the End Step's removal queues, and plays that wait for the fight
// and are finished one a frame, oldest first; the selector's play and discard queue them.
#include <string>

#include "tests/game/fight/fight_scene_world.h"

namespace hand_test {

using namespace zvs;

// A hand card: its plays recorded; Slap counts the duplicates merged into it.
ZVS_CONSTRUCTOR(HandTestCard) {
    Inherit(script<"StructDraw">);
    self[v<"Exhaust">] = false;
    self[v<"Ethereal">] = false;
    self[v<"Curse">] = false;
    self[v<"MetaCard">] = noone;
    self[v<"Slaps">] = 0;
}
ZVS_METHOD(HandTestCard, Slap) { self[v<"Slaps">] += 1; }
ZVS_METHOD(HandTestCard, CanPlay) { return Value(true); }
ZVS_METHOD(HandTestCard, PrePlayCard) {
    Obj global = Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("pre ") + Value(self[v<"Name">]) + Value(";");
}
ZVS_METHOD(HandTestCard, PlayCard) {
    Obj global = Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + Value("play ") + Value(self[v<"Name">]) + Value(";");
}

}  // namespace hand_test

namespace game_test {
namespace hand_test {

using namespace zvs;

class HandObject : public FightSceneWorld {
protected:
    Value Card(const char* name, const Value& entry, bool exhaust = false, bool curse = false) {
        const Value card = top->New(script<"HandTestCard">);
        card[v<"Name">] = name;
        card[v<"MetaCard">] = entry;
        card[v<"Exhaust">] = exhaust;
        card[v<"Curse">] = curse;
        return card;
    }
    Value Entry() { return top->Struct({{v<"Name">, "entry"}}); }
    std::string Names() {
        std::string out;
        const Value cards = Hand()[v<"Cards">];
        for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32(); ++i) {
            const Value c = cards.Call(v<"Find">, i);
            if (!out.empty()) out += " ";
            out += Text(c[v<"Name">]);
            if (Value(c[v<"Number">]) > Value(1)) out += "x" + std::to_string(Value(c[v<"Number">]).AsInt32());
        }
        return out;
    }
    Value Add(const Value& card) { return Hand().Call(v<"AddToHand">, card); }
};

// Merging: the default setting once the hand holds eight entries, the "always" setting for all
// but curses, never otherwise; only the same entry with the same exhaust and ethereal marks; the
// entry merged into is returned, its Slap told.
TEST_F(HandObject, DuplicatesMergeByTheStackingSetting) {
    struct Case {
        int autosort;
        int before;  // entries already in the hand
        bool exhaust, curse;
        bool merges;
    } cases[] = {{1, 7, false, false, false}, {1, 8, false, false, true}, {2, 1, false, false, true},
                 {2, 1, false, true, false},  {0, 9, false, false, false}, {2, 1, true, false, false}};
    for (const Case& c : cases) {
        Hand()[v<"Cards">].Call(v<"Clear">);
        Value(32)[v<"Autosort">] = c.autosort;
        const Value entry = Entry();
        const Value first = Card("same", entry, false, c.curse);
        Add(first);
        for (int i = 1; i < c.before; ++i) Add(Card("other", Entry()));
        const Value duplicate = Card("same", entry, c.exhaust, c.curse);
        const Value kept = Add(duplicate);
        EXPECT_EQ(kept == first, c.merges) << c.autosort << " " << c.before;
        EXPECT_EQ(Value(first[v<"Number">]).AsInt32(), c.merges ? 2 : 1);
        EXPECT_EQ(Value(first[v<"Slaps">]).AsInt32(), c.merges ? 1 : 0);
        EXPECT_EQ(Value(Hand()[v<"Cards">].Call(v<"Length">)).AsInt32(), c.before + (c.merges ? 0 : 1));
    }
    EXPECT_EQ(Value(Add(Value(noone))).AsInt32(), noone);
    EXPECT_TRUE(Add(Value()).IsUndefined());
}

// Copies: RemoveCard takes one, or the whole entry; GetLen counts copies; pet cards go in front
// in the reverse of the pets' order.
TEST_F(HandObject, CopiesLeaveOneByOneAndPetCardsGoInFront) {
    Value(32)[v<"Autosort">] = 2;
    const Value entry = Entry();
    const Value stack = Card("stack", entry);
    Add(stack);
    Add(Card("stack", entry));
    Add(Card("stack", entry));
    Add(Card("one", Entry()));
    EXPECT_EQ(Hand().Call(v<"GetLen">).AsInt32(), 4);
    Hand().Call(v<"RemoveCard">, stack);
    EXPECT_EQ(Names(), "stackx2 one");
    Hand().Call(v<"RemoveCard">, stack, true);
    EXPECT_EQ(Names(), "one");
    Hand().Call(v<"AddPetCardToHand">, Card("pet1", Entry()));
    Hand().Call(v<"AddPetCardToHand">, Card("pet2", Entry()));
    Hand().Call(v<"AddPetCardToHand">, Value(noone));
    EXPECT_EQ(Names(), "pet2 pet1 one");
}

// The End Step: one copy, then the whole entry of a card queued both ways; a play begun before
// the fight waits (its pre-play step done) and the queue is finished one a frame, oldest first,
// once the fight is on; a card already queued for removal is not played twice.
TEST_F(HandObject, QueuedPlaysWaitForTheFightAndFinishOneAFrame) {
    Value(32)[v<"Autosort">] = 2;
    const Value entry = Entry();
    const Value stack = Card("stack", entry);
    Add(stack);
    Add(Card("stack", entry));
    const Value a = Card("a", Entry()), b = Card("b", Entry()), c = Card("c", Entry());
    for (const Value& card : {a, b, c}) Add(card);
    const Value selector = Hand()[v<"Selector">];
    selector.Call(v<"DeleteFromHand">, stack);
    selector.Call(v<"Discard">, stack);
    EXPECT_EQ(Names(), "stackx2 a b c");
    RunFrames(1);
    EXPECT_EQ(Names(), "a b c");
    EXPECT_EQ(Value(Hand()[v<"Discarded">].Call(v<"Length">)).AsInt32(), 1);

    ClearCalls();
    for (const Value& card : {a, b, c, a}) selector.Call(v<"PlayCard">, card);
    EXPECT_EQ(Calls(), "sound 37;pre a;sound 37;pre b;sound 37;pre c;");
    RunFrames(1);
    EXPECT_EQ(Names(), "");
    ClearCalls();
    top->Call(script<"AddFighter">, Fight()[v<"Hero">].Read());
    Enemy("rat");
    States().Call(v<"Change">, StateOf(v<"Fighting">));
    RunFrames(1);
    EXPECT_EQ(Calls(), "play a;");
    RunFrames(2);
    EXPECT_EQ(Calls(), "play a;play b;play c;");
    // While the fight is on, a play takes effect at once.
    const Value d = Card("d", Entry());
    Add(d);
    ClearCalls();
    selector.Call(v<"PlayCard">, d);
    EXPECT_EQ(Calls(), "sound 37;pre d;play d;");
}

// A pre-pre-play buff may cancel a play: the card still leaves and animates; the next plays.
ZVS_FUNCTION_OF(HandCancel, PrePreCardPlay) {
    Value(4)[v<"Selector">][v<"DisablePlay">] = true;
    Value(self[v<"ClearList">]).Call(v<"Clear">);
    Value(2)[v<"ListBuffPrePreCardPlay">].Call(v<"Remove">, Value(self));
}
TEST_F(HandObject, APrePrePlayBuffCancelsOnePlay) {
    const Value cancel = top->New(script<"Buff">);
    cancel[v<"PrePreCardPlay">] = top->Method(m::HandCancel::PrePreCardPlay, cancel.Object());
    cancel.Call(v<"SubPrePreCardPlay">);
    Hand()[v<"CanPlay">] = true;
    const Value a = Card("a", Entry()), b = Card("b", Entry());
    Add(a);
    Add(b);
    const Value selector = Hand()[v<"Selector">];
    ClearCalls();
    selector.Call(v<"PlayCard">, a);
    selector.Call(v<"PlayCard">, b);
    EXPECT_EQ(Calls(), "sound 37;sound 37;pre b;play b;");
    RunFrames(1);
    EXPECT_EQ(Names(), "");
}

}  // namespace hand_test
}  // namespace game_test
