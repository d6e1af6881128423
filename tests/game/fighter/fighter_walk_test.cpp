// A walking fighter drawn on the recording device with the game's own run-hop curve (from the data
// file the build writes): the body's quad stays on its feet at the shadow's line and nearly
// upright however the hop turns; and a hero of a class walks on his class's run sprites.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/sequence/animcurve_builtins.h"
#include "runner/sprite/sprite_builtins.h"
#include "runner/sprite/sprite_draw_builtins.h"
#include "tests/game/fighter/fight_world.h"
#include "tests/game/recorded_drawing.h"

namespace game_test {
namespace fighter_walk_test {

using namespace zvs;

// The body sprites as the content builder makes a fighter's: 48 x 64, the origin at the feet
// (the middle of the bottom row). Each sprite its own width, so that a quad tells which was drawn.
constexpr int32_t kHeight = 64;
constexpr int32_t kDefaultBody = 813, kShadow = 659;
// The bomb guy (class 11, no starting artifact): body, run, run start, run stop, idle.
constexpr int32_t kBombGuy = 11;
constexpr int32_t kBody = 311, kRun = 929, kRunStart = 1250, kRunStop = 889, kIdle = 1081;
constexpr double kFeetX = 200, kFeetY = 170;

struct Corner {
    float x, y;
};
// One drawn quad: its four corners, bottom left and bottom right first (as the body stands
// upright, the bottom row of its picture).
struct Quad {
    Corner bottomLeft, bottomRight, topLeft, topRight;
    float Width() const { return std::hypot(bottomRight.x - bottomLeft.x, bottomRight.y - bottomLeft.y); }
    float Height() const { return std::hypot(topLeft.x - bottomLeft.x, topLeft.y - bottomLeft.y); }
    // The turn of its bottom edge from the horizontal, in degrees.
    double Tilt() const { return std::atan2(bottomRight.y - bottomLeft.y, bottomRight.x - bottomLeft.x) * 180 / M_PI; }
    float Lowest() const { return std::max({bottomLeft.y, bottomRight.y, topLeft.y, topRight.y}); }
};

class Walk : public FightWorld {
protected:
    void SetUp() override {
        FightWorld::SetUp();
        // The real drawing, curves and sprite queries in place of the world's recorders.
        Function_Replace("draw_sprite_ext", F_DrawSpriteExt);
        Function_Replace("draw_sprite", F_DrawSprite);
        Function_Replace("animcurve_get_channel", F_AnimcurveGetChannel);
        Function_Replace("animcurve_channel_evaluate", F_AnimcurveChannelEvaluate);
        Function_Replace("sprite_get_number", F_SpriteGetNumber);
        Function_Replace("sprite_get_speed", F_SpriteGetSpeed);
        drawing.Start();
        page = RecordedDrawing::WhitePage(64);
        Body(kDefaultBody, 48, 10);
        Body(kBody, 46, 10);
        Body(kRun, 44, 8);
        Body(kRunStart, 42, 8);
        Body(kRunStop, 40, 8);
        Body(kIdle, 38, 8);
        RecordedDrawing::Sprite(kShadow, page, 40, 8, 1, 20, 4);
    }
    void TearDown() override {
        drawing.Stop();
        FightWorld::TearDown();
    }
    // A body sprite of that width, its origin at its feet, playing at 12 frames a second.
    void Body(int32_t index, int32_t width, int32_t frames) {
        CSprite* s = RecordedDrawing::Sprite(index, page, width, kHeight, frames, width / 2, kHeight - 1);
        s->playbackSpeed = 12;
        s->playbackSpeedType = 0;
    }
    // The fighter's drawing at its feet's place, its body drawn now; the quads drawn, in order.
    std::vector<Quad> Drawn(const Value& draw) {
        draw[v<"X">] = kFeetX;
        draw[v<"Y">] = kFeetY;
        draw[v<"FighterX">] = kFeetX;
        drawing.device.ClearLog();
        draw.Call(v<"DrawFighter">);
        RecordedDrawing::Flush();
        std::vector<Quad> quads;
        for (const auto& d : drawing.device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
            // Six vertices a quad (two triangles); its corners told apart by where they read the
            // texture, whatever the turn: the left and right columns, the top and bottom rows.
            for (int32_t i = 0; i + 6 <= d.count; i += 6) {
                const VertexTextured* q = v + i;
                float u0 = q[0].u, u1 = q[0].u, v0 = q[0].v, v1 = q[0].v;
                for (int32_t k = 1; k < 6; ++k) {
                    u0 = std::min(u0, q[k].u), u1 = std::max(u1, q[k].u);
                    v0 = std::min(v0, q[k].v), v1 = std::max(v1, q[k].v);
                }
                auto corner = [&](float u, float tv) {
                    for (int32_t k = 0; k < 6; ++k)
                        if (q[k].u == u && q[k].v == tv) return Corner{q[k].x, q[k].y};
                    ADD_FAILURE() << "a quad without that corner";
                    return Corner{0, 0};
                };
                quads.push_back(Quad{corner(u0, v1), corner(u1, v1), corner(u0, v0), corner(u1, v0)});
            }
        }
        return quads;
    }
    // The body's quad: the tallest drawn (the shadow is 8 high).
    static Quad BodyOf(const std::vector<Quad>& quads) {
        Quad body{};
        for (const Quad& q : quads)
            if (q.Height() > body.Height()) body = q;
        return body;
    }
    RecordedDrawing drawing;
    int32_t page = -1;
};

// A body without run sprites hops: over two whole tilt periods (80 time units each) its feet
// stay on the floor at the shadow's line, lifted by a few pixels at most, and it leans by a few
// degrees, turning about its feet; at rest in the fight pose it stands exactly on them.
TEST_F(Walk, ABodyWithoutRunSpritesHopsOnItsFeetNearlyUpright) {
    const Value fighter = Fighter("walker", 30, 5, 1);
    const Value draw = fighter[v<"Draw">];
    for (const char* state : {"Run", "RunStop"}) {
        double highest = 0, steepest = 0;
        for (int32_t time = 0; time < 160; time += 3) {
            SCOPED_TRACE(std::string(state) + " at " + std::to_string(time));
            draw[v<"State">] = state;
            draw[v<"time">] = time;
            const std::vector<Quad> quads = Drawn(draw);
            ASSERT_EQ(quads.size(), 2u) << "the shadow and the body";
            const Quad body = BodyOf(quads);
            EXPECT_NEAR(body.Width(), 48, 48 * 0.15) << "the default body, scaled a little at most";
            // The feet: the middle of the bottom edge, which the origin holds.
            const double feetX = (body.bottomLeft.x + body.bottomRight.x) / 2, feetY = (body.bottomLeft.y + body.bottomRight.y) / 2;
            EXPECT_NEAR(feetX, kFeetX, 1) << "turned about its feet";
            EXPECT_LE(feetY, kFeetY + 1.01) << "never below the floor";
            EXPECT_GE(feetY, kFeetY + 1 - 8) << "lifted by 8 pixels at most";
            EXPECT_LE(body.Lowest(), kFeetY + 1 + 48 * std::sin(6 * M_PI / 180)) << "no corner dips into the floor";
            EXPECT_LE(std::fabs(body.Tilt()), 6) << "a small lean";
            highest = std::max(highest, kFeetY + 1 - feetY);
            steepest = std::max(steepest, std::fabs(body.Tilt()));
        }
        EXPECT_GT(highest, 1) << state << ": it hops";
        EXPECT_GT(steepest, 1) << state << ": it rocks";
    }
    draw[v<"State">] = "Fight";
    draw[v<"subimg">] = 0;
    const Quad rest = BodyOf(Drawn(draw));
    EXPECT_FLOAT_EQ(rest.bottomLeft.y, kFeetY + 1);
    EXPECT_FLOAT_EQ(rest.bottomRight.y, kFeetY + 1);
    EXPECT_FLOAT_EQ(rest.bottomLeft.x, kFeetX - 24);
}

// A hero made for his class starts, runs and stops on the class's own animations, upright on his
// feet, and stands in the fight on the idle one.
TEST_F(Walk, AHeroWalksOnHisClassesRunSprites) {
    const Value hero = Call(script<"CreateHero">, kBombGuy);
    const Value draw = hero[v<"Draw">];
    struct Case {
        const char* state;
        int32_t width;  // the sprite drawn
    };
    const Case cases[] = {{"RunStart", 42}, {"Run", 44}, {"RunStop", 40}, {"Fight", 38}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        draw[v<"State">] = c.state;
        draw[v<"subimg">] = 0;
        draw[v<"time">] = 20;
        const Quad body = BodyOf(Drawn(draw));
        EXPECT_FLOAT_EQ(body.Width(), float(c.width));
        EXPECT_FLOAT_EQ(body.bottomLeft.y, kFeetY + 1);
        EXPECT_FLOAT_EQ(body.bottomRight.y, kFeetY + 1);
        EXPECT_EQ(Text(draw[v<"State">]), c.state) << "the run start plays its frames before the run";
    }
}

}  // namespace fighter_walk_test
}  // namespace game_test
