// The card selector driven by the real input state: pointing with the mouse (the nearest card,
// the later one on a tie, kept over its slightly taller rectangle), picking up, dragging into the
// play zone or back, the refusal outside a fight, the number keys, the pad's pointing, holding,
// moving and playing, its triggers, the hints it draws, and the pointer given up by a hidden hand
// and over the break screen's "Fight". Cards are the card base's own, set where a test puts them.
#include <algorithm>
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace card_selector_test {

using namespace zvs;

namespace {
void Note(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
void Drew(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_draws">] = Value(global[v<"test_draws">]) + what + Value(";");
}
}  // namespace

// function PinnedTestCard() : StructCard() constructor: it stays where the test puts it; its play
// is noted with the sounds, its drawings apart (test_draws); CanPlay is its `playable`.
ZVS_CONSTRUCTOR(PinnedTestCard) {
    Inherit(script<"StructCard">);
    self[v<"playable">] = true;
}
ZVS_METHOD(PinnedTestCard, Update) {}
ZVS_METHOD(PinnedTestCard, CanPlay) { return self[v<"playable">]; }
ZVS_METHOD(PinnedTestCard, Play) { Note(*this, Value("play ") + Value(self[v<"Name">])); }
ZVS_METHOD(PinnedTestCard, DrawGui) { Drew(*this, Value("f ") + Value(self[v<"Name">])); }
ZVS_METHOD(PinnedTestCard, DrawGuiPointed) { Drew(*this, Value("p ") + Value(self[v<"Name">])); }
// The break screen's "Fight" under the pointer while the test says so (test_on_fight).
ZVS_FUNCTION_OF(SelectorTestFight, GetPoint) { return Value(Global()[v<"test_on_fight">]); }

}  // namespace card_selector_test

namespace game_test {
namespace card_selector_test {

using namespace zvs;

constexpr double H = 256;
constexpr int32_t kCross = 32769, kSquare = 32771, kL2 = 32775, kR2 = 32776, kPadLeft = 32783, kPadRight = 32784;

class CardSelector : public FightScreenWorld {
protected:
    void SetUp() override {
        FightScreenWorld::SetUp();
        Break()[v<"State">] = "Shop";  // the brief stays undrawn
        Point(0, 0);
        RunFrames(1);
        ClearCalls();
    }
    // A card in the hand at (x, y) (its rectangle: 24 either side, 46 above, 32 below).
    Value Card(const char* name, double x, double y) {
        const Value card = top->New(script<"PinnedTestCard">);
        card[v<"Name">] = name;
        card[v<"X">] = x;
        card[v<"Y">] = y;
        Value(Hand()[v<"Cards">]).Call(v<"Add">, card);
        return card;
    }
    static Value Selector() { return Value(Hand()[v<"Selector">]); }
    static std::string State() { return Text(Selector()[v<"State">]); }
    static bool Is(const VarName& field, const Value& card) { return Value(Selector()[field]) == card; }
    static bool Glows(const Value& card) {
        return Value(Obj(GlobalStruct_Get())[v<"BloomCard">][v<"BloomList">]).Call(v<"Find">, card) != Value(-1);
    }
    static double BloomScale() { return Value(Obj(GlobalStruct_Get())[v<"BloomCard">][v<"BloomScale">]).AsReal(); }
    static std::string HandNames() {
        std::string out;
        const Value cards = Value(Hand()[v<"Cards">]).Call(v<"GetArray">);
        for (int32_t i = 0; i < cards.Length(); ++i) out += (i ? "," : "") + Text(Value(cards[i])[v<"Name">]);
        return out;
    }
    void Frame() { RunFrames(1); }
    void Allow(bool select, bool use, bool play) {
        Hand()[v<"CanSelect">] = select;
        Hand()[v<"CanUse">] = use;
        Hand()[v<"CanPlay">] = play;
    }
    // A pad button pressed in one frame and let go in the next.
    void Tap(int32_t code) {
        PadButton(code, true);
        Frame();
        PadButton(code, false);
        Frame();
    }
    void KeyTap(int32_t code) {
        Key(code, true);
        Frame();
        Key(code, false);
        Frame();
    }
};

// The mouse points at the nearest card whose rectangle holds it, the later one on a tie, with the
// pointing sound and the glow; the pointer stays while the mouse is in the card's rectangle grown
// by a tenth of its height below, even when another card is nearer, and goes when it leaves.
TEST_F(CardSelector, TheMousePointsTheNearestCardAndKeepsItOverItsRectangle) {
    const Value a = Card("a", 100, 100), b = Card("b", 100, 100), c = Card("c", 130, 100);
    Point(100, 100);
    Frame();
    EXPECT_TRUE(Is(v<"Pointed">, b)) << "a tie goes to the later card";
    EXPECT_EQ(State(), "Point");
    EXPECT_EQ(Value(Selector()[v<"PointedI">]).AsInt32(), 1);
    EXPECT_TRUE(Glows(b));
    EXPECT_EQ(Calls(), "sound 310;");
    struct Move {
        double x, y;
        const char* pointed;  // "" for none
    } moves[] = {{120, 100, "b"}, {100, 100 + 32 + 6, "b"}, {100, 100 + 32 + 7, ""}, {126, 100, "c"}, {126, 100 - 46, "c"}};
    for (const Move& m : moves) {
        Point(m.x, m.y);
        Frame();
        const Value pointed = Selector()[v<"Pointed">];
        EXPECT_EQ(pointed == Value(noone) ? std::string() : Text(pointed[v<"Name">]), m.pointed) << m.x << " " << m.y;
        EXPECT_EQ(State(), std::string(m.pointed).empty() ? "Idle" : "Point") << m.x << " " << m.y;
    }
    EXPECT_FALSE(Glows(b));
    // A pointed card taken out of the hand loses the pointer at once.
    Value(Hand()[v<"Cards">]).Call(v<"Remove">, c);
    Frame();
    EXPECT_EQ(State(), "Idle");
    (void)a;
}

// A hidden hand (CardShow "No") points no card: the pointed card lets go as the hand hides, and
// none is pointed while it stays hidden. The break screen's "Fight" takes the pointer first: over
// its plate (in the screen's "Cards" view) the pointed card lets go, none is pointed, and a press
// there picks up none; off the plate the card is pointed again.
TEST_F(CardSelector, AHiddenHandOrTheBreakScreensFightTakesThePointerFromTheHand) {
    const Value a = Card("a", 100, 230);
    Allow(true, false, false);
    Point(100, 230);
    Frame();
    ASSERT_EQ(State(), "Point");
    Hand()[v<"CardShow">] = "No";
    for (int32_t i = 0; i < 2; ++i) {
        Frame();
        EXPECT_EQ(State(), "Idle") << i;
        EXPECT_TRUE(Is(v<"Pointed">, noone)) << i;
        EXPECT_FALSE(Glows(a)) << i;
    }
    Hand()[v<"CardShow">] = "So so";
    Frame();
    ASSERT_EQ(State(), "Point");
    Break()[v<"State">] = "Cards";
    Value fight = Break()[v<"btnGet">];
    fight[v<"GetPoint">] = top->Method(::card_selector_test::m::SelectorTestFight::GetPoint, Obj());
    top->Global()[v<"test_on_fight">] = true;
    Frame();
    EXPECT_EQ(State(), "Idle");
    EXPECT_FALSE(Glows(a));
    ClearCalls();
    Press();
    Frame();
    EXPECT_EQ(State(), "Idle") << "a press on Fight picks up no card";
    EXPECT_EQ(Calls(), "");
    Release();
    Frame();
    top->Global()[v<"test_on_fight">] = false;
    Frame();
    EXPECT_EQ(State(), "Point");
}

// Picking up: a press on the pointed card takes it when the hand lets cards be picked up and the
// card can be played; the card then follows the mouse with the cards it carries.
TEST_F(CardSelector, APressPicksUpThePointedCardWhenAllowed) {
    struct Case {
        bool canSelect, playable;
        bool picked;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        Value(Hand()[v<"Cards">]).Call(v<"Clear">);
        const Value card = Card("a", 100, 230);
        const Value carried = top->New(script<"PinnedTestCard">);
        Value carriedList = top->Call(fn<"array_create">, 0);
        carriedList.Push(carried);
        card[v<"BackupCards">] = carriedList;
        card[v<"playable">] = c.playable;
        Allow(c.canSelect, false, false);
        Point(100, 230);
        Frame();
        ClearCalls();
        Press();
        Frame();
        EXPECT_EQ(State(), c.picked ? "Select" : "Point") << c.canSelect << c.playable;
        EXPECT_EQ(Calls(), c.picked ? "sound 311;" : "");
        Point(300, 240);
        Release();
        Frame();
        if (!c.picked) continue;
        EXPECT_EQ(Value(card[v<"X">]).AsReal(), 300) << "it follows";
        EXPECT_EQ(Value(carried[v<"Y">]).AsReal(), 240);
    }
}

// A press that comes with the pointer off the pointed card (a flick, or a tap elsewhere on a touch
// screen, in one frame) picks up nothing: the card lets go first; a card under the pointer there
// is pointed from the next frame, and a press then takes it.
TEST_F(CardSelector, APressWithThePointerOffThePointedCardPicksUpNothing) {
    const Value a = Card("a", 100, 230), b = Card("b", 300, 230);
    Allow(true, false, false);
    struct Case {
        double x, y;
        const char* pointedAfter;  // "" for none
    } cases[] = {{300, 100, ""}, {300, 230, "b"}};
    for (const Case& c : cases) {
        Point(100, 230);
        Frame();
        ASSERT_TRUE(Is(v<"Pointed">, a));
        ClearCalls();
        Point(c.x, c.y);
        Press();
        Frame();
        EXPECT_EQ(State(), "Idle") << c.x << " " << c.y;
        EXPECT_TRUE(Is(v<"Selected">, noone));
        EXPECT_FALSE(Glows(a));
        EXPECT_EQ(Calls(), "");
        Release();
        Frame();
        const Value pointed = Selector()[v<"Pointed">];
        EXPECT_EQ(pointed == Value(noone) ? std::string() : Text(pointed[v<"Name">]), c.pointedAfter);
    }
    Press();
    Frame();
    EXPECT_TRUE(Is(v<"Selected">, b)) << "a press on the card seen pointed takes it";
    Release();
    Frame();
}

// Outside a fight, a card dragged into the play zone again and again (as a fight ends) leaves one
// "OnlyBattle" on the screen: each refusal takes the place of the one before.
TEST_F(CardSelector, RefusalsOutsideAFightShowOneAtATime) {
    Value(Hand()[v<"Cards">]).Call(v<"Clear">);
    Card("a", 100, 240);
    Allow(true, false, true);
    for (int32_t refusal = 0; refusal < 3; ++refusal) {
        Point(100, 240);
        Frame();
        Press();
        Frame();
        ASSERT_EQ(State(), "Select");
        Point(100, 0.8 * H - 1);
        Frame();
        Release();
        Frame();
    }
    int32_t shown = 0;
    for (Value item : Value(Value(Value(7)[v<"ListDrawGui">]).Call(v<"GetArray">)).Elements())
        if (item.IsStruct() && Text(item[v<"Text">]) == "OnlyBattle") ++shown;
    EXPECT_EQ(shown, 1);
}

// Dragging: over the play zone (above 0.8 of the height) the glow grows to 20 and a release plays
// the card (it leaves at the End Step and the pointer with it); outside, the glow goes back and a
// release puts the card back; outside a fight the zone refuses at once with "OnlyBattle".
TEST_F(CardSelector, ADraggedCardPlaysOverThePlayZoneOrGoesBack) {
    struct Case {
        bool canUse;
        double y;
        const char* calls;  // after reaching y and letting go there
        std::string hand;
    } cases[] = {{true, 0.8 * H - 1, "sound 37;play a;", ""},
                 {true, 0.8 * H + 1, "sound 313;", "a"},
                 {false, 0.8 * H - 1, "sound 312;", "a"}};
    for (const Case& c : cases) {
        Value(Hand()[v<"Cards">]).Call(v<"Clear">);
        const Value card = Card("a", 100, 240);
        Allow(true, c.canUse, true);
        Point(100, 240);
        Frame();
        Press();
        Frame();
        Release();  // let go over the hand, the card is put back ...
        Frame();
        ASSERT_EQ(State(), "Idle");
        Point(100, 240);
        Frame();
        Press();
        Frame();
        ASSERT_EQ(State(), "Select");
        ClearCalls();
        Point(100, c.y);
        Frame();
        const bool zone = int(c.y) < 0.8 * H;  // the pointer is read in whole pixels
        if (zone && !c.canUse) {
            EXPECT_EQ(Calls(), c.calls);
            EXPECT_EQ(State(), "Idle");
            EXPECT_TRUE(Is(v<"Selected">, Value(noone)));
            EXPECT_FALSE(Glows(card));
            const Value shown = Value(Value(7)[v<"ListDrawGui">]).Call(v<"Last">);
            EXPECT_EQ(Text(shown[v<"Text">]), "OnlyBattle");
            EXPECT_EQ(Value(shown[v<"Font">]).AsInt32(), 0);
            EXPECT_EQ(BloomScale(), 1);
            Release();
            Frame();
            continue;
        }
        EXPECT_EQ(BloomScale(), zone ? 20 : 1);
        Release();
        Frame();
        EXPECT_EQ(Calls(), c.calls) << c.y;
        EXPECT_EQ(State(), "Idle");
        EXPECT_EQ(HandNames(), c.hand);
        EXPECT_TRUE(Is(v<"Pointed">, Value(noone)));
    }
    // Back out of the zone the glow returns to its first scale.
    Value(Hand()[v<"Cards">]).Call(v<"Clear">);
    Card("b", 100, 240);
    Allow(true, true, false);
    Point(100, 240);
    RunFrames(2);  // the pointer leaves the card gone from the hand, then finds this one
    Press();
    Frame();
    Point(100, 100);
    Frame();
    EXPECT_EQ(BloomScale(), 20);
    Point(100, 240);
    Frame();
    EXPECT_EQ(BloomScale(), 1);
}

// The number keys play the cards at places 1 to 9, "0" the last; only with number play on, the
// keyboard allowed, no pad and the hand usable; a key beyond the hand does nothing.
TEST_F(CardSelector, TheNumberKeysPlayCardsByTheirPlace) {
    struct Case {
        int32_t key;
        bool byNum, keyboard, gamepad, canUse;
        const char* played;
    } cases[] = {{'1', true, true, false, true, "a"},   {'4', true, true, false, true, "d"},  {'5', true, true, false, true, ""},
                 {'0', true, true, false, true, "d"},   {'1', false, true, false, true, ""},  {'1', true, false, false, true, ""},
                 {'1', true, true, true, true, ""},     {'1', true, true, false, false, ""}};
    for (const Case& c : cases) {
        Value(Hand()[v<"Cards">]).Call(v<"Clear">);
        for (const char* name : {"a", "b", "c", "d"}) Card(name, 50, 100);
        Value(32)[v<"PlayCardsByNum">] = c.byNum;
        Selector()[v<"key_board">] = c.keyboard;
        GamepadMode(c.gamepad);
        Focus(0);
        Allow(false, c.canUse, true);
        ClearCalls();
        KeyTap(c.key);
        const std::string calls = Calls();
        EXPECT_EQ(calls, std::string(c.played).empty() ? "" : std::string("sound 37;play ") + c.played + ";") << char(c.key);
    }
}

// With a pad: R2 plays the last card and L2 the first; on a one-card hand both in one frame play
// it once.
TEST_F(CardSelector, ThePadsTriggersPlayTheLastAndTheFirstCard) {
    GamepadMode(true);
    Focus(0);
    Allow(false, true, true);
    for (const char* name : {"a", "b", "c"}) Card(name, 50, 100);
    struct Case {
        int32_t button;
        const char* played;
    } cases[] = {{kR2, "c"}, {kL2, "a"}};
    for (const Case& c : cases) {
        ClearCalls();
        Tap(c.button);
        EXPECT_EQ(Calls(), std::string("sound 37;play ") + c.played + ";");
    }
    EXPECT_EQ(HandNames(), "b");
    ClearCalls();
    PadButton(kR2, true);
    PadButton(kL2, true);
    Frame();
    EXPECT_EQ(Calls(), "sound 37;play b;");
    EXPECT_EQ(HandNames(), "");
}

// The pad's pointing: with the focus on the hand the card at the selector's index is pointed (the
// index held inside the hand); the d-pad moves it; Cross plays it (its own CanPlay not asked);
// Square picks it up, and then the d-pad carries it along the hand, one past the last place at
// the right end; Square puts it down again. The focus elsewhere lets go.
TEST_F(CardSelector, ThePadPointsHoldsMovesAndPlaysCards) {
    for (const char* name : {"a", "b", "c"}) Card(name, 50, 100);
    Allow(true, true, true);
    GamepadMode(true);
    Selector()[v<"PointedI">] = 7;
    Frame();
    EXPECT_TRUE(Is(v<"Pointed">, Value(Hand()[v<"Cards">]).Call(v<"Find">, 2))) << "index held inside the hand";
    EXPECT_EQ(State(), "Point");
    ClearCalls();
    Tap(kPadLeft);
    EXPECT_EQ(Text(Value(Selector()[v<"Pointed">])[v<"Name">]), "b");
    EXPECT_EQ(Calls(), "sound 310;");
    Tap(kPadLeft);
    Tap(kPadLeft);
    EXPECT_EQ(Text(Value(Selector()[v<"Pointed">])[v<"Name">]), "a");
    EXPECT_EQ(Value(Selector()[v<"PointedI">]).AsInt32(), 0);

    // Hold a and carry it right: past the last place the index runs one further, the card stays last.
    Tap(kSquare);
    EXPECT_EQ(State(), "Select");
    for (const auto& [expected, index] : std::initializer_list<std::pair<const char*, int>>{{"b,a,c", 1}, {"b,c,a", 2}, {"b,c,a", 3}}) {
        Tap(kPadRight);
        EXPECT_EQ(HandNames(), expected);
        EXPECT_EQ(Value(Selector()[v<"PointedI">]).AsInt32(), index);
    }
    Tap(kPadLeft);
    EXPECT_EQ(HandNames(), "b,c,a") << "no visible move";
    EXPECT_EQ(Value(Selector()[v<"PointedI">]).AsInt32(), 2);
    Tap(kSquare);
    EXPECT_EQ(State(), "Point");
    EXPECT_TRUE(Is(v<"Selected">, Value(noone)));

    // Cross plays the pointed card even when it refuses picking up.
    const Value refusing = Selector()[v<"Pointed">];
    refusing[v<"playable">] = false;
    ClearCalls();
    Tap(kCross);
    EXPECT_EQ(Calls(), "sound 37;") << "played, its own CanPlay refusing the effect";
    EXPECT_EQ(HandNames(), "b,c");
    EXPECT_EQ(State(), "Idle");
    Frame();
    EXPECT_EQ(State(), "Point");
    Focus(3);
    Frame();
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(Is(v<"Pointed">, Value(noone)));
}

// The hints while the hand shows: number labels "1" to "9" under the first nine cards and "0"
// under the last from ten cards on, silver, 16 left of each card and no higher than the view's
// bottom; with a pad, L2's glyph under the first card and R2's under the last from two cards on;
// none when the hand is lowered. The pointed card is drawn over the hand with its details,
// without them while the pad hides the hand.
TEST_F(CardSelector, TheHintsAndThePointedCardAreDrawnOverTheHand) {
    Value(32)[v<"PlayCardsByNum">] = true;
    auto labels = [] {
        std::vector<std::string> out;
        for (const Drawn& d : DrawnAs("draw_text_transformed_color"))
            if (d.args[5] == (192 | (192 << 8) | (192 << 16))) out.push_back(d.text + "@" + std::to_string(int(d.args[0])) + "," + std::to_string(int(d.args[1])));
        return out;
    };
    for (int i = 0; i < 9; ++i) Card(std::to_string(i).c_str(), 40 + 10 * i, 300);
    ClearDraws();
    Frame();
    std::vector<std::string> nine = labels();
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine[0], "1@24,300");
    EXPECT_EQ(nine[8], "9@104,300");
    Card("last", 200, 100);
    ClearDraws();
    Frame();
    std::vector<std::string> ten = labels();
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten[9], "0@184,256") << "under the last card, at the view's bottom";
    Hand()[v<"CardShow">] = "No";
    ClearDraws();
    Frame();
    EXPECT_TRUE(labels().empty());

    auto glyphs = [] {
        std::vector<double> out;
        for (const Drawn& d : DrawnAs("draw_sprite"))
            if (d.args[0] == 934) out.push_back(d.args[2]);
        return out;
    };
    Hand()[v<"CardShow">] = "So so";
    GamepadMode(true);
    Focus(0);
    ClearDraws();
    Frame();
    EXPECT_TRUE(labels().empty());
    EXPECT_EQ(glyphs(), (std::vector<double>{24, 184}));
    Value(Hand()[v<"Cards">]).Call(v<"Clear">);
    Card("only", 50, 100);
    ClearDraws();
    Frame();
    EXPECT_EQ(glyphs(), (std::vector<double>{34}));

    // Pointed: over the hand, with its details unless the pad hides the hand.
    Focus(1);
    Frame();
    ASSERT_EQ(State(), "Point");
    for (const bool hidden : {false, true}) {
        FightSceneWorld::Pad()[v<"HiddenCards">] = hidden;
        top->Global()[v<"test_draws">] = "";
        Frame();
        EXPECT_EQ(Text(top->Global()[v<"test_draws">]), hidden ? "f only;f only;" : "f only;f only;p only;");
    }
}

}  // namespace card_selector_test
}  // namespace game_test
