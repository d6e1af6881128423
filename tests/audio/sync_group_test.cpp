// Sync groups: tracks decoded and mixed in lockstep into one 16-bit stream on the group's own
// source, stepped from the audio tick; the mix arithmetic; and one run on the group's own thread.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/stream/ogg_audio.h"
#include "tests/support/no_new_threads.h"

namespace {

// While above zero on this thread, the allocation it counts down to fails (std::bad_alloc).
thread_local int t_allocationsUntilFailure = 0;

}  // namespace

void* operator new(size_t size) {
    if (t_allocationsUntilFailure > 0 && --t_allocationsUntilFailure == 0) throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using audio_test::AudioTest;
using audio_test::ReadFixture;
using audio_test::TakeLog;

class SyncGroupTest : public AudioTest {
protected:
    std::vector<float> Step() {
        std::vector<float> out = Render(768);
        Frame(16);
        return out;
    }
};

double Rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return v.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(v.size()));
}

TEST_F(SyncGroupTest, TracksPlayTogetherThroughTheGroupsSource) {
    const int32_t group = Audio_SyncGroupCreateCore(false);
    EXPECT_EQ(group, 0);
    const int32_t left = AddOggSound("stereo_48k.ogg");
    const int32_t right = AddOggSound("stereo_48k.ogg");
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, left), 0);
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, right), 1);
    Audio_StartSyncGroupCore(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlayingCore(group));  // the command acts at the group's next pass
    Frame();
    EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(group));
    std::vector<float> mixed;
    for (int i = 0; i < 10; ++i) {
        const std::vector<float> out = Step();
        mixed.insert(mixed.end(), out.begin(), out.end());
    }
    // Two identical 0.5 sines in step add up to 1.0 sines: RMS 0.707 (the group's source is flat).
    EXPECT_NEAR(Rms(mixed), 0.707, 0.05);
    EXPECT_GT(Audio_SyncGroupGetTrackPosCore(group), 0.1f);
    // 12000 frames each: the group ends by itself once both have played out.
    for (int i = 0; i < 30 && Audio_SyncGroupIsPlayingCore(group); ++i) Step();
    EXPECT_FALSE(Audio_SyncGroupIsPlayingCore(group));
}

TEST_F(SyncGroupTest, LoopingGroupWrapsAndPausesAndResumes) {
    const int32_t group = Audio_SyncGroupCreateCore(true);
    Audio_PlayInSyncGroupCore(group, AddOggSound("mono_48k.ogg"));
    Audio_StartSyncGroupCore(group);
    for (int i = 0; i < 60; ++i) Step();  // about 1 s: twice round a 0.5 s track
    EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(group));
    const float position = Audio_SyncGroupGetTrackPosCore(group);
    EXPECT_GE(position, 0.0f);
    EXPECT_LT(position, 0.5f);
    Audio_PauseSyncGroupCore(group);
    Step();
    EXPECT_TRUE(Audio_SyncGroupIsPausedCore(group));
    EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(group));
    for (float v : Step()) ASSERT_EQ(v, 0.0f);
    Audio_ResumeSyncGroupCore(group);
    Step();
    EXPECT_FALSE(Audio_SyncGroupIsPausedCore(group));
    EXPECT_GT(Rms(Step()), 0.1);
    Audio_StopSyncGroupCore(group);
    Step();
    EXPECT_FALSE(Audio_SyncGroupIsPlayingCore(group));
}

TEST_F(SyncGroupTest, GroupRefusesWhatItCannotMix) {
    const int32_t group = Audio_SyncGroupCreateCore(false);
    const int32_t pcm = AddPcmSound(std::vector<int16_t>(100, 0), 1, 48000, "plain.wav");
    TakeLog();
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, 9999), -1);
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, pcm), -1);
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, AddOggSound("mono_48k.ogg")), 0);
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, AddOggSound("mono_22k.ogg")), -1);
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, AddOggSound("stereo_48k.ogg")), -1);
    EXPECT_EQ(TakeLog(),
              "invalid vector subscript\n"
              "Error: no sound exists for soundid 9999\n"
              "Error: cannot play uncompressed sounds in a sync group\n"
              "Error: Cannot mix assets of differing sample rates in a sync group.\n"
              "Note: Sync group 0 uses assets with a sample rate of 48000Hz, but asset mono_22k has a sample rate of "
              "22050Hz\n"
              "Error: Cannot mix assets of differing channel formats in a sync group.\n"
              "Note: Sync group 0 uses assets with 1 channel(s), but asset stereo_48k has 2 channel(s)\n");
}

TEST_F(SyncGroupTest, GroupHoldsAsManyTracksAsAStreamWorker) {
    const int32_t group = Audio_SyncGroupCreateCore(false);
    const int32_t sound = AddOggSound("mono_48k.ogg");
    for (int i = 0; i < 32; ++i) ASSERT_EQ(Audio_PlayInSyncGroupCore(group, sound), i);
    TakeLog();
    EXPECT_EQ(Audio_PlayInSyncGroupCore(group, sound), -1);
    EXPECT_EQ(TakeLog(), "Warning: Audio sync groups cannot contain more than 32 tracks.\n");
}

// A group whose making runs out of memory, at any of its allocations, is not in the table (the
// game's end for want of memory takes the std::bad_alloc): a group of fewer tracks than it counted
// stayed there, and the game end's pass read past them (SIGSEGV). The next group takes its index.
TEST_F(SyncGroupTest, AGroupWhoseMakingRunsOutOfMemoryIsLeftOut) {
    bool made = false;
    for (int failing = 1; !made; ++failing) {
        SCOPED_TRACE(failing);
        t_allocationsUntilFailure = failing;
        try {
            EXPECT_EQ(Audio_SyncGroupCreateCore(false), 0);
            made = true;
        } catch (const std::bad_alloc&) {
        }
        t_allocationsUntilFailure = 0;
        if (made) break;
        Step();
        EXPECT_EQ(Audio_SyncGroupGetTrackPosCore(0), -1.0f);
    }
    Audio_PlayInSyncGroupCore(0, AddOggSound("mono_48k.ogg"));
    Audio_StartSyncGroupCore(0);
    Step();
    Step();
    EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(0));
}

TEST_F(SyncGroupTest, EmptyGroupDoesNotStartAndFreedIndexIsReused) {
    const int32_t first = Audio_SyncGroupCreateCore(false);
    const int32_t second = Audio_SyncGroupCreateCore(false);
    Audio_StartSyncGroupCore(first);
    Step();
    EXPECT_FALSE(Audio_SyncGroupIsPlayingCore(first));
    Audio_DestroySyncGroupCore(first);
    EXPECT_EQ(Audio_SyncGroupGetTrackPosCore(first), -1.0f);
    EXPECT_EQ(Audio_SyncGroupCreateCore(false), first);
    EXPECT_EQ(second, 1);
}

// A stream destroyed while a sync group holds it as a track stays until the group goes: the
// group's pass reads the sound of every track it mixes, and opens it again at each start. It goes
// at the first tick after the group does, its slot free for the next stream.
TEST_F(SyncGroupTest, AStreamDestroyedWhileItsGroupHoldsItStaysUntilTheGroupGoes) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("runner_sync_stream_" + std::to_string(::getpid()) + ".ogg")).string();
    const std::vector<uint8_t> bytes = ReadFixture("mono_48k.ogg");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    struct Case {
        const char* what;
        bool stopFirst;
    };
    for (const Case c : {Case{"while the group plays it", false}, Case{"once the group has stopped", true}}) {
        SCOPED_TRACE(c.what);
        const int32_t stream = Audio_CreateStreamCore(path.c_str());
        ASSERT_EQ(stream, kAudioStreamBase);
        const int32_t group = Audio_SyncGroupCreateCore(true);
        ASSERT_EQ(Audio_PlayInSyncGroupCore(group, stream), 0);
        Audio_StartSyncGroupCore(group);
        Step();
        Step();
        ASSERT_TRUE(Audio_SyncGroupIsPlayingCore(group));
        if (c.stopFirst) {
            Audio_StopSyncGroupCore(group);
            Step();
            ASSERT_FALSE(Audio_SyncGroupIsPlayingCore(group));
        }
        EXPECT_EQ(Audio_DestroyStreamCore(stream), 1);
        for (int i = 0; i < 40; ++i) Step();  // the 0.5 s track round more than once
        EXPECT_NE(g_AudioCore.streams[0], nullptr) << "freed while its group holds it";
        if (c.stopFirst) {
            Audio_StartSyncGroupCore(group);
            Step();
        }
        EXPECT_TRUE(Audio_SyncGroupIsPlayingCore(group));
        EXPECT_GT(Rms(Step()), 0.1);
        Audio_DestroySyncGroupCore(group);
        Step();
        EXPECT_EQ(g_AudioCore.streams[0], nullptr);
    }
    std::remove(path.c_str());
}

TEST_F(SyncGroupTest, TrackThatCannotOpenFailsTheGroup) {
    const int32_t group = Audio_SyncGroupCreateCore(false);
    const int32_t sound = AddOggSound("mono_48k.ogg");
    ASSERT_EQ(Audio_PlayInSyncGroupCore(group, sound), 0);
    // The data goes bad after the group checked the sound (a group file unloaded under it).
    Audio_LookupSound(sound)->compressedLength = 60;
    Audio_StartSyncGroupCore(group);
    TakeLog();
    Step();
    Step();
    // A line of its own: what is printed next starts on the next line.
    EXPECT_EQ(TakeLog(), "Error (thread index 0): failed to open stream file!\n");
    EXPECT_EQ(g_OggAudio.SyncGroup(group), nullptr);  // the player let the failed group go
}

struct MixCase {
    const char* what;
    int16_t sample;
    int16_t already;
    float from, to;
    int16_t first, last;
};

TEST(SyncGroupMix, TrackMixRampsItsGainAndClamps) {
    const MixCase cases[] = {
        {"two loud tracks clamp", 30000, 30000, 1.0f, 1.0f, 32767, 32767},
        {"negative clamps to -32767", -30000, -30000, 1.0f, 1.0f, -32767, -32767},
        {"a fade to silence over one block", 10000, 0, 1.0f, 0.0f, 10000, 1},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSyncGroup group;
        std::vector<int16_t> mix(8192, c.already);
        group.mixHalves[0] = mix.data();
        std::vector<int16_t> samples(8192, c.sample);
        AudioSyncGroup_MixTrack(&group, samples.data(), 16384, c.from, c.to);
        EXPECT_EQ(mix.front(), c.first);
        EXPECT_EQ(mix.back(), c.last);
    }
}

class ThreadedSyncGroupTest : public SyncGroupTest {
protected:
    void SetUp() override {
        SyncGroupTest::SetUp();
        Audio_SetMainThreadPolling(false);
    }
};

TEST_F(ThreadedSyncGroupTest, GroupThreadMixesWhileTheMainThreadRenders) {
    const int32_t group = Audio_SyncGroupCreateCore(false);
    Audio_PlayInSyncGroupCore(group, AddOggSound("stereo_48k.ogg"));
    Audio_PlayInSyncGroupCore(group, AddOggSound("stereo_48k.ogg"));
    Audio_StartSyncGroupCore(group);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool started = false;
    while (std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the mixer keeps real time, as a device would
        const bool playing = Audio_SyncGroupIsPlayingCore(group);
        if (playing) started = true;
        if (started && !playing) break;
        (void)Audio_SyncGroupGetTrackPosCore(group);
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(Audio_SyncGroupIsPlayingCore(group));
}

// A group whose thread cannot be started (a filter refuses new threads, in a fresh copy of this
// program) is stepped by the main thread and plays to its end, where it was never mixed.
TEST_F(ThreadedSyncGroupTest, AGroupWhoseThreadCannotStartPlaysOnTheMainThread) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto child = [this] {
        if (!test_support::RefuseNewThreads()) std::_Exit(4);
        const int32_t group = Audio_SyncGroupCreateCore(false);
        Audio_PlayInSyncGroupCore(group, AddOggSound("stereo_48k.ogg"));
        Audio_StartSyncGroupCore(group);
        bool started = false;
        for (int i = 0; i < 100; ++i) {
            Step();
            started |= Audio_SyncGroupIsPlayingCore(group);
            if (started && !Audio_SyncGroupIsPlayingCore(group)) break;
        }
        const bool said = audio_test::TakeLog().find("Audio sync thread was not created") != std::string::npos;
        std::_Exit(started && !Audio_SyncGroupIsPlayingCore(group) && said ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
