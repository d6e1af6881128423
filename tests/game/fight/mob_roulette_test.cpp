// The mob roulette, frame by frame through its Draw event: hidden until started, the pop-in with
// the portrait rising from its fifteenth frame, the pause with the first enemy's values and
// abilities and the description box under the pointer, and the pop-out on request, at the
// pop-in sprite's rate scaled by the time scale and the panel's own speed; the list of portrait
// bodies going with the panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "tests/game/fight/fight_screen_world.h"

namespace mob_roulette_test {

using namespace zvs;

ZVS_FUNCTION_OF(RouletteTestEnemy, GetDrawSpells) { return self[v<"test_spells">]; }

}  // namespace mob_roulette_test

namespace game_test {
namespace mob_roulette_test {

using namespace zvs;

constexpr double W = 455;

class MobRoulette : public FightScreenWorld {
protected:
    void SetUp() override {
        FightScreenWorld::SetUp();
        Break()[v<"State">] = "Shop";  // the brief (card page) and the views (their pages) draw nothing
        rat = Enemy("rat");
        rat.Get()[v<"Draw">][v<"Sprite">] = 203;  // the second face of the portraits
        rat.Get()[v<"Draw">][v<"Desription">] = "A rat.";
    }
    void Stage(const char* stage) { Roulette()[v<"Stage">] = stage; }
    std::string StageNow() { return Text(Roulette()[v<"Stage">]); }
    double Index() { return Value(Roulette()[v<"Index">]).AsReal(); }
    // One frame's pieces of the roulette, in order: "sprite frame x y".
    std::vector<std::string> Frame() {
        ClearDraws();
        RunFrames(1);
        std::vector<std::string> pieces;
        for (const Drawn& d : DrawnAs("draw_sprite")) {
            const int32_t s = int32_t(d.args[0]);
            const char* name = s == kPopInRest ? "in" : s == kPopInTop ? "inTop" : s == kPopOutRest ? "out" : s == kPopOutTop ? "outTop"
                               : s == kPortraits                     ? "face"
                               : s == kPoint                         ? "point"
                               : s == kStatIcons                     ? "stat"
                                                                     : nullptr;
            if (!name) continue;
            char line[96];
            std::snprintf(line, sizeof line, "%s %g %g %g", name, d.args[1], d.args[2], d.args[3]);
            pieces.push_back(line);
        }
        return pieces;
    }
    Rooted rat;
};

// Hidden, nothing shows and the frame stays at 0; started, the pop-in plays half a frame a step
// (30 frames a second at 60 steps), the portrait only past frame 15, 113 below the top at 15.5,
// and the panel stands on its last frame.
TEST_F(MobRoulette, ThePopInShowsThePortraitFromItsFifteenthFrameAndStands) {
    Roulette()[v<"Index">] = 4;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Index(), 0);
    Stage("Start");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"in 0 455 0", "inTop 0 455 0"}));
    EXPECT_EQ(Index(), 0.5);
    EXPECT_EQ(Value(Roulette()[v<"IndexEnemy">]).AsInt32(), 1);
    Roulette()[v<"Index">] = 15;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"in 15 455 0", "inTop 15 455 0"})) << "not above 15";
    Roulette()[v<"Index">] = 15.5;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"in 15.5 455 0", "face 1 525 113", "inTop 15.5 455 0"}));
    Roulette()[v<"Index">] = 21;
    EXPECT_EQ(Frame()[1], "face 1 525 38");
    int frames = 0;
    while (StageNow() == "Start" && frames < 100) Frame(), ++frames;
    EXPECT_EQ(frames, 3) << "from 21.5 to 23 by halves";
    EXPECT_EQ(StageNow(), "Pause");
    EXPECT_EQ(Index(), 23);
}

// The pace: the sprite's rate times the time scale times the panel's speed; an advance of more
// than a frame a step still ends the stage on the last frame.
TEST_F(MobRoulette, ThePopInRunsAtTheTimeScaleAndThePanelsSpeed) {
    struct Case {
        double timeCoefficient, timeSpeed, step;
    } cases[] = {{1, 1, 0.5}, {1, 2, 1}, {0.5, 1, 0.25}, {1, 40, 20}};
    for (const Case& c : cases) {
        top->Global()[v<"TimeCoefficient">] = c.timeCoefficient;
        Roulette()[v<"TimeSpeed">] = c.timeSpeed;
        Stage("Hidden");
        Frame();
        Stage("Start");
        Frame();
        EXPECT_EQ(Index(), c.step) << c.timeSpeed;
        int frames = 1;
        while (StageNow() == "Start" && frames < 200) Frame(), ++frames;
        EXPECT_EQ(frames, int(std::ceil(23 / c.step))) << c.timeSpeed;
        EXPECT_EQ(Index(), 23) << c.timeSpeed;
    }
}

// The pause: the portrait 36 below the top, the icons and values of hit points, attack and attack
// time, and one row an ability 1.35 icon widths apart, each with its number (none for false or
// 0) outlined in black and its text; over the portrait, the pointer and the description box,
// made once and kept.
TEST_F(MobRoulette, ThePauseShowsTheEnemyItsAbilitiesAndItsDescription) {
    Value spells = top->Call(fn<"array_create">, 0);
    for (const Value& number : {Value(3), Value(false), Value(0)}) {
        Value ability = top->Call(fn<"array_create">, 0);
        for (const Value& x : {Value(728), Value(4), number, Value("bite")}) ability.Push(x);
        spells.Push(ability);
    }
    rat.Get()[v<"test_spells">] = spells;
    rat.Get()[v<"GetDrawSpells">] = top->Method(::mob_roulette_test::m::RouletteTestEnemy::GetDrawSpells, rat.Get().Object());
    Stage("Pause");
    Roulette()[v<"Index">] = 23;
    Point(10, 10);
    std::vector<std::string> pieces = Frame();
    EXPECT_EQ(pieces, (std::vector<std::string>{"in 23 455 0", "face 0 525 36", "inTop 23 455 0", "stat 0 515 160", "stat 1 547 158",
                                                "stat 2 579 156"}))
        << "the portrait's face is the one Start last found";
    std::vector<std::string> values;
    for (const Drawn& d : DrawnAs("draw_text_transformed")) values.push_back(d.text);
    EXPECT_EQ(values, (std::vector<std::string>{"10", Text(StatOf(rat.Get(), v<"Attack">).Call(v<"GetDrawParameter">)),
                                                Text(StatOf(rat.Get(), v<"AttackTime">).Call(v<"GetDrawParameter">))}));
    const double w = 16 * 1.35;
    std::vector<double> rows;
    for (const Drawn& d : DrawnAs("draw_sprite_ext"))
        if (d.args[0] == 728) rows.push_back(d.args[3]);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rows[size_t(i)], 192 + i * w, 1e-9);
    const std::vector<Drawn> numbers = DrawnAs("draw_text_transformed_color");
    ASSERT_EQ(numbers.size(), 5u) << "only the first ability has a number";
    for (const Drawn& n : numbers) EXPECT_EQ(n.text, "3");
    EXPECT_NEAR(numbers[4].args[0], W + 68 + 0.25 * w, 1e-9);
    EXPECT_NEAR(numbers[4].args[1], 192 + 2 + 0.1 * w, 1e-9);
    EXPECT_EQ(numbers[0].args[5], 0) << "outline black";
    EXPECT_EQ(numbers[4].args[5], 16777215) << "number white";
    const std::vector<Drawn> texts = DrawnAs("draw_text_ext_transformed_color");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, "bite");
    EXPECT_NEAR(texts[2].args[4], 1.35 * 0.15, 1e-9);
    EXPECT_EQ(texts[2].args[6], 2) << "tilted two degrees";
    EXPECT_EQ(Value(Roulette()[v<"TextDraw">]).AsInt32(), noone);

    // Over the portrait: the pointer piece, and one box shown with the description.
    Point(W + 100, 60);
    pieces = Frame();
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), "point 0 455 0"), pieces.end());
    const Value box = Roulette()[v<"TextDraw">];
    ASSERT_TRUE(box.IsStruct());
    EXPECT_EQ(Text(box[v<"Text">]), "A rat.");
    Point(10, 10);
    Frame();
    Point(W + 57, 92);
    Frame();
    EXPECT_TRUE(Value(Roulette()[v<"TextDraw">]) == box);
    EXPECT_EQ(Value(Value(25)[v<"ArrayDrawGui">]).Length(), 1);
}

// Dismissed: the pop-out starts from its first frame at once, even in the middle of the pop-in,
// the portrait dipping and then leaving upwards, and ends hidden; started again from the pause,
// the panel stands at once, the frame kept.
TEST_F(MobRoulette, ThePopOutStartsAtOnceAndEndsHidden) {
    Stage("Start");
    Roulette()[v<"Index">] = 18;
    Frame();
    Stage("NextEnemy");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"out 0 455 0", "face 1 525 38", "outTop 0 455 0"}));
    EXPECT_EQ(StageNow(), "End");
    Roulette()[v<"Index">] = 9;
    EXPECT_EQ(Frame()[1], "face 1 525 -40");
    int frames = 0;
    while (StageNow() == "End" && frames < 100) Frame(), ++frames;
    EXPECT_EQ(frames, 7) << "from 9.5 to 13 by halves";
    EXPECT_EQ(StageNow(), "Hidden");
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(Index(), 0);

    Stage("Pause");
    Roulette()[v<"Index">] = 23;
    Frame();
    Stage("Start");
    EXPECT_EQ(Frame()[1], "face 1 525 37") << "the last place of the pop-in";
    EXPECT_EQ(StageNow(), "Pause");
    EXPECT_EQ(Index(), 23);
}

// A body with no portrait gives the face -1 (the instance's own frame); with no enemy in the
// fight nothing is drawn.
TEST_F(MobRoulette, ABodyWithoutAPortraitAndAFightWithoutEnemies) {
    rat.Get()[v<"Draw">][v<"Sprite">] = 77;
    Stage("Start");
    Roulette()[v<"Index">] = 16;
    EXPECT_EQ(Frame()[1], "face -1 525 108");
    top->Call(script<"RemoveEnemies">);
    EXPECT_TRUE(Frame().empty());
}

// The list of portrait bodies goes with the panel.
TEST_F(MobRoulette, TheListOfPortraitBodiesGoesWithThePanel) {
    ExpectGoesWith(Roulette(), Roulette()[v<"ListRoulette">], 2);
}

}  // namespace mob_roulette_test
}  // namespace game_test
