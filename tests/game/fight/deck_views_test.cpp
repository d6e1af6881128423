// The break screen's views of the run's pool, through the real pointer and wheel: the deck view
// (the six rarity groups rebuilt on opening, laid out at once four to a row under their
// headings, the first card under the pointer glowing with its details drawn last) and the
// exhausted view (a card an exhausted entry, gliding into a grid of four columns pushed away
// from the pointer, scrolled by the wheel within the grid's height). Both live only on their
// page of the break screen and never run a card's Init.
#include <cmath>
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace deck_views_test {

using namespace zvs;

namespace {
void Note(ScriptFrame& f, const Value& what) {
    Obj global = f.Global();
    global[v<"test_calls">] = Value(global[v<"test_calls">]) + what + Value(";");
}
}  // namespace

// function ViewTestCard() : StructCard() constructor: what it is asked to do, noted.
ZVS_CONSTRUCTOR(ViewTestCard) { Inherit(script<"StructCard">); }
ZVS_METHOD(ViewTestCard, Init) { Note(*this, Value("init ") + Value(self[v<"Name">])); }
ZVS_METHOD(ViewTestCard, DrawGui) { Note(*this, Value("face ") + Value(self[v<"Name">])); }
ZVS_METHOD(ViewTestCard, DrawGuiPointed) { Note(*this, Value("details ") + Value(self[v<"Name">])); }

}  // namespace deck_views_test

namespace game_test {
namespace deck_views_test {

using namespace zvs;

constexpr double W = 455, H = 256;

class DeckViews : public FightScreenWorld {
protected:
    Value Entry(const char* name, int rarity) {
        return top->Struct({{v<"Card">, top->Method(script<"ViewTestCard">, Obj())},
                            {v<"Name">, name},
                            {v<"Rarity">, rarity},
                            {v<"Sprite">, 40},
                            {v<"Index">, 0},
                            {v<"Type">, 0},
                            {v<"Id">, name}});
    }
    static Value View() { return Value(26); }
    static Value Pool() { return Value(Obj(GlobalStruct_Get())[v<"StaffControl">]); }
    void Page(const char* page) { Break()[v<"State">] = page; }
    static std::string Names(const Value& list) {
        std::string out;
        const Value items = list.Call(v<"GetArray">);
        for (int32_t i = 0; i < items.Length(); ++i) out += (i ? "," : "") + Text(Value(items[i])[v<"Name">]);
        return out;
    }
    static double Number(const Value& v) { return v.AsReal(); }
    static Value Group(int i) { return Value(Deck()[v<"listArray">])[i]; }
    static Value Shown(int i) { return Value(Exhausted()[v<"Cards">]).Call(v<"Find">, i); }
    static bool Glows(const Value& card) { return Value(Obj(GlobalStruct_Get())[v<"BloomCard">][v<"BloomList">]).Call(v<"Find">, card) != Value(-1); }
};

// Opening the deck: the six rarity lists of the pool in rarity order, each entry a display card
// not initialised; every opening makes them anew.
TEST_F(DeckViews, TheDeckRebuildsItsSixGroupsFromThePoolsRarityLists) {
    for (const auto& [name, rarity] : std::initializer_list<std::pair<const char*, int>>{
             {"a", 0}, {"b", 0}, {"c", 2}, {"d", 5}, {"e", 5}, {"f", 5}, {"g", 5}, {"h", 5}})
        Pool().Call(v<"AddCard">, Entry(name, rarity));
    Deck().Call(v<"UpdateCards">);
    const char* expected[] = {"a,b", "", "c", "", "", "d,e,f,g,h"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Names(Group(i)), expected[i]) << i;
    EXPECT_EQ(Calls(), "") << "no Init";
    const Value first = Group(0).Call(v<"Find">, 0);
    Deck().Call(v<"UpdateCards">);
    EXPECT_FALSE(Group(0).Call(v<"Find">, 0) == first);
    EXPECT_EQ(Names(Group(0)), "a,b");
}

// The layout, set at once every step: four columns from 0.3 of the width 0.14 apart, a heading at
// each group's top, its first row 0.225 of the height below, a new row every fourth card, 0.175
// below a group's last row (an empty group takes 0.4 in all); the scroll's content ends there.
// A change of the window's size moves everything in the same step.
TEST_F(DeckViews, TheDeckLaysItsGroupsOutAtOnce) {
    Page("Deck");
    RunFrames(1);
    EXPECT_NEAR(Number(Value(Deck()[v<"Scroll">])[v<"height">]), 2.5 * H, 1e-9) << "six empty groups";
    for (const auto& [name, rarity] : std::initializer_list<std::pair<const char*, int>>{
             {"a", 0}, {"b", 0}, {"c", 2}, {"d", 5}, {"e", 5}, {"f", 5}, {"g", 5}, {"h", 5}})
        Pool().Call(v<"AddCard">, Entry(name, rarity));
    Deck().Call(v<"UpdateCards">);
    Point(0, 0);
    for (const double width : {W, 500.0}) {
        View()[v<"Width">] = width;
        RunFrames(1);
        const double x[] = {0.3 * width, 0.44 * width, 0.58 * width, 0.72 * width};
        double y = 0.1 * H;
        std::vector<double> headings;
        struct Place {
            int group, card;
            double x, y;
        };
        std::vector<Place> places;
        const int counts[] = {2, 0, 1, 0, 0, 5};
        for (int g = 0; g < 6; ++g) {
            headings.push_back(y);
            y += 0.225 * H;
            for (int j = 0; j < counts[g]; ++j) {
                if (j > 0 && j % 4 == 0) y += 0.33 * H;
                places.push_back({g, j, x[j % 4], y});
            }
            y += 0.175 * H;
        }
        for (int g = 0; g < 6; ++g) {
            EXPECT_NEAR(Number(Value(Deck()[v<"textY">])[g]), headings[size_t(g)], 1e-9) << g;
            EXPECT_NEAR(Number(Value(Deck()[v<"textX">])[g]), Number(View()[v<"CenterX">]), 1e-9);
        }
        for (const Place& p : places) {
            const Value card = Group(p.group).Call(v<"Find">, p.card);
            EXPECT_NEAR(Number(card[v<"X">]), p.x, 1e-9) << width << " " << p.group << " " << p.card;
            EXPECT_NEAR(Number(card[v<"Y">]), p.y, 1e-9) << width << " " << p.group << " " << p.card;
        }
        EXPECT_NEAR(Number(Value(Deck()[v<"Scroll">])[v<"height">]), y, 1e-9);
    }
}

// Pointing: the card under the pointer glows and its details are drawn after every face; where
// two overlap, the later, drawn over the other; moving straight to another card lets the first go
// in one step and points the other in the next. Off its page the deck neither moves nor draws.
TEST_F(DeckViews, TheDeckPointsTheCardDrawnOnTopUnderThePointer) {
    Pool().Call(v<"AddCard">, Entry("a", 0));
    Pool().Call(v<"AddCard">, Entry("b", 0));
    Page("Deck");
    Deck().Call(v<"UpdateCards">);
    View()[v<"Width">] = 200;  // columns 28 apart: the cards overlap
    RunFrames(1);
    const Value a = Group(0).Call(v<"Find">, 0), b = Group(0).Call(v<"Find">, 1);
    const double y = Number(a[v<"Y">]);
    Point((Number(a[v<"X">]) + Number(b[v<"X">])) / 2, y);
    ClearCalls();
    RunFrames(1);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == b);
    EXPECT_TRUE(Glows(b));
    EXPECT_FALSE(Glows(a));
    EXPECT_EQ(Calls(), "face a;face b;details b;");
    View()[v<"Width">] = W;
    Point(0.3 * W, y);
    RunFrames(1);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == Value(noone)) << "let go";
    EXPECT_FALSE(Glows(b));
    RunFrames(1);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == a);

    Page("Cards");
    View()[v<"Width">] = 300;
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    EXPECT_NEAR(Number(b[v<"X">]), 0.44 * W, 1e-9);
}

// The wheel scrolls the deck by 20 in a step: the pointer is read against the cards where the
// last frame drew them, not where the step puts them. Aimed at the gap between two rows, it
// points nothing as the lower row comes up under it, and that row's card once it is drawn there;
// a set of cards just made (never drawn) points none.
TEST_F(DeckViews, TheDeckPointsWhatTheLastFrameDrewWhileTheWheelScrollsIt) {
    for (const char* name : {"a", "b", "c", "d", "e"}) Pool().Call(v<"AddCard">, Entry(name, 0));
    Page("Deck");
    Deck().Call(v<"UpdateCards">);
    RunFrames(1);
    const Value a = Group(0).Call(v<"Find">, 0), e = Group(0).Call(v<"Find">, 4);
    const double gap = (Number(a.Call(v<"GetBottom">)) + Number(e.Call(v<"GetTop">))) / 2;
    ASSERT_LT(Number(e.Call(v<"GetTop">)) - 20, gap) << "a notch brings e under the pointer";
    Point(Number(e[v<"X">]), gap);
    RunFrames(1);
    ASSERT_TRUE(Value(Deck()[v<"Pointed">]) == Value(noone));
    const double before = Number(e[v<"Y">]);
    Wheel(false);
    RunFrames(1);
    ASSERT_NEAR(Number(e[v<"Y">]), before - 20, 1e-9);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == Value(noone)) << "the gap was drawn under the pointer";
    EXPECT_FALSE(Glows(e));
    RunFrames(1);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == e);

    // Opened anew: a card made where it was never drawn (its first place, before its layout)
    // takes no pointer there.
    Deck()[v<"Pointed">].Call(v<"UnsubBloom">);
    Deck()[v<"Pointed">] = noone;
    Deck().Call(v<"UpdateCards">);
    const Value made = Group(0).Call(v<"Find">, 0);
    Point(Number(made[v<"X">]), Number(made[v<"Y">]));
    RunFrames(2);
    EXPECT_TRUE(Value(Deck()[v<"Pointed">]) == Value(noone));
}

// Opening the exhausted view: one display card an exhausted entry, in the list's order, not
// initialised.
TEST_F(DeckViews, TheExhaustedViewMakesACardOfEachExhaustedEntry) {
    for (const char* name : {"x", "y", "z"}) Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry(name, 1));
    Exhausted().Call(v<"UpdateCards">);
    EXPECT_EQ(Names(Exhausted()[v<"Cards">]), "x,y,z");
    EXPECT_EQ(Calls(), "");
    Value(Pool()[v<"Exhausted">]).Call(v<"Remove">, Value(Pool()[v<"Exhausted">]).Call(v<"Find">, 1));
    Exhausted().Call(v<"UpdateCards">);
    EXPECT_EQ(Names(Exhausted()[v<"Cards">]), "x,z");
}

// The grid's height by rows of four, the scroll it leaves, and where each card glides: a tenth
// of the way a step from the top-left corner towards its slot, pushed away from the pointer by
// half the square root of its distance on each axis.
TEST_F(DeckViews, TheExhaustedGridGlidesIntoItsSlotsAwayFromThePointer) {
    Page("Exhausted");
    struct Case {
        int cards;
        double height, scroll;
    } cases[] = {{0, 0.66, 0}, {7, 0.99, 0}, {8, 1.32, -0.32}, {9, 1.32, -0.32}};
    for (const Case& c : cases) {
        Value(Pool()[v<"Exhausted">]).Call(v<"Clear">);
        for (int i = 0; i < c.cards; ++i) Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry("e", 1));
        Exhausted().Call(v<"UpdateCards">);
        RunFrames(1);
        EXPECT_NEAR(Number(Exhausted()[v<"height">]), c.height * H, 1e-9) << c.cards;
        EXPECT_NEAR(Number(Exhausted()[v<"available_scroll">]), c.scroll * H, 1e-9) << c.cards;
    }
    const double mx = 200, my = 150;
    Point(mx, my);
    Exhausted().Call(v<"UpdateCards">);
    RunFrames(1);
    auto pushed = [](double t, double m) { return t + (t > m ? 1 : t < m ? -1 : 0) * std::sqrt(std::fabs(t - m)) / 2; };
    for (const int i : {0, 3, 8}) {
        const double tx = pushed(((i % 4) * 0.13 + 0.3) * W, mx), ty = pushed((i / 4 + 1) * 0.33 * H, my);
        EXPECT_NEAR(Number(Shown(i)[v<"X">]), tx / 10, 1e-9) << i;
        EXPECT_NEAR(Number(Shown(i)[v<"Y">]), ty / 10, 1e-9) << i;
    }
    RunFrames(1);
    const double tx = pushed(0.3 * W, mx);
    EXPECT_NEAR(Number(Shown(0)[v<"X">]), tx / 10 + (tx - tx / 10) / 10, 1e-9);
}

// The wheel: a notch of 16, eased back a tenth a step into the range the last step left; with
// one row the grid glides back to 0, with two it stays scrolled.
TEST_F(DeckViews, TheWheelScrollsTheExhaustedGridWithinItsRange) {
    Page("Exhausted");
    struct Case {
        int cards;
        double after;  // y after one notch down
    } cases[] = {{1, -16 + 1.6}, {8, -16}};
    for (const Case& c : cases) {
        Value(Pool()[v<"Exhausted">]).Call(v<"Clear">);
        for (int i = 0; i < c.cards; ++i) Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry("e", 1));
        Exhausted().Call(v<"UpdateCards">);
        Exhausted()[v<"y">] = 0;
        RunFrames(1);
        Wheel(false);
        RunFrames(1);
        EXPECT_NEAR(Number(Exhausted()[v<"y">]), c.after, 1e-4) << c.cards;
    }
    Wheel(true);
    RunFrames(1);
    EXPECT_NEAR(Number(Exhausted()[v<"y">]), 0, 1e-4);
    Wheel(true);
    RunFrames(1);
    EXPECT_NEAR(Number(Exhausted()[v<"y">]), 16 - 1.6, 1e-4) << "past the top, then back a tenth";
}

// Pointing: a card within 32 pixels of the pointer (where it stood before the step's move) glows
// and its details are drawn last; it is let go in the same step when its move takes it further.
// Off its page the view does nothing.
TEST_F(DeckViews, TheExhaustedViewPointsACardNearThePointer) {
    Page("Exhausted");
    Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry("x", 1));
    Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry("y", 1));
    Exhausted().Call(v<"UpdateCards">);
    Point(0.3 * W, 0.33 * H);
    RunFrames(80);
    const Value x = Shown(0);
    ASSERT_NEAR(Number(x[v<"X">]), 0.3 * W, 1);
    EXPECT_TRUE(Value(Exhausted()[v<"Pointed">]) == x);
    EXPECT_TRUE(Glows(x));
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Calls(), "face x;face y;details x;");

    // A card pointed where it stands and carried beyond 32 pixels by its move is let go at once.
    Value(Pool()[v<"Exhausted">]).Call(v<"Clear">);
    Value(Pool()[v<"Exhausted">]).Call(v<"Add">, Entry("far", 1));
    Exhausted()[v<"Pointed">].Call(v<"UnsubBloom">);
    Exhausted()[v<"Pointed">] = noone;
    Exhausted().Call(v<"UpdateCards">);
    Point(0, 0.33 * H);
    Shown(0)[v<"X">] = 31;
    Shown(0)[v<"Y">] = 0.33 * H;
    RunFrames(1);
    EXPECT_GT(Number(Shown(0)[v<"X">]), 32);
    EXPECT_TRUE(Value(Exhausted()[v<"Pointed">]) == Value(noone));
    EXPECT_FALSE(Glows(Shown(0)));

    Page("Deck");
    const double held = Number(Shown(0)[v<"X">]);
    ClearCalls();
    RunFrames(1);
    EXPECT_EQ(Number(Shown(0)[v<"X">]), held);
    EXPECT_EQ(Calls(), "");
}

}  // namespace deck_views_test
}  // namespace game_test
