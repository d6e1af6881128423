// Audio groups at run time through the interface: group files read from the bundle, their load
// and its event, format errors and hostile entries, unloading while a sound plays, and the
// chunk readers of the sounds, the groups and the group-0 data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "runner/audio/core/audio_core_state.h"
#include "runner/datafile/data_file.h"
#include "tests/audio/audio_script_fixture.h"
#include "tools/datafile/audio_chunks.h"

namespace audio_groups_test {

using audio_script::AudioScriptTest;
using audio_script::BundleFiles;
using audio_script::Events;
using audio_test::Bytes16;
using audio_test::MakeWav;

// A constant level makes the entry that plays recognisable from one rendered sample. The default
// 4800 frames last 100 ms at 48 kHz, longer than the short renders that read it back.
std::vector<uint8_t> Wav(int16_t level, int frames = 4800) {
    return MakeWav(1, 16, 48000, Bytes16(std::vector<int16_t>(size_t(frames), level)));
}

// Overwrites four bytes in place, in the host's byte order and without a bounds check: at + 4 must
// not exceed the size of the vector.
void Write32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

class AudioGroupsTest : public AudioScriptTest {
protected:
    // Group 1 ("music") holds four WAVE sounds with data indices 0..3; group 0 none.
    void MakeMusicGroup() {
        // The order of these two calls sets the group numbers: the first becomes 0 and the second
        // 1, which is what entry.group below relies on.
        Audio_AddGroupCore("audiogroup_default");
        Audio_AddGroupCore("music");
        for (uint32_t i = 0; i < 4; ++i) {
            SoundEntry entry;
            // A named string, not a temporary, so that the pointer put into the entry is still
            // valid when Audio_AddSound reads it.
            const std::string name = "music" + std::to_string(i) + ".wav";
            entry.fileName = name.c_str();
            entry.group = 1;
            entry.dataIndex = i;
            sounds_.push_back(Audio_AddSound(entry));
        }
        Audio_PrepareAssetsCore();
        // A sound's dataIndex selects the file's entry of that position, so sounds_[i] plays at
        // level 100 * (i + 1): sounds_[2] is the one at 300. Storing the file here loads nothing;
        // a test may still change or erase it before it asks for the group.
        BundleFiles()["audiogroup1.dat"] = BuildAudioGroupFile({Wav(100), Wav(200), Wav(300), Wav(400)});
    }

    // Moves the fake clock 16 ms before each tick, so the ticks see time pass. Loads, unloads and
    // their events make progress only through these calls, which lets a test count the frames they
    // take.
    void Update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            AdvanceMs(16);
            Audio_Update();
        }
    }

    // Counts over the whole list since it was last cleared, so a test that loads more than once
    // must clear Events() in between to get a count for one load.
    int32_t LoadEvents() {
        int32_t n = 0;
        // The subtype is compared first because at() throws when an event's map has no "type"
        // entry.
        for (const auto& e : Events())
            if (e.subtype == 72 && e.values.at("type") == "audiogroup_load") ++n;
        return n;
    }

    // Sound ids in the order of their data indices, so position i here is also entry i of the
    // group file.
    std::vector<int32_t> sounds_;
};

TEST_F(AudioGroupsTest, GroupFileLoadsOnTheNextFramesAndPostsItsEvent) {
    MakeMusicGroup();
    // Group 0 has no file of its own to fetch: it counts as loaded from the start, and a request
    // to load it is refused.
    EXPECT_FALSE(Call("audio_group_load", {Num(0)}).real);
    EXPECT_EQ(Call("audio_group_load_progress", {Num(0)}).real, 100);
    EXPECT_TRUE(Call("audio_group_is_loaded", {Num(0)}).real);
    EXPECT_STREQ(Call("audio_group_name", {Num(1)}).str->text, "music");

    EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real);
    EXPECT_FALSE(Call("audio_group_is_loaded", {Num(1)}).real);
    // Between the request and the first tick nothing has been linked, so the progress is 0 and
    // playing one of the group's sounds returns a negative value instead of a voice.
    EXPECT_EQ(Call("audio_group_load_progress", {Num(1)}).real, 0);
    EXPECT_LT(Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(0)}).real, 0);

    Update();  // the file's entries reach the sounds and the load runs
    EXPECT_EQ(Call("audio_group_load_progress", {Num(1)}).real, 100);
    EXPECT_FALSE(Call("audio_group_load", {Num(1)}).real);  // loading
    // Progress 100 and the finished state are two different things: all sounds are linked by now,
    // but the group is reported as loaded and its event posted only by the following tick.
    EXPECT_EQ(LoadEvents(), 0);
    Update();  // the next tick sees the load finished
    ASSERT_EQ(LoadEvents(), 1);
    // Record() stores numbers as text, so the group id is compared with a string.
    EXPECT_EQ(Events().back().values["group_id"], "1");
    EXPECT_TRUE(Call("audio_group_is_loaded", {Num(1)}).real);
    EXPECT_FALSE(Call("audio_group_load", {Num(1)}).real);
    EXPECT_NE(audio_test::TakeLog().find("Audio group 1 -> Loaded\n"), std::string::npos);

    const RValue assets = Call("audio_group_get_assets", {Num(1)});
    ASSERT_EQ(assets.arr->length, 4);
    EXPECT_EQ(assets.arr->elements[3].real, sounds_[3]);
    EXPECT_GE(Call("audio_play_sound", {Num(sounds_[2]), Num(1), Num(0)}).real, double(kAudioVoiceBase));
    const std::vector<float> out = Render(64);
    // 300 / 32768 * 0.7071 is about 0.0065. The neighbouring entries would give 0.0043 and 0.0086,
    // both outside the tolerance of 0.002, so the check also proves that entry 2 was linked to
    // sounds_[2].
    EXPECT_NEAR(out[0], 300.0f / 32768.0f * std::sqrt(0.5f), 0.002f);
}

TEST_F(AudioGroupsTest, TwoRequestsBeforeAFrameLoadTheGroupOnce) {
    MakeMusicGroup();
    EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real);
    // Accepted as well, because the first request is still waiting for a tick. Once a load is
    // running or done, the same call returns false.
    EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real);
    EXPECT_EQ(AudioGroup_PendingRequests(), 2);
    Update(3);
    EXPECT_EQ(AudioGroup_PendingRequests(), 0);
    // Both requests are used up, yet one load and one event come of them.
    EXPECT_EQ(LoadEvents(), 1);
    EXPECT_GE(Call("audio_play_sound", {Num(sounds_[1]), Num(1), Num(0)}).real, double(kAudioVoiceBase));
    const std::vector<float> out = Render(64);
    // Level 200 gives about 0.0043: the second request has not disturbed the data linked by the
    // first.
    EXPECT_NEAR(out[0], 200.0f / 32768.0f * std::sqrt(0.5f), 0.002f);
}

TEST_F(AudioGroupsTest, FilesThatAreNotGroupFilesAreReportedAndLeaveTheGroupUnloaded) {
    MakeMusicGroup();
    // A copy, since the map entry itself is replaced in every round below.
    const std::vector<uint8_t> good = BundleFiles()["audiogroup1.dat"];
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    {
        auto bytes = good;
        // The file starts with an 8-byte header, so the chunk's tag is at byte 8, its length at
        // 12, the entry count at 16 and the table of entry offsets from 20 on.
        std::memcpy(bytes.data() + 8, "AUDX", 4);
        // The id is the tag read as a little-endian number: 'A' 41, 'U' 55, 'D' 44, 'X' 58 gives
        // 58445541. The text stops before the size because that depends on the file built above.
        cases.push_back({"wrong tag", bytes, "Format error loading audiogroup1.dat, id=58445541, size="});
    }
    {
        auto bytes = good;
        Write32(bytes, 12, 0);
        cases.push_back({"chunk length 0", bytes, "Format error loading audiogroup1.dat, id=4f445541, size=00000000\n"});
    }
    // Ten bytes end in the middle of the tag. The message then shows zeros for id and size, not
    // the two tag bytes that are there.
    cases.push_back({"cut off", std::vector<uint8_t>(good.begin(), good.begin() + 10),
                     "Format error loading audiogroup1.dat, id=00000000, size=00000000\n"});
    {
        auto bytes = good;
        // Four bytes per offset times 0x40000000 is 2 to the power 32, which is 0 in 32-bit
        // arithmetic. A size check done in 32 bits would let this count through.
        Write32(bytes, 16, 0x40000000u);
        cases.push_back({"count past the end", bytes, "entries do not fit the file"});
    }
    for (const Case& c : cases) {
        BundleFiles()["audiogroup1.dat"] = c.bytes;
        // Empties the log, as the next line does the events, so that the checks below see this
        // round only. The group is not set up anew: each accepted request also shows that an
        // earlier failure left it ready to be asked for again.
        audio_test::TakeLog();
        Events().clear();
        EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real) << c.what;
        Update(3);
        // Taken once into a variable, because TakeLog() empties the log and the text is needed for
        // both the search and the failure message.
        const std::string log = audio_test::TakeLog();
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(LoadEvents(), 0) << c.what;
        EXPECT_FALSE(Call("audio_group_is_loaded", {Num(1)}).real) << c.what;
    }
    BundleFiles().erase("audiogroup1.dat");
    // A missing file is noticed in the call itself: it returns false and logs without any tick,
    // whereas a malformed file is accepted here and reported on a later frame.
    EXPECT_FALSE(Call("audio_group_load", {Num(1)}).real);
    EXPECT_NE(audio_test::TakeLog().find("Failed to load audiogroup1.dat\n"), std::string::npos);
}

TEST_F(AudioGroupsTest, EntriesThatLeaveTheFileAreRefusedOneByOne) {
    MakeMusicGroup();
    // A reference into the map, so the edits below change the file the runner will be given. They
    // have to come before the load is requested.
    std::vector<uint8_t>& bytes = BundleFiles()["audiogroup1.dat"];
    // An entry is a 4-byte length followed by its data. With two bytes left in the file, not even
    // the length can be read.
    Write32(bytes, 20 + 4 * 1, uint32_t(bytes.size() - 2));  // entry 1 starts 2 bytes before the end
    uint32_t at3 = 0;
    // Entry 3 is found through its offset in the table, and its length word is the first thing at
    // that offset.
    std::memcpy(&at3, &bytes[20 + 4 * 3], 4);
    Write32(bytes, at3, 0x7FFFFFF0u);  // entry 3's length runs past the end
    EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real);
    Update(2);
    // Refused entries do not fail the group: the load still finishes with its one event, and only
    // the damaged sounds cannot be played.
    EXPECT_EQ(LoadEvents(), 1);
    EXPECT_GE(Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(0)}).real, double(kAudioVoiceBase));
    EXPECT_LT(Call("audio_play_sound", {Num(sounds_[1]), Num(1), Num(0)}).real, 0);
    EXPECT_LT(Call("audio_play_sound", {Num(sounds_[3]), Num(1), Num(0)}).real, 0);
}

TEST_F(AudioGroupsTest, UnloadWaitsForItsVoicesAndLeavesNoSoundPointingIntoFreedData) {
    MakeMusicGroup();
    Call("audio_group_load", {Num(1)});
    Update(2);
    ASSERT_TRUE(Call("audio_group_is_loaded", {Num(1)}).real);
    // Looped, so the 100 ms sound cannot end by itself and the unload really meets a playing
    // voice.
    const double voice = Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(1)}).real;
    ASSERT_GE(voice, double(kAudioVoiceBase));
    Render(256);
    audio_test::TakeLog();
    EXPECT_FALSE(Call("audio_group_unload", {Num(0)}).real);
    EXPECT_TRUE(Call("audio_group_unload", {Num(1)}).real);
    // The group stops counting as loaded at the request, not when its data goes. A second request
    // during that wait is refused.
    EXPECT_FALSE(Call("audio_group_is_loaded", {Num(1)}).real);
    EXPECT_FALSE(Call("audio_group_unload", {Num(1)}).real);
    int ticks = 0;
    // Each check empties the log, so the message is seen in one round only. The limit of 10 ends
    // the loop if it does not come.
    while (audio_test::TakeLog().find("Audio group 1 -> Unloaded") == std::string::npos && ticks < 10) {
        Render(256);  // the mixer keeps running while the fade ends
        Update();
        ++ticks;
    }
    // Exactly three ticks pin the length of the wait: fewer would mean the data went before the
    // voice had faded out.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(Call("audio_is_playing", {Num(voice)}).real);
    for (int32_t id : sounds_) {
        // Both ways to the samples must be cut: the pointer into the group's file block and the
        // buffer made from it.
        const SoundAsset* sound = Audio_LookupSound(id);
        EXPECT_EQ(sound->data, nullptr);
        EXPECT_LE(sound->alBuffer, 0);
    }
    EXPECT_LT(Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(0)}).real, 0);
    // Mixing once more after the release would show a source that still reads the freed samples.
    Render(256);
    // Loads again from its file.
    EXPECT_TRUE(Call("audio_group_load", {Num(1)}).real);
    Update(2);
    EXPECT_GE(Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(0)}).real, double(kAudioVoiceBase));
}

TEST_F(AudioGroupsTest, GroupGainAndStopAll) {
    MakeMusicGroup();
    Call("audio_group_load", {Num(1)});
    Update(2);
    // A negative gain is held at 0, and a negative fade time acts at once: the new gain is read
    // back without a tick in between.
    Call("audio_group_set_gain", {Num(1), Num(-1), Num(-100)});
    EXPECT_EQ(Call("audio_group_get_gain", {Num(1)}).real, 0);
    const double voice = Call("audio_play_sound", {Num(sounds_[0]), Num(1), Num(1)}).real;
    // The same built-in takes a voice or a sound, and both give the group of the sound. An id that
    // is neither gives -1.
    EXPECT_EQ(Call("audio_sound_get_audio_group", {Num(voice)}).real, 1);
    EXPECT_EQ(Call("audio_sound_get_audio_group", {Num(sounds_[0])}).real, 1);
    EXPECT_EQ(Call("audio_sound_get_audio_group", {Num(9999)}).real, -1);
    Call("audio_group_stop_all", {Num(1)});
    // The voice is checked after three frames, 48 ms of fake time, which leaves room for the stop
    // to complete.
    Update(3);
    EXPECT_FALSE(Call("audio_is_playing", {Num(voice)}).real);
}

// --- the chunk readers ---

class AudioChunksTest : public AudioScriptTest {
protected:
    // Done here as well as in some tests, because a failed ASSERT leaves the test body early and
    // the data file would stay registered for the next test.
    void TearDown() override {
        DataFile_Release();
        AudioScriptTest::TearDown();
    }

    // Builds a complete data file in memory. The chunks are written in the order in which ReadAll
    // reads them, and the data list becomes the sounds of group 0.
    static std::vector<uint8_t> Image(const std::vector<SoundRecord>& sounds, const std::vector<std::string>& groups,
                                      const std::vector<std::vector<uint8_t>>& data) {
        DataFileBuilder b;
        b.Gen8(DataFileBuilder::Header{});
        WriteSond(b, sounds);
        WriteAgrp(b, groups);
        WriteAudo(b, data);
        return b.Build();
    }

    // Walks the chunks from byte 8, after the outer header, and returns the offset and length of
    // the body. {0, 0} means not found and cannot be mistaken for a hit, since the first body
    // starts at 16. The lengths are taken as they are, so only chunk bodies may be altered before
    // a call.
    static std::pair<uint32_t, uint32_t> FindChunk(const std::vector<uint8_t>& image, const char (&tag)[5]) {
        for (uint32_t at = 8; at + 8 <= image.size();) {
            uint32_t length = 0;
            std::memcpy(&length, image.data() + at + 4, 4);
            if (std::memcmp(image.data() + at, tag, 4) == 0) return {at + 8, length};
            at += 8 + length;
        }
        return {0, 0};
    }

    // Reads the three chunks in file order; false at the first that refuses.
    bool ReadAll(std::vector<uint8_t>& image) {
        // Has to run before the readers: they receive a bare pointer and a length, while the entry
        // offsets inside a chunk count from the start of the image.
        if (!LoadGame_PrePass(image.data(), uint32_t(image.size()))) return false;
        const std::pair<const char*, ChunkReader> readers[] = {
            {"SOND", Sound_LoadChunk}, {"AGRP", AudioGroup_LoadChunk}, {"AUDO", AudioData_LoadChunk}};
        for (const auto& [tag, reader] : readers) {
            // FindChunk takes a reference to an array of five characters, to which a plain pointer
            // does not bind, so the tag is copied into a real array.
            char t[5] = {tag[0], tag[1], tag[2], tag[3], 0};
            const auto [at, length] = FindChunk(image, reinterpret_cast<const char(&)[5]>(t));
            // A chunk that is not there counts as refused, and reading stops at the first refusal.
            // What earlier chunks have added by then stays in the audio core.
            if (at == 0 || !reader(image.data() + at, length)) return false;
        }
        return true;
    }
};

TEST_F(AudioChunksTest, SoundsGroupsAndGroupZeroDataAreRead) {
    // The second record is marked absent and gets no sound, so four records make three sounds with
    // consecutive ids: click is 0, theme is 1 and hit is 2.
    std::vector<uint8_t> image = Image(
        {
            SoundRecord{true, "click.wav", 0, 0.5f, 0, 0},
            SoundRecord{false},
            SoundRecord{true, "theme.ogg", 103, 1.0f, 1, 0},
            SoundRecord{true, "hit.wav", 101, 1.0f, 0, 1},
        },
        {"audiogroup_default", "music"}, {Wav(1000), Wav(2000)});
    ASSERT_TRUE(ReadAll(image));
    ASSERT_EQ(Audio_CountSounds(), 3);
    EXPECT_EQ(Audio_GroupCountCore(), 2);
    EXPECT_STREQ(Audio_GroupNameCore(1), "music");
    Audio_PrepareAssets();
    EXPECT_EQ(Call("audio_sound_get_gain", {Num(0)}).real, 0.5);
    // The script name is the file name without its extension.
    EXPECT_STREQ(Call("audio_get_name", {Num(2)}).str->text, "hit");
    EXPECT_EQ(Call("audio_sound_get_audio_group", {Num(1)}).real, 1);
    EXPECT_GE(Call("audio_play_sound", {Num(2), Num(1), Num(0)}).real, double(kAudioVoiceBase));
    const std::vector<float> out = Render(16);
    // About 0.043, the level of the second data block: the record's last field, 1, chose it, not
    // the sound's own id, 2.
    EXPECT_NEAR(out[0], 2000.0f / 32768.0f * std::sqrt(0.5f), 0.002f);
    EXPECT_LT(Call("audio_play_sound", {Num(1), Num(1), Num(0)}).real, 0);  // its group is not loaded
}

TEST_F(AudioChunksTest, StreamedSoundWhoseFileIsMissingRaises) {
    // Kind 100 marks a sound that is streamed from a file of its own, so the reader looks for that
    // file while it reads the chunk.
    std::vector<uint8_t> image = Image({SoundRecord{true, "missing.ogg", 100, 1.0f, 0, 0}}, {}, {});
    ASSERT_TRUE(LoadGame_PrePass(image.data(), uint32_t(image.size())));
    const auto [at, length] = FindChunk(image, "SOND");
    const std::string error = ErrorOf([&] { Sound_LoadChunk(image.data() + at, length); });
    EXPECT_EQ(error, "Failed to find streamed sound with path 'missing.ogg'\n");
    EXPECT_EQ(Audio_CountSounds(), 0);
    // The first image must be let go before the second is registered below.
    DataFile_Release();

    // Without any name there is no file to look for: the chunk is malformed.
    std::vector<uint8_t> unnamed = Image({SoundRecord{true, "", 100, 1.0f, 0, 0}}, {}, {});
    ASSERT_TRUE(LoadGame_PrePass(unnamed.data(), uint32_t(unnamed.size())));
    const auto [at2, length2] = FindChunk(unnamed, "SOND");
    // Two checks in one: the reader returns false, and it does so without raising a script error,
    // so the captured text is empty.
    EXPECT_EQ(ErrorOf([&] { EXPECT_FALSE(Sound_LoadChunk(unnamed.data() + at2, length2)); }), "");
    EXPECT_EQ(Audio_CountSounds(), 0);
}

TEST_F(AudioChunksTest, HostileChunksAreRefusedWithoutReadingOutsideTheFile) {
    struct Case {
        const char* what;
        const char* tag;
        int32_t word;  // -1: the count; else entry 0's field at this byte (the entry offset for -2)
        uint32_t value;
    };
    // Several values are picked to wrap in 32 bits. An offset of 0xFFFFFFFC plus the 4 bytes of a
    // length is 0, and 0x40000000 offsets of 4 bytes also come to 0, so a bounds check that adds
    // or multiplies in 32 bits would accept them.
    const Case cases[] = {
        {"sound count past the chunk", "SOND", -1, 0x10000000u},
        {"sound entry past the end", "SOND", -2, 0xFFFFFFF0u},
        {"sound name outside the file", "SOND", 12, 0xFFFFFF00u},
        {"group count past the chunk", "AGRP", -1, 0x40000000u},
        {"group entry of offset 0", "AGRP", -2, 0},
        {"group name outside the file", "AGRP", 0, 0x7FFFFFFFu},
        {"data count past the chunk", "AUDO", -1, 0x20000000u},
        {"data entry past the end", "AUDO", -2, 0xFFFFFFFCu},
        {"data length past the end", "AUDO", 0, 0xFFFFFFF0u},
    };
    for (const Case& c : cases) {
        // Built anew in every round, so exactly one word is wrong at a time and the refusal can be
        // put down to it.
        std::vector<uint8_t> image = Image({SoundRecord{true, "a.wav", 0, 1.0f, 0, 0}}, {"audiogroup_default"}, {Wav(5)});
        char t[5] = {c.tag[0], c.tag[1], c.tag[2], c.tag[3], 0};
        // The body starts with the count, followed by the offset of entry 0. That offset counts
        // from the start of the image, so it indexes the vector directly.
        const uint32_t body = FindChunk(image, reinterpret_cast<const char(&)[5]>(t)).first;
        uint32_t entry = 0;
        std::memcpy(&entry, image.data() + body + 4, 4);
        if (c.word == -1)
            Write32(image, body, c.value);
        else if (c.word == -2)
            Write32(image, body + 4, c.value);
        else
            Write32(image, entry + uint32_t(c.word), c.value);
        EXPECT_FALSE(ReadAll(image)) << c.what;
        // The chunks before the refused one were read: in the "AUDO" cases a sound and a group
        // exist by now. Restarting the core removes them before the next round adds its own.
        Audio_QuitCore();
        Audio_InitCore();
        DataFile_Release();
    }
}

TEST_F(AudioChunksTest, DisabledAudioReadsNothingAndTheLoadGoesOn) {
    std::vector<uint8_t> image = Image({SoundRecord{true, "a.wav", 0, 1.0f, 0, 0}}, {"audiogroup_default"}, {Wav(5)});
    // With audio off the readers must still return true, as false would mean a malformed chunk and
    // stop the whole load. They add neither sounds nor groups.
    g_RunnerOptions.noAudio = true;
    EXPECT_TRUE(ReadAll(image));
    g_RunnerOptions.noAudio = false;
    EXPECT_EQ(Audio_CountSounds(), 0);
    EXPECT_EQ(Audio_GroupCountCore(), 0);
}

}  // namespace audio_groups_test

namespace audio_groups_test {

TEST_F(AudioGroupsTest, LoadRunsOnItsOwnThreadWhenThreadsAreUsed) {
    MakeMusicGroup();
    // From here the load runs beside the test, so the number of ticks it takes is no longer fixed
    // and the test has to wait for the event.
    Audio_SetMainThreadPolling(false);
    ASSERT_TRUE(Call("audio_group_load", {Num(1)}).real);
    // Gives up after 20000 rounds, at least 20 s of real time. The sleep is needed because
    // Update() moves only the fake clock and gives the loading thread no time to work.
    for (int i = 0; i < 20000 && LoadEvents() == 0; ++i) {
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Audio_SetMainThreadPolling(true);
    ASSERT_EQ(LoadEvents(), 1);
    EXPECT_EQ(Call("audio_group_load_progress", {Num(1)}).real, 100);
    EXPECT_GE(Call("audio_play_sound", {Num(sounds_[3]), Num(1), Num(0)}).real, double(kAudioVoiceBase));
}

}  // namespace audio_groups_test

namespace audio_groups_test {

// The log sink below is a lambda without captures and cannot reach the test's locals, so it stores
// its values in this static list. The list outlives the test and must be cleared before use.
std::vector<double>& SeenProgress() {
    static std::vector<double> seen;
    return seen;
}

TEST_F(AudioGroupsTest, ProgressCountsTheSoundsLinkedSoFar) {
    Audio_AddGroupCore("audiogroup_default");
    Audio_AddGroupCore("voices");
    std::vector<std::vector<uint8_t>> entries;
    for (uint32_t i = 0; i < 4; ++i) {
        SoundEntry entry;
        entry.fileName = "line.ogg";
        entry.kind = 103;  // decoded whole while the group loads
        entry.group = 1;
        entry.dataIndex = i;
        sounds_.push_back(Audio_AddSound(entry));
        // Real Ogg data is needed here: the decode of each entry is what triggers the message that
        // the sink waits for.
        entries.push_back(audio_test::ReadFixture("mono_48k.ogg"));
    }
    Audio_PrepareAssetsCore();
    BundleFiles()["audiogroup1.dat"] = BuildAudioGroupFile(entries);
    SeenProgress().clear();
    // Each sound's decode announces itself before it is linked: the progress then counts the
    // sounds before it.
    Audio_SetLogSink([](const char* text) {
        // Runs in the middle of the load, once per decoded sound, and reads the group's progress
        // at that moment. Other messages are dropped, and none reach TakeLog() until the usual
        // sink is put back.
        if (std::strncmp(text, "Decoding ogg", 12) == 0) SeenProgress().push_back(Audio_GroupLoadProgressCore(1));
    });
    ASSERT_TRUE(Call("audio_group_load", {Num(1)}).real);
    Update(2);
    Audio_SetLogSink(audio_test::CaptureLog);
    // Four sounds are worth 25 each: none linked at the first decode gives 0, three linked at the
    // last gives 75. The full 100 is reached only after the last decode.
    EXPECT_EQ(SeenProgress(), (std::vector<double>{0, 25, 50, 75}));
    EXPECT_EQ(Call("audio_group_load_progress", {Num(1)}).real, 100);
    EXPECT_EQ(LoadEvents(), 1);
    // A sound decoded whole ends up with a buffer of its own, like a WAVE sound.
    EXPECT_GT(Audio_LookupSound(sounds_[2])->alBuffer, 0);
}

}  // namespace audio_groups_test
