// Audio tracks on the render device: a key's voice plays on its own emitter while the head moves
// on in the direction it started in, stops and starts again when the direction turns, and freeing
// the playing instance stops the voices and frees the emitters that still exist.
#include <gtest/gtest.h>

#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/render/render_device.h"
#include "runner/platform/timing.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "tests/audio/audio_test_support.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace sequence_audio_test {

class SequenceAudioTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        clock_.Set(1000000);
        Timing_SetClock(&clock_);
        RenderBackend_Install(AL_FORMAT_STEREO_FLOAT32, 48000);
        Audio_SetMainThreadPolling(true);
        Audio_InitCore();
    }
    void TearDown() override {
        Audio_QuitCore();
        AL_SetBackend(nullptr);
        Audio_SetMainThreadPolling(false);
        Timing_SetClock(nullptr);
        CurveWorld::TearDown();
    }
    // A second of a quiet tone.
    int32_t AddTone() {
        std::vector<int16_t> samples(48000);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i / 64) % 2 ? -1000 : 1000);
        const std::vector<uint8_t> wav = audio_test::MakeWav(1, 16, 48000, audio_test::Bytes16(samples));
        SoundEntry entry;
        entry.fileName = "tone.wav";
        entry.volume = 1.0f;
        entry.dataIndex = 0;
        const int32_t id = Audio_AddSound(entry);
        audio_test::Put32(block_, uint32_t(wav.size()));
        block_.insert(block_.end(), wav.begin(), wav.end());
        EXPECT_TRUE(Audio_AttachSoundData(0, entry.dataIndex, block_.data(), block_.size()));
        SoundAsset_LinkData(Audio_LookupSound(id), 0);
        return id;
    }

    FakeClock clock_;
    std::vector<uint8_t> block_;
};

TEST_F(SequenceAudioTest, VoicesFollowTheHeadsDirectionAndFreeingReleasesTheirEmitters) {
    const int32_t tone = AddTone();
    CSequence* s = Sequence_New();
    s->length = 40;
    s->loopmode = SEQUENCE_PINGPONG;
    s->playbackSpeed = 1;
    s->playbackSpeedType = 1;
    auto* audio = new CSequenceBaseTrack(TRACK_AUDIO);
    auto* key = new CTrackKey(KEY_AUDIO);
    key->asset = tone;
    key->playbackMode = 0;  // looped
    audio->store->AddKeyframe(30, 20, false, false, {{0, key}});
    s->PushTrack(audio);
    CSequenceInstance* inst = SequenceInstance_New();
    inst->sequence = s->index;
    inst->headPosition = inst->lastHeadPosition = 35;
    SequenceElementView element;
    element.instanceIndex = inst->index;
    auto step = [&] {
        Sequence_BeginPass();
        SequenceInstance_Update(&element, false, 60);
    };

    step();  // head 36: the key is active
    ASSERT_EQ(inst->audioVoices.size(), 1);
    TrackAudioState& state = inst->audioVoices.ValueAt(inst->audioVoices.NextSlot(0));
    ASSERT_TRUE(Audio_EmitterExists(state.emitter));
    const int32_t first = state.voice;
    ASSERT_NE(first, -1);
    EXPECT_TRUE(Audio_IsPlayingCore(first));
    step();  // 37
    EXPECT_EQ(state.voice, first) << "the head goes on the same way: the voice plays on";

    for (int i = 0; i < 3; ++i) step();  // 38, 39, 40: the end turns the head
    EXPECT_FLOAT_EQ(inst->headDirection, -1);
    step();  // 39, running back
    EXPECT_NE(state.voice, -1);
    EXPECT_NE(state.voice, first) << "a turn stops the voice and starts another";
    EXPECT_EQ(state.direction, -1);
    EXPECT_FALSE(Audio_IsPlayingCore(first));

    // Freed: the voice stops and the emitter goes.
    const int32_t emitter = state.emitter, playing = state.voice;
    SequenceInstance_Free(inst);
    EXPECT_FALSE(Audio_IsPlayingCore(playing));
    EXPECT_FALSE(Audio_EmitterExists(emitter));

    // An entry whose emitter is already gone is left as it was, its voice number too.
    CSequenceInstance* other = SequenceInstance_New();
    other->sequence = s->index;
    other->headPosition = other->lastHeadPosition = 35;
    element.instanceIndex = other->index;
    step();
    ASSERT_EQ(other->audioVoices.size(), 1);
    TrackAudioState& kept = other->audioVoices.ValueAt(other->audioVoices.NextSlot(0));
    Audio_EmitterFree(kept.emitter);
    const TrackAudioState before = kept;
    SequenceInstance_Free(other);
    EXPECT_EQ(kept.voice, before.voice);
    EXPECT_EQ(kept.emitter, before.emitter);
}

}  // namespace sequence_audio_test
}  // namespace frame_test
