// The audio built-ins: argument reads, the call of one audio entry point, and the result. Their
// registration order fixes their table indices. The bus and effect built-ins (and the emitter's
// bus pair, which trade in bus structs) live with the bus structs and take their places here.
#include "runner/audio/audio_builtins.h"

#include <cmath>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/audio_fx_builtins.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/gain_ramp.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/script/error/error.h"
#include "runner/script/value/object_base.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace audio_builtins {

// Any count of arguments from the least a routine needs.
constexpr int32_t kAnyCount = INT32_MAX;

// With audio off no index counts as existing, and the core is not asked.
bool SoundExists(int32_t index) { return !Audio_Disabled() && Audio_ExistsCore(index); }

// Hands SoundExists to the argument reader as its test, so the test fails for each index while
// audio is off. PlainSoundArg reads the same kind of reference without that test.
int32_t SoundArg(const ArgView& a, int32_t n) { return a.RefChecked(n, REFTYPE_SOUND, SoundExists, false); }
int32_t PlainSoundArg(const ArgView& a, int32_t n) { return a.Ref(n, REFTYPE_SOUND, false); }

// Real also receives truth values in some routines below; the script then gets the number 1 or 0,
// not a bool. Changing such a call to Bool would change the type a script sees.
void Real(RValue& r, double v) { r.InitReal(v); }
void Bool(RValue& r, bool v) { r.InitBool(v); }
void Text(RValue& r, const char* text) { RValue_InitString(&r, text); }

// Ids are stored as reals, the form in which the other routines answer numbers. An empty vector
// gives an array of length 0.
void IntArray(RValue& r, const std::vector<int32_t>& values) {
    RefArray* array = RefArray_NewSized(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->elements[i].InitReal(values[i]);
    RValue_InitArray(&r, array);
}

// The gate in front of the core calls. Most routines read their arguments before they ask it, so
// argument conversion happens whether audio is on or off; the getters then answer a fixed value
// when it is off.
bool On() { return !Audio_Disabled(); }

// The host hook is optional: when it is not set, the answer is false.
bool LiveWallpaper() { return g_AudioHostServices.liveWallpaper && g_AudioHostServices.liveWallpaper(); }

// Callers return straight after this, before reading arguments, and leave their result as it was.
void RefuseInWallpaper(const char* name) { Script_RuntimeError("Error :: %s invalid in a Live Wallpaper\n", name); }

// --- listener and emitters ---

BUILTIN(F_AudioListenerPosition) { ArgView a(argc, args); Audio_ListenerSetPosition(0, a.Real(0), a.Real(1), a.Real(2)); }
// The leading 0 is the listener index. The audio_listener_set_ forms further down take that index
// from the script, which shifts their other arguments by one.
BUILTIN(F_AudioListenerVelocity) { ArgView a(argc, args); Audio_ListenerSetVelocity(0, a.Real(0), a.Real(1), a.Real(2)); }
BUILTIN(F_AudioListenerOrientation) {
    ArgView a(argc, args);
    Audio_ListenerSetOrientation(0, a.Real(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5));
}
// The emitter routines do not ask On(); they pass straight to the emitter calls.
BUILTIN(F_AudioEmitterCreate) { Real(result, Audio_EmitterCreate()); }
BUILTIN(F_AudioEmitterFree) { ArgView a(argc, args); Audio_EmitterFree(a.Int32(0)); }
BUILTIN(F_AudioEmitterExists) { ArgView a(argc, args); Bool(result, Audio_EmitterExists(a.Int32(0))); }

// One coordinate (0 x, 1 y, 2 z) of an emitter's position or velocity.
template <void (*Get)(int32_t, float*, float*, float*), int32_t Axis>
BUILTIN(F_AudioEmitterAxis) {
    // One body serves six table rows. Get fetches all three coordinates and Axis picks the one to
    // answer: audio_emitter_get_vy is Audio_EmitterGetVelocity with 1, so v[1].
    ArgView a(argc, args);
    float v[3];
    Get(a.Int32(0), &v[0], &v[1], &v[2]);
    Real(result, v[Axis]);
}

BUILTIN(F_AudioEmitterPosition) { ArgView a(argc, args); Audio_EmitterPosition(a.Int32(0), a.Real(1), a.Real(2), a.Real(3)); }
BUILTIN(F_AudioEmitterVelocity) { ArgView a(argc, args); Audio_EmitterVelocity(a.Int32(0), a.Real(1), a.Real(2), a.Real(3)); }
BUILTIN(F_AudioEmitterFalloff) { ArgView a(argc, args); Audio_EmitterFalloff(a.Int32(0), a.Real(1), a.Real(2), a.Real(3)); }
BUILTIN(F_AudioEmitterGetGain) { ArgView a(argc, args); Real(result, Audio_EmitterGetGain(a.Int32(0))); }
BUILTIN(F_AudioEmitterGain) { ArgView a(argc, args); Audio_EmitterGain(a.Int32(0), a.Real(1)); }
BUILTIN(F_AudioEmitterGetPitch) { ArgView a(argc, args); Real(result, Audio_EmitterGetPitch(a.Int32(0))); }
BUILTIN(F_AudioEmitterPitch) { ArgView a(argc, args); Audio_EmitterPitch(a.Int32(0), a.Real(1)); }
BUILTIN(F_AudioEmitterGetListenerMask) { ArgView a(argc, args); Real(result, Audio_EmitterGetListenerMask(a.Int32(0))); }
BUILTIN(F_AudioEmitterSetListenerMask) { ArgView a(argc, args); Audio_EmitterSetListenerMask(a.Int32(0), a.UInt32(1)); }
// Answers 1 whether audio is on or off; audio_system_is_available is the one that follows the real
// state.
BUILTIN(F_AudioSystem) { Real(result, 1); }

// --- playing ---

// The optional play arguments (gain, offset, pitch, listener mask) from index k, read only when
// the count names exactly one to four of them.
void ReadOptionalPlayArgs(AudioPlayRequest* request, const ArgView& a, int32_t k) {
    // For audio_play_sound k is 3: a call with 5 arguments has 2 extra, gain and offset, and one
    // with 7 has all four. With 8 the count is 5, and none of them is read.
    const int32_t extra = a.Count() - k;
    if (extra < 1 || extra > 4) return;
    // The order here is the order of the script's arguments, so it must not change.
    double* fields[] = {&request->gain, &request->offset, &request->pitch};
    for (int32_t i = 0; i < extra && i < 3; ++i) {
        // An undefined argument keeps the default already in the request, which lets a script skip
        // gain and still set pitch. The request must therefore have been through
        // Audio_InitPlayParams before this call.
        if (a.IsUndefined(k + i)) continue;
        // The value passes through single precision although the field is a double, and anything
        // below zero becomes 0.
        float v = float(a.Real(k + i));
        if (v < 0.0f) v = 0.0f;
        *fields[i] = v;
    }
    // The mask is read as a whole 32-bit number and not through the float path above, where bits
    // past the 24 that a float holds exactly would be lost.
    if (extra == 4 && !a.IsUndefined(k + 3)) request->listenerMask = a.UInt32(k + 3);
}

BUILTIN(F_AudioPlaySound) {
    ArgView a(argc, args);
    // The table gives this routine -1 where others have an argument count, so the minimum is
    // checked here, before the first read. Too few arguments end the call with the result unset.
    if (!a.ExpectText(3, kAnyCount, "audio_play_sound requires at least 3 arguments")) return;
    AudioPlayRequest request;
    // Defaults come first, because kind is not set below and optional arguments may be left out.
    Audio_InitPlayParams(&request);
    request.sound = SoundArg(a, 0);
    request.priority = a.Real(1);
    request.loop = a.Bool(2);
    ReadOptionalPlayArgs(&request, a, 3);
    result.InitReal(Audio_PlaySound(request));
}

// The positioned form of audio_play_sound. Note the order at the end: loop is argument 7 and
// priority argument 8, the reverse of audio_play_sound, and the optional ones start at 9.
BUILTIN(F_AudioPlaySoundAt) {
    ArgView a(argc, args);
    if (!a.ExpectText(9, kAnyCount, "audio_play_sound_at requires at least 9 arguments")) return;
    AudioPlayRequest request;
    Audio_InitPlayParams(&request);
    // Kind 1 goes with the position and falloff fields filled below; audio_play_sound_on uses 2
    // together with an emitter.
    request.kind = 1;
    request.sound = SoundArg(a, 0);
    request.x = float(a.Real(1));
    request.y = float(a.Real(2));
    request.z = float(a.Real(3));
    request.falloffReference = float(a.Real(4));
    request.falloffMaximum = float(a.Real(5));
    request.falloffFactor = float(a.Real(6));
    request.loop = a.Bool(7);
    request.priority = a.Real(8);
    ReadOptionalPlayArgs(&request, a, 9);
    result.InitReal(Audio_PlaySound(request));
}

// Here the emitter comes first and the sound second, with loop before priority as in
// audio_play_sound_at. The optional arguments start at 4.
BUILTIN(F_AudioPlaySoundOn) {
    ArgView a(argc, args);
    if (!a.ExpectText(4, kAnyCount, "audio_play_sound_on requires at least 4 arguments")) return;
    AudioPlayRequest request;
    Audio_InitPlayParams(&request);
    request.kind = 2;
    request.emitter = a.Int32(0);
    // Read without the SoundExists test that the other two positional play routines apply.
    request.sound = PlainSoundArg(a, 1);
    request.loop = a.Bool(2);
    request.priority = a.Real(3);
    ReadOptionalPlayArgs(&request, a, 4);
    result.InitReal(Audio_PlaySound(request));
}

BUILTIN(F_AudioPlaySoundExt) {
    ArgView a(argc, args);
    // Both tests are needed before the struct is used: the kind tells that obj is the member in
    // use, and the pointer itself may still be null.
    if (a.Kind(0) != VALUE_OBJECT || !a[0].obj) {
        Script_RuntimeError("Error: audio_play_sound_ext -> argument must be a struct");
        return;
    }
    AudioPlayRequest request;
    // This call takes the request and the struct but does not end the job: Audio_PlaySound still
    // follows, as in the other play routines, and gives the result.
    Audio_PlaySoundExt(&request, a[0].obj);
    result.InitReal(Audio_PlaySound(request));
}

// This routine and the stop, pause and resume ones after it read the argument inside the gate, so
// with audio off the argument is not even converted.
BUILTIN(F_AudioFalloffSetModel) { ArgView a(argc, args); if (On()) Audio_SetFalloffModel(a.Int32(0)); }
BUILTIN(F_AudioStopSound) { ArgView a(argc, args); if (On()) Audio_StopSoundCore(a.Int32(0)); }
BUILTIN(F_AudioPauseSound) { ArgView a(argc, args); if (On()) Audio_PauseSoundCore(a.Int32(0)); }
BUILTIN(F_AudioResumeSound) { ArgView a(argc, args); if (On()) Audio_ResumeSoundCore(a.Int32(0)); }
BUILTIN(F_AudioPauseAll) { if (On()) Audio_PauseAllCore(); }
BUILTIN(F_AudioResumeAll) { if (On()) Audio_ResumeAllCore(); }
BUILTIN(F_AudioIsPlaying) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // The && keeps the core from being called with audio off, and the script gets the number 0 in
    // that case.
    Real(result, On() && Audio_IsPlayingCore(i));
}
BUILTIN(F_AudioIsPaused) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    Real(result, On() && Audio_IsPausedCore(i));
}
// Uses the same test as audio_sound_is_playable below. The two differ in how the argument is read:
// here as a sound reference, there as a plain integer.
BUILTIN(F_AudioExists) {
    ArgView a(argc, args);
    const int32_t i = a.Ref(0, REFTYPE_SOUND, true);
    Real(result, SoundExists(i));
}
BUILTIN(F_AudioSystemIsAvailable) { Bool(result, On()); }
// Constant, so it tells a script nothing about whether sound can play; audio_system_is_available
// does.
BUILTIN(F_AudioSystemIsInitialised) { Bool(result, true); }
BUILTIN(F_AudioSoundIsPlayable) { ArgView a(argc, args); Real(result, SoundExists(a.Int32(0))); }
// Sets listener 0, while audio_set_master_gain takes the listener as its first argument.
BUILTIN(F_AudioMasterGain) {
    ArgView a(argc, args);
    const float g = float(a.Real(0));
    if (On()) Audio_SetMasterGainCore(0, g);
}
BUILTIN(F_AudioGetType) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // -1 stands for no type while audio is off.
    Real(result, On() ? Audio_GetTypeCore(i) : -1);
}
BUILTIN(F_AudioChannelNum) {
    ArgView a(argc, args);
    const int32_t n = a.Int32(0);
    if (On()) Audio_SetChannelCount(n);
}

// A routine that reports the built-in is gone.
template <const char* Message>
BUILTIN(F_Deprecated) {
    // The message goes in as data for %s and not as the format itself. No result is set and the
    // arguments are not read.
    DebugConsole_Output("%s", Message);
}
// These are named arrays because a string literal cannot be a template argument, while an array
// with static storage can. Each one gives its own instance of F_Deprecated.
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";

// Kept apart from F_Deprecated because it has to answer something: false, after printing its
// message.
BUILTIN(F_AudioMusicIsPlaying) {
    DebugConsole_Output("audio_music_is_playing :: deprecated function\n");
    result.InitBool(false);
}

// --- sounds: gain, pitch, length, positions and loops ---

BUILTIN(F_AudioSoundGain) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    const float g = a.Float(1);
    const int32_t t = a.Int32(2);
    // The index, gain and third argument are read in script order before the gate, and nothing is
    // answered.
    if (On()) Audio_SoundGainCore(i, g, t);
}
BUILTIN(F_AudioSoundPitch) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    const float p = a.Float(1);
    if (On()) Audio_SoundPitchCore(i, p);
}
// Has no gate of its own; it calls Audio_StopAll directly, not a Core routine behind On().
BUILTIN(F_AudioStopAll) { Audio_StopAll(false); }
BUILTIN(F_AudioSoundLength) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // -1 marks audio being off, since 0 could be read as the length of an empty sound.
    Real(result, On() ? Audio_SoundLengthCore(i) : -1.0f);
}
BUILTIN(F_AudioListenerSetPosition) {
    ArgView a(argc, args);
    Audio_ListenerSetPosition(a.Int32(0), a.Real(1), a.Real(2), a.Real(3));
}
BUILTIN(F_AudioListenerSetVelocity) {
    ArgView a(argc, args);
    Audio_ListenerSetVelocity(a.Int32(0), a.Real(1), a.Real(2), a.Real(3));
}
BUILTIN(F_AudioListenerSetOrientation) {
    ArgView a(argc, args);
    Audio_ListenerSetOrientation(a.Int32(0), a.Real(1), a.Real(2), a.Real(3), a.Real(4), a.Real(5), a.Real(6));
}
// Not gated here; the integer that names the listener data goes straight through, and the answer
// is given as a real.
BUILTIN(F_AudioListenerGetData) { ArgView a(argc, args); Real(result, Audio_ListenerGetData(a.Int32(0))); }
BUILTIN(F_AudioSetMasterGain) {
    ArgView a(argc, args);
    const int32_t l = a.Int32(0);
    const float g = float(a.Real(1));
    if (On()) Audio_SetMasterGainCore(l, g);
}
BUILTIN(F_AudioGetMasterGain) {
    ArgView a(argc, args);
    const int32_t l = a.Int32(0);
    // With audio off the gain getters answer 0, so a script sees silence.
    Real(result, On() ? Audio_GetMasterGainCore(l) : 0.0f);
}
BUILTIN(F_AudioSoundGetGain) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    Real(result, On() ? Audio_SoundGetGainCore(i) : 0.0f);
}
BUILTIN(F_AudioSoundGetPitch) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // With audio off the answer is 1, the pitch that leaves a sound unchanged, where the gain
    // getter answers 0.
    Real(result, On() ? Audio_SoundGetPitchCore(i) : 1.0f);
}
BUILTIN(F_AudioGetName) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // A null pointer covers two cases, audio being off and a core that has no name to give. Both
    // come out as the same text, so a script cannot tell them apart.
    const std::string* n = On() ? Audio_GetNameCore(i) : nullptr;
    Text(result, n ? n->c_str() : "<undefined>");
}
BUILTIN(F_AudioSoundSetTrackPosition) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // Track positions are read in single precision, while the loop points below are read as
    // doubles.
    const float p = a.Float(1);
    if (On()) Audio_SetTrackPositionCore(i, p);
}
BUILTIN(F_AudioSoundGetTrackPosition) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    Real(result, On() ? Audio_GetTrackPositionCore(i) : 0.0f);
}
BUILTIN(F_AudioSoundLoop) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    const bool l = a.Bool(1);
    if (On()) Audio_SoundLoopCore(i, l);
}
BUILTIN(F_AudioSoundGetLoop) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // Answers a real bool, unlike audio_is_playing and audio_is_paused, which give a number.
    Bool(result, On() && Audio_SoundGetLoopCore(i));
}
BUILTIN(F_AudioSoundLoopStart) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // Kept as a double all the way to the core, so the loop point is not rounded to a float here.
    const double t = a.Real(1);
    if (On()) Audio_SoundLoopStartCore(i, t);
}
BUILTIN(F_AudioSoundGetLoopStart) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    Real(result, On() ? Audio_SoundGetLoopStartCore(i) : 0.0);
}
BUILTIN(F_AudioSoundLoopEnd) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    const double t = a.Real(1);
    if (On()) Audio_SoundLoopEndCore(i, t);
}
BUILTIN(F_AudioSoundGetLoopEnd) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // Both loop point getters answer 0 with audio off, so a start and an end of 0 need not mean
    // that the points were set so.
    Real(result, On() ? Audio_SoundGetLoopEndCore(i) : 0.0);
}

// --- audio groups ---

BUILTIN(F_AudioGroupLoad) { ArgView a(argc, args); Bool(result, AudioGroup_Load(a.Int32(0))); }
// Off means false without asking the core, so a false answer alone does not say that the group
// failed to unload.
BUILTIN(F_AudioGroupUnload) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    Bool(result, On() && Audio_GroupUnloadCore(g));
}
BUILTIN(F_AudioGroupIsLoaded) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    Bool(result, On() && Audio_GroupIsLoadedCore(g));
}
BUILTIN(F_AudioGroupLoadProgress) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    // With audio off the progress stays at 0. A script that waits for it to rise would wait for
    // ever, so it should check audio_system_is_available first.
    Real(result, On() ? Audio_GroupLoadProgressCore(g) : 0.0);
}
BUILTIN(F_AudioGroupName) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    // Uses the same placeholder text as audio_get_name when audio is off.
    Text(result, On() ? Audio_GroupNameCore(g) : "<undefined>");
}
BUILTIN(F_AudioGroupStopAll) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    if (On()) Audio_GroupStopAllCore(g);
}
BUILTIN(F_AudioGroupSetGain) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    const float v = a.Float(1);
    const int32_t t = a.Int32(2);
    if (On()) Audio_GroupSetGainCore(g, v, t);
}
BUILTIN(F_AudioGroupGetGain) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    Real(result, On() ? Audio_GroupGetGainCore(g) : 0.0f);
}
BUILTIN(F_AudioGroupGetAssets) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    // The vector starts empty and is filled only with audio on. Either way the script receives an
    // array, so it can loop over the result without a check.
    std::vector<int32_t> ids;
    if (On()) Audio_GroupGetAssetsCore(g, &ids);
    IntArray(result, ids);
}
BUILTIN(F_AudioSoundGetAudioGroup) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // -1 rather than 0 when audio is off, since 0 could be taken for the index of a group.
    Real(result, On() ? Audio_SoundGroupCore(i) : -1);
}

// --- buffer sounds, play queues and recording ---

BUILTIN(F_AudioCreateBufferSound) {
    ArgView a(argc, args);
    const int32_t s =
        Audio_CreateBufferSoundChecked(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5));
    // The id goes back as a typed sound reference, so it can be passed to the play routines. The
    // cast keeps the bits: an answer of -1 would be stored as 4294967295.
    result.InitRef(REFTYPE_SOUND, uint32_t(s));
}
BUILTIN(F_AudioFreeBufferSound) { ArgView a(argc, args); Bool(result, Audio_FreeBufferSound(PlainSoundArg(a, 0))); }
BUILTIN(F_AudioCreatePlayQueue) {
    ArgView a(argc, args);
    // The script gives three numbers; the fourth is fixed at 1 and cannot be chosen from a script.
    Real(result, Audio_CreatePlayQueue(a.Int32(0), a.Int32(1), a.Int32(2), 1));
}
BUILTIN(F_AudioFreePlayQueue) { ArgView a(argc, args); Bool(result, Audio_FreePlayQueue(a.Int32(0))); }
BUILTIN(F_AudioQueueSound) {
    ArgView a(argc, args);
    Real(result, Audio_QueueSound(a.Int32(0), a.Int32(1), a.Int32(2), a.Int32(3)));
}
BUILTIN(F_AudioStartRecording) {
    // The wallpaper test comes before the arguments are read, and this path raises an error. Audio
    // being merely off is milder and answers -1.
    if (LiveWallpaper()) return RefuseInWallpaper("audio_start_recording");
    ArgView a(argc, args);
    const int32_t d = a.Int32(0);
    Real(result, On() ? Audio_StartRecordingCore(d) : -1);
}
BUILTIN(F_AudioStopRecording) {
    if (LiveWallpaper()) return RefuseInWallpaper("audio_stop_recording");
    ArgView a(argc, args);
    const int32_t c = a.Int32(0);
    // The value read here names what to stop; -1 comes back when audio is off, as in
    // audio_start_recording.
    Real(result, On() ? Audio_StopRecordingCore(c) : -1);
}
// In a live wallpaper this answers 0 instead of raising an error as its neighbours do, so a script
// that loops over the recorders makes no further calls. The || binds before the ?, so either
// condition leads to 0.
BUILTIN(F_AudioGetRecorderCount) { Real(result, LiveWallpaper() || !On() ? 0 : Audio_GetRecorderCountCore()); }
BUILTIN(F_AudioGetRecorderInfo) {
    if (LiveWallpaper()) return RefuseInWallpaper("audio_get_recorder_info");
    ArgView a(argc, args);
    // The answer is typed as a map reference, not a plain number. There is no On() test here, so
    // the call is made with audio off too.
    result.InitRef(REFTYPE_DS_MAP, uint32_t(Audio_GetRecorderInfo(a.Int32(0))));
}

// --- listener masks ---

BUILTIN(F_AudioSoundGetListenerMask) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // The cast to a signed number makes a mask with its top bit set come back negative: all 32
    // bits set read as -1, not 4294967295. Scripts that compare masks depend on this form.
    Real(result, On() ? int32_t(Audio_SoundGetListenerMaskCore(i)) : 0);
}
BUILTIN(F_AudioSoundSetListenerMask) {
    ArgView a(argc, args);
    const int32_t i = a.Int32(0);
    // Read as unsigned, so the full 32 bits are available to the setter.
    const uint32_t m = a.UInt32(1);
    if (On()) Audio_SoundSetListenerMaskCore(i, m);
}
// The global mask follows the same signed form as the mask of a single sound.
BUILTIN(F_AudioGetListenerMask) { Real(result, On() ? int32_t(Audio_GetListenerMaskCore()) : 0); }
BUILTIN(F_AudioSetListenerMask) {
    ArgView a(argc, args);
    const uint32_t m = a.UInt32(0);
    if (On()) Audio_SetListenerMaskCore(m);
}
BUILTIN(F_AudioGetListenerInfo) { ArgView a(argc, args); Real(result, Audio_GetListenerInfo(a.Int32(0))); }
BUILTIN(F_AudioGetListenerCount) { Real(result, On() ? Audio_GetListenerCountCore() : 0); }

// --- sync groups and streams ---

BUILTIN(F_AudioCreateSyncGroup) {
    ArgView a(argc, args);
    const int32_t l = a.Int32(0);
    // The number becomes a flag: zero and negative values give false, positive ones true. -1
    // stands for no group while audio is off.
    Real(result, On() ? Audio_SyncGroupCreateCore(l > 0) : -1);
}
// A sync-group routine that only acts: the group is read first, whether audio is on or not.
template <void (*Act)(int32_t)>
BUILTIN(F_AudioSyncGroupAct) {
    // Five table rows share this body, for destroying, starting, pausing, resuming and stopping a
    // group; only the core routine given as Act differs.
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    if (On()) Act(g);
}
BUILTIN(F_AudioPlayInSyncGroup) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    // The sound is read through SoundArg before On() is asked, so its existence test runs even
    // when audio is off, and fails then.
    const int32_t s = SoundArg(a, 1);
    Real(result, On() ? Audio_PlayInSyncGroupCore(g, s) : -1);
}
BUILTIN(F_AudioSyncGroupGetTrackPos) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    // Answers 0 with audio off, which a group at its very start could also give.
    Real(result, On() ? Audio_SyncGroupGetTrackPosCore(g) : 0.0f);
}
BUILTIN(F_AudioSyncGroupDebug) {
    ArgView a(argc, args);
    // Called whether audio is on or off, and the script gets 0 in both cases.
    Audio_SyncGroupDebug(a.Int32(0));
    Real(result, 0);
}
BUILTIN(F_AudioSyncGroupIsPlaying) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    Bool(result, On() && Audio_SyncGroupIsPlayingCore(g));
}
BUILTIN(F_AudioSyncGroupIsPaused) {
    ArgView a(argc, args);
    const int32_t g = a.Int32(0);
    Bool(result, On() && Audio_SyncGroupIsPausedCore(g));
}
BUILTIN(F_AudioCreateStream) {
    ArgView a(argc, args);
    const int32_t s = Audio_CreateStream(a.String(0));
    // A stream is handed out as a sound reference like a buffer sound, so the play routines accept
    // it in the same argument.
    result.InitRef(REFTYPE_SOUND, uint32_t(s));
}
// Reads the stream as a plain integer and answers a number; nothing here tests On().
BUILTIN(F_AudioDestroyStream) { ArgView a(argc, args); Real(result, Audio_DestroyStream(a.Int32(0))); }

// --- debugging and conversions ---

BUILTIN(F_AudioDebug) { ArgView a(argc, args); Audio_Debug(a.Bool(0)); }
BUILTIN(F_LinToDb) {
    ArgView a(argc, args);
    const double v = a.Real(0);
    // With audio off the answer is minus infinity, the decibel value of a linear gain of 0. It
    // pairs with db_to_lin, which answers 0 in that state.
    Real(result, On() ? Audio_LinToDbCore(v) : -HUGE_VAL);
}
BUILTIN(F_DbToLin) {
    ArgView a(argc, args);
    const double v = a.Real(0);
    // Conversion is gated like playback, so with audio off even 0 dB comes back as 0 and not 1.
    Real(result, On() ? Audio_DbToLinCore(v) : 0.0);
}

// In their registration order, which fixes their table indices; the bus and effect routines
// come from audio_fx_builtins.
constexpr BuiltinFunctionEntry kAudioRows[] = {
    {"audio_listener_position", F_AudioListenerPosition, 3},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6},
    {"audio_emitter_create", F_AudioEmitterCreate, 0},
    {"audio_emitter_free", F_AudioEmitterFree, 1},
    {"audio_emitter_exists", F_AudioEmitterExists, 1},
    {"audio_emitter_get_x", F_AudioEmitterAxis<Audio_EmitterGetPosition, 0>, 1},
    {"audio_emitter_get_y", F_AudioEmitterAxis<Audio_EmitterGetPosition, 1>, 1},
    {"audio_emitter_get_z", F_AudioEmitterAxis<Audio_EmitterGetPosition, 2>, 1},
    {"audio_emitter_position", F_AudioEmitterPosition, 4},
    {"audio_emitter_get_vx", F_AudioEmitterAxis<Audio_EmitterGetVelocity, 0>, 1},
    {"audio_emitter_get_vy", F_AudioEmitterAxis<Audio_EmitterGetVelocity, 1>, 1},
    {"audio_emitter_get_vz", F_AudioEmitterAxis<Audio_EmitterGetVelocity, 2>, 1},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1},
    {"audio_emitter_gain", F_AudioEmitterGain, 2},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2},
    {"audio_emitter_get_bus", F_AudioEmitterGetBus, 1},
    {"audio_emitter_bus", F_AudioEmitterBus, 2},
    {"audio_system", F_AudioSystem, 0},
    {"audio_play_sound", F_AudioPlaySound, -1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, -1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, -1},
    {"audio_play_sound_ext", F_AudioPlaySoundExt, 1},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1},
    {"audio_stop_sound", F_AudioStopSound, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1},
    {"audio_pause_all", F_AudioPauseAll, 0},
    {"audio_resume_all", F_AudioResumeAll, 0},
    {"audio_is_playing", F_AudioIsPlaying, 1},
    {"audio_is_paused", F_AudioIsPaused, 1},
    {"audio_exists", F_AudioExists, 1},
    {"audio_system_is_available", F_AudioSystemIsAvailable, 0},
    {"audio_system_is_initialised", F_AudioSystemIsInitialised, 0},
    {"audio_sound_is_playable", F_AudioSoundIsPlayable, 1},
    {"audio_master_gain", F_AudioMasterGain, 1},
    {"audio_get_type", F_AudioGetType, 1},
    {"audio_channel_num", F_AudioChannelNum, 1},
    {"audio_play_music", F_Deprecated<kPlayMusic>, 2},
    {"audio_stop_music", F_Deprecated<kStopMusic>, 0},
    {"audio_pause_music", F_Deprecated<kPauseMusic>, 0},
    {"audio_resume_music", F_Deprecated<kResumeMusic>, 0},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0},
    {"audio_music_gain", F_Deprecated<kMusicGain>, 2},
    {"audio_sound_gain", F_AudioSoundGain, 3},
    {"audio_sound_pitch", F_AudioSoundPitch, 2},
    {"audio_stop_all", F_AudioStopAll, 0},
    {"audio_sound_length", F_AudioSoundLength, 1},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7},
    {"audio_listener_get_data", F_AudioListenerGetData, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1},
    {"audio_get_name", F_AudioGetName, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1},
    {"audio_sound_loop", F_AudioSoundLoop, 2},
    {"audio_sound_get_loop", F_AudioSoundGetLoop, 1},
    {"audio_sound_loop_start", F_AudioSoundLoopStart, 2},
    {"audio_sound_get_loop_start", F_AudioSoundGetLoopStart, 1},
    {"audio_sound_loop_end", F_AudioSoundLoopEnd, 2},
    {"audio_sound_get_loop_end", F_AudioSoundGetLoopEnd, 1},
    {"audio_group_load", F_AudioGroupLoad, 1},
    {"audio_group_unload", F_AudioGroupUnload, 1},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1},
    {"audio_group_name", F_AudioGroupName, 1},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3},
    {"audio_group_get_gain", F_AudioGroupGetGain, 1},
    {"audio_group_get_assets", F_AudioGroupGetAssets, 1},
    {"audio_sound_get_audio_group", F_AudioSoundGetAudioGroup, 1},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1},
    {"audio_queue_sound", F_AudioQueueSound, 4},
    {"audio_start_recording", F_AudioStartRecording, 1},
    {"audio_stop_recording", F_AudioStopRecording, 1},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
    {"audio_destroy_sync_group", F_AudioSyncGroupAct<Audio_DestroySyncGroupCore>, 1},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4},
    {"audio_start_sync_group", F_AudioSyncGroupAct<Audio_StartSyncGroupCore>, 1},
    {"audio_pause_sync_group", F_AudioSyncGroupAct<Audio_PauseSyncGroupCore>, 1},
    {"audio_resume_sync_group", F_AudioSyncGroupAct<Audio_ResumeSyncGroupCore>, 1},
    {"audio_stop_sync_group", F_AudioSyncGroupAct<Audio_StopSyncGroupCore>, 1},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1},
    {"audio_sync_group_is_paused", F_AudioSyncGroupIsPaused, 1},
    {"audio_create_stream", F_AudioCreateStream, 1},
    {"audio_destroy_stream", F_AudioDestroyStream, 1},
    {"audio_bus_create", F_AudioBusCreate, 0},
    {"audio_effect_create", F_AudioEffectCreate, -1},
    {"audio_bus_get_emitters", F_AudioBusGetEmitters, 1},
    {"audio_bus_clear_emitters", F_AudioBusClearEmitters, 1},
    {"audio_debug", F_AudioDebug, 1},
    {"lin_to_db", F_LinToDb, 1},
    {"db_to_lin", F_DbToLin, 1},
};

}  // namespace audio_builtins

// Passes the table as a whole, so a row put in the middle shifts the index of those after it.
void Audio_RegisterBuiltins() { Builtins_Register(audio_builtins::kAudioRows); }

// Only stores the function. The rows are registered when g_Registrar_Sound is called, so this has
// to run before that.
void Audio_InstallBuiltins() { g_Registrar_Sound = Audio_RegisterBuiltins; }
