// The hero's entrance in the run room: the wait, the break-in at the sprite's speed, the one shake
// at the first index past 3, the hand-over index, frame 0 while the fight waits for its next
// floor, the draws, nothing of the break-in drawn once the hero is through; and the swamp's fall of 56 updates, the landing once (a hit through the
// hero's damage routine, its voice, the stronger shake) and the flying hero at a fixed height.
#include <string>
#include <vector>

#include "runner/script/code/builtin_kit.h"
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace hero_entrance_test {

using namespace zvs;

// Sprites: the break-in 12 frames at 15 a second (0.25 a step), the door 6, the landing 5 at 30.
constexpr int32_t kDoor = 101;
struct SpriteInfo {
    int32_t frames;
    double speed;
};
SpriteInfo Info(int32_t sprite) {
    if (sprite == UiWorld::kBreakInSprite) return {12, 15};
    if (sprite == kDoor) return {6, 0};
    if (sprite == 638) return {5, 30};
    return {4, 12};
}
std::vector<std::vector<double>> g_sprites;  // draw_sprite: sprite, frame, x, y
BUILTIN(FakeSpriteNumber) { result.SetReal(Info(ArgView(argc, args).Int32(0)).frames); }
BUILTIN(FakeSpriteSpeed) { result.SetReal(Info(ArgView(argc, args).Int32(0)).speed); }
BUILTIN(FakeDrawSprite) {
    ArgView a(argc, args);
    g_sprites.push_back({a.Real(0), a.Real(1), a.Real(2), a.Real(3)});
}

class HeroEntrance : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        g_sprites.clear();
        Function_Replace("sprite_get_number", FakeSpriteNumber);
        Function_Replace("sprite_get_speed", FakeSpriteSpeed);
        Function_Replace("draw_sprite", FakeDrawSprite);
        top->Call(fn<"room_goto">, 2);
        RunFrames(1);
        top->Global()[v<"ThisLevel">] = top->Struct({{v<"cur_spr_door">, kDoor}});
        Value meta = Value(Obj{First(kMeta)});
        meta[v<"HeroChosen">] = 2;
        meta[v<"HeroStructChosen">] = top->Struct({{v<"SoundVoice">, 77}});
        Value background = Value(Obj{First(kBackground)});
        background[v<"x">] = 30;
        background[v<"y">] = 0;
    }
    Value Make(bool swamp) {
        Value entrance = swamp ? New(script<"StructDrawStartSwamp">) : New(script<"StructDrawStart">);
        Obj{caller}[v<"Entrance">] = entrance;
        return entrance;
    }
    std::vector<std::string> Effects() {
        std::vector<std::string> out;
        const Value effects = Value(Obj{First(kScreen)})[v<"Effects">];
        for (int32_t i = 0; i < effects.Length(); ++i) out.push_back(Value(effects[i]).String().Chars());
        return out;
    }
    std::vector<double> Played() {
        std::vector<double> out;
        const Value played = Value(Obj{First(kSound)})[v<"Played">];
        for (int32_t i = 0; i < played.Length(); ++i) out.push_back(Value(played[i]).AsReal());
        return out;
    }
    // The run controller's hand-over test.
    static bool HandsOver(const Value& entrance) {
        return entrance[v<"start_index">].AsReal() > entrance[v<"endHeroFrame">].AsReal() - 0.5;
    }
};

TEST_F(HeroEntrance, TheBreakInWaitsTwoStepsShakesOncePastThreeAndHandsOverHalfAFrameEarly) {
    Value entrance = Make(false);
    EXPECT_EQ(entrance[v<"endHeroFrame">].AsReal(), 11);
    EXPECT_EQ(Played(), std::vector<double>{56});
    Value background = Value(Obj{First(kBackground)});
    EXPECT_TRUE(Value(background[v<"ListUpdate">]).Call(v<"Find">, 0) == entrance);
    EXPECT_TRUE(Value(background[v<"ListDrawGui">]).Call(v<"Find">, 0) == entrance);
    int32_t handOver = 0;
    for (int32_t step = 1; step <= 50; ++step) {
        if (step == 44) {
            // Drawn in the last step before the hand-over: the door held on its last frame, the
            // hero on its own, 182 below the background.
            background[v<"x">] = 40;
            entrance.Call(v<"Update">);
            g_sprites.clear();
            entrance.Call(v<"DrawGui">);
            ASSERT_EQ(g_sprites.size(), 2u);
            EXPECT_EQ(g_sprites[0], (std::vector<double>{kDoor, 5, 40, 0}));
            EXPECT_EQ(g_sprites[1], (std::vector<double>{kBreakInSprite, 10.5, 40, 182}));
        } else {
            entrance.Call(v<"Update">);
        }
        const double index = entrance[v<"start_index">].AsReal();
        EXPECT_DOUBLE_EQ(index, step <= 2 ? 0 : (step - 2) * 0.25) << step;
        if (step == 14) {
            EXPECT_TRUE(Effects().empty()) << "no shake at exactly 3";
        }
        if (step == 15) {
            EXPECT_EQ(Effects(), (std::vector<std::string>{"shake 4", "zoom 0.8 0 128"}));
        }
        if (!handOver && HandsOver(entrance)) handOver = step;
    }
    EXPECT_EQ(Effects().size(), 2u);  // once
    EXPECT_EQ(handOver, 45);          // index 10.75, before the last frame's 11

    // While the fight waits for its next floor the index is held at 0.
    Value state = Value(Obj{First(kFight)})[v<"State">];
    state[v<"Current">] = state[v<"NextFloor">];
    entrance.Call(v<"Update">);
    EXPECT_EQ(entrance[v<"start_index">].AsReal(), 0);
    EXPECT_EQ(entrance[v<"pause_time">].AsReal(), 2);
}

// What belongs to the break-in ends with it: from the hand-over on neither entrance draws the
// door it opened nor the hero breaking in (the level draws its own door, shut, in the scene that
// scrolls away), whether the hero walked in or landed from the swamp's sky; the swamp's mark stays
// on its spot, its landing effect played out (here before the hand-over). In the fight's wait
// for the next floor the index is back at 0 and the shut door shows again.
TEST_F(HeroEntrance, TheOpenDoorAndTheBreakInEndOnceTheHeroIsThrough) {
    struct Case {
        bool swamp;
        std::vector<double> after;  // the sprites drawn from the hand-over on
    } cases[] = {{false, {}}, {true, {480}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swamp ? "swamp" : "plain");
        Value(Obj{First(kBackground)})[v<"x">] = 30;
        Value entrance = Make(c.swamp);
        auto sprites = [&] {
            g_sprites.clear();
            entrance.Call(v<"DrawGui">);
            std::vector<double> out;
            for (const std::vector<double>& sprite : g_sprites) out.push_back(sprite[0]);
            return out;
        };
        int32_t steps = 0;
        while (!HandsOver(entrance) && steps < 500) {
            const std::vector<double> drawn = sprites();
            ASSERT_FALSE(drawn.empty());
            EXPECT_EQ(drawn.front(), kDoor) << steps;
            entrance.Call(v<"Update">);
            ++steps;
        }
        ASSERT_TRUE(HandsOver(entrance));
        EXPECT_EQ(sprites(), c.after);
        for (int32_t i = 0; i < 20; ++i) entrance.Call(v<"Update">);
        EXPECT_EQ(sprites(), c.after);

        Value state = Value(Obj{First(kFight)})[v<"State">];
        const Value was = state[v<"Current">];
        state[v<"Current">] = state[v<"NextFloor">];
        entrance.Call(v<"Update">);
        const std::vector<double> waiting = sprites();
        ASSERT_FALSE(waiting.empty());
        EXPECT_EQ(waiting.front(), kDoor);
        EXPECT_EQ(g_sprites.front()[1], 0);
        state[v<"Current">] = was;
    }
}

TEST_F(HeroEntrance, TheSwampSceneRisesFiftySixStepsThenTheHeroLandsOnce) {
    struct Case {
        int32_t hero;
        double goal;
    };
    for (const Case& c : {Case{2, 7}, Case{5, 14}}) {
        SCOPED_TRACE(c.hero);
        Value(Obj{First(kMeta)})[v<"HeroChosen">] = c.hero;
        Value hero = Value(Obj{First(kFight)})[v<"Hero">];
        hero[v<"Damage">] = 0;
        Value(Obj{First(kScreen)})[v<"Effects">] = top->Call(fn<"array_create">, 0);
        Value entrance = Make(true);
        EXPECT_EQ(entrance[v<"flying_index_goal">].AsReal(), c.goal);
        EXPECT_EQ(Value(Obj{First(kBackground)})[v<"y">].AsReal(), 447);
        // The break-in up to its goal: 2 waiting steps, then 0.25 a step until past the goal.
        const int32_t toGoal = 2 + int32_t(c.goal / 0.25) + 1;
        int32_t fallSteps = 0, landedAt = 0;
        for (int32_t step = 1; step <= toGoal + 70; ++step) {
            entrance.Call(v<"Update">);
            if (entrance[v<"flying">].AsBool()) {
                ++fallSteps;
                EXPECT_DOUBLE_EQ(entrance[v<"start_index">].AsReal(), c.goal + 0.25);  // frozen
            }
            if (!landedAt && entrance[v<"spot">].AsBool()) landedAt = step;
        }
        EXPECT_EQ(landedAt, toGoal + 55);
        EXPECT_EQ(fallSteps, 55);  // 439 down to 7 flying; the 56th step lands
        EXPECT_EQ(Value(Obj{First(kBackground)})[v<"y">].AsReal(), 0);
        EXPECT_EQ(hero[v<"Damage">].AsReal(), 1);
        EXPECT_EQ(Played().back(), 77);
        EXPECT_EQ(Effects(), (std::vector<std::string>{"shake 4", "zoom 0.8 0 128", "shake 7", "zoom 0.7 0 128"}));
        EXPECT_GT(entrance[v<"landing_index">].AsReal(), 0);
        EXPECT_GT(entrance[v<"start_index">].AsReal(), c.goal + 0.25);  // the break-in goes on
    }
}

TEST_F(HeroEntrance, TheSwampHeroFliesAtAFixedHeightOnTheGameClockThenTheSpotShows) {
    Value entrance = Make(true);
    Value(Obj{First(kTime)})[v<"Time">] = 10;
    for (int32_t step = 0; step < 2 + 29 + 3; ++step) entrance.Call(v<"Update">);
    ASSERT_TRUE(entrance[v<"flying">].AsBool());
    g_sprites.clear();
    entrance.Call(v<"DrawGui">);
    ASSERT_EQ(g_sprites.size(), 2u);
    const double sceneY = Value(Obj{First(kBackground)})[v<"y">].AsReal();
    EXPECT_EQ(g_sprites[0][3], entrance[v<"y">].AsReal());  // the door rises with the scene
    EXPECT_GT(sceneY, 0);
    // Hero 2's flying sprite, frame Time x speed / 60, at y_offset alone.
    EXPECT_EQ(g_sprites[1], (std::vector<double>{1098, 10 * 12 / 60.0, 30, 182}));
    for (int32_t step = 0; step < 60; ++step) entrance.Call(v<"Update">);
    g_sprites.clear();
    entrance.Call(v<"DrawGui">);
    ASSERT_EQ(g_sprites.size(), 4u);
    EXPECT_EQ(g_sprites[1], (std::vector<double>{480, 0, 30 + 158, 166}));
    EXPECT_EQ(g_sprites[2][0], 638);
    EXPECT_EQ(g_sprites[3][0], kBreakInSprite);
    EXPECT_EQ(g_sprites[3][3], 182);
}

}  // namespace hero_entrance_test
}  // namespace game_test
