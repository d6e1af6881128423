// StructCardPlayAnimation over a test card (a plain drawable item): the white flash and the
// animation of a played card, the time coefficient stretching both, the unexhausted card's
// animation, wait and fade, the scale fixed at creation while place and turn follow the card, a
// sprite of no frames, and the registration with the foreground drawer until the end.
#include <string>
#include <vector>

#include "runner/script/code/builtin_kit.h"
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace card_play_animation_test {

using namespace zvs;

// The animation sheets: 8 frames at 30 a second (half a frame a step), or none.
constexpr int32_t kSheet = 50, kEmptySheet = 51, kCardFace = 52;
BUILTIN(FakeSpriteNumber) { result.SetReal(ArgView(argc, args).Int32(0) == kEmptySheet ? 0 : 8); }
BUILTIN(FakeSpriteSpeed) { result.SetReal(30); }

class CardPlayAnimation : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        Function_Replace("sprite_get_number", FakeSpriteNumber);
        Function_Replace("sprite_get_speed", FakeSpriteSpeed);
        top->Call(fn<"room_goto">, 2);
        RunFrames(1);
        top->Global()[v<"TimeCoefficient">] = 1;
        card = New(script<"StructDraw">);
        card[v<"Sprite">] = kCardFace;
        card[v<"X">] = 100;
        card[v<"Y">] = 120;
        card[v<"Scale">] = 1.5;
        Obj{caller}[v<"Card">] = card;
    }
    Value Make(int32_t sheet, const char* type = nullptr) {
        Value animation = type ? New(script<"StructCardPlayAnimation">, card, sheet, type) : New(script<"StructCardPlayAnimation">, card, sheet);
        Obj{caller}[v<"Animation">] = animation;
        return animation;
    }
    bool Registered(const Value& animation) {
        const Value foreground = Value(Obj{First(kForeground)});
        const bool drawn = Value(foreground[v<"ListDrawGui">]).Call(v<"FindIndex">, animation).AsInt32() >= 0;
        const bool updated = Value(foreground[v<"ListUpdate">]).Call(v<"FindIndex">, animation).AsInt32() >= 0;
        EXPECT_EQ(drawn, updated);
        return drawn && updated;
    }
    // What a draw shows: "flash" (the card in white), "animation <frame>" or "card".
    std::string Shown(Value& animation) {
        Draws().clear();
        animation.Call(v<"Draw">);
        if (Draws().size() == 3 && Draws()[0].what == "shader_set" && Draws()[2].what == "shader_reset" && Draws()[1].args[0] == kCardFace)
            return "flash";
        if (Draws().size() == 1 && Draws()[0].args[0] == kCardFace) return "card";
        if (Draws().size() == 1) return "animation " + std::to_string(Draws()[0].args[1]).substr(0, 3);
        return "?";
    }
    Value card;
};

TEST_F(CardPlayAnimation, APlayedCardFlashesWhiteThenItsAnimationPlaysToTheEnd) {
    struct Case {
        double tc;
        int32_t flashSteps, endStep;
    };
    for (const Case& c : {Case{1, 5, 5 + 16}, Case{0.5, 10, 10 + 32}}) {
        SCOPED_TRACE(c.tc);
        top->Global()[v<"TimeCoefficient">] = c.tc;
        Value animation = Make(kSheet);
        EXPECT_EQ(animation[v<"Type">].String().Chars(), std::string("Play"));
        EXPECT_TRUE(Registered(animation));
        EXPECT_EQ(Shown(animation), "flash");
        int32_t ended = 0;
        for (int32_t step = 1; step <= c.endStep + 2 && !ended; ++step) {
            animation.Call(v<"Update">);
            if (!Registered(animation)) ended = step;
            else if (step <= c.flashSteps) EXPECT_EQ(Shown(animation), "flash") << step;
            else EXPECT_EQ(Shown(animation), "animation " + std::to_string((step - c.flashSteps) * 0.5 * c.tc).substr(0, 3)) << step;
        }
        EXPECT_EQ(ended, c.endStep);
    }
}

TEST_F(CardPlayAnimation, AnUnexhaustedCardAnimatesShowsForThirtyStepsThenFadesAndLeavesAtZero) {
    Value animation = Make(kSheet, "Unexhaust");
    int32_t ended = 0;
    for (int32_t step = 1; step <= 100 && !ended; ++step) {
        EXPECT_EQ(Shown(animation), step <= 16 ? "animation " + std::to_string((step - 1) * 0.5).substr(0, 3) : std::string("card")) << step;
        animation.Call(v<"Update">);
        const double alpha = card[v<"Alpha">].AsReal();
        if (step < 46) {
            EXPECT_EQ(alpha, 1) << step;
        }
        if (!Registered(animation)) {
            ended = step;
            EXPECT_EQ(alpha, 0);  // the same step
        }
    }
    // 16 steps of frames, 30 of showing, then 40 steps of fading from 1.
    EXPECT_EQ(ended, 16 + 30 + 39);
}

TEST_F(CardPlayAnimation, TheScaleIsTheCardsAtCreationWhilePlaceAndTurnFollowIt) {
    Value animation = Make(kSheet);
    for (int32_t step = 0; step < 6; ++step) animation.Call(v<"Update">);
    card[v<"Scale">] = 3;
    card[v<"X">] = 140;
    card[v<"Y">] = 60;
    card[v<"Direction">] = 20;
    Draws().clear();
    animation.Call(v<"Draw">);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args, (std::vector<double>{kSheet, 0.5, 140, 60, 1.5, 1.5, 20, 16777215, 1}));
}

TEST_F(CardPlayAnimation, ASheetOfNoFramesEndsAPlayAtItsFirstAdvanceAndSendsAnUnexhaustStraightToWaiting) {
    Value played = Make(kEmptySheet);
    for (int32_t step = 1; step <= 5; ++step) played.Call(v<"Update">);
    EXPECT_TRUE(Registered(played));
    played.Call(v<"Update">);
    EXPECT_FALSE(Registered(played));
    Value back = Make(kEmptySheet, "Unexhaust");
    back.Call(v<"Update">);
    EXPECT_EQ(back[v<"time">].AsReal(), 1);
    EXPECT_EQ(Shown(back), "card");
}

}  // namespace card_play_animation_test
}  // namespace game_test
