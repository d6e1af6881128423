// Ogg Vorbis streaming: voices played through the stream workers (polled from the audio tick, so
// each pass is deterministic), streams from files, whole-sound decoding, hostile data, and one run
// with the real worker threads.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio_test_support.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/stream/ogg_audio.h"
#include "tests/support/platform_test_support.h"

namespace {

using audio_test::AudioTest;
using audio_test::ReadFixture;
using audio_test::TakeLog;

class OggStreamTest : public AudioTest {
protected:
    // One game frame: 16 ms of output, then the tick (which runs the worker passes).
    std::vector<float> Step() {
        std::vector<float> out = Render(768);
        Frame(16);
        return out;
    }
    // Frames until the voice is no longer playing (at most `limit`); answers the frames taken.
    int RunUntilEnded(int32_t voice, int limit, std::vector<float>* rendered = nullptr) {
        for (int i = 0; i < limit; ++i) {
            std::vector<float> out = Step();
            if (rendered) rendered->insert(rendered->end(), out.begin(), out.end());
            if (!Audio_IsPlayingCore(voice)) return i + 1;
        }
        return limit;
    }
    std::vector<EndedRecord> Ended() {
        std::vector<EndedRecord> out;
        Audio_TakeEndedVoices(&out);
        return out;
    }
    SOggChannel* ChannelOf(int32_t voice) {
        return g_OggAudio.FindChannel(Audio_LookupVoice(static_cast<uint32_t>(voice))->sourceIndex, -1);
    }
    std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = temps_.Dir() + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    const platform_test::TempFolder temps_;  // this run's own: two test programs may run at once
};

double Rms(const std::vector<float>& v, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST_F(OggStreamTest, CompressedSoundStreamsToItsEndAndIsReported) {
    const int32_t sound = AddOggSound("mono_48k.ogg");
    EXPECT_FLOAT_EQ(Audio_SoundLengthCore(sound), 0.5f);
    EXPECT_EQ(Audio_LookupSound(sound)->sampleRate, 48000);
    const int32_t voice = Play(sound);
    ASSERT_GT(voice, 0);
    std::vector<float> rendered;
    const int frames = RunUntilEnded(voice, 100, &rendered);
    // 0.5 s of sound: 32 frames of 16 ms, plus the passes that start and drain it.
    EXPECT_GE(frames, 32);
    EXPECT_LE(frames, 38);
    // A 0.5 sine, centred (half power each side): RMS 0.25 on each channel while it plays.
    EXPECT_NEAR(Rms(rendered, 2 * 2400, 2 * 21600), 0.25, 0.02);
    Step();  // the player's end reaches the queue at the next tick
    const std::vector<EndedRecord> ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, voice);
    EXPECT_FALSE(ended[0].stopped);
    EXPECT_FALSE(Audio_Voices()[0]->active);
}

TEST_F(OggStreamTest, LoopEndInsideAHalfSplitsItsPositionList) {
    const int32_t sound = AddOggSound("mono_48k.ogg");
    Audio_SoundLoopEndCore(sound, 0.1);  // new voices copy it
    const int32_t voice = Play(sound, true);
    Step();
    SOggChannel* channel = ChannelOf(voice);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->loopEnd, 4800);
    ASSERT_FALSE(channel->positionTable.empty());
    // 8192 mono frames per half: the loop end at 4800 sends the read back to the loop start.
    const std::vector<std::pair<int64_t, int64_t>> expected = {{0, 0}, {4800, 0}};
    EXPECT_EQ(channel->positionTable.front(), expected);
    for (int i = 0; i < 120; ++i) Step();  // about 2 s
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    const float position = Audio_GetTrackPositionCore(voice);
    EXPECT_GE(position, 0.0f);
    EXPECT_LT(position, 0.1f);
}

TEST_F(OggStreamTest, StartPastTheEndNeverPlays) {
    const int32_t sound = AddOggSound("mono_48k.ogg");
    AudioVoiceParams params;
    params.SetSound(sound, -1, 1.0f, false);
    params.offset = 3.0f;
    const int32_t voice = Audio_StartVoice(params);
    ASSERT_GT(voice, 0);
    Step();
    Step();
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
    EXPECT_EQ(Ended().size(), 1u);
}

TEST_F(OggStreamTest, HostileDataGivesAClearErrorAndEndsTheVoice) {
    std::vector<uint8_t> good = ReadFixture("mono_48k.ogg");
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 40);
    std::vector<uint8_t> forgedHeader = good;
    forgedHeader[29] ^= 0xFF;  // inside the identification packet: "vorbis" is no longer there
    std::vector<uint8_t> garbage(3000, 0x5A);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"cut inside its first page", truncated, "ov_open_callbacks returned"},
        {"a forged identification header", forgedHeader, "ov_open_callbacks returned"},
        {"no Ogg pages at all", garbage, "ov_open_callbacks returned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t voice = Play(AddSoundWithData("bad.ogg", 102, c.bytes));
        TakeLog();
        Step();
        Step();
        const std::string log = TakeLog();
        EXPECT_NE(log.find("Error (thread index 0): "), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(Audio_IsPlayingCore(voice));
    }
}

// Memory that runs out in the decoder, at each of the allocations a stream's open and decoding
// make in turn: one line, the voice ends, and the next one plays to its end.
TEST_F(OggStreamTest, ADecoderThatRunsOutOfMemoryEndsItsVoiceInOneLine) {
    const int32_t sound = AddOggSound("mono_48k.ogg");
    bool atOpen = false, atRead = false;
    for (int64_t k = 0;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        TakeLog();
        OggHeap_FailAfter(k);
        const int32_t voice = Play(sound);
        RunUntilEnded(voice, 100);
        OggHeap_FailAfter(-1);
        EXPECT_FALSE(Audio_IsPlayingCore(voice));
        Step();  // the worker's lines are said at its next pass
        const std::string log = TakeLog();
        const size_t said = log.find(" -> The decoder ran out of memory: the stream goes without it.\n");
        if (said == std::string::npos) break;  // past the last allocation
        EXPECT_EQ(said, log.rfind(" -> The decoder ran out of memory")) << log;
        atOpen |= log.find("ov_open_callbacks returned -1000") != std::string::npos;
        atRead |= log.find("ov_read returned -1000") != std::string::npos;
        const int32_t next = Play(sound);
        EXPECT_GE(RunUntilEnded(next, 100), 32);
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_TRUE(atOpen);
    EXPECT_TRUE(atRead);
}

// A channel filled as a stream worker fills it, memory running out at each of the decoder's
// allocations in turn: once a read or a seek gives the decoder up (its heap freed, the header it
// read with it), the channel keeps no part of that header. Its frame size and the loop points the
// main thread sets at any time (audio_sound_loop_end) read the freed block until the channel
// stopped (the checkers' build: a use after free).
TEST_F(OggStreamTest, AChannelWhoseDecoderRanOutOfMemoryKeepsNothingOfItsHeader) {
    SoundAsset* sound = Audio_LookupSound(AddOggSound("stereo_48k.ogg"));
    ASSERT_NE(sound, nullptr);
    struct Owner final : StreamOwner {
        void Lock() override {}
        void Unlock() override {}
        void AppendError(const char*) override {}
    } owner;
    // Straight through (the decoder given up in a read), and over a loop of a twentieth of a second
    // (in the seek back to its start too).
    for (const int64_t loopFrames : {int64_t(0), int64_t(2400)}) {
        bool givenUpInAFill = false;
        for (int64_t k = 0; k < 4096; ++k) {
            SCOPED_TRACE("loop of " + std::to_string(loopFrames) + " frames, allocation " + std::to_string(k) + " fails");
            SOggChannel channel;
            channel.Init(-1);
            channel.sound = sound;
            if (!channel.OpenMemory(&owner)) continue;
            ASSERT_EQ(channel.Channels(), 2);
            channel.streamLength = channel.decoder.PcmTotal();
            ASSERT_GT(channel.streamLength, 9600);
            channel.loopEnd = loopFrames;
            OggHeap_FailAfter(k);
            int32_t written = 1;
            for (int i = 0; i < 64 && written > 0 && !channel.decoder.OutOfMemory(); ++i)
                written = channel.Fill(&owner, i & 1, true);
            OggHeap_FailAfter(-1);
            if (!channel.decoder.OutOfMemory()) {
                if (written > 0) break;  // past the last allocation of these fills
                continue;
            }
            givenUpInAFill = true;
            EXPECT_EQ(written, 0);
            EXPECT_EQ(channel.Channels(), 1);
            const int64_t loopEnd = channel.loopEnd, loopStart = channel.loopStart;
            channel.SetLoopEnd(0.2);
            channel.SetLoopStart(0.1);
            EXPECT_EQ(channel.loopEnd, loopEnd);
            EXPECT_EQ(channel.loopStart, loopStart);
            channel.Stop(&owner);
            ASSERT_FALSE(HasFailure());
        }
        EXPECT_TRUE(givenUpInAFill);
    }
}

// A sound decoded whole (as its group loads) when memory runs out at each of the decoder's
// allocations in turn: no buffer, one line, and the next decode of it is whole.
TEST_F(OggStreamTest, ASoundDecodedWholeAsMemoryRunsOutIsNotMadeInOneLine) {
    SoundAsset* sound = Audio_LookupSound(AddOggSound("stereo_48k.ogg"));
    ASSERT_NE(sound, nullptr);
    for (int64_t k = 0;; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k) + " fails");
        TakeLog();
        OggHeap_FailAfter(k);
        uint32_t buffer = DecompressOgg(sound);
        OggHeap_FailAfter(-1);
        const std::string log = TakeLog();
        if (log.find("ran out of memory") == std::string::npos) {
            EXPECT_NE(buffer, 0u) << log;
            // The whole decode's samples are the buffer's to free once a caller takes them, as a
            // group's load does.
            alBufferTakeData(buffer);
            alDeleteBuffers(1, &buffer);
            break;
        }
        EXPECT_EQ(buffer, 0u);
        EXPECT_EQ(log.find("ran out of memory"), log.rfind("ran out of memory")) << log;
        ASSERT_FALSE(HasFailure());
    }
}

TEST_F(OggStreamTest, CorruptAudioPageIsReportedAndTheStreamStops) {
    std::vector<uint8_t> bytes = ReadFixture("noise_8k.ogg");
    ASSERT_EQ(bytes.size(), 12166u);
    bytes[6849 + 100] ^= 0xFF;  // inside the second of three audio pages: its checksum fails
    const int32_t voice = Play(AddSoundWithData("corrupt.ogg", 102, bytes));
    TakeLog();
    RunUntilEnded(voice, 100);
    EXPECT_FALSE(Audio_IsPlayingCore(voice));
    const std::string log = TakeLog();
    EXPECT_NE(log.find("ov_read returned -3 -> There was an interruption in the data"), std::string::npos) << log;
}

TEST_F(OggStreamTest, PausedStreamKeepsItsPlaceAndSeeksWhilePaused) {
    const int32_t voice = Play(AddOggSound("stereo_48k.ogg"), true);
    for (int i = 0; i < 5; ++i) Step();
    Audio_PauseSoundCore(voice);
    EXPECT_TRUE(Audio_IsPausedCore(voice));
    const std::vector<float> silent = Step();
    for (float s : silent) ASSERT_EQ(s, 0.0f);
    Audio_SetTrackPositionCore(voice, 0.125f);
    Step();
    EXPECT_TRUE(Audio_IsPausedCore(voice));
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 0.125f, 1e-3f);
    Audio_ResumeSoundCore(voice);
    Step();
    EXPECT_FALSE(Audio_IsPausedCore(voice));
    EXPECT_NEAR(Audio_GetTrackPositionCore(voice), 0.125f + 768 / 48000.0f, 2e-3f);
}

TEST_F(OggStreamTest, VoicePausedBeforeItsStreamStartsStartsPaused) {
    const int32_t voice = Play(AddOggSound("mono_48k.ogg"));
    Audio_PauseSoundCore(voice);  // the start is still waiting for the worker
    Step();
    EXPECT_TRUE(Audio_IsPausedCore(voice));
    for (float v : Step()) ASSERT_EQ(v, 0.0f);
    Audio_ResumeSoundCore(voice);
    Step();
    EXPECT_FALSE(Audio_IsPausedCore(voice));
}

TEST_F(OggStreamTest, CommandsPostedBeforeAPassActOnce) {
    const int32_t quiet = AddOggSound("mono_22k.ogg");
    const int32_t loud = AddOggSound("stereo_48k.ogg");
    const int32_t voice = Play(quiet);
    // The same slot gets a second start before the worker's pass: only the last one plays.
    Audio_StopVoice(Audio_LookupVoice(static_cast<uint32_t>(voice)), true);
    const int32_t second = Play(loud);
    Step();
    EXPECT_EQ(ChannelOf(second)->sound, Audio_LookupSound(loud));
    // A stop posted after a start in the same pass: the start never happens.
    const int32_t third = Play(quiet);
    ASSERT_GT(third, 0);
    SOggChannel* channel = ChannelOf(third);
    Audio_StopVoice(Audio_LookupVoice(static_cast<uint32_t>(third)), true);
    Step();
    EXPECT_EQ(channel->state, kOggIdle);
}

TEST_F(OggStreamTest, VoiceSlotsMapOntoWorkersAndChannels) {
    const int32_t sound = AddOggSound("mono_48k.ogg");
    for (int i = 0; i < 6; ++i) Play(sound);
    for (int slot : {0, 1, 2, 3, 5}) {
        int32_t channel = -1;
        OggStreamWorker* worker = g_OggAudio.WorkerForVoice(slot, &channel);
        ASSERT_NE(worker, nullptr);
        EXPECT_EQ(worker, g_OggAudio.workers[static_cast<size_t>(slot % 4)].get());
        EXPECT_EQ(channel, slot / 4);
        EXPECT_EQ(worker->channels[static_cast<size_t>(channel)]->slotIndex, slot);
    }
}

TEST_F(OggStreamTest, StreamsFromFilesAreDestroyedOnceTheirVoicesEnd) {
    const std::string path = WriteTemp("runner-audio-stream.ogg", ReadFixture("mono_48k.ogg"));
    const int32_t stream = Audio_CreateStreamCore(path.c_str());
    EXPECT_EQ(stream, kAudioStreamBase);
    EXPECT_EQ(Audio_GetTypeCore(stream), 1);
    const int32_t voice = Play(stream);
    Step();
    EXPECT_TRUE(Audio_IsPlayingCore(voice));
    EXPECT_EQ(Audio_DestroyStreamCore(stream), 1);
    TakeLog();
    EXPECT_EQ(Audio_DestroyStreamCore(stream), -1);
    EXPECT_EQ(Audio_DestroyStreamCore(200000), -1);
    EXPECT_EQ(TakeLog(), "audio_destroy_stream : Invalid stream id: 200000\n");
    Step();
    Step();
    EXPECT_EQ(g_AudioCore.streams[0], nullptr);
    EXPECT_EQ(Audio_CreateStreamCore("elsewhere.ogg"), kAudioStreamBase);
}

// A stream file that is not there, or that is no file (a FIFO nobody writes, which must not hold
// the stream's worker), is reported with the reason and plays nothing.
TEST_F(OggStreamTest, AStreamFileThatCannotBeOpenedIsReported) {
    const std::string fifo = std::filesystem::temp_directory_path() / ("runner_ogg_fifo_" + std::to_string(::getpid()));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"/nonexistent/runner.ogg", "(cannot be opened: No such file or directory)"},
        {fifo, "(is a FIFO, not a regular file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const int32_t voice = Play(Audio_CreateStreamCore(c.path.c_str()));
        TakeLog();
        Step();
        Step();  // the worker's error is printed at the next tick
        EXPECT_NE(TakeLog().find("Could not open Ogg file " + c.path + " " + c.reason + "\n"), std::string::npos);
        EXPECT_FALSE(Audio_IsPlayingCore(voice));
    }
    std::filesystem::remove(fifo);
}

// The bytes this process has read through read() so far.
uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("rchar:", 0) == 0) return std::stoull(line.substr(6));
    return 0;
}

// A stream file whose pages end long before the file does (a sound followed by 16 MiB of zeros)
// costs a read of the file to find its length, where the decoder's search for its last page,
// stepping back a chunk at a time from the end and searching each step to the end, read the tail's
// length squared (2 GB here, a gibibyte's tail most of an hour); it has the sound's own length and
// plays to its end. A file of zeros alone is refused as it was, after a read of its head.
TEST_F(OggStreamTest, AStreamFileWithALongTailBeyondItsPagesCostsOneReadOfIt) {
    const std::vector<uint8_t> sound = ReadFixture("mono_48k.ogg");
    const std::string plain = WriteTemp("runner-audio-plain.ogg", sound);
    const float length = Audio_SoundLengthCore(Audio_CreateStreamCore(plain.c_str()));
    ASSERT_GT(length, 0.0f);
    const size_t tail = size_t(16) << 20;
    struct Case {
        const char* what;
        std::vector<uint8_t> head;
        float length;
    } cases[] = {
        {"a sound before a long tail", sound, length},
        {"zeros alone", {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteTemp("runner-audio-tail.ogg", c.head);
        ASSERT_EQ(::truncate(path.c_str(), off_t(c.head.size() + tail)), 0);
        const uint64_t before = BytesRead();
        const int32_t stream = Audio_CreateStreamCore(path.c_str());
        EXPECT_FLOAT_EQ(std::max(Audio_SoundLengthCore(stream), 0.0f), c.length);
        EXPECT_LE(BytesRead() - before, 2 * (c.head.size() + tail));
        if (c.length > 0) {
            const int32_t voice = Play(stream);
            EXPECT_LT(RunUntilEnded(voice, 200), 200);
        }
    }
}

TEST_F(OggStreamTest, StoppedDecoderVoiceHasNoPosition) {
    const int32_t voice = Play(AddOggSound("mono_48k.ogg"));
    for (int i = 0; i < 5; ++i) Step();
    AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(voice));
    EXPECT_GT(Audio_GetTrackPositionCore(voice), 0.0f);
    Audio_StopVoice(v, true);
    v->active = true;  // still in the list until the player sees its channel stop
    EXPECT_EQ(Audio_GetTrackPositionCore(voice), 0.0f);
}

TEST_F(OggStreamTest, SoundDecodedWholeWhenItsGroupLoads) {
    TakeLog();
    const int32_t sound = AddOggSound("stereo_48k.ogg", 103);
    EXPECT_EQ(TakeLog(), "Decoding ogg stereo_48k.ogg ...\n");
    const SoundAsset* asset = Audio_LookupSound(sound);
    ASSERT_GT(asset->alBuffer, 0);
    int32_t size = 0, channels = 0;
    alGetBufferi(static_cast<uint32_t>(asset->alBuffer), AL_SIZE, &size);
    alGetBufferi(static_cast<uint32_t>(asset->alBuffer), AL_CHANNELS, &channels);
    EXPECT_EQ(size, 12000 * 4);
    EXPECT_EQ(channels, 2);
    EXPECT_FLOAT_EQ(Audio_SoundLengthCore(sound), 0.25f);
    EXPECT_EQ(Audio_GetTypeCore(sound), 0);
}

TEST_F(OggStreamTest, StreamedSoundWithoutAPathCannotBeRead) {
    SoundEntry entry;
    entry.fileName = "nowhere.ogg";
    entry.kind = 1;
    const int32_t sound = Audio_AddSound(entry);
    TakeLog();
    EXPECT_EQ(Audio_SoundLengthCore(sound), -1.0f);
    EXPECT_EQ(Play(sound), -1);
    EXPECT_EQ(TakeLog(),
              "Warning: No path found for asset 'nowhere.ogg'\n"
              "COggAudio::PlaySound- could not find audio file for sound nowhere.ogg\n");
}

class ThreadedOggStreamTest : public OggStreamTest {
protected:
    void SetUp() override {
        OggStreamTest::SetUp();
        // Real worker threads, started by the first stream.
        Audio_SetMainThreadPolling(false);
    }
};

TEST_F(ThreadedOggStreamTest, WorkerThreadsStreamWhileTheMainThreadMixes) {
    const int32_t sound = AddOggSound("stereo_48k.ogg");
    const int32_t looped = Play(sound, true);
    const int32_t once = Play(sound);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Audio_IsPlayingCore(once) && std::chrono::steady_clock::now() < deadline) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the mixer keeps real time, as a device would
    }
    EXPECT_FALSE(Audio_IsPlayingCore(once));
    EXPECT_TRUE(Audio_IsPlayingCore(looped));
    Step();
    const std::vector<EndedRecord> ended = Ended();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].voiceId, once);
}

}  // namespace
