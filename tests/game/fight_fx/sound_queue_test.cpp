// oSound: the requests of a frame start each distinct sound once, in first-request order, at the
// settings' volume; nothing carries over between frames.
#include <cstdio>
#include <string>
#include <vector>

#include "runner/instance/event_lists.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace sound_queue_test {

using namespace zvs;

constexpr int32_t kSoundObject = objects::oSound.Index();
constexpr int32_t kMetaObject = objects::Meta.Index();
// The fake voice handles count up from here by log position, so the first play after the log is
// cleared answers 1001.
constexpr int32_t kFirstVoice = 1000;

// The audio calls the queue made: "play 9 5 0", "gain 1000 0.5 0".
std::vector<std::string>& AudioCalls() {
    // The fakes are plain functions with no state of their own, so they share this log. It
    // outlives a single test, which is why SetUp empties it.
    static std::vector<std::string> calls;
    return calls;
}
std::string Number(const RValue& value) {
    char text[32];
    // %g keeps the log short: 9 prints as "9" and 0.5 as "0.5", with no trailing zeros for the
    // expected strings to carry.
    snprintf(text, sizeof text, "%g", value.AsReal());
    return text;
}
void FakePlay(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // A call without a third argument logs "-" in its place, so args is not read past its end.
    AudioCalls().push_back("play " + Number(args[0]) + " " + Number(args[1]) + " " + (argc > 2 ? Number(args[2]) : "-"));
    // The handle is taken after the push. In "A B A" the play of 7 is entry 1 and answers 1001,
    // its gain is entry 2, and the play of 3 is entry 3 and answers 1003. A gain line therefore
    // shows that the handle was passed on, not the sound's index.
    result.SetReal(kFirstVoice + static_cast<double>(AudioCalls().size()));
}
void FakeGain(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    AudioCalls().push_back("gain " + Number(args[0]) + " " + Number(args[1]) + " " + Number(args[2]));
}
// The store's achievements: "get VINE_BOOM", "set VINE_BOOM" among the audio calls; the query
// answers whether the achievement is unlocked.
bool& BoomUnlocked() {
    static bool unlocked = false;
    return unlocked;
}
void FakeGetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    AudioCalls().push_back(std::string("get ") + RValue_StringText(args[0]));
    result.InitBool(BoomUnlocked());
}
void FakeSetAchievement(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    AudioCalls().push_back(std::string("set ") + RValue_StringText(args[0]));
    result.InitUndefined();
}
// Sound 9 plays; nothing else does.
void FakeIsPlaying(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) { result.InitBool(args[0].AsReal() == 9); }

// A volume other than 1 makes the setting visible in the gain lines.
ZVS_EVENT(SoundTestMeta, Create, 0) { self[v<"SfxValume">] = 0.5; }
// A request from a draw event, after the queue's end step has run.
ZVS_EVENT(SoundTestMeta, Draw, 0) {
    if (Value(Global()[v<"SoundFromDraw">]).AsBool()) Value(44).Call(v<"Play">, 6);
    // Clearing the flag limits it to one request; left set, each later draw would ask for sound 6
    // again.
    Global()[v<"SoundFromDraw">] = false;
}

class SoundQueueTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself.
        if (HasFatalFailure()) return;
        AudioCalls().clear();
        Function_Replace("audio_play_sound", FakePlay);
        Function_Replace("audio_sound_gain", FakeGain);
        Function_Replace("audio_is_playing", FakeIsPlaying);
        Function_Replace("steam_get_achievement", FakeGetAchievement);
        Function_Replace("steam_set_achievement", FakeSetAchievement);
        BoomUnlocked() = false;
        Object(kSoundObject, "oSound",
               {{EVENT_CREATE, 0, "zvs_Object_oSound_Create_0"}, {EVENT_STEP, STEP_END, "zvs_Object_oSound_Step_2"}});
        Object(kMetaObject, "Meta",
               {{EVENT_CREATE, 0, "zvs_Object_SoundTestMeta_Create_0"}, {EVENT_DRAW, 0, "zvs_Object_SoundTestMeta_Draw_0"}});
        Room(0, "rSound", {kMetaObject, kSoundObject});
        Start();
    }
    // This only queues the sound. The play call appears in the log once a frame has run its end
    // step.
    void Play(const Value& sound) { Value(kSoundObject).Call(v<"Play">, sound); }
    static std::string Calls() {
        std::string out;
        for (size_t i = 0; i < AudioCalls().size(); ++i) out += (i ? "; " : "") + AudioCalls()[i];
        // Emptying the log also restarts the handle numbering, so a case that reads its calls
        // leaves the next one starting at 1001.
        AudioCalls().clear();
        return out;
    }
};

TEST_F(SoundQueueTest, EachDistinctSoundOfAFrameStartsOnceInFirstRequestOrder) {
    struct Case {
        const char* name;
        std::vector<Value> requests;
        const char* calls;
    };
    const Case cases[] = {
        {"no requests", {}, ""},
        {"ten of one sound", std::vector<Value>(10, Value(9)), "play 9 5 0; gain 1001 0.5 0"},
        {"A B A", {7, 3, 7}, "play 7 5 0; gain 1001 0.5 0; play 3 5 0; gain 1003 0.5 0"},
        {"noone starts nothing", {noone, 4, noone}, "play 4 5 0; gain 1001 0.5 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Value& sound : c.requests) Play(sound);
        RunFrames(1);
        EXPECT_EQ(Calls(), c.calls);
        // Both lists must be empty after the frame: a leftover in Sounds could start again, and
        // one in Played could block the same sound next time.
        EXPECT_EQ(Value(Value(kSoundObject)[v<"Sounds">]).Call(v<"Length">).AsInt32(), 0);
        EXPECT_EQ(Value(Value(kSoundObject)[v<"Played">]).Call(v<"Length">).AsInt32(), 0);
    }
}

TEST_F(SoundQueueTest, NothingCarriesOverBetweenFramesAndTheVolumeIsReadAtTheStart) {
    Play(9);
    RunFrames(1);
    Value{kMetaObject}[v<"SfxValume">] = 0;
    // Sound 9 starts again although FakeIsPlaying reports it as playing, so a repeat is held back
    // only within a frame. The log was not emptied in between, so this play is entry 3 and its
    // gain names 1003.
    Play(9);
    RunFrames(1);
    EXPECT_EQ(Calls(), "play 9 5 0; gain 1001 0.5 0; play 9 5 0; gain 1003 0 0");
}

TEST_F(SoundQueueTest, ARequestMadeAfterTheEndStepWaitsForTheNextFrame) {
    // The first frame's end step finds an empty queue, and its draw then adds sound 6. The second
    // frame's end step starts it.
    top->Global()[v<"SoundFromDraw">] = true;
    RunFrames(1);
    EXPECT_EQ(Calls(), "");
    RunFrames(1);
    EXPECT_EQ(Calls(), "play 6 5 0; gain 1001 0.5 0");
}

TEST_F(SoundQueueTest, CheckPlayAsksTheMixerNotTheQueue) {
    // No frame runs here, so 4 stays queued while the fake mixer reports only 9 as playing.
    Play(4);
    EXPECT_FALSE(Value(kSoundObject).Call(v<"CheckPlay">, 4).AsBool()) << "queued is not playing";
    EXPECT_TRUE(Value(kSoundObject).Call(v<"CheckPlay">, 9).AsBool());
}

// The boom sound (133) unlocks its achievement when the store says it is still locked, asking once
// however often the frame requests it; other sounds ask nothing.
TEST_F(SoundQueueTest, TheBoomSoundUnlocksItsAchievementOnceAFrame) {
    struct Case {
        const char* name;
        bool unlocked;
        std::vector<Value> requests;
        const char* calls;
    };
    const Case cases[] = {
        {"locked", false, {Value(133)}, "play 133 5 0; gain 1001 0.5 0; get VINE_BOOM; set VINE_BOOM"},
        {"twice in a frame", false, {Value(133), Value(133)}, "play 133 5 0; gain 1001 0.5 0; get VINE_BOOM; set VINE_BOOM"},
        {"already unlocked", true, {Value(133)}, "play 133 5 0; gain 1001 0.5 0; get VINE_BOOM"},
        {"another sound", false, {Value(9)}, "play 9 5 0; gain 1001 0.5 0"},
        {"no requests", false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FakeSetAchievement leaves this flag alone, so in "twice in a frame" the store would
        // still answer "locked" to a second query. The single "get" thus comes from the queue
        // joining the two requests.
        BoomUnlocked() = c.unlocked;
        for (const Value& sound : c.requests) Play(sound);
        RunFrames(1);
        EXPECT_EQ(Calls(), c.calls);
    }
}

}  // namespace sound_queue_test
}  // namespace game_test
