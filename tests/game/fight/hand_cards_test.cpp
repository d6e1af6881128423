// The hand with the card base and the card spells: a level's opening hand dealt by the hero's
// Draw spell from the pool's base cards (the test level's whole deck three times and three
// pieces of gear), and exhausting cards played from the hand, which take their catalogue entry
// out of the pool into the exhausted (or hyper-exhausted) list that the break screen's
// exhausted view shows.
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace hand_cards_test {

using namespace zvs;

namespace {
void Note(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
Value NameOf(const Value& thing) { return thing.IsStruct() ? Value(thing[v<"Name">]) : thing; }
}  // namespace

// function DeckTestCard() : StructCard() constructor
ZVS_CONSTRUCTOR(DeckTestCard) { Inherit(script<"StructCard">); }
ZVS_METHOD(DeckTestCard, Play) { Note(*this, Value("play ") + Value(self[v<"Name">])); }
// function DeckTestSpark() : DeckTestCard() constructor: exhausts.
ZVS_CONSTRUCTOR(DeckTestSpark) { Inherit(script<"DeckTestCard">); }
ZVS_METHOD(DeckTestSpark, Init) { self.Call(v<"SubExhaust">); }
// function DeckTestFlare() : DeckTestCard() constructor: exhausts for the rest of the run.
ZVS_CONSTRUCTOR(DeckTestFlare) { Inherit(script<"DeckTestCard">); }
ZVS_METHOD(DeckTestFlare, Init) {
    self[v<"Hyperexhaust">] = true;
    self.Call(v<"SubExhaust">);
}
// A piece of gear that notes being worn.
ZVS_CONSTRUCTOR(DeckTestGear) {}
ZVS_METHOD(DeckTestGear, Init) {}
ZVS_METHOD(DeckTestGear, Equip) { Note(*this, Value("equip ") + Value(self[v<"Name">])); }

// The hero's and the fight's listeners: draws, exhausts, and card plays with whether the card's
// entry was still in the pool then.
ZVS_FUNCTION_OF(DeckTestListener, Activate) {
    self.Call(v<"SubDrawCard">);
    self.Call(v<"SubSpellExhaust">);
    self.Call(v<"SubCardPlay">);
}
ZVS_FUNCTION_OF(DeckTestListener, DrawCard) { Note(*this, Value("drew ") + NameOf(Arg(0)).String()); }
ZVS_FUNCTION_OF(DeckTestListener, SpellExhaust) { Note(*this, Value("exhausted ") + NameOf(Arg(0)).String()); }
ZVS_FUNCTION_OF(DeckTestListener, CardPlay) {
    const Value card = Arg(0);
    const bool inPool = Value(Global()[v<"StaffControl">][v<"Cards">]).Call(v<"Find">, Value(card[v<"MetaCard">])) != Value(-1);
    Note(*this, Value("seen ") + Value(card[v<"Name">]) + Value(inPool ? " in the pool" : " out of the pool"));
}
ZVS_FUNCTION_OF(DeckTestLevel, toString) { return self[v<"test_name">]; }

}  // namespace hand_cards_test

namespace game_test {
namespace hand_cards_test {

using namespace zvs;

class HandCards : public FightScreenWorld {
protected:
    void SetUp() override {
        FightScreenWorld::SetUp();
        Break()[v<"State">] = "Shop";
        Value(32)[v<"Autosort">] = 0;
        Point(440, 10);  // away from new cards, which start at the corner
        const Value listener = top->New(script<"Buff">);
        listener[v<"Name">] = "listener";
        for (const auto& [member, handler] : std::initializer_list<std::pair<const VarName*, const ScriptName*>>{
                 {&v<"Activate">, &::hand_cards_test::m::DeckTestListener::Activate},
                 {&v<"DrawCard">, &::hand_cards_test::m::DeckTestListener::DrawCard},
                 {&v<"SpellExhaust">, &::hand_cards_test::m::DeckTestListener::SpellExhaust},
                 {&v<"CardPlay">, &::hand_cards_test::m::DeckTestListener::CardPlay}})
            listener[*member] = top->Method(*handler, listener.Object());
        listener.Call(v<"Init">, Value(Fight()[v<"Hero">]));
        RunFrames(1);
        ClearCalls();
    }
    Value Entry(const ScriptName& card, const char* name, int rarity) {
        return top->Struct({{v<"Card">, top->Method(card, Obj())},
                            {v<"Name">, name},
                            {v<"Rarity">, rarity},
                            {v<"Sprite">, 40},
                            {v<"Index">, 0},
                            {v<"Type">, 0},
                            {v<"Id">, name}});
    }
    void Level(const char* name) {
        const Value level = top->Struct({{v<"Floor">, 0}, {v<"test_name">, name}});
        level[v<"toString">] = top->Method(::hand_cards_test::m::DeckTestLevel::toString, level.Object());
        top->Global()[v<"ThisLevel">] = level;
    }
    static Value Pool() { return Value(Obj(GlobalStruct_Get())[v<"StaffControl">]); }
    static Value List(const VarName& name) { return Value(Pool()[name]); }
    static std::string Names(const Value& list) {
        std::string out;
        const Value items = list.Call(v<"GetArray">);
        for (int32_t i = 0; i < items.Length(); ++i) out += (i ? "," : "") + Text(Value(items[i])[v<"Name">]);
        return out;
    }
    static Value HandList() { return Value(Hand()[v<"Cards">]); }
    // The card at the hand's first place played by its number key.
    void PlayFirst() {
        Key('1', true);
        RunFrames(1);
        Key('1', false);
        RunFrames(1);
    }
};

// The opening hand: three draws of the hero's Draw spell among the pool's base cards, each dealt
// a new card of its entry and told to the hero's draw listeners; on any other level nothing more.
TEST_F(HandCards, StartGameDealsThreeBaseCardsThroughTheDrawSpell) {
    Level("Level");
    const Value base = Entry(script<"DeckTestCard">, "base", 0);
    Pool().Call(v<"AddCard">, base);
    Pool().Call(v<"AddCard">, Entry(script<"DeckTestCard">, "common", 1));
    Hand().Call(v<"StartGame">);
    EXPECT_EQ(Names(HandList()), "base,base,base");
    EXPECT_EQ(Calls(), "drew base;drew base;drew base;");
    const Value first = HandList().Call(v<"Find">, 0);
    EXPECT_TRUE(Value(first[v<"MetaCard">]) == base);
    EXPECT_FALSE(HandList().Call(v<"Find">, 1) == first) << "a new card each time";
    EXPECT_TRUE(Value(first[v<"Hero">]) == Value(Fight()[v<"Hero">]));
}

// The test level deals the whole deck three times over after the base cards and equips three
// random pieces of the pool's gear, none from an empty gear pool; an empty base list deals the
// neutral attack.
TEST_F(HandCards, TheTestLevelDealsTheWholeDeckThriceAndThreePiecesOfGear) {
    Level("Test");
    const Value neutral = Entry(script<"DeckTestCard">, "neutral", 1);
    Value(32)[v<"Cards">][v<"NeutralAttack">] = neutral;
    Pool().Call(v<"AddCard">, Entry(script<"DeckTestCard">, "a", 1));
    Pool().Call(v<"AddCard">, Entry(script<"DeckTestCard">, "b", 2));
    Value rarities = top->Call(fn<"array_create">, 1, 1);
    const Value gear = top->Struct({{v<"Gear">, top->Method(script<"DeckTestGear">, Obj())},
                                    {v<"Name">, "boots"},
                                    {v<"Rarity">, rarities},
                                    {v<"Type">, 0},
                                    {v<"TextType">, ""},
                                    {v<"Sprite">, 0},
                                    {v<"Id">, 1}});
    List(v<"Gears">).Call(v<"Add">, gear);
    Hand().Call(v<"StartGame">);
    EXPECT_EQ(Names(HandList()), "neutral,neutral,neutral,a,b,a,b,a,b");
    EXPECT_EQ(Calls(), "drew neutral;drew neutral;drew neutral;drew a;drew b;drew a;drew b;drew a;drew b;equip boots;equip boots;equip boots;");
    // A hero whose pool holds no gear is dealt the deck and equips nothing.
    List(v<"Gears">).Call(v<"Clear">);
    ClearCalls();
    Hand().Call(v<"StartGame">);
    EXPECT_EQ(Calls(), "drew neutral;drew neutral;drew neutral;drew a;drew b;drew a;drew b;drew a;drew b;");
}

// An exhausting card played from the hand: the card-play listeners see it while its entry is still
// in the pool; then the entry leaves the pool for the exhausted list (once, however many copies are
// played), the exhaust sound plays and the hero's exhaust listeners hear of the entry; the
// hyper-exhausting card's entry goes to the hyper-exhausted list instead. The exhausted view shows
// a card of each exhausted entry.
TEST_F(HandCards, AnExhaustingCardTakesItsEntryOutOfThePool) {
    Value(32)[v<"PlayCardsByNum">] = true;
    Hand()[v<"CanUse">] = true;
    Hand()[v<"CanPlay">] = true;
    const Value spark = Entry(script<"DeckTestSpark">, "spark", 1), flare = Entry(script<"DeckTestFlare">, "flare", 2);
    for (const Value& entry : {spark, spark, flare}) Pool().Call(v<"AddCard">, entry);
    for (const Value& entry : {spark, spark, flare}) HandList().Call(v<"Add">, top->Call(script<"CreateCard">, entry));
    EXPECT_TRUE(Value(HandList().Call(v<"Find">, 0)[v<"Exhaust">]).AsBool());
    PlayFirst();
    EXPECT_EQ(Calls(), "sound 53;play spark;seen spark in the pool;exhausted spark;");
    EXPECT_EQ(Names(List(v<"Exhausted">)), "spark");
    EXPECT_EQ(Names(List(v<"Cards">)), "spark,flare");
    EXPECT_EQ(Names(List(v<"CardsCommon">)), "spark");
    ClearCalls();
    PlayFirst();
    EXPECT_EQ(Calls(), "sound 53;play spark;seen spark in the pool;exhausted spark;");
    EXPECT_EQ(Names(List(v<"Exhausted">)), "spark") << "recorded once";
    EXPECT_EQ(Names(List(v<"Cards">)), "flare");
    ClearCalls();
    PlayFirst();
    EXPECT_EQ(Calls(), "sound 53;play flare;seen flare in the pool;exhausted flare;");
    EXPECT_EQ(Names(List(v<"Exhausted">)), "spark");
    EXPECT_EQ(Names(List(v<"HyperExhausted">)), "flare");
    EXPECT_EQ(Names(List(v<"Cards">)), "");
    EXPECT_EQ(Names(HandList()), "");

    Break()[v<"State">] = "Exhausted";
    Exhausted().Call(v<"UpdateCards">);
    EXPECT_EQ(Names(Exhausted()[v<"Cards">]), "spark");
    EXPECT_TRUE(Value(Value(Exhausted()[v<"Cards">]).Call(v<"Find">, 0)[v<"MetaCard">]) == spark);
}

// A refused exhausting card leaves the hand but keeps its entry in the pool.
ZVS_FUNCTION_OF(HandCardsRefuse, CanPlay) { return Value(false); }
TEST_F(HandCards, ARefusedExhaustingCardExhaustsNothing) {
    Hand()[v<"CanPlay">] = true;
    const Value spark = Entry(script<"DeckTestSpark">, "spark", 1);
    Pool().Call(v<"AddCard">, spark);
    const Value card = top->Call(script<"CreateCard">, spark);
    card[v<"CanPlay">] = top->Method(m::HandCardsRefuse::CanPlay, card.Object());
    HandList().Call(v<"Add">, card);
    Value(Hand()[v<"Selector">]).Call(v<"PlayCard">, card);
    RunFrames(1);
    EXPECT_EQ(Calls(), "sound 53;");
    EXPECT_EQ(Names(List(v<"Exhausted">)), "");
    EXPECT_EQ(Names(List(v<"Cards">)), "spark");
    EXPECT_EQ(Names(HandList()), "");
}

}  // namespace hand_cards_test
}  // namespace game_test
