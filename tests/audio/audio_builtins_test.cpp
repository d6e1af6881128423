// The audio built-ins: their table order and the routines handed in, the play arguments, the
// neutral answers with audio disabled, and the buffer checks of buffer sounds and play queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_fx_builtins.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/builtin/misc_builtins.h"
#include "tests/audio/audio_script_fixture.h"

namespace audio_builtins_test {

using audio_script::AudioScriptTest;
using audio_script::Events;

// The tests call the built-ins by their script names, as a game would: Call hands back the
// returned value and Error the text raised, empty when there is none. Effects are then checked
// below the script level, on voices, streams, buffer user counts and the queued Events(). Time
// moves when a test moves it: Render mixes sound, AdvanceMs turns the clock and Audio_Update
// brings the news as events. Options, host hooks, capture endpoints and the debug overlay are
// global, so a test that changes them affects what runs after it unless they are put back.
int32_t IndexOf(const char* name) {
    // Starts at -1 because 0 is a real index, so a name that is not found cannot pass for the
    // first built-in.
    int32_t index = -1;
    Function_Find(name, &index);
    return index;
}

class AudioBuiltinsTest : public AudioScriptTest {
protected:
    // One second of a constant level, long enough for the half-second start offset used below to
    // lie inside it.
    int32_t Sound() { return AddPcmSound(std::vector<int16_t>(48000, 1000), 1, 48000, "snd.wav"); }

    // The new struct goes through the fixture's Keep and comes back as a bare pointer, which the
    // tests do not free.
    QZObjectBase* NewStruct() {
        RValue v;
        v.InitUndefined();
        Struct_New(&v);
        return Keep(v).obj;
    }
    // A failed ASSERT leaves just this helper; the calling test runs on and is marked as failed.
    void Set(QZObjectBase* o, const char* name, const RValue& value) {
        ASSERT_TRUE(Object_SetVariable(o, Variable_GetIdForName(name), int32_t(0x80000000), &value));
    }
};

TEST_F(AudioBuiltinsTest, RegisteredInTheirOrder) {
    // The expected indexes count from 0, so the audio built-ins have to be the first entries of
    // the table they are checked in.
    FunctionTableScope fresh;
    Audio_RegisterBuiltins();
    struct Case {
        const char* name;
        int32_t index;
        int32_t argc;
    };
    // The rows are samples spread over the table: a built-in added or dropped between two of them
    // shifts the index of the later ones. An argument count of -1 stands for a variable number, as
    // with audio_play_sound and its optional arguments.
    const Case cases[] = {
        {"audio_listener_position", 0, 3},   {"audio_emitter_get_bus", 21, 1}, {"audio_system", 23, 0},
        {"audio_play_sound", 24, -1},        {"audio_play_sound_ext", 27, 1}, {"audio_play_in_sync_group", 97, 4},
        {"audio_bus_create", 108, 0},        {"audio_effect_create", 109, -1}, {"db_to_lin", 114, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndexOf(c.name), c.index) << c.name;
        const BuiltinFunctionEntry* entry = Function_Entry(c.index);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->argumentCount, c.argc) << c.name;
    }
    // Index 108 is audio_bus_create; comparing the address shows that the routine handed in is the
    // one stored.
    EXPECT_EQ(Function_Entry(108)->routine, &F_AudioBusCreate);
}

TEST_F(AudioBuiltinsTest, AnEmitterMovesBetweenBusStructs) {
    const RValue emitter = Call("audio_emitter_create", {});
    const RValue main = Call("audio_emitter_get_bus", {emitter});
    ASSERT_EQ(main.Kind(), uint32_t(VALUE_OBJECT));
    // A new emitter starts on the main bus. Buses are compared by object address, so the getter
    // must answer the very struct a script holds, not a copy of it.
    EXPECT_EQ(main.obj, Audio_GetMainBusStruct());
    const RValue bus = Call("audio_bus_create", {});
    Call("audio_emitter_bus", {emitter, bus});
    EXPECT_EQ(Call("audio_emitter_get_bus", {emitter}).obj, bus.obj);
    // Something other than a bus struct leaves the emitter where it is.
    Call("audio_emitter_bus", {emitter, Num(0)});
    EXPECT_EQ(Call("audio_emitter_get_bus", {emitter}).obj, bus.obj);
    Call("audio_emitter_bus", {emitter, main});
    EXPECT_EQ(Call("audio_emitter_get_bus", {emitter}).obj, main.obj);
    EXPECT_EQ(Error("audio_emitter_get_bus", {Num(999)}), "Audio emitter with index 999 does not exist!\n");
}

// After sound, priority and loop come gain, offset, pitch and listener mask, and how many are read
// depends on the total count. Four to seven arguments are read from the left; with eight, none of
// the optional ones counts and the voice plays with the defaults, as the last row shows. An
// undefined gain keeps 1 without stopping the offset after it from being read.
TEST_F(AudioBuiltinsTest, PlayArgumentsAreReadByTheirExactCount) {
    const int32_t snd = Sound();
    struct Case {
        const char* what;
        std::vector<RValue> extra;  // after sound, priority, loop
        // What the voice must report once it plays; untouched values are gain 1, pitch 1, mask 1
        // and position 0.
        float gain, pitch;
        uint32_t mask;
        float position;
    };
    const Case cases[] = {
        {"required only", {}, 1.0f, 1.0f, 1, 0.0f},
        {"gain", {Num(0.5)}, 0.5f, 1.0f, 1, 0.0f},
        {"undefined gain keeps its value, offset read", {Undef(), Num(0.5)}, 1.0f, 1.0f, 1, 0.5f},
        {"negative gain is raised to 0", {Num(-2)}, 0.0f, 1.0f, 1, 0.0f},
        {"pitch", {Num(1), Num(0), Num(2)}, 1.0f, 2.0f, 1, 0.0f},
        {"listener mask", {Num(1), Num(0), Num(1), Num(4)}, 1.0f, 1.0f, 4, 0.0f},
        {"five optional arguments read none", {Num(0.3), Num(0.5), Num(2), Num(4), Num(9)}, 1.0f, 1.0f, 1, 0.0f},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args = {Num(snd), Num(1), Num(0)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const RValue voice = Call("audio_play_sound", args);
        // Voice handles start at kAudioVoiceBase, so a refusal such as -1 ends the test here,
        // before the handle is used for lookups.
        ASSERT_GE(voice.real, double(kAudioVoiceBase)) << c.what;
        const int64_t v = int64_t(voice.real);
        EXPECT_FLOAT_EQ(Audio_SoundGetGainCore(v), c.gain) << c.what;
        EXPECT_FLOAT_EQ(Audio_SoundGetPitchCore(v), c.pitch) << c.what;
        EXPECT_EQ(Audio_SoundGetListenerMaskCore(v), c.mask) << c.what;
        EXPECT_NEAR(Audio_GetTrackPositionCore(v), c.position, 0.01) << c.what;
        // The row's voice is stopped before the next row starts its own.
        Audio_StopVoice(Audio_LookupVoice(uint32_t(v)), true);
    }
}

TEST_F(AudioBuiltinsTest, PlayBuiltinsRefuseWhatTheyCannotRead) {
    const int32_t snd = Sound();
    struct Case {
        const char* name;
        std::vector<RValue> args;
        // A part of the raised text; the test searches for it and does not compare the whole.
        const char* message;
    };
    // The rows cover too few arguments, a number where a struct is due, a reference of another
    // type and a sound index that was never added. In the last row group 5 was not created either,
    // yet the complaint is about the sound, so the sound is checked first.
    const Case cases[] = {
        {"audio_play_sound", {Num(snd), Num(1)}, "audio_play_sound requires at least 3 arguments"},
        {"audio_play_sound_at", {Num(snd), Num(0), Num(0), Num(0)}, "audio_play_sound_at requires at least 9 arguments"},
        {"audio_play_sound_on", {Num(0), Num(snd), Num(0)}, "audio_play_sound_on requires at least 4 arguments"},
        {"audio_play_sound_ext", {Num(snd)}, "Error: audio_play_sound_ext -> argument must be a struct"},
        {"audio_play_sound", {Ref(REFTYPE_SPRITE, 0), Num(1), Num(0)}, "incorrect type"},
        {"audio_play_sound", {Num(77), Num(1), Num(0)}, "invalid reference to"},
        {"audio_play_in_sync_group", {Num(5), Num(77), Num(0), Num(0)}, "invalid reference to"},
    };
    for (const Case& c : cases) {
        const std::string error = Error(c.name, c.args);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    // The voice list can hold inactive voices, so its size proves nothing; taking those away
    // leaves the active ones, and a refused play must not have started one.
    EXPECT_EQ(Audio_Voices().size() - std::count_if(Audio_Voices().begin(), Audio_Voices().end(),
                                                    [](AudioVoice* v) { return !v->active; }),
              0u);
    // The lenient read of audio_exists answers 0 for another reference type.
    EXPECT_EQ(Call("audio_exists", {Ref(REFTYPE_SPRITE, uint32_t(snd))}).real, 0);
    // The index is the same as in the sprite reference, so the 0 above came from the type alone.
    EXPECT_EQ(Call("audio_exists", {Ref(REFTYPE_SOUND, uint32_t(snd))}).real, 1);
}

TEST_F(AudioBuiltinsTest, PlayStructReadsItsMembersAndPrefersAPositionToAnEmitter) {
    const int32_t snd = Sound();
    QZObjectBase* params = NewStruct();
    QZObjectBase* position = NewStruct();
    // Only x is given, so the request's y must come out as 0.
    Set(position, "x", Num(1));
    RValue positionValue;
    positionValue.InitObject(position);
    Set(params, "sound", Num(snd));
    // Both an emitter and a position are set: the position wins, the request becomes kind 1 and
    // its emitter is -1.
    Set(params, "emitter", Num(3));
    Set(params, "position", positionValue);
    Set(params, "gain", Num(-2));
    AudioPlayRequest request;
    Audio_PlaySoundExt(&request, params);
    EXPECT_EQ(request.kind, 1);
    EXPECT_EQ(request.sound, snd);
    EXPECT_EQ(request.emitter, -1);
    EXPECT_EQ(request.x, 1.0f);
    EXPECT_EQ(request.y, 0.0f);
    EXPECT_EQ(request.falloffFactor, 1.0f);
    EXPECT_EQ(request.gain, -2.0);  // the struct's gain is not raised to 0
    // The struct has no offset member, and the request shows that with -1, which cannot be
    // mistaken for a start at 0.
    EXPECT_EQ(request.offset, -1.0);

    QZObjectBase* onEmitter = NewStruct();
    Set(onEmitter, "sound", Num(snd));
    Set(onEmitter, "emitter", Num(3));
    // The same request is filled a second time, so the kind and emitter left by the first struct
    // have to be overwritten.
    Audio_PlaySoundExt(&request, onEmitter);
    EXPECT_EQ(request.kind, 2);
    EXPECT_EQ(request.emitter, 3);

    RValue value;
    value.InitObject(onEmitter);
    // Reading the request took emitter 3 as it stood. For a real play through the built-in the
    // member is replaced by an emitter that exists.
    Set(onEmitter, "emitter", Num(Audio_EmitterCreate()));
    EXPECT_GE(Call("audio_play_sound_ext", {value}).real, double(kAudioVoiceBase));
}

TEST_F(AudioBuiltinsTest, DisabledAudioGivesTheNeutralAnswers) {
    // Added while audio is still on, so the answers below come from the switch and not from a
    // missing sound.
    const int32_t snd = Sound();
    g_RunnerOptions.noAudio = true;
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double real;
    };
    // The neutral answer depends on the call: handles, lengths and types give -1, counts and
    // yes-or-no questions 0, pitch 1. Even plain arithmetic is cut off: 0 dB is a linear 1, but
    // db_to_lin answers 0.
    const Case reals[] = {
        {"audio_system", {}, 1},
        {"audio_play_sound_on", {Num(0), Num(snd), Num(0), Num(1)}, -1},
        {"audio_sound_length", {Num(snd)}, -1},
        {"audio_emitter_create", {}, -1},
        {"audio_get_listener_count", {}, 0},
        {"audio_sound_get_pitch", {Num(snd)}, 1},
        {"audio_get_type", {Num(snd)}, -1},
        {"audio_exists", {Num(snd)}, 0},
        {"audio_is_playing", {Num(snd)}, 0},
        {"audio_create_sync_group", {Num(1)}, -1},
        {"audio_listener_get_data", {Num(0)}, -1},
        {"db_to_lin", {Num(0)}, 0},
    };
    for (const Case& c : reals) EXPECT_EQ(Call(c.name, c.args).real, c.real) << c.name;
    // A linear 1 is 0 dB, yet the disabled answer is minus infinity.
    EXPECT_EQ(Call("lin_to_db", {Num(1)}).real, -HUGE_VAL);
    EXPECT_FALSE(Call("audio_system_is_available", {}).real);
    // Not available but still initialised, so a script that waits for initialisation does not wait
    // for ever.
    EXPECT_TRUE(Call("audio_system_is_initialised", {}).real);
    EXPECT_FALSE(Call("audio_group_load", {Num(1)}).real);
    // Texts and arrays are real values even now, a placeholder name and an array of length 0, so a
    // script can use them without a check.
    EXPECT_STREQ(Call("audio_get_name", {Num(snd)}).str->text, "<undefined>");
    EXPECT_STREQ(Call("audio_group_name", {Num(0)}).str->text, "<undefined>");
    EXPECT_EQ(Call("audio_group_get_assets", {Num(0)}).arr->length, 0);
    // The validated sound of audio_play_sound exists for nobody now.
    EXPECT_NE(Error("audio_play_sound", {Num(snd), Num(1), Num(0)}).find("invalid reference"), std::string::npos);
    // Emitter calls do nothing and raise nothing.
    EXPECT_EQ(Error("audio_emitter_get_x", {Num(12)}), "");

    Audio_PostSystemStatus();
    // Exactly one event also shows that none of the disabled calls above posted one.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].subtype, 75);
    EXPECT_EQ(Events()[0].values["status"], "unavailable");
    EXPECT_EQ(Events()[0].values["event_type"], "audio_system_status");
}

TEST_F(AudioBuiltinsTest, EmittersThatDoNotExistRaiseAndListenersOtherThanZeroAreIgnored) {
    const int32_t e = int32_t(Call("audio_emitter_create", {}).real);
    EXPECT_EQ(Error("audio_emitter_position", {Num(e), Num(1), Num(2), Num(3)}), "");
    EXPECT_EQ(Call("audio_emitter_get_y", {Num(e)}).real, 2);
    Call("audio_emitter_free", {Num(e)});
    EXPECT_FALSE(Call("audio_emitter_exists", {Num(e)}).real);
    // Freeing takes the index out of use: the getter that answered 2 for this emitter's y before
    // now raises with its number.
    EXPECT_EQ(Error("audio_emitter_get_x", {Num(e)}), "Audio emitter with index " + std::to_string(e) + " does not exist!\n");

    Call("audio_listener_position", {Num(1), Num(2), Num(3)});
    // Listener 1 is not there, so the 9s must go nowhere. The map read for listener 0 still has y
    // at 2, from the call before, which takes no listener index.
    Call("audio_listener_set_position", {Num(1), Num(9), Num(9), Num(9)});
    const int32_t map = int32_t(Call("audio_listener_get_data", {Num(0)}).real);
    ASSERT_GE(map, 0);
    RValue key;
    RValue_InitString(&key, "y");
    EXPECT_EQ(DsMap_Get(map)->Find(key)->value.real, 2);
    // The key string and the map belong to the caller, so the test releases both.
    key.Free();
    DsMap_Destroy(map);
    EXPECT_EQ(Call("audio_listener_get_data", {Num(1)}).real, -1);
}

TEST_F(AudioBuiltinsTest, BufferSoundChecksRunInTheirOrder) {
    const int32_t grow = Buffer_Create(16, BUFFER_GROW, 1);
    const int32_t fast = Buffer_Create(16, BUFFER_FAST, 1);
    const int32_t empty = Buffer_Create(16, BUFFER_FAST, 1);
    // The checks go by the bytes in use, not by the size allocated: the third buffer has 16 bytes
    // too and still counts as empty. The sizes are set by hand, as nothing is written here.
    Buffer_Get(grow)->usedSize = 16;
    Buffer_Get(fast)->usedSize = 16;
    Buffer_Get(empty)->usedSize = 0;
    struct Case {
        std::vector<int32_t> args;  // buffer, format, rate, offset, length, channels
        const char* message;
    };
    // Where a row breaks several rules, its message tells which check comes first. The buffer_grow
    // row is also wrong in format, rate, offset, length and channels, and the type is reported;
    // with length 0 and 3 channels, the channels are. Offset 8 with length 9 needs 17 of 16 bytes.
    // Offset 1 with length INT32_MAX would overflow a 32-bit sum, so it must be refused without
    // wrapping to a negative end.
    const Case cases[] = {
        {{999, 4, 16000, 0, 8, 0}, "invalid buffer id: 999"},
        {{grow, 2, 100, -1, 0, 7}, "unsupported buffer type (buffer_grow)"},
        {{empty, 4, 16000, 0, 8, 0}, "is empty"},
        {{fast, 2, 16000, 0, 8, 0}, "unsupported format"},
        {{fast, 4, 7999, 0, 8, 0}, "unsupported sample rate"},
        {{fast, 4, 48001, 0, 8, 0}, "unsupported sample rate"},
        {{fast, 4, 16000, -1, 8, 0}, "offset cannot be a negative value"},
        {{fast, 4, 16000, 8, 9, 0}, "not enough data in buffer to create sound with offset 8 length 9"},
        {{fast, 4, 16000, 1, INT32_MAX, 0}, "not enough data"},
        {{fast, 4, 16000, 0, 0, 3}, "channels should be audio_mono, audio_stereo, or audio_3d"},
        {{fast, 4, 16000, 0, 0, 0}, "length must be greater than zero"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (int32_t a : c.args) args.push_back(Num(a));
        const std::string error = Error("audio_create_buffer_sound", args);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << " / " << error;
    }
    // Answers a sound reference of index -1 when refused (the error caught by a handler returns).
    const RValue a = Call("audio_create_buffer_sound", {Num(fast), Num(4), Num(16000), Num(0), Num(8), Num(0)});
    // Bytes 8 to 15, ending exactly at the used size, which is allowed. Both sounds use the one
    // buffer, and each counts as a user of it.
    const RValue b = Call("audio_create_buffer_sound", {Num(fast), Num(1), Num(16000), Num(8), Num(8), Num(1)});
    EXPECT_EQ(uint32_t(a.bits >> 32), uint32_t(REFTYPE_SOUND));
    EXPECT_EQ(Buffer_Get(fast)->userCount, 2);
    EXPECT_TRUE(Call("audio_free_buffer_sound", {a}).real);
    EXPECT_TRUE(Call("audio_free_buffer_sound", {b}).real);
    EXPECT_EQ(Buffer_Get(fast)->userCount, 0);
    // A second free of the same sound finds nothing and must leave the count alone; another
    // decrement would take it below 0.
    EXPECT_FALSE(Call("audio_free_buffer_sound", {a}).real);
    EXPECT_EQ(Buffer_Get(fast)->userCount, 0);
    Buffer_DestroyAll();
}

TEST_F(AudioBuiltinsTest, PlayQueueChecksAndItsShutdownEventsInTheSameFrame) {
    struct Case {
        int32_t format, rate, channels;
        const char* message;
    };
    // The second row has a bad rate as well as bad channels and reports the channels, so those are
    // checked before the rate.
    const Case cases[] = {
        {4, 16000, 3, "channels should be"},
        {4, 100, -1, "channels should be"},
        {4, 100, 0, "unsupported sample rate"},
        {2, 16000, 0, "unsupported format"},
    };
    for (const Case& c : cases)
        EXPECT_NE(Error("audio_create_play_queue", {Num(c.format), Num(c.rate), Num(c.channels)}).find(c.message),
                  std::string::npos)
            << c.message;
    const int32_t queue = int32_t(Call("audio_create_play_queue", {Num(4), Num(16000), Num(0)}).real);
    ASSERT_GE(queue, kAudioQueueBase);
    const int32_t buffer = Buffer_Create(64, BUFFER_FAST, 1);
    Buffer_Get(buffer)->usedSize = 64;
    // 60 + 8 is 68, past the 64 bytes in use; the text names both numbers.
    EXPECT_NE(Error("audio_queue_sound", {Num(queue), Num(buffer), Num(60), Num(8)}).find("offset 60 and length 8"),
              std::string::npos);
    EXPECT_NE(Call("audio_queue_sound", {Num(queue), Num(buffer), Num(0), Num(32)}).real, -1);
    // A queued piece makes the queue a user of the buffer until the queue gives it back.
    EXPECT_EQ(Buffer_Get(buffer)->userCount, 1);
    // Cleared so that the count below covers what freeing the queue posts.
    Events().clear();
    EXPECT_TRUE(Call("audio_free_play_queue", {Num(queue)}).real);
    // There is no Audio_Update in between: the event must be waiting when the free returns. It
    // names the buffer still queued, so the script learns which one it has back, and the buffer's
    // user count is 0 again.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].subtype, 74);
    EXPECT_EQ(Events()[0].values["queue_shutdown"], "1");
    EXPECT_EQ(Events()[0].values["buffer_id"], std::to_string(buffer));
    EXPECT_EQ(Buffer_Get(buffer)->userCount, 0);
    Buffer_DestroyAll();
}

TEST_F(AudioBuiltinsTest, EndedVoicesArriveAsPlaybackEndedEvents) {
    // 480 samples are 10 ms at 48 kHz, so the 4800 rendered next run well past the end.
    const int32_t snd = AddPcmSound(std::vector<int16_t>(480, 1000), 1, 48000, "short.wav");
    const double voice = Call("audio_play_sound", {Num(snd), Num(1), Num(0)}).real;
    Render(4800);
    // Several updates with time passing between them, and still a single event: an ended voice is
    // reported once.
    for (int i = 0; i < 3; ++i) {
        AdvanceMs(16);
        Audio_Update();
    }
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].subtype, 80);
    EXPECT_EQ(Events()[0].values["sound_id"], std::to_string(int64_t(voice)));
    EXPECT_EQ(Events()[0].values["asset_id"], std::to_string(snd));
    // The sound ran out by itself, so it is not marked as stopped.
    EXPECT_EQ(Events()[0].values["was_stopped"], "0");
}

}  // namespace audio_builtins_test

namespace audio_builtins_test {

// The root mean square, the measure of loudness in the sync group test: a sine of amplitude 1
// gives 0.707, one of 0.5 gives 0.354. An empty input gives 0 and avoids dividing by zero.
double Rms(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0.0 : std::sqrt(sum / double(v.size()));
}

// Adds a way to run sound and clock together, as sync groups need many short updates to keep their
// tracks fed.
class AudioSyncBuiltinsTest : public AudioBuiltinsTest {
protected:
    std::vector<float> Steps(int n) {
        std::vector<float> all;
        for (int i = 0; i < n; ++i) {
            // 768 frames last 16 ms at 48 kHz, the same as the clock step below, so the sound
            // heard and the time passed do not drift apart.
            const std::vector<float> out = Render(768);
            all.insert(all.end(), out.begin(), out.end());
            AdvanceMs(16);
            Audio_Update();
        }
        return all;
    }
};

TEST_F(AudioSyncBuiltinsTest, LayeredMusicFadesOneTrackAndWrapsItsLoop) {
    const double group = Call("audio_create_sync_group", {Num(1)}).real;
    const int32_t bass = AddOggSound("stereo_48k.ogg");
    const int32_t lead = AddOggSound("stereo_48k.ogg");
    // The answer is the track's place in the group, 0 and then 1. The two calls also show that the
    // optional arguments may be undefined or left out, and that the sound may be a number or a
    // reference.
    EXPECT_EQ(Call("audio_play_in_sync_group", {Num(group), Num(bass), Undef(), Undef()}).real, 0);
    EXPECT_EQ(Call("audio_play_in_sync_group", {Num(group), Ref(REFTYPE_SOUND, uint32_t(lead))}).real, 1);
    Call("audio_start_sync_group", {Num(group)});
    // Lets the start pass before the loudness is measured.
    Steps(2);
    EXPECT_TRUE(Call("audio_sync_group_is_playing", {Num(group)}).real);
    EXPECT_NEAR(Rms(Steps(8)), 0.707, 0.05);  // two 0.5 sines in step
    // The gain is set on the sound asset, not on the group, and still reaches the track playing
    // it.
    Call("audio_sound_gain", {Num(lead), Num(0), Num(0)});
    Steps(14);  // the halves already mixed play out first
    EXPECT_NEAR(Rms(Steps(8)), 0.354, 0.05);  // the lead faded out, the bass plays on
    // 0.25 s tracks loop: after a second the position has wrapped back inside the track.
    Steps(50);
    EXPECT_TRUE(Call("audio_sync_group_is_playing", {Num(group)}).real);
    // The 82 steps so far come to about 1.3 s, five laps of the track, so a position that did not
    // wrap would lie far beyond the bound of 0.26.
    const double position = Call("audio_sync_group_get_track_pos", {Num(group)}).real;
    EXPECT_GE(position, 0.0);
    EXPECT_LT(position, 0.26);
    Call("audio_pause_sync_group", {Num(group)});
    Steps(1);
    EXPECT_TRUE(Call("audio_sync_group_is_paused", {Num(group)}).real);
    // Pausing does not end playing: a paused group answers yes to both questions.
    EXPECT_TRUE(Call("audio_sync_group_is_playing", {Num(group)}).real);
    Call("audio_destroy_sync_group", {Num(group)});
    // The handle of a destroyed group can still be asked about and answers no.
    EXPECT_FALSE(Call("audio_sync_group_is_playing", {Num(group)}).real);
}

TEST_F(AudioSyncBuiltinsTest, TracksThatCannotJoinTheMixAreRefused) {
    const double group = Call("audio_create_sync_group", {Num(0)}).real;
    // The first track settles what the later ones must match: one channel at 48 kHz.
    EXPECT_EQ(Call("audio_play_in_sync_group", {Num(group), Num(AddOggSound("mono_48k.ogg"))}).real, 0);
    audio_test::TakeLog();
    struct Case {
        int32_t sound;
        const char* message;
    };
    // The two Ogg rows differ from the first track in one respect each, the rate or the channels,
    // so each reaches its own message. The PCM sound is refused for not being compressed.
    const Case cases[] = {
        {Sound(), "Error: cannot play uncompressed sounds in a sync group\n"},
        {AddOggSound("mono_22k.ogg"), "Error: Cannot mix assets of differing sample rates in a sync group."},
        {AddOggSound("stereo_48k.ogg"), "Error: Cannot mix assets of differing channel formats in a sync group."},
    };
    for (const Case& c : cases) {
        // A refusal is answered with -1 and a log entry. Taking the log empties it, so a row
        // cannot pass on the message of the one before.
        EXPECT_EQ(Call("audio_play_in_sync_group", {Num(group), Num(c.sound)}).real, -1) << c.message;
        EXPECT_NE(audio_test::TakeLog().find(c.message), std::string::npos) << c.message;
    }
}

}  // namespace audio_builtins_test

namespace audio_builtins_test {

TEST_F(AudioBuiltinsTest, StreamsAreFoundInTheSaveAreaThenTheBundle) {
    // A hook answers false for a name it does not know. Each knows one name and gives a different
    // file, so the path of a stream tells which hook found it; a name unknown to both raises.
    g_AudioHostServices.savePath = [](const char* name, std::string* path) {
        if (std::string(name) != "saved.ogg") return false;
        *path = std::string(AUDIO_TEST_DATA_DIR) + "/mono_48k.ogg";
        return true;
    };
    g_AudioHostServices.bundlePath = [](const char* name, std::string* path) {
        if (std::string(name) != "bundled.ogg") return false;
        *path = std::string(AUDIO_TEST_DATA_DIR) + "/stereo_48k.ogg";
        return true;
    };
    EXPECT_EQ(Error("audio_create_stream", {Str("nowhere.ogg")}), "audio_create_stream: could not find file 'nowhere.ogg'\n");
    const RValue saved = Call("audio_create_stream", {Str("saved.ogg")});
    const RValue bundled = Call("audio_create_stream", {Str("bundled.ogg")});
    // A reference carries its type in the upper 32 bits and its index in the lower 32. Stream
    // indexes count up from kAudioStreamBase.
    EXPECT_EQ(uint32_t(saved.bits >> 32), uint32_t(REFTYPE_SOUND));
    EXPECT_EQ(int32_t(uint32_t(saved.bits)), kAudioStreamBase);
    EXPECT_EQ(int32_t(uint32_t(bundled.bits)), kAudioStreamBase + 1);
    // The lookup takes the slot, not the index a script sees: slot 1 is kAudioStreamBase + 1, the
    // bundled file.
    ASSERT_NE(Audio_LookupStream(1), nullptr);
    EXPECT_NE(Audio_LookupStream(1)->path.find("stereo_48k.ogg"), std::string::npos);
    EXPECT_EQ(Call("audio_destroy_stream", {Num(kAudioStreamBase)}).real, 1);
    // The stream is already gone, so the second destroy answers -1.
    EXPECT_EQ(Call("audio_destroy_stream", {Num(kAudioStreamBase)}).real, -1);
    audio_test::TakeLog();
    // An index from the play queues' range is no stream: it is refused with -1 and logged by its
    // number, and nothing is raised.
    EXPECT_EQ(Call("audio_destroy_stream", {Num(kAudioQueueBase)}).real, -1);
    EXPECT_EQ(audio_test::TakeLog(), "audio_destroy_stream : Invalid stream id: 200000\n");
}

TEST_F(AudioBuiltinsTest, RecorderBuiltinsAreRefusedInALiveWallpaper) {
    g_AudioHostServices.liveWallpaper = [] { return true; };
    // The count simply answers 0 in a live wallpaper, while the three calls below raise.
    EXPECT_EQ(Call("audio_get_recorder_count", {}).real, 0);
    for (const char* name : {"audio_get_recorder_info", "audio_start_recording", "audio_stop_recording"})
        EXPECT_EQ(Error(name, {Num(0)}), std::string("Error :: ") + name + " invalid in a Live Wallpaper\n");
    // With no hook set, the recorder calls work as usual again.
    g_AudioHostServices.liveWallpaper = nullptr;
    const RValue none = Call("audio_get_recorder_info", {Num(99)});
    EXPECT_EQ(uint32_t(none.bits >> 32), uint32_t(REFTYPE_DS_MAP));
    // An unknown recorder gives a map reference with index -1 and no error, so a script has to
    // test the index before it reads the map.
    EXPECT_EQ(int32_t(uint32_t(none.bits)), -1);
}

}  // namespace audio_builtins_test

namespace audio_builtins_test {

// Lists one capture endpoint for the tests. It is set before the base SetUp, so that it is there
// when audio starts, and taken away after the base TearDown, because the list outlives the
// fixture.
class AudioRecordingBuiltinsTest : public AudioBuiltinsTest {
protected:
    void SetUp() override {
        RenderBackend_SetCaptureEndpoints({{"Line in", 1, 16, 48000}});
        AudioBuiltinsTest::SetUp();
    }
    void TearDown() override {
        AudioBuiltinsTest::TearDown();
        RenderBackend_SetCaptureEndpoints({});
    }
};

TEST_F(AudioRecordingBuiltinsTest, CapturedBytesArriveAsABufferOfThatSize) {
    const RValue info = Call("audio_get_recorder_info", {Num(0)});
    const int32_t map = int32_t(uint32_t(info.bits));
    ASSERT_GE(map, 0);
    RValue key;
    RValue_InitString(&key, "sample_rate");
    // The recorder offers 16 kHz although the endpoint runs at 48 kHz; captured sound is converted
    // on the way to the script.
    EXPECT_EQ(DsMap_Get(map)->Find(key)->value.real, 16000);
    key.Free();
    DsMap_Destroy(map);

    const int32_t channel = int32_t(Call("audio_start_recording", {Num(0)}).real);
    ASSERT_EQ(channel, 0);
    // An update after the start, then a clear, so that the one event counted below comes from the
    // packet fed in.
    Audio_Update();
    Events().clear();
    std::vector<int16_t> packet(480, 1234);
    // 480 samples at 48 kHz are 10 ms, which is 160 samples at 16 kHz, 2 bytes each.
    RenderBackend_CaptureDevices().back()->Feed(packet.data(), 480);
    Audio_Update();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].subtype, 73);
    EXPECT_EQ(Events()[0].values["data_len"], "320");  // 160 samples at 16 kHz
    EXPECT_EQ(Events()[0].values["channel_index"], "0");
    const int32_t buffer = std::stoi(Events()[0].values["buffer_id"]);
    // The buffer is named twice, in the event's values for the script and in the event record
    // itself, and the two must agree.
    EXPECT_EQ(Events()[0].buffer, buffer);
    ASSERT_NE(Buffer_Get(buffer), nullptr);
    EXPECT_EQ(Buffer_Get(buffer)->usedSize, 320);
    // A constant level stays the same through the rate conversion, so the first sample can be
    // compared exactly.
    EXPECT_EQ(reinterpret_cast<int16_t*>(Buffer_Get(buffer)->data)[0], 1234);
    Call("audio_stop_recording", {Num(channel)});
    Buffer_DestroyAll();
}

}  // namespace audio_builtins_test

namespace audio_builtins_test {

TEST_F(AudioSyncBuiltinsTest, DebugViewsOpenTheOverlayAndReportTheChosenGroup) {
    // The overlay state is global; it is copied here and put back as the last step.
    const DebugOverlayState saved = g_DebugOverlay;
    Call("audio_debug", {Num(1)});
    // The two audio views share the high bit and have one low bit each: 0x10 for audio_debug, 0x20
    // for the sync group view below.
    EXPECT_EQ(g_DebugOverlay.openMask, 0x40000010u);
    Call("audio_debug", {Num(0)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0u);

    // A first group that is not used further, so that the chosen one has index 1 and cannot be
    // mistaken for a default of 0.
    Call("audio_create_sync_group", {Num(0)});
    const double group = Call("audio_create_sync_group", {Num(1)}).real;
    const int32_t track = AddOggSound("mono_48k.ogg");
    Call("audio_play_in_sync_group", {Num(group), Num(track)});
    EXPECT_EQ(Call("audio_sync_group_debug", {Num(group)}).real, 0);
    EXPECT_EQ(g_DebugOverlay.openMask, 0x40000020u);
    Call("audio_sound_gain", {Num(track), Num(0), Num(0)});
    Call("audio_start_sync_group", {Num(group)});
    Steps(3);
    SyncDebugReport report;
    // The result is 0 while a group is chosen and 1 when none is, as checked further down.
    ASSERT_EQ(Audio_GetSyncDebugInfo(&report), 0);
    EXPECT_EQ(report.groupCount, 2);
    EXPECT_EQ(report.group, 1);
    EXPECT_EQ(report.state, 1);
    ASSERT_EQ(report.tracks.size(), 1u);
    EXPECT_EQ(report.tracks[0].name, "mono_48k.ogg");
    EXPECT_EQ(report.tracks[0].sampleRate, 48000);
    // 24000 bytes are 12000 mono samples of 16 bits, a quarter of a second at 48 kHz.
    EXPECT_EQ(report.tracks[0].bytes, 24000);
    EXPECT_TRUE(report.tracks[0].gainIsZero);

    // The overlay's view of it: outlined text lines and one bar per queued buffer.
    static std::vector<std::string> drawn;
    // The list is static so that the hooks, which capture nothing, can reach it. It therefore
    // outlives a run of the test and has to be emptied first.
    drawn.clear();
    // Records a text call as one string of position, colour and text, so that the drawing can be
    // compared without a screen. The third argument is ignored.
    g_AudioHostServices.debugText = [](float x, float y, uint32_t, uint32_t colour, const char* text) {
        char line[600];
        std::snprintf(line, sizeof line, "%g,%g %08X %s", x, y, colour, text);
        drawn.push_back(line);
    };
    g_AudioHostServices.debugRect = [](float x, float y, float w, float h, uint32_t colour) {
        char line[100];
        std::snprintf(line, sizeof line, "rect %g,%g %gx%g %08X", x, y, w, h, colour);
        drawn.push_back(line);
    };
    Audio_DrawSyncDebug();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn.front(), "10,100 FFFFFFFF Audio Sync Count 2 Debug 1, 1 channels, 0 fails");
    // The channel line: playing with its gain at zero.
    EXPECT_EQ(drawn.back().rfind("10,156 FF00FF00 Channel 0 : mono_48k.ogg : 24000 bytes 1 channels 48000 hz", 0), 0u)
        << drawn.back();
    // How many buffers are queued depends on the mixing so far, so the expected text is built from
    // the report; overlay and report must tell the same number.
    const std::string queued = std::to_string(report.buffersQueued) + " buffers queued";
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "10,128 FFFFFFFF " + queued), drawn.end());

    // Group -1 closes the view and drops the choice. The report still gives the number of groups,
    // and the overlay draws its heading alone, without the details of a group.
    Call("audio_sync_group_debug", {Num(-1)});
    EXPECT_EQ(g_DebugOverlay.openMask, 0u);
    EXPECT_EQ(Audio_GetSyncDebugInfo(&report), 1);
    EXPECT_EQ(report.groupCount, 2);
    drawn.clear();
    Audio_DrawSyncDebug();
    EXPECT_EQ(drawn, std::vector<std::string>{"10,100 FFFFFFFF Audio Sync Count 2"});
    g_DebugOverlay = saved;
}

}  // namespace audio_builtins_test
