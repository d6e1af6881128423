// The fighter panels at the view's right edge, through the real pointer and pad: the killed-by
// panel of the death screen (its fighters handed over, the slide by the pointer, the killer drawn
// alone or with a fan of others, stepping through them) and the break screen's enemy brief (the
// fight's own enemy list, opened by the pointer or the pad's focus, every selection retargeting
// the hero, its abilities, the break screen's bottom line and the keyword panel's text).
#include <cmath>
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace fighter_panels_test {

using namespace zvs;

// An enemy's abilities as a test sets them: each [sprite, frame, text].
ZVS_FUNCTION_OF(PanelTestEnemy, GetDrawSpells) { return self[v<"test_spells">]; }
ZVS_FUNCTION_OF(PanelTestEnemy, TextStats) { return Value("stats of ") + Value(self[v<"Name">]); }

}  // namespace fighter_panels_test

namespace game_test {
namespace fighter_panels_test {

using namespace zvs;

constexpr double W = 455, H = 256;

class FighterPanels : public FightScreenWorld {
protected:
    // A fighter of the given body sprite, not in the fight.
    Value Body(const char* name, int32_t sprite) {
        const Value f = Fighter(name, 10, 2, 1.5, "Evil");
        f[v<"Draw">][v<"Sprite">] = sprite;
        return f;
    }
    Value ListOf(std::initializer_list<Value> items) {
        const Value list = top->New(script<"List">);
        for (const Value& item : items) list.Call(v<"Add">, item);
        return list;
    }
    void Lose() { Control()[v<"State">][v<"Current">] = Control()[v<"State">][v<"Lose">]; }
    // The sprites drawn with draw_sprite_ext of a body (not the run's own fighters).
    static std::vector<Drawn> BodiesDrawn(std::initializer_list<int32_t> sprites) {
        std::vector<Drawn> out;
        for (const Drawn& d : DrawnAs("draw_sprite_ext"))
            for (int32_t s : sprites)
                if (d.args[0] == s) out.push_back(d);
        return out;
    }
    static std::vector<std::string> Texts(const std::string& what) {
        std::vector<std::string> out;
        for (const Drawn& d : DrawnAs(what)) out.push_back(d.text);
        return out;
    }
    static double Number(const Value& v) { return v.AsReal(); }
    void Frame() { RunFrames(1); }
};

// What the death screen hands over: a List is kept as it is (later changes show), anything else
// becomes a list of its own; the selection is kept.
TEST_F(FighterPanels, TheKilledByPanelKeepsAListAndWrapsAnythingElse) {
    const Value a = Body("a", 813), b = Body("b", 203);
    const Value list = ListOf({a});
    KillBy()[v<"SelectedFighter">] = 1;
    KillBy().Call(v<"SetBriefFighters">, list);
    EXPECT_TRUE(Value(KillBy()[v<"Fighters">]) == list);
    list.Call(v<"Add">, b);
    EXPECT_EQ(Number(Value(KillBy()[v<"Fighters">]).Call(v<"Length">)), 2);
    for (const Value& alone : {b, Value(noone)}) {
        KillBy().Call(v<"SetBriefFighters">, alone);
        const Value kept = KillBy()[v<"Fighters">];
        EXPECT_FALSE(kept == list);
        EXPECT_EQ(Number(kept.Call(v<"Length">)), 1);
        EXPECT_TRUE(kept.Call(v<"Find">, 0) == alone);
    }
    EXPECT_EQ(Number(KillBy()[v<"SelectedFighter">]), 1);
}

// The slide: hidden beyond 1.3 view widths, shown at the view's edge once the pointer is past
// four fifths (strictly), a fifth of the way a step; only on the death screen and in play.
TEST_F(FighterPanels, TheKilledByPanelSlidesInWhileThePointerIsAtTheRight) {
    KillBy()[v<"MaxCoef">] = 1.3;
    KillBy().Call(v<"SetBriefFighters">, Body("rat", 813));
    Point(0.8 * W, 100);
    Frame();
    EXPECT_EQ(Number(KillBy()[v<"BriefX">]), 2 * W) << "not on the death screen";
    Lose();
    struct Step {
        double x;
        bool on;
        double alpha, briefX;
    } steps[] = {{0.8 * W, false, 0.5, 2 * W + (1.3 * W - 2 * W) / 5}, {0.8 * W + 1, true, 1, 0}};
    steps[1].briefX = steps[0].briefX + (W - steps[0].briefX) / 5;
    for (const Step& s : steps) {
        Point(s.x, 100);
        Frame();
        EXPECT_EQ(Value(KillBy()[v<"BriefOn">]).AsBool(), s.on) << s.x;
        EXPECT_EQ(Number(KillBy()[v<"Alpha">]), s.alpha) << s.x;
        EXPECT_NEAR(Number(KillBy()[v<"BriefX">]), s.briefX, 1e-9) << s.x;
        EXPECT_EQ(Number(KillBy()[v<"BriefWidth">]), 0.25 * W);
    }
    const double held = Number(KillBy()[v<"BriefX">]);
    top->Global()[v<"GameState">] = 1;
    Frame();
    EXPECT_EQ(Number(KillBy()[v<"BriefX">]), held) << "paused";
}

// The killer drawn alone, mirrored at seven tenths of the panel, with its name and its three
// values upwards from the base line (attack time lowest); a killer never recorded shows the
// placeholder as "Unknown" with zeros. No arrows, no fan.
TEST_F(FighterPanels, TheKillerIsDrawnAloneWithItsNameAndValues) {
    Lose();
    const Value rat = Body("rat", 813);
    struct Case {
        Value killer;
        double sprite;
        std::vector<std::string> texts;  // values from attack time up, then the name
    } cases[] = {
        {rat, 813,
         {Text(StatOf(rat, v<"AttackTime">).Call(v<"GetDrawParameter">)), Text(StatOf(rat, v<"Attack">).Call(v<"GetDrawParameter">)), "10",
          "rat"}},
        {Value(noone), kPortrait, {"0", "0", "0", "Unknown"}},
    };
    for (const Case& c : cases) {
        KillBy().Call(v<"SetBriefFighters">, c.killer);
        KillBy()[v<"BriefX">] = W;
        Point(W - 10, 100);
        Frame();
        ClearDraws();
        Frame();
        const double right = W - W * 0.025, left = right - 0.25 * W, base = Number(KillBy()[v<"y">]) + 0.4 * H;
        const std::vector<Drawn> bodies = BodiesDrawn({813, kPortrait});
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(bodies[0].args[0], c.sprite);
        EXPECT_NEAR(bodies[0].args[2], left + 0.25 * W * 0.7, 1e-9);
        EXPECT_NEAR(bodies[0].args[3], base, 1e-9);
        EXPECT_EQ(bodies[0].args[4], -1) << "mirrored";
        EXPECT_EQ(bodies[0].args[8], 1) << "shown";
        EXPECT_EQ(Texts("draw_text_transformed"), c.texts);
        // The stat icons from attack time (frame 2) up, a row of 12 + 2 apart.
        std::vector<double> rows;
        for (const Drawn& d : DrawnAs("draw_sprite"))
            if (d.args[0] == kStatIcons) rows.push_back(d.args[3] - base);
        EXPECT_EQ(rows, (std::vector<double>{-6, -20, -34}));
        EXPECT_TRUE(BodiesDrawn({kArrows}).empty());
    }
}

// Two or more fighters: the others fan out 24 pixels apart by their place, fading with distance;
// the arrows step round the list, the wheel too while the panel is shown; the selection is
// clamped to the list when drawn.
TEST_F(FighterPanels, SeveralFightersFanOutAndTheArrowsStepRoundThem) {
    Lose();
    const Value a = Body("a", 813), b = Body("b", 203), c = Body("c", 388);
    const Value list = ListOf({a, b, c});
    KillBy().Call(v<"SetBriefFighters">, list);
    KillBy()[v<"BriefX">] = W;
    Point(W - 10, 100);
    const double cx = W - W * 0.025 - 0.25 * W + 0.25 * W * 0.7;
    struct Fan {
        int selected;
        std::vector<std::vector<double>> drawn;  // sprite, x, alpha, in drawing order
    } fans[] = {{1, {{813, cx - 24, 0.5}, {388, cx + 24, 0.5}, {203, cx, 1}}},
                {0, {{203, cx + 24, 0.5}, {388, cx + 48, 0.25}, {813, cx, 1}}}};
    for (const Fan& f : fans) {
        KillBy()[v<"SelectedFighter">] = f.selected;
        Frame();
        ClearDraws();
        Frame();
        std::vector<std::vector<double>> drawn;
        for (const Drawn& d : BodiesDrawn({813, 203, 388})) drawn.push_back({d.args[0], d.args[2], d.args[8]});
        EXPECT_EQ(drawn.size(), f.drawn.size());
        for (size_t i = 0; i < drawn.size() && i < f.drawn.size(); ++i) {
            EXPECT_EQ(drawn[i][0], f.drawn[i][0]) << f.selected << " " << i;
            EXPECT_NEAR(drawn[i][1], f.drawn[i][1], 1e-9) << f.selected << " " << i;
            EXPECT_NEAR(drawn[i][2], f.drawn[i][2], 1e-9) << f.selected << " " << i;
        }
    }
    ASSERT_EQ(BodiesDrawn({kArrows}).size(), 2u);

    // The arrows stand about the line 16 right of the panel's middle, on the base line.
    const Value leftArrow = KillBy()[v<"swapMobBtnLeft">];
    const double centre = W - 0.25 * W / 2 + 16;
    EXPECT_NEAR(Number(leftArrow[v<"X">]), centre - 6 - 2, 1e-9);
    EXPECT_NEAR(Number(Value(KillBy()[v<"swapMobBtnRight">])[v<"X">]), centre + 6 + 2, 1e-9);
    EXPECT_NEAR(Number(leftArrow[v<"Y">]), Number(KillBy()[v<"y">]) + 0.4 * H - 8, 1e-9);
    struct Click {
        const char* how;
        int before, after;
    } clicks[] = {{"left", 0, 2}, {"left", 1, 0}, {"right", 2, 0}, {"wheel down", 2, 0}, {"wheel up", 0, 2}};
    for (const Click& k : clicks) {
        KillBy()[v<"SelectedFighter">] = k.before;
        const std::string how = k.how;
        if (how == "wheel down" || how == "wheel up") {
            Wheel(how == "wheel up");
            Frame();
        } else {
            const Value arrow = how == "left" ? Value(KillBy()[v<"swapMobBtnLeft">]) : Value(KillBy()[v<"swapMobBtnRight">]);
            Point(Number(arrow[v<"X">]), Number(arrow[v<"Y">]));
            Press();
            Frame();
            Release();
            Frame();
            Point(W - 10, 100);
        }
        EXPECT_EQ(Number(KillBy()[v<"SelectedFighter">]), k.after) << k.how << " from " << k.before;
    }
    // Hidden, the wheel does nothing.
    Point(10, 100);
    Frame();
    KillBy()[v<"SelectedFighter">] = 1;
    Wheel(false);
    Frame();
    EXPECT_EQ(Number(KillBy()[v<"SelectedFighter">]), 1);
    // The list shrank under the selection.
    KillBy()[v<"SelectedFighter">] = 5;
    Frame();
    EXPECT_EQ(Number(KillBy()[v<"SelectedFighter">]), 2);
}

// While the panel slides in, a press on an arrow goes where the last frame drew it: the step moves
// the arrows on (here 7 pixels, more than half an arrow) before they are drawn again. The pointer
// follows the arrow to let go on it.
TEST_F(FighterPanels, TheKilledByPanelsArrowsTakeAPressWhereTheyWereDrawnAsItSlides) {
    Lose();
    KillBy().Call(v<"SetBriefFighters">, ListOf({Body("a", 813), Body("b", 203), Body("c", 388)}));
    Point(W - 10, 100);
    RunFrames(3);  // the arrows' line settles
    KillBy()[v<"BriefX">] = 500;
    Frame();
    const Value left = KillBy()[v<"swapMobBtnLeft">];
    const double x = Number(left[v<"X">]), y = Number(left.Call(v<"GetTop">)) + 8;
    ASSERT_LT(x + 6, W);
    ASSERT_GT((Number(KillBy()[v<"BriefX">]) - W) / 5, 6) << "the next step carries the arrow off the tap";
    Point(x, y);
    Press();
    Frame();
    EXPECT_LT(Number(left[v<"X">]), x - 6);
    Point(Number(left[v<"X">]), y);
    Release();
    Frame();
    EXPECT_EQ(Number(KillBy()[v<"SelectedFighter">]), 2) << "the left arrow as drawn took the tap";
}

// Outside the death screen the panel is not drawn.
TEST_F(FighterPanels, TheKilledByPanelDrawsOnlyOnTheDeathScreen) {
    KillBy().Call(v<"SetBriefFighters">, Body("rat", 813));
    Frame();
    EXPECT_TRUE(BodiesDrawn({813}).empty());
    Lose();
    Frame();
    ClearDraws();
    Frame();
    EXPECT_EQ(BodiesDrawn({813}).size(), 1u);
}

// The brief shows the fight's enemy list itself; it opens by the pointer past four fifths, or in
// gamepad mode by the pad's focus on it (tag 3) whatever the pointer.
TEST_F(FighterPanels, TheBriefOpensByThePointerOrByThePadsFocus) {
    Enemy("rat");
    struct Case {
        bool pad;
        int focus;
        double x;
        bool open;
    } cases[] = {{false, 1, 0.8 * W, false}, {false, 1, 0.8 * W + 1, true}, {true, 1, W - 1, false}, {true, 3, 0, true}};
    for (const Case& c : cases) {
        GamepadMode(c.pad);
        Focus(c.focus);
        Point(c.x, 100);
        Frame();
        EXPECT_EQ(Value(Brief()[v<"BriefOn">]).AsBool(), c.open) << c.pad << " " << c.x;
        EXPECT_EQ(Number(Brief()[v<"Alpha">]), c.open ? 1 : 0.5);
    }
    EXPECT_TRUE(Value(Brief()[v<"Fighters">]) == Value(Fight()[v<"Enemies">]));
    EXPECT_EQ(Number(Brief()[v<"Len">]), 1);
    // Asleep while the break screen is not active.
    Break()[v<"Active">] = false;
    const double held = Number(Brief()[v<"BriefX">]);
    GamepadMode(false);
    Point(0, 100);
    Frame();
    EXPECT_EQ(Number(Brief()[v<"BriefX">]), held);
}

// Every step of the selection, by an arrow, the wheel while open or the pad's shoulder buttons,
// makes the enemy shown the hero's target.
TEST_F(FighterPanels, EverySelectionOfTheBriefRetargetsTheHero) {
    const Value rat = Enemy("rat"), bat = Enemy("bat"), eel = Enemy("eel");
    const Value hero = Fight()[v<"Hero">];
    hero[v<"Target">] = rat;
    Point(W - 5, 100);
    Brief()[v<"BriefX">] = W;
    RunFrames(3);
    struct Step {
        const char* how;
        Value target;
        int selected;
    } steps[] = {{"right", bat, 1}, {"right", eel, 2}, {"right", rat, 0}, {"left", eel, 2},
                 {"wheel down", rat, 0}, {"wheel up", eel, 2}, {"R1", rat, 0}, {"L1", eel, 2}};
    for (const Step& s : steps) {
        const std::string how = s.how;
        if (how == "left" || how == "right") {
            const Value arrow = how == "left" ? Value(Brief()[v<"swapMobBtnLeft">]) : Value(Brief()[v<"swapMobBtnRight">]);
            Point(Number(arrow[v<"X">]), Number(arrow[v<"Y">]));
            Press();
            Frame();
            Release();
            Frame();
            Point(W - 5, 100);
        } else if (how == "R1" || how == "L1") {
            GamepadMode(true);
            const int32_t code = how == "R1" ? 32774 : 32773;
            PadButton(code, true);
            Frame();
            PadButton(code, false);
            Frame();
            GamepadMode(false);
        } else {
            Wheel(how == "wheel up");
            Frame();
        }
        EXPECT_EQ(Number(Brief()[v<"SelectedFighter">]), s.selected) << s.how;
        EXPECT_TRUE(Value(hero[v<"Target">]) == s.target) << s.how;
    }
    // In gamepad mode the arrows show the shoulder buttons' glyphs.
    GamepadMode(true);
    Frame();
    EXPECT_EQ(Number(Value(Brief()[v<"swapMobBtnLeft">])[v<"Sprite">]), 934);
    EXPECT_EQ(Number(Value(Brief()[v<"swapMobBtnLeft">])[v<"Index">]), 8);
    EXPECT_EQ(Number(Value(Brief()[v<"swapMobBtnRight">])[v<"Index">]), 9);
}

// The brief is live on all the break screen's pages but drawn on its card page only: elsewhere
// (the deck view here) its arrows, the wheel and the shoulder buttons step nothing, nor retarget
// the hero; back on the card page, once drawn, they do.
TEST_F(FighterPanels, TheBriefTakesNoInputWhereItIsNotDrawn) {
    const Value rat = Enemy("rat"), bat = Enemy("bat");
    const Value hero = Fight()[v<"Hero">];
    hero[v<"Target">] = rat;
    Point(W - 5, 100);
    Brief()[v<"BriefX">] = W;
    RunFrames(3);
    const Value right = Brief()[v<"swapMobBtnRight">];
    Break()[v<"State">] = "Deck";
    Frame();
    auto tap = [&] {
        Point(Number(right[v<"X">]), Number(right.Call(v<"GetTop">)) + 8);
        Press();
        Frame();
        Release();
        Frame();
    };
    tap();
    Wheel(false);
    Frame();
    GamepadMode(true);
    PadButton(32774, true);
    Frame();
    PadButton(32774, false);
    Frame();
    GamepadMode(false);
    EXPECT_EQ(Number(Brief()[v<"SelectedFighter">]), 0);
    EXPECT_TRUE(Value(hero[v<"Target">]) == rat);
    Break()[v<"State">] = "Cards";
    Frame();
    tap();
    EXPECT_EQ(Number(Brief()[v<"SelectedFighter">]), 1);
    EXPECT_TRUE(Value(hero[v<"Target">]) == bat);
}

// The brief's drawing: only on the break screen's card page and after the tutorial's first
// steps; its centre follows the panel even with no enemy; the selected enemy's name and stat
// text (while open), its abilities each a row with its icon beside the middle of its text, and
// the bottom line they end on.
TEST_F(FighterPanels, TheBriefDrawsTheEnemyAndItsAbilitiesOnTheCardPage) {
    Brief()[v<"BriefX">] = W;
    Point(W - 5, 100);
    Frame();
    const double right = W - W * 0.025, left = right - 0.25 * W, base = 0.4 * H;
    EXPECT_NEAR(Number(Brief()[v<"BriefCenter">]), (left + right) / 2, 1e-9) << "no enemy";
    EXPECT_TRUE(BodiesDrawn({813}).empty());

    const Value rat = Enemy("rat");
    rat[v<"Draw">][v<"Sprite">] = 813;
    Value spells = top->Call(fn<"array_create">, 0);
    for (const char* text : {"Bites", "Two\nlines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10"}) {
        Value ability = top->Call(fn<"array_create">, 0);
        for (const Value& x : {Value(728), Value(2), Value(text)}) ability.Push(x);
        spells.Push(ability);
    }
    rat[v<"test_spells">] = spells;
    rat[v<"GetDrawSpells">] = top->Method(::fighter_panels_test::m::PanelTestEnemy::GetDrawSpells, rat.Object());
    rat[v<"TextStats">] = top->Method(::fighter_panels_test::m::PanelTestEnemy::TextStats, rat.Object());
    struct Case {
        const char* page;
        const char* dialogue;
        int stage;
        bool drawn;
    } cases[] = {{"Cards", "", 0, true}, {"Deck", "", 0, false}, {"Cards", "Tutorial", 5, false}, {"Cards", "Tutorial", 6, true}};
    for (const Case& c : cases) {
        Break()[v<"State">] = c.page;
        Value(37)[v<"Type">] = c.dialogue;
        Value(37)[v<"stage">] = c.stage;
        Break()[v<"brief_y_bottom">] = 0;
        KeyWords()[v<"BottomText">] = "";
        ClearDraws();
        Frame();
        EXPECT_EQ(BodiesDrawn({813}).size(), c.drawn ? 1u : 0u) << c.page << " " << c.stage;
        if (!c.drawn) continue;
        EXPECT_EQ(Text(KeyWords()[v<"BottomText">]), "stats of rat");
        EXPECT_EQ(Texts("draw_text_ext_transformed"), std::vector<std::string>{"rat"});
        // The abilities from 12 below the base, each a row as tall as the taller of its icon (16)
        // and its text (1.75 a line at 0.175), the icon's middle on the text's: Gobbo Mk2's second
        // ability, one line, stood half a line above its icon's middle, its row as high as the text.
        std::vector<double> icons, texts;
        for (const Drawn& d : BodiesDrawn({728})) icons.push_back(d.args[3]);
        for (const Drawn& d : DrawnAs("draw_text_ext_transformed_color")) texts.push_back(d.args[1]);
        const double rows[] = {16, 16, 17.5}, heights[] = {1.75, 3.5, 17.5};
        ASSERT_EQ(icons.size(), 3u);
        ASSERT_EQ(texts.size(), 3u);
        double top = base + 12;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(icons[i], top + rows[i] / 2, 1e-9) << i;
            EXPECT_NEAR(texts[i] + heights[i] / 2, icons[i], 1e-9) << i;
            top += rows[i];
        }
        EXPECT_NEAR(Number(Break()[v<"brief_y_bottom">]), top, 1e-9);
    }
    // Closed, the keyword panel is left alone.
    Break()[v<"State">] = "Cards";
    Value(37)[v<"Type">] = "";
    Point(10, 100);
    KeyWords()[v<"BottomText">] = "";
    Frame();
    EXPECT_EQ(Text(KeyWords()[v<"BottomText">]), "");
}

// A name keeps to the room left of the portrait's frame (16 wide about its middle, at seven
// tenths of the panel: 0.7 of the panel's width from its left edge, less 8, less a margin of 2)
// and ends 2 above the top stat row (three rows of 12 + 2 over the panel's base line). The brief's is
// broken into lines there, the killed-by panel's stays one line; either is made smaller where a
// word would still run over the picture. Texts are 6 pixels a character.
TEST_F(FighterPanels, ANameKeepsToTheRoomLeftOfThePortrait) {
    const double room = 0.25 * W * 0.7 - 8 - 2, left = W - W * 0.025 - 0.25 * W;
    struct Case {
        const char* name;
        bool brief;
        double scale;
        int lines;
    } cases[] = {
        {"rat", true, 0.35, 1},
        {"Mister Huggles of the Tutorial Dungeon", true, 0.35, 2},
        {"Supercalifragilisticexpialidociousness", true, room / 228, 1},
        {"Mister Huggles of the Tutorial Dungeon", false, room / 228, 1},
    };
    const Value enemy = Enemy("rat");
    enemy[v<"Draw">][v<"Sprite">] = 813;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.brief) {
            enemy[v<"Name">] = c.name;
            Brief()[v<"BriefX">] = W;
        } else {
            Lose();
            KillBy().Call(v<"SetBriefFighters">, Body(c.name, 813));
            KillBy()[v<"BriefX">] = W;
        }
        Point(W - 5, 100);
        Frame();
        ClearDraws();
        Frame();
        const std::vector<Drawn> names = DrawnAs(c.brief ? "draw_text_ext_transformed" : "draw_text_transformed");
        const Drawn* name = nullptr;
        for (const Drawn& d : names)
            if (d.text == c.name) name = &d;
        ASSERT_NE(name, nullptr);
        const size_t scaleAt = c.brief ? 4 : 2;
        EXPECT_NEAR(name->args[0], left, 1e-9);
        const double bottom = Number((c.brief ? Brief() : KillBy())[v<"y">]) + 0.4 * H - 3 * 14 - 2;
        EXPECT_NEAR(name->args[1], bottom - c.lines * 10 * c.scale / 2, 1e-9);
        EXPECT_NEAR(name->args[scaleAt], c.scale, 1e-9);
        EXPECT_NEAR(name->args[scaleAt + 1], c.scale, 1e-9);
        if (c.brief) {
            EXPECT_NEAR(name->args[3], room / c.scale, 1e-9) << "wrapped at the room";
        }
    }
}

}  // namespace fighter_panels_test
}  // namespace game_test
