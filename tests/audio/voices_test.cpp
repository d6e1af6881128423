// Sound assets and voices on the render device: starting and stealing, fade-stops over ticks,
// gains and pitch on the fake clock, track positions and loop points, emitters, falloff, the
// listener, the channel count and a change of the default output device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_emitter.h"

namespace {

using audio_test::AudioTest;
using audio_test::TakeLog;

// Adds to the shared fixture short ways to make a sound, reach the mixer source behind a voice and
// measure the output, so a test can compare what a voice reports with what is rendered.
class VoicesTest : public AudioTest {
protected:
    // A mono sound at 8000 Hz of the given length and level.
    int32_t Tone(double seconds, int16_t level = 16384, const char* name = "tone.wav") {
        // The count is truncated to whole samples: 0.01 s gives 80. The default level of 16384 is
        // half of full scale, which is where the 0.5 in the expected peaks further down comes
        // from.
        return AddPcmSound(std::vector<int16_t>(static_cast<size_t>(seconds * 8000), level), 1, 8000, name);
    }
    // Goes from voice id to voice, then by the voice's source index to the source's name and the
    // source itself. Gives null when the id no longer has a voice; callers here use the result
    // unchecked, so they ask while the voice is live.
    ALsource* SourceOf(int32_t voiceId) {
        AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(voiceId));
        return v ? Context_FindSource(AL_GetContext(), Audio_SourceName(v->sourceIndex)) : nullptr;
    }
    ALsource* SourceAt(int32_t slot) { return Context_FindSource(AL_GetContext(), Audio_SourceName(slot)); }
    // The loudest sample of a rendered block.
    float Peak(int32_t frames) {
        // Measuring also plays: each call renders the next block, so every sound moves on by that
        // many output frames (64 frames at 48000 Hz are about 1.3 ms).
        float peak = 0.0f;
        for (float v : Render(frames)) peak = std::max(peak, std::fabs(v));
        return peak;
    }
};

TEST_F(VoicesTest, VoiceIdsGrowByOneAndNameAndTypeQueriesAnswer) {
    const int32_t a = Tone(1.0, 16384, "step.wav");
    const int32_t b = Tone(1.0, 16384, "step.ogg");
    const int32_t first = Play(a);
    const int32_t second = Play(b);
    EXPECT_EQ(first, 400001);
    EXPECT_EQ(second, 400002);
    EXPECT_EQ(Audio_FindSoundByNameCore("step"), b);  // the higher index of the two
    // The name comes back without its extension, which is why step.wav and step.ogg clash in the
    // lookup above.
    EXPECT_EQ(*Audio_GetNameCore(second), "step");
    EXPECT_EQ(Audio_GetTypeCore(a), 0);
    // No stream has been created, so an id in the stream range has no type.
    EXPECT_EQ(Audio_GetTypeCore(kAudioStreamBase + 7), -1);
    EXPECT_TRUE(Audio_ExistsCore(first));
    EXPECT_EQ(Audio_CountSounds(), 2);
}

TEST_F(VoicesTest, StartsThatCannotHappenSayWhy) {
    const int32_t grouped = Audio_AddGroupCore("music");
    (void)grouped;
    Audio_AddGroupCore("effects");
    SoundEntry entry;
    // The entry gets a sound index although its group's data is not loaded; the refusal comes only
    // when it is started.
    entry.fileName = "far.wav";
    entry.group = 1;
    const int32_t unloaded = Audio_AddSound(entry);
    // Taking the log also empties it, so the comparison below sees only the lines of the three
    // refused starts.
    TakeLog();
    EXPECT_EQ(Play(77), -1);
    EXPECT_EQ(Play(unloaded), -1);
    AudioVoiceParams params;
    params.SetSound(Tone(1.0), 5, 1.0f, false);
    // Kind 2 places the voice on an emitter, here index 5, and none has been created.
    params.kind = 2;
    EXPECT_EQ(Audio_StartVoice(params), -1);
    // The lines keep the order of the starts: two for the unknown sound, one for the unloaded
    // group, two for the missing emitter.
    EXPECT_EQ(TakeLog(),
              "invalid vector subscript\n"
              "Error: No sound found for asset index 77\n"
              "Error: Audio group for far (1) is not loaded\n"
              "Warning: Invalid audio emitter index (5)\n"
              "Error: No emitter found for index 5\n");
}

TEST_F(VoicesTest, FullPoolStealsOnlyForAHigherPriority) {
    const int32_t sound = Tone(10.0);
    int32_t last = 0;
    // Looping keeps every voice alive, so the pool stays full until a start steals from it.
    for (int i = 0; i < kAudioDefaultSourceCount; ++i) last = Play(sound, true, 5.0f);
    EXPECT_EQ(last, 400000 + kAudioDefaultSourceCount);
    EXPECT_EQ(Play(sound, true, 5.0f), -1);
    const int32_t stolen = Play(sound, true, 6.0f);
    // The start refused at equal priority used up no voice id, so the stealing one gets the very
    // next.
    EXPECT_EQ(stolen, last + 1);
    EXPECT_EQ(Audio_LookupVoice(400001), nullptr);  // the first voice of priority 5 went
    // The new voice takes over the source of the voice it replaced, index 0.
    EXPECT_EQ(Audio_LookupVoice(static_cast<uint32_t>(stolen))->sourceIndex, 0);
    // Its end was reported as a stop.
    Tick();
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, 400001);
    EXPECT_TRUE(ended[0].stopped);
}

// A stop mutes the source and makes the voice count as not playing at once, but the source itself
// runs on through one tick with the stopping counter at 2. The second tick stops it, clears the
// counter and frees the voice.
TEST_F(VoicesTest, FadeStopSilencesAtOnceAndStopsTheSourceOnTheSecondTick) {
    const int32_t voice = Play(Tone(5.0));
    // Fetched before the stop, because the checks below need the source after the voice has gone
    // inactive.
    ALsource* source = SourceOf(voice);
    Audio_StopSoundCore(voice);
    EXPECT_EQ(source->gain, 0.0f);
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
    // Only one voice was started, so it is the first in the list.
    AudioVoice* v = Audio_Voices()[0];
    Frame();
    EXPECT_EQ(v->stopping, 2);
    EXPECT_EQ(source->state, AL_PLAYING);
    Frame();
    EXPECT_EQ(source->state, AL_STOPPED);
    EXPECT_FALSE(v->active);
    EXPECT_EQ(v->stopping, 0);
    Frame();
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].stopped);
}

// Playing and paused are not opposites: a paused voice answers yes to both, and code that wants
// audible voices has to ask both questions.
TEST_F(VoicesTest, PausedVoiceCountsAsPlayingAndPausedAndResumes) {
    const int32_t voice = Play(Tone(1.0));
    Audio_PauseSoundCore(voice);
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    EXPECT_TRUE(Audio_IsPausedCore(voice));
    EXPECT_EQ(Peak(64), 0.0f);
    Audio_ResumeAllCore();
    EXPECT_FALSE(Audio_IsPausedCore(voice));
    EXPECT_GT(Peak(64), 0.0f);
}

TEST_F(VoicesTest, VoiceThatEndsIsReportedAndItsSlotReused) {
    const int32_t sound = Tone(0.01);  // 80 frames at 8000 Hz: 480 output frames
    const int32_t voice = Play(sound);
    // 1024 output frames run well past the sound's 480, so the source ends by itself; the tick
    // after it lets the voice be reported.
    Render(1024);
    Frame();
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, voice);
    // False marks a sound that played out, where a stopped or stolen voice reports true.
    EXPECT_FALSE(ended[0].stopped);
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
    Play(sound);
    // The list has not grown, so the second start went into the slot the first one left.
    EXPECT_EQ(Audio_Voices().size(), 1u);
}

TEST_F(VoicesTest, GainRampsFollowTheClockAndRestartFromWhereTheyAre) {
    const int32_t voice = Play(Tone(5.0));
    Audio_SoundGainCore(voice, 0.0f, 1000);
    // Five ticks of 100 ms are half of the 1000 ms ramp from 1 to 0, which gives 0.5.
    for (int i = 0; i < 5; ++i) Frame(100);
    EXPECT_NEAR(Audio_SoundGetGainCore(voice), 0.5f, 1e-5f);
    EXPECT_NEAR(SourceOf(voice)->gain, 0.5f, 1e-5f);
    // The new ramp starts at the current 0.5, not at the old target: half way to 1.0 it stands at
    // 0.75. The six ticks after that go 100 ms past its end, where the gain must be exactly the
    // target.
    Audio_SoundGainCore(voice, 1.0f, 1000);
    for (int i = 0; i < 5; ++i) Frame(100);
    EXPECT_NEAR(Audio_SoundGetGainCore(voice), 0.75f, 1e-5f);
    for (int i = 0; i < 6; ++i) Frame(100);
    EXPECT_EQ(Audio_SoundGetGainCore(voice), 1.0f);
}

TEST_F(VoicesTest, SoundGainReachesItsVoicesAtOnceOrOverTicks) {
    const int32_t sound = Tone(5.0);
    const int32_t a = Play(sound);
    const int32_t b = Play(sound);
    // With a time of zero the new gain is on the sources of both voices before any tick has run.
    Audio_SoundGainCore(sound, 0.5f, 0);
    EXPECT_EQ(SourceOf(a)->gain, 0.5f);
    EXPECT_EQ(SourceOf(b)->gain, 0.5f);
    Audio_SoundGainCore(sound, 0.25f, 100);
    // A timed change leaves the source alone until a tick moves the ramp; one tick of 100 ms then
    // covers all of it.
    EXPECT_EQ(SourceOf(a)->gain, 0.5f);
    Frame(100);
    EXPECT_EQ(SourceOf(a)->gain, 0.25f);
    Audio_SoundGainCore(sound, -1.0f, 0);
    // A negative gain is held at 0.
    EXPECT_EQ(Audio_SoundGetGainCore(sound), 0.0f);
    // An id that names nothing reads as gain 0 but pitch 1, with no separate sign of failure.
    EXPECT_EQ(Audio_SoundGetGainCore(123456789), 0.0f);
    EXPECT_EQ(Audio_SoundGetPitchCore(123456789), 1.0f);
}

TEST_F(VoicesTest, PitchIsClampedAndComposed) {
    const int32_t sound = Tone(1.0);
    const int32_t voice = Play(sound);
    Audio_SoundPitchCore(voice, 0.0f);
    // A voice's pitch is kept between 0.0039 and 256, so a pitch of zero cannot bring it to a
    // standstill.
    EXPECT_FLOAT_EQ(Audio_SoundGetPitchCore(voice), 0.0039f);
    Audio_SoundPitchCore(voice, 1000.0f);
    EXPECT_EQ(Audio_SoundGetPitchCore(voice), 256.0f);
    Audio_SoundPitchCore(voice, 2.0f);
    Audio_SoundPitchCore(sound, 1.5f);
    // The source gets the product of the voice's and the sound's pitch: 2.0 * 1.5 = 3.0.
    EXPECT_FLOAT_EQ(SourceOf(voice)->pitch, 3.0f);
    // Decibels here are of amplitude: 10^(-6/20) is about 0.501, and 20 * log10(0.5) about -6.02.
    // Zero gives minus infinity.
    EXPECT_NEAR(Audio_DbToLinCore(-6), 0.501, 1e-3);
    EXPECT_NEAR(Audio_LinToDbCore(0.5), -6.02, 1e-2);
    EXPECT_TRUE(std::isinf(Audio_LinToDbCore(0)) && Audio_LinToDbCore(0) < 0);
}

TEST_F(VoicesTest, TrackPositionOfSoundsAndVoices) {
    const int32_t sound = Tone(3.0);
    Audio_SetTrackPositionCore(sound, 3.0f);  // at the length: unchanged
    EXPECT_EQ(Audio_GetTrackPositionCore(sound), 0.0f);
    // A position set on the sound is where voices started from it later begin; the voice below
    // starts at 1.5 s.
    Audio_SetTrackPositionCore(sound, 1.5f);
    EXPECT_EQ(Audio_GetTrackPositionCore(sound), 1.5f);
    const int32_t voice = Play(sound);
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 1.5f, 1e-6f);
    Render(4800);  // 0.1 s
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 1.6f, 1e-3f);
    Audio_SetTrackPositionCore(voice, 0.25f);
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 0.25f, 1e-6f);
    EXPECT_EQ(Audio_SoundLengthCore(voice), 3.0f);
    SoundEntry never;
    never.fileName = "never.wav";
    // An entry that was given no sample data has no length to report and answers -1.
    EXPECT_EQ(Audio_SoundLengthCore(Audio_AddSound(never)), -1.0f);
}

TEST_F(VoicesTest, SoundLoopPointsAreKeptInsideTheSound) {
    const int32_t sound = Tone(3.0);
    // A loop start beyond the 3 s sound is pulled back to its length.
    Audio_SoundLoopStartCore(sound, 5.0);
    EXPECT_EQ(Audio_SoundGetLoopStartCore(sound), 3.0);
    Audio_SoundLoopStartCore(sound, 2.0);
    // An end before the loop start is raised to the start, so 1.0 becomes 2.0.
    Audio_SoundLoopEndCore(sound, 1.0);
    EXPECT_EQ(Audio_SoundGetLoopEndCore(sound), 2.0);
    Audio_SoundLoopEndCore(sound, 10.0);
    EXPECT_EQ(Audio_SoundGetLoopEndCore(sound), 3.0);
    // Zero is the exception: it is kept as it is although it lies before the start of 2.0.
    Audio_SoundLoopEndCore(sound, 0.0);
    EXPECT_EQ(Audio_SoundGetLoopEndCore(sound), 0.0);
    Audio_SoundLoopCore(sound, true);
    // The loop flag does not stick to a sound asset; the next test sets it on a voice, where it
    // does.
    EXPECT_FALSE(Audio_SoundGetLoopCore(sound));
}

TEST_F(VoicesTest, VoiceLoopPointsLoopTheRenderedSound) {
    // 0.1 s of rising samples at 8000 Hz; the voice loops its second half.
    std::vector<int16_t> samples(800);
    // The last sample is 799 * 40 = 31960, still within 16 bits.
    for (int i = 0; i < 800; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(i * 40);
    const int32_t voice = Play(AddPcmSound(samples, 1, 8000), true);
    // 0.05 s is sample 400 of 800. No loop end is set, so the voice runs to the end of the sound
    // at 0.1 s and returns to 0.05 s.
    Audio_SoundLoopStartCore(voice, 0.05);
    EXPECT_EQ(Audio_SoundGetLoopStartCore(voice), 0.05);
    EXPECT_TRUE(Audio_SoundGetLoopCore(voice));
    Render(48000);  // 1 s: far past the end
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    const float position = Audio_GetTrackPositionCore(voice);
    EXPECT_GE(position, 0.05f);
    EXPECT_LT(position, 0.1f);
    Audio_SoundLoopCore(voice, false);
    // With looping off at most 0.05 s remains, so one more second of output is sure to finish the
    // voice.
    Render(48000);
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
}

TEST_F(VoicesTest, ChannelCountRoundsUpToWholeWorkerGroups) {
    const int32_t voice = Play(Tone(1.0));
    TakeLog();
    // Counts are rounded up to multiples of four: 5 becomes 8, and 2 becomes 4 below.
    Audio_SetChannelCount(5);
    EXPECT_EQ(TakeLog(), "Audio setting channel count to 8\n");
    EXPECT_EQ(Audio_GetSourceCount(), 8);
    Audio_SetChannelCount(6);
    Audio_SetChannelCount(7);
    EXPECT_EQ(TakeLog(), "");  // both round to 8: nothing changes
    Audio_SetChannelCount(2);
    EXPECT_EQ(TakeLog(), "Audio setting channel count to 4\n");
    // The voice that was playing is reported as stopped.
    Tick();
    std::vector<EndedRecord> ended;
    Audio_TakeEndedVoices(&ended);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, voice);
    EXPECT_TRUE(ended[0].stopped);
    const int32_t sound = Tone(1.0);
    // The smaller pool holds four voices, and a fifth of the same priority is refused.
    for (int i = 0; i < 4; ++i) EXPECT_GT(Play(sound), 0);
    EXPECT_EQ(Play(sound), -1);
}

class EmitterTest : public VoicesTest {};

TEST_F(EmitterTest, FreedEmitterIsReusedWithItsDefaults) {
    for (int i = 0; i < 5; ++i) Audio_EmitterCreateCore();
    Audio_EmitterFalloffCore(2, 5, 50, 3);
    Audio_EmitterGainCore(2, -1.0);
    Audio_EmitterPitchCore(2, 1000.0);
    float gain = -1, pitch = -1;
    Audio_EmitterGetGainCore(2, &gain);
    Audio_EmitterGetPitchCore(2, &pitch);
    EXPECT_EQ(gain, 0.0f);
    // Unlike a voice's pitch, an emitter's is stored without the limit of 256; its gain is still
    // held at 0 or above.
    EXPECT_EQ(pitch, 1000.0f);
    EXPECT_EQ(Audio_EmitterFreeCore(2), 0);
    // The freed index 2 is handed out again before a new index 5, and nothing of the old falloff,
    // gain or pitch may remain.
    EXPECT_EQ(Audio_EmitterCreateCore(), 2);
    const AudioEmitter* e = Audio_LookupEmitter(2);
    EXPECT_EQ(e->falloffReference, 100.0f);
    EXPECT_EQ(e->falloffMaximum, 100000.0f);
    EXPECT_EQ(e->falloffFactor, 1.0f);
    EXPECT_EQ(e->gain, 1.0f);
    // Starts at a value that is not the answer, so the check shows that the query wrote 0.
    uint32_t bus = 99;
    Audio_EmitterGetBusCore(2, &bus);
    EXPECT_EQ(bus, 0u);
}

TEST_F(EmitterTest, EmitterIndexChecks) {
    for (int i = 0; i < 3; ++i) Audio_EmitterCreateCore();
    TakeLog();
    // A negative index is refused without a message, while one that is too large logs a warning.
    EXPECT_FALSE(Audio_EmitterExistsCore(-1));
    EXPECT_EQ(TakeLog(), "");
    EXPECT_FALSE(Audio_EmitterExistsCore(1000));
    EXPECT_EQ(TakeLog(), "Warning: Invalid audio emitter index (1000)\n");
    EXPECT_EQ(Audio_EmitterPositionCore(1000, 1, 2, 3), 1);
}

TEST_F(EmitterTest, VoiceOnAnEmitterFollowsItAndLeavesItWhenDone) {
    const int32_t e = Audio_EmitterCreateCore();
    AudioVoiceParams params;
    params.SetSound(Tone(0.01), e, 1.0f, false);
    params.kind = 2;
    const int32_t voice = Audio_StartVoice(params);
    ALsource* source = SourceOf(voice);
    Audio_EmitterPositionCore(e, 10, 20, 30);
    Frame();
    EXPECT_EQ(source->position[0], 10.0f);
    EXPECT_EQ(source->position[2], 30.0f);
    Audio_EmitterGainCore(e, 0.0);
    // The emitter's gain is on the source with no tick in between; the position above is checked
    // after one.
    EXPECT_EQ(source->gain, 0.0f);
    Render(1024);  // the sound runs out
    Frame();
    const AudioEmitter* emitter = Audio_LookupEmitter(e);
    // The emitter holds pointers to its voices, so a finished voice must be cleared from its slot
    // or the emitter would go on driving whichever voice uses it next.
    for (const AudioVoice* v : emitter->voices) EXPECT_EQ(v, nullptr);
}

TEST_F(EmitterTest, FalloffModelDecidesAttenuationOfPositionedVoices) {
    const int32_t sound = Tone(1.0);
    auto playAt = [&](float distance) {
        AudioVoiceParams params;
        params.SetSound(sound, -1, 1.0f, false);
        params.kind = 1;
        params.z = -distance;
        params.falloffReference = 1.0f;
        params.falloffMaximum = 1000.0f;
        params.falloffFactor = 1.0f;
        return Audio_StartVoice(params);
    };
    // Before any model is set a far voice is heard in full: straight ahead, half power each side.
    const float full = 0.5f * 0.7071068f;
    const int32_t far = playAt(500.0f);
    EXPECT_NEAR(Peak(64), full, 1e-4f);
    // Stopped at once, without the fade over ticks, so the far voice adds nothing to the next
    // peak.
    Audio_StopVoice(Audio_LookupVoice(far), true);
    Audio_SetFalloffModel(2);  // inverse clamped
    playAt(10.0f);
    // Inverse falloff gives reference / (reference + factor * (distance - reference)) = 1 / (1 + 1
    // * 9) = 0.1.
    EXPECT_NEAR(Peak(64), 0.1f * full, 1e-5f);
    Audio_StopAllVoices(true);
    TakeLog();
    Audio_SetFalloffModel(9);
    playAt(10.0f);
    EXPECT_EQ(TakeLog(), "Attempting to set audio falloff to unknown model\nAudio falloff is an unknown model\n");
    // Under an unknown model the voice still starts and is heard without attenuation.
    EXPECT_NEAR(Peak(64), full, 1e-4f);
}

TEST_F(EmitterTest, ListenerMaskAndMasterGain) {
    const int32_t sound = Tone(1.0);
    AudioVoiceParams params;
    params.SetSound(sound, -1, 1.0f, false);
    params.listenerMask = 2;  // heard by no listener of this device
    const int32_t unheard = Audio_StartVoice(params);
    EXPECT_EQ(Audio_SoundGetListenerMaskCore(unheard), 2u);
    EXPECT_EQ(Peak(64), 0.0f);
    // The new mask takes effect on a voice that is already playing.
    Audio_SoundSetListenerMaskCore(unheard, 1);
    EXPECT_GT(Peak(64), 0.0f);
    Audio_SetMasterGainCore(1, 0.5f);
    // A gain set for listener 1, which this device does not have, changes nothing: listener 0
    // stays at 1.0 and listener 1 reads as 0.
    EXPECT_EQ(Audio_GetMasterGainCore(0), 1.0f);
    EXPECT_EQ(Audio_GetMasterGainCore(1), 0.0f);
    Audio_SetMasterGainCore(0, 0.5f);
    Render(64);  // the block that ramps to the new gain
    const float halved = Peak(64);
    EXPECT_NEAR(halved, 0.5f * 0.7071068f * 0.5f, 1e-4f);
}

TEST_F(VoicesTest, DefaultDeviceChangeReopensTheDeviceAndKeepsTime) {
    // A 2 s sound played 1 s before the switch ends about 1 s after it.
    const int32_t voice = Play(Tone(2.0));
    // Ten blocks of 4800 frames are 1 s of output, and the clock moves 100 ms with each, so
    // rendered time and clock time agree before the switch.
    for (int i = 0; i < 10; ++i) {
        Render(4800);
        Frame(100);
    }
    Device_NotifyDefaultChanged();
    AdvanceMs(200);  // nothing plays while the device is replaced
    Tick();
    // The tick has replaced the device, so the fixture's pointer to the old one must be renewed
    // before anything more is rendered.
    device_ = RenderBackend_Device();
    ASSERT_NE(device_, nullptr);
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    Render(4800);  // first the missed 0.2 s, then this block
    Frame(100);
    // 1.0 s before the switch, 0.2 s missed and 0.1 s rendered since make 1.3 s.
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 1.3f, 0.01f);
    // Six more blocks bring the sound to 1.9 s of its 2 s, still playing; the two after them pass
    // its end.
    for (int i = 0; i < 6; ++i) {
        Render(4800);
        Frame(100);
    }
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    for (int i = 0; i < 2; ++i) {
        Render(4800);
        Frame(100);
    }
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
}

TEST_F(VoicesTest, DebugSnapshotOfSources) {
    std::vector<AudioSourceDebugInfo> info;
    Play(Tone(1.0));
    EXPECT_EQ(Audio_GetSourceDebugInfo(&info), 0);
    // The snapshot has one entry for every source, idle ones included, so an index into it is a
    // source index.
    ASSERT_EQ(info.size(), static_cast<size_t>(kAudioDefaultSourceCount));
    // The label keeps the file extension, unlike the name query. An idle source shows buffer -1
    // and the label "none".
    EXPECT_STREQ(info[0].label, "tone.wav");
    EXPECT_EQ(info[0].state, 1);
    EXPECT_EQ(info[1].buffer, -1);
    EXPECT_STREQ(info[1].label, "none");
    EXPECT_EQ(info[1].position, 0.0f);
}

}  // namespace
