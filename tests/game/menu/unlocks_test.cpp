// The unlock announcements in the menus' world, over a pulse curve of the test's own (half the
// position, clamped): switched on with an empty queue, one announcement's veil, fanfare, frame
// animation, pulsing sprite and texts, the press too early to count, the first click completing
// the build-up and the next dismissing, an entry without a sprite, and entries joining the queue
// while one shows.
#include <algorithm>
#include <cstdio>

#include "runner/input/input_state.h"
#include "runner/script/code/builtin_kit.h"
#include "tests/game/menu/menu_world.h"

namespace game_test {
namespace unlocks_test {

using namespace zvs;

constexpr int32_t kUnlocks = objects::oUnlocks.Index();
constexpr int32_t kTitleColour = 10737649, kNameColour = 5417206;

BUILTIN(FakeChannel) { result.SetReal(77); }
BUILTIN(FakeEvaluate) { result.SetReal(std::clamp(ArgView(argc, args).Real(1), 0.0, 1.0) * 0.5); }

class UnlocksTest : public MenuWorld {
protected:
    void SetUp() override {
        MenuWorld::SetUp();
        Function_Replace("animcurve_get_channel", FakeChannel);
        Function_Replace("animcurve_channel_evaluate", FakeEvaluate);
        Fake().spriteSpeed = 15;  // a quarter frame a step
        Object(kUnlocks, "oUnlocks", {{EVENT_CREATE, 0, "zvs_Object_oUnlocks_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_oUnlocks_Draw_0"}});
        StartWith({kUnlocks});
        PointAt(100, 100);
        Sounds();
        Take();
    }
    Value Unlocks() { return Of(kUnlocks); }
    void Add(double sprite, const char* title, const char* name) {
        Unlocks()[v<"Unlocks">].Call(v<"Add">, top->Struct({{v<"Sprite">, sprite}, {v<"Index">, 2}, {v<"Title">, title}, {v<"Name">, name}}));
    }
    bool Active() { return Value(Unlocks()[v<"Active">]).AsBool(); }
    double Queued() { return Value(Unlocks()[v<"Unlocks">].Call(v<"Length">)).AsReal(); }
    double Stage() { return Value(Unlocks()[v<"stage">]).AsReal(); }
    std::string Fanfare() { return std::to_string(Asset("snd_unlock_fanfare")) + ";"; }
    // The scale the text in colour was drawn at in the last frame (0 when not drawn).
    static double TextScale(const std::vector<std::string>& calls, const std::string& text, int32_t colour) {
        double scale = 0;
        for (const std::string& call : calls) {
            const std::string head = "draw_text_transformed_color ";
            if (call.rfind(head, 0) != 0 || call.find(" " + text + " ") == std::string::npos) continue;
            double sx, sy, angle, c;
            const char* rest = call.c_str() + call.find(" " + text + " ") + text.size() + 2;
            if (std::sscanf(rest, "%lf %lf %lf %lf", &sx, &sy, &angle, &c) == 4 && c == colour) scale = sx;
        }
        return scale;
    }
};

TEST_F(UnlocksTest, SwitchedOnWithNothingQueuedItSwitchesOffAndDrawsNothing) {
    Unlocks().Call(v<"Activate">);
    EXPECT_TRUE(Active());
    RunFrames(1);
    EXPECT_FALSE(Active());
    EXPECT_TRUE(Take("draw_").empty());
    EXPECT_EQ(Sounds(), "");
}

// An announcement over the veil: the fanfare once, the frame animation at double size stopping on
// its last frame, the thing's sprite and the texts pulsing with the curve (half the way through
// it after 25 frames, at its end from the 51st), shown fully from the 51st frame.
TEST_F(UnlocksTest, AnAnnouncementBuildsUpOverFiftyFramesWithOneFanfare) {
    Add(600, "HeroUnlock", "HeroName");
    Unlocks().Call(v<"Activate">);
    RunFrames(1);
    std::vector<std::string> calls = Take("draw_");
    EXPECT_EQ(Sounds(), Fanfare());
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "draw_set_alpha 0.8");
    EXPECT_EQ(calls[1], "draw_rectangle_color -1 -1 456 257 0 0 0 0 0");
    EXPECT_EQ(calls[2], "draw_set_alpha 1");
    const std::string frames = "draw_sprite_ext " + std::to_string(Asset("sUnlockFrame")) + " 0.25 227.5 128 2 2 0 16777215 1";
    EXPECT_NE(std::find(calls.begin(), calls.end(), frames), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "draw_sprite_ext 600 2 227.5 128 1 1 0 16777215 1"), calls.end());
    EXPECT_DOUBLE_EQ(TextScale(calls, "HeroUnlock", kTitleColour), 0.5);
    EXPECT_DOUBLE_EQ(TextScale(calls, "HeroName", kNameColour), 0.3);
    RunFrames(25);
    calls = Take();
    EXPECT_DOUBLE_EQ(TextScale(calls, "HeroUnlock", kTitleColour), 0.5 * 1.25);
    EXPECT_EQ(Stage(), 0);
    RunFrames(24);
    EXPECT_EQ(Stage(), 0);
    RunFrames(1);
    EXPECT_EQ(Stage(), 1);
    Take();
    RunFrames(30);
    calls = Take();
    EXPECT_DOUBLE_EQ(TextScale(calls, "HeroName", kNameColour), 0.3 * 1.5);
    const std::string last = "draw_sprite_ext " + std::to_string(Asset("sUnlockFrame")) + " 3 ";
    bool held = false;
    for (const std::string& call : calls) held |= call.rfind(last, 0) == 0;
    EXPECT_TRUE(held) << "the animation holds its last frame";
    EXPECT_EQ(Sounds(), "");
}

// A press in the first five frames does not count, even released later; one from the sixth on,
// with its release, completes the build-up; the next click dismisses the announcement.
TEST_F(UnlocksTest, APressBeforeTheSixthFrameIsIgnoredTheFirstClickCompletesAndTheNextDismisses) {
    for (const int32_t pressFrame : {5, 6}) {
        SCOPED_TRACE(pressFrame);
        Add(600, "HeroUnlock", "HeroName");
        Unlocks().Call(v<"Activate">);
        RunFrames(pressFrame - 1);
        Press();
        RunFrames(2);
        Release();
        if (pressFrame == 5) {
            EXPECT_EQ(Stage(), 0);
            EXPECT_EQ(Value(Unlocks()[v<"time">]).AsReal(), 2 * (pressFrame + 3));
            ClickAt(100, 100);
        }
        EXPECT_EQ(Stage(), 1) << "built up at once";
        EXPECT_EQ(Value(Unlocks()[v<"time">]).AsReal(), 100);
        EXPECT_EQ(Queued(), 1);
        Take();
        RunFrames(1);
        EXPECT_DOUBLE_EQ(TextScale(Take(), "HeroUnlock", kTitleColour), 0.75) << "the pulse at its end";
        ClickAt(100, 100);
        EXPECT_EQ(Queued(), 0);
        EXPECT_EQ(Stage(), 0);
        RunFrames(1);
        EXPECT_FALSE(Active());
        EXPECT_EQ(Sounds(), Fanfare());
    }
}

// An entry without a sprite shows the animation and the texts only; the next entry, added while
// the first shows, starts over from the animation's first frame with its own fanfare.
TEST_F(UnlocksTest, TheQueueIsShownInOrderEachEntryFromItsFirstFrameAndWithoutASpriteNoneIsDrawn) {
    Add(-4, "ModeUnlock", "ModeName");
    Unlocks().Call(v<"Activate">);
    RunFrames(60);
    Add(601, "ArtifactUnlock", "ArtifactName");
    Take();
    RunFrames(1);
    std::vector<std::string> calls = Take();
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("draw_sprite_ext -4 "), std::string::npos) << call;
        EXPECT_EQ(call.find(" ArtifactUnlock "), std::string::npos) << call;
    }
    EXPECT_GT(TextScale(calls, "ModeUnlock", kTitleColour), 0);
    EXPECT_EQ(Sounds(), Fanfare());
    ClickAt(100, 100);
    Take();
    RunFrames(1);
    calls = Take();
    EXPECT_GT(TextScale(calls, "ArtifactUnlock", kTitleColour), 0);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "draw_sprite_ext 601 2 227.5 128 1 1 0 16777215 1"), calls.end());
    const std::string first = "draw_sprite_ext " + std::to_string(Asset("sUnlockFrame")) + " 0.25 ";
    bool restarted = false;
    for (const std::string& call : calls) restarted |= call.rfind(first, 0) == 0;
    EXPECT_TRUE(restarted);
    EXPECT_EQ(Sounds(), Fanfare());
    EXPECT_TRUE(Active());
}

}  // namespace unlocks_test
}  // namespace game_test
