// StructEffect on a fighter stand-in: the effect list, the shake it starts, its one sound, the
// frames it plays at game speed, loops, fixed poses and mirroring, and its draw call.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/instance/event_lists.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace effect_test {

using namespace zvs;

constexpr int32_t kSoundObject = objects::oSound.Index();

// Sprites: number -> frames at a speed (frames per second).
struct FakeSprite {
    // An update is a sixtieth of a second, so at game speed 1 a sprite lasts frames * 60 / speed
    // updates: 6 * 60 / 30 = 12 for sprite 1, and 3, 2 and 4 for sprites 2, 3 and 4.
    int32_t frames;
    double speed;
};
FakeSprite SpriteOf(const RValue& sprite) {
    switch (sprite.AsInt32()) {
        case 1: return {6, 30};   // the one-shot burst
        case 2: return {3, 60};   // loop start
        case 3: return {2, 60};   // loop
        case 4: return {4, 60};   // loop end
        default: return {1, 0};
    }
}
void FakeNumber(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) { result.SetReal(SpriteOf(args[0]).frames); }
void FakeSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) { result.SetReal(SpriteOf(args[0]).speed); }
void FakeHeight(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(48); }
// The list is shared by all tests in the process; SetUp empties it so that the drawing test can
// index its lines from 0.
std::vector<std::string>& Draws() {
    static std::vector<std::string> draws;
    return draws;
}
// Each call becomes one line of its arguments in order: sprite, frame, x, y, the two scales,
// angle, colour and alpha. All are read as numbers.
void FakeDrawSpriteExt(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    std::string line;
    for (int32_t i = 0; i < argc; ++i) {
        char number[32];
        snprintf(number, sizeof number, "%.10g", args[i].AsReal());
        line += (i ? " " : "") + std::string(number);
    }
    Draws().push_back(line);
}

// A fighter's drawing state as the effect reads it, and a fighter's type name.
ZVS_CONSTRUCTOR(EffectTestFighter) {
    // The values are chosen to be told apart in a result: a mirrored xscale of -1 cannot be
    // mistaken for the default 1, and subimg_effected starts at 0 so that a copy of the 7 beside
    // it is noticed.
    self[v<"Draw">] = Struct({{v<"ListEffects">, New(script<"List">)},
                              {v<"FighterX">, 100},
                              {v<"Y">, 200},
                              {v<"xscale">, -1},
                              {v<"subimg_effected">, 0},
                              {v<"subimg_effected_set">, 7}});
}
ZVS_METHOD(EffectTestFighter, toString) { return Value(text<"StructFighter">); }

class EffectTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        if (HasFatalFailure()) return;
        Draws().clear();
        Function_Replace("sprite_get_number", FakeNumber);
        Function_Replace("sprite_get_speed", FakeSpeed);
        Function_Replace("sprite_get_height", FakeHeight);
        Function_Replace("draw_sprite_ext", FakeDrawSpriteExt);
        // The sound object is given oSound's own Create event, not a test one, and its Sounds list
        // is what the sound test counts.
        Object(kSoundObject, "oSound", {{EVENT_CREATE, 0, "zvs_Object_oSound_Create_0"}});
        Room(0, "rEffect", {kSoundObject});
        Start();
        top->Global()[v<"TimeCoefficient">] = 1;
        fighter = New(script<"EffectTestFighter">);
    }
    // The list is fetched from the fighter on each call, so the helpers see effects added or
    // removed since the last one.
    Value Effects() { return Value(Value(fighter[v<"Draw">])[v<"ListEffects">]); }
    int32_t Playing() { return Effects().Call(v<"Length">).AsInt32(); }
    // Updates until the effect leaves the list (at most limit); the number of updates made.
    int32_t UpdatesToEnd(const Value& effect, int32_t limit = 1000) {
        // The end is noticed by the list becoming empty, so the effect passed in must be the only
        // one listed; with another playing, the loop would run to the limit and return -1.
        for (int32_t n = 1; n <= limit; ++n) {
            effect.Call(v<"Update">);
            if (Playing() == 0) return n;
        }
        return -1;
    }
    Value fighter;
};

// An effect made without a third argument queues no sound, while one made with 9 queues a single
// entry, and a later update adds none. The shake shows as the fighter's subimg_effected taking the
// 7 from subimg_effected_set.
TEST_F(EffectTest, MakingAnEffectListsItShakesTheFighterAndQueuesItsSoundOnce) {
    const Value silent = New(script<"StructEffect">, fighter, 1);
    EXPECT_EQ(Playing(), 1);
    EXPECT_EQ(Value(Value(fighter[v<"Draw">])[v<"subimg_effected">]), Value(7));
    EXPECT_EQ(Text(silent[v<"targetType">]), "StructFighter");
    EXPECT_EQ(Value(silent[v<"Height">]), Value(48));
    const Value sounds = Value(kSoundObject)[v<"Sounds">];
    EXPECT_EQ(sounds.Call(v<"Length">).AsInt32(), 0);
    const Value loud = New(script<"StructEffect">, fighter, 1, 9);
    EXPECT_EQ(sounds.Call(v<"Length">).AsInt32(), 1);
    loud.Call(v<"Update">);
    EXPECT_EQ(sounds.Call(v<"Length">).AsInt32(), 1) << "only at construction";
    EXPECT_EQ(Playing(), 2);
}

TEST_F(EffectTest, OneShotPlaysItsFramesAtTheSpritesSpeedScaledByGameTime) {
    struct Case {
        const char* name;
        double coefficient;
        double speedCoef;
        int32_t updates;  // to the end; -1: never
    };
    // Six frames at 30 per second: half a frame per update at speed 1.
    const Case cases[] = {
        {"game speed 1", 1, 1, 12},
        {"SpeedCoef 2", 1, 2, 6},
        {"half speed", 0.5, 1, 24},
        {"time frozen", 0, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An effect left from an earlier case would keep the list from emptying and spoil the
        // count.
        Effects().Call(v<"Clear">);
        top->Global()[v<"TimeCoefficient">] = c.coefficient;
        Value effect = New(script<"StructEffect">, fighter, 1);
        // The coefficient is set after construction, so the effect has to read it while it plays.
        effect[v<"SpeedCoef">] = c.speedCoef;
        EXPECT_EQ(UpdatesToEnd(effect, 100), c.updates);
        if (c.updates > 0) {
            // The last frame position stays at or past the frame count of 6 instead of wrapping to
            // 0.
            EXPECT_GE(Value(effect[v<"ImageIndex">]).AsReal(), 6) << "not reset at the end";
        }
    }
}

TEST_F(EffectTest, LoopedEffectPlaysStartThenRepeatsUntilLoopEnd) {
    Value effect = New(script<"StructEffect">, fighter, 1);
    effect[v<"SpeedCoef">] = 5;  // ignored while looped
    effect.Call(v<"SetLoopEffect">, 2, 3, 4);
    EXPECT_EQ(Value(effect[v<"Sprite">]), Value(2));
    // Three frames at one an update finish the start sprite exactly, and the third update already
    // switches to the loop sprite at frame 0. If SpeedCoef 5 counted, the first update would have
    // done it.
    for (int32_t i = 0; i < 3; ++i) effect.Call(v<"Update">);
    EXPECT_EQ(Value(effect[v<"Sprite">]), Value(3));
    EXPECT_EQ(Text(effect[v<"loop_state">]), "loop");
    EXPECT_EQ(Value(effect[v<"ImageIndex">]), Value(0));
    // Fifty updates are 25 rounds of the two-frame loop.
    for (int32_t i = 0; i < 50; ++i) effect.Call(v<"Update">);
    EXPECT_EQ(Playing(), 1) << "the loop lasts until its owner ends it";
    // The end sprite is set at once, without waiting for the loop's round to finish, and its four
    // frames then take four updates.
    effect.Call(v<"LoopEnd">);
    EXPECT_EQ(Value(effect[v<"Sprite">]), Value(4));
    EXPECT_EQ(UpdatesToEnd(effect), 4);

    // SetLoopEffect() loops the effect's own sprite; LoopEnd during the start skips the loop.
    Value own = New(script<"StructEffect">, fighter, 3);
    // Without arguments, sprite 3 serves as start, loop and end.
    own.Call(v<"SetLoopEffect">);
    EXPECT_EQ(Value(own[v<"sprite_start">]), Value(3));
    EXPECT_EQ(Value(own[v<"sprite_end">]), Value(3));
    own.Call(v<"LoopEnd">);
    // Two updates are a single pass of the two-frame sprite; playing the start out before the end
    // would take four.
    EXPECT_EQ(UpdatesToEnd(own), 2);
}

TEST_F(EffectTest, FollowsMirrorsOrStaysWhereItWasPutAndDrawsThere) {
    Value following = New(script<"StructEffect">, fighter, 1);
    Value posed = New(script<"StructEffect">, fighter, 1);
    posed.Call(v<"SetPose">, 10, 20);
    following.Call(v<"SetTargetXscale">);
    Value draw = fighter[v<"Draw">];
    // The fighter moves after both effects are set up, so a position stored at construction would
    // show as 100 in the following effect's line.
    draw[v<"FighterX">] = 130;  // a lunge
    following.Call(v<"Update">);
    posed.Call(v<"Update">);
    following.Call(v<"Draw">);
    posed.Call(v<"Draw">);
    // An assertion that stops the test, since the next lines index both entries.
    ASSERT_EQ(Draws().size(), 2u);
    // One update at half a frame gives 0.5. This effect takes the fighter's new x of 130 and its
    // xscale of -1, while the posed one keeps 10, 20 and an xscale of 1.
    EXPECT_EQ(Draws()[0], "1 0.5 130 200 -1 1 0 16777215 1");
    EXPECT_EQ(Draws()[1], "1 0.5 10 20 1 1 0 16777215 1");
    // End takes the effect off the list at once, in the middle of its frames, and leaves the other
    // one playing.
    following.Call(v<"End">);
    EXPECT_EQ(Playing(), 1);
}

}  // namespace effect_test
}  // namespace game_test
