// The audio built-ins: argument reads, the call of one audio entry point, and the result. Their
// registration order fixes their table indices. The bus and effect built-ins (and the emitter's
// bus pair, which trade in bus structs) belong to the effects half and are handed in by name.
#include "runner/audio/audio_builtins.h"

#include <cmath>
#include <string>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/gain_ramp.h"
#include "runner/audio/audio_fx_builtins.h"
#include "runner/audio/stream/ogg_audio.h"
#include "runner/script/error/error.h"
#include "runner/script/object/object_base.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace audio_builtins {

using Args = RValue*;

bool SoundExists(int32_t index) { return !Audio_Disabled() && Audio_ExistsCore(index); }

int32_t SoundArg(Args args, int32_t n) { return Arg_GetRefChecked(args, n, REFTYPE_SOUND, SoundExists, false); }
int32_t PlainSoundArg(Args args, int32_t n) { return Arg_GetRef(args, n, REFTYPE_SOUND, false); }

void Real(RValue& r, double v) { r.InitReal(v); }
void Bool(RValue& r, bool v) { r.InitBool(v); }
void Text(RValue& r, const char* text) { RValue_InitString(&r, text); }

void IntArray(RValue& r, const std::vector<int32_t>& values) {
    RefArray* array = RefArray_NewSized(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->elements[i].InitReal(values[i]);
    RValue_InitArray(&r, array);
}

// The optional play arguments (gain, offset, pitch, listener mask) from index k, read only when
// the count names exactly one to four of them.
void ReadOptionalPlayArgs(AudioPlayRequest* request, int32_t argc, Args args, int32_t k) {
    const int32_t extra = argc - k;
    if (extra < 1 || extra > 4) return;
    double* fields[] = {&request->gain, &request->offset, &request->pitch};
    for (int32_t i = 0; i < extra && i < 3; ++i) {
        if (args[k + i].Kind() == VALUE_UNDEFINED) continue;
        float v = float(Arg_GetReal(args, k + i));
        if (v < 0.0f) v = 0.0f;
        *fields[i] = v;
    }
    if (extra == 4 && args[k + 3].Kind() != VALUE_UNDEFINED) request->listenerMask = Arg_GetUInt32(args, k + 3);
}

void F_AudioPlaySound(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, Args args) {
    if (argc < 3) {
        Script_RuntimeError("audio_play_sound requires at least 3 arguments");
        return;
    }
    AudioPlayRequest request;
    Audio_InitPlayParams(&request);
    request.sound = SoundArg(args, 0);
    request.priority = Arg_GetReal(args, 1);
    request.loop = Arg_GetBool(args, 2);
    ReadOptionalPlayArgs(&request, argc, args, 3);
    result.InitReal(Audio_PlaySound(request));
}

void F_AudioPlaySoundAt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, Args args) {
    if (argc < 9) {
        Script_RuntimeError("audio_play_sound_at requires at least 9 arguments");
        return;
    }
    AudioPlayRequest request;
    Audio_InitPlayParams(&request);
    request.kind = 1;
    request.sound = SoundArg(args, 0);
    request.x = float(Arg_GetReal(args, 1));
    request.y = float(Arg_GetReal(args, 2));
    request.z = float(Arg_GetReal(args, 3));
    request.falloffReference = float(Arg_GetReal(args, 4));
    request.falloffMaximum = float(Arg_GetReal(args, 5));
    request.falloffFactor = float(Arg_GetReal(args, 6));
    request.loop = Arg_GetBool(args, 7);
    request.priority = Arg_GetReal(args, 8);
    ReadOptionalPlayArgs(&request, argc, args, 9);
    result.InitReal(Audio_PlaySound(request));
}

void F_AudioPlaySoundOn(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, Args args) {
    if (argc < 4) {
        Script_RuntimeError("audio_play_sound_on requires at least 4 arguments");
        return;
    }
    AudioPlayRequest request;
    Audio_InitPlayParams(&request);
    request.kind = 2;
    request.emitter = Arg_GetInt32(args, 0);
    request.sound = PlainSoundArg(args, 1);
    request.loop = Arg_GetBool(args, 2);
    request.priority = Arg_GetReal(args, 3);
    ReadOptionalPlayArgs(&request, argc, args, 4);
    result.InitReal(Audio_PlaySound(request));
}

void F_AudioPlaySoundExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, Args args) {
    if (argc < 1 || args[0].Kind() != VALUE_OBJECT || !args[0].obj) {
        Script_RuntimeError("Error: audio_play_sound_ext -> argument must be a struct");
        return;
    }
    AudioPlayRequest request;
    Audio_PlaySoundExt(&request, args[0].obj);
    result.InitReal(Audio_PlaySound(request));
}

// A routine that reports the built-in is gone.
template <const char* Message>
void F_Deprecated(RValue&, QZObjectBase*, QZObjectBase*, int32_t, Args) {
    DebugConsole_Output("%s", Message);
}
constexpr char kPlayMusic[] = "audio_play_music :: deprecated function\n";
constexpr char kStopMusic[] = "audio_stop_music :: deprecated function\n";
constexpr char kPauseMusic[] = "audio_pause_music :: deprecated function\n";
constexpr char kResumeMusic[] = "audio_resume_music :: deprecated function\n";
constexpr char kMusicGain[] = "audio_music_gain :: deprecated function\n";

void F_AudioMusicIsPlaying(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, Args) {
    DebugConsole_Output("audio_music_is_playing :: deprecated function\n");
    result.InitBool(false);
}

bool On() { return !Audio_Disabled(); }

bool LiveWallpaper() { return g_AudioHostServices.liveWallpaper && g_AudioHostServices.liveWallpaper(); }

void RefuseInWallpaper(const char* name) { Script_RuntimeError("Error :: %s invalid in a Live Wallpaper\n", name); }

#define AUDIO_BUILTIN(body) [](RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, Args args) { \
    (void)result;                                                                                      \
    (void)argc;                                                                                        \
    (void)args;                                                                                        \
    body;                                                                                              \
}

struct Row {
    const char* name;
    BuiltinRoutine routine;  // null: handed in by the effects half
    int32_t argc;
};

const Row kRows[] = {
    {"audio_listener_position", AUDIO_BUILTIN(Audio_ListenerSetPosition(0, Arg_GetReal(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2))), 3},
    {"audio_listener_velocity", AUDIO_BUILTIN(Audio_ListenerSetVelocity(0, Arg_GetReal(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2))), 3},
    {"audio_listener_orientation", AUDIO_BUILTIN(Audio_ListenerSetOrientation(0, Arg_GetReal(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), Arg_GetReal(args, 4), Arg_GetReal(args, 5))), 6},
    {"audio_emitter_create", AUDIO_BUILTIN(Real(result, Audio_EmitterCreate())), 0},
    {"audio_emitter_free", AUDIO_BUILTIN(Audio_EmitterFree(Arg_GetInt32(args, 0))), 1},
    {"audio_emitter_exists", AUDIO_BUILTIN(Bool(result, Audio_EmitterExists(Arg_GetInt32(args, 0)))), 1},
    {"audio_emitter_get_x", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetPosition(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[0])), 1},
    {"audio_emitter_get_y", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetPosition(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[1])), 1},
    {"audio_emitter_get_z", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetPosition(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[2])), 1},
    {"audio_emitter_position", AUDIO_BUILTIN(Audio_EmitterPosition(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3))), 4},
    {"audio_emitter_get_vx", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetVelocity(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[0])), 1},
    {"audio_emitter_get_vy", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetVelocity(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[1])), 1},
    {"audio_emitter_get_vz", AUDIO_BUILTIN(float v[3]; Audio_EmitterGetVelocity(Arg_GetInt32(args, 0), &v[0], &v[1], &v[2]); Real(result, v[2])), 1},
    {"audio_emitter_velocity", AUDIO_BUILTIN(Audio_EmitterVelocity(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3))), 4},
    {"audio_emitter_falloff", AUDIO_BUILTIN(Audio_EmitterFalloff(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3))), 4},
    {"audio_emitter_get_gain", AUDIO_BUILTIN(Real(result, Audio_EmitterGetGain(Arg_GetInt32(args, 0)))), 1},
    {"audio_emitter_gain", AUDIO_BUILTIN(Audio_EmitterGain(Arg_GetInt32(args, 0), Arg_GetReal(args, 1))), 2},
    {"audio_emitter_get_pitch", AUDIO_BUILTIN(Real(result, Audio_EmitterGetPitch(Arg_GetInt32(args, 0)))), 1},
    {"audio_emitter_pitch", AUDIO_BUILTIN(Audio_EmitterPitch(Arg_GetInt32(args, 0), Arg_GetReal(args, 1))), 2},
    {"audio_emitter_get_listener_mask", AUDIO_BUILTIN(Real(result, Audio_EmitterGetListenerMask(Arg_GetInt32(args, 0)))), 1},
    {"audio_emitter_set_listener_mask", AUDIO_BUILTIN(Audio_EmitterSetListenerMask(Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1))), 2},
    {"audio_emitter_get_bus", F_AudioEmitterGetBus, 1},
    {"audio_emitter_bus", F_AudioEmitterBus, 2},
    {"audio_system", AUDIO_BUILTIN(Real(result, 1)), 0},
    {"audio_play_sound", F_AudioPlaySound, -1},
    {"audio_play_sound_on", F_AudioPlaySoundOn, -1},
    {"audio_play_sound_at", F_AudioPlaySoundAt, -1},
    {"audio_play_sound_ext", F_AudioPlaySoundExt, 1},
    {"audio_falloff_set_model", AUDIO_BUILTIN(if (On()) Audio_SetFalloffModel(Arg_GetInt32(args, 0))), 1},
    {"audio_stop_sound", AUDIO_BUILTIN(if (On()) Audio_StopSoundCore(Arg_GetInt32(args, 0))), 1},
    {"audio_pause_sound", AUDIO_BUILTIN(if (On()) Audio_PauseSoundCore(Arg_GetInt32(args, 0))), 1},
    {"audio_resume_sound", AUDIO_BUILTIN(if (On()) Audio_ResumeSoundCore(Arg_GetInt32(args, 0))), 1},
    {"audio_pause_all", AUDIO_BUILTIN(if (On()) Audio_PauseAllCore()), 0},
    {"audio_resume_all", AUDIO_BUILTIN(if (On()) Audio_ResumeAllCore()), 0},
    {"audio_is_playing", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() && Audio_IsPlayingCore(i))), 1},
    {"audio_is_paused", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() && Audio_IsPausedCore(i))), 1},
    {"audio_exists", AUDIO_BUILTIN(const int32_t i = Arg_GetRef(args, 0, REFTYPE_SOUND, true); Real(result, SoundExists(i))), 1},
    {"audio_system_is_available", AUDIO_BUILTIN(Bool(result, On())), 0},
    {"audio_system_is_initialised", AUDIO_BUILTIN(Bool(result, true)), 0},
    {"audio_sound_is_playable", AUDIO_BUILTIN(Real(result, SoundExists(Arg_GetInt32(args, 0)))), 1},
    {"audio_master_gain", AUDIO_BUILTIN(const float g = float(Arg_GetReal(args, 0)); if (On()) Audio_SetMasterGainCore(0, g)), 1},
    {"audio_get_type", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_GetTypeCore(i) : -1)), 1},
    {"audio_channel_num", AUDIO_BUILTIN(const int32_t n = Arg_GetInt32(args, 0); if (On()) Audio_SetChannelCount(n)), 1},
    {"audio_play_music", F_Deprecated<kPlayMusic>, 2},
    {"audio_stop_music", F_Deprecated<kStopMusic>, 0},
    {"audio_pause_music", F_Deprecated<kPauseMusic>, 0},
    {"audio_resume_music", F_Deprecated<kResumeMusic>, 0},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0},
    {"audio_music_gain", F_Deprecated<kMusicGain>, 2},
    {"audio_sound_gain", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const float g = Arg_GetFloat(args, 1); const int32_t t = Arg_GetInt32(args, 2); if (On()) Audio_SoundGainCore(i, g, t)), 3},
    {"audio_sound_pitch", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const float p = Arg_GetFloat(args, 1); if (On()) Audio_SoundPitchCore(i, p)), 2},
    {"audio_stop_all", AUDIO_BUILTIN(Audio_StopAll(false)), 0},
    {"audio_sound_length", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundLengthCore(i) : -1.0f)), 1},
    {"audio_listener_set_position", AUDIO_BUILTIN(Audio_ListenerSetPosition(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3))), 4},
    {"audio_listener_set_velocity", AUDIO_BUILTIN(Audio_ListenerSetVelocity(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3))), 4},
    {"audio_listener_set_orientation", AUDIO_BUILTIN(Audio_ListenerSetOrientation(Arg_GetInt32(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), Arg_GetReal(args, 4), Arg_GetReal(args, 5), Arg_GetReal(args, 6))), 7},
    {"audio_listener_get_data", AUDIO_BUILTIN(Real(result, Audio_ListenerGetData(Arg_GetInt32(args, 0)))), 1},
    {"audio_set_master_gain", AUDIO_BUILTIN(const int32_t l = Arg_GetInt32(args, 0); const float g = float(Arg_GetReal(args, 1)); if (On()) Audio_SetMasterGainCore(l, g)), 2},
    {"audio_get_master_gain", AUDIO_BUILTIN(const int32_t l = Arg_GetInt32(args, 0); Real(result, On() ? Audio_GetMasterGainCore(l) : 0.0f)), 1},
    {"audio_sound_get_gain", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundGetGainCore(i) : 0.0f)), 1},
    {"audio_sound_get_pitch", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundGetPitchCore(i) : 1.0f)), 1},
    {"audio_get_name", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const std::string* n = On() ? Audio_GetNameCore(i) : nullptr; Text(result, n ? n->c_str() : "<undefined>")), 1},
    {"audio_sound_set_track_position", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const float p = Arg_GetFloat(args, 1); if (On()) Audio_SetTrackPositionCore(i, p)), 2},
    {"audio_sound_get_track_position", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_GetTrackPositionCore(i) : 0.0f)), 1},
    {"audio_sound_loop", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const bool l = Arg_GetBool(args, 1); if (On()) Audio_SoundLoopCore(i, l)), 2},
    {"audio_sound_get_loop", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Bool(result, On() && Audio_SoundGetLoopCore(i))), 1},
    {"audio_sound_loop_start", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const double t = Arg_GetReal(args, 1); if (On()) Audio_SoundLoopStartCore(i, t)), 2},
    {"audio_sound_get_loop_start", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundGetLoopStartCore(i) : 0.0)), 1},
    {"audio_sound_loop_end", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const double t = Arg_GetReal(args, 1); if (On()) Audio_SoundLoopEndCore(i, t)), 2},
    {"audio_sound_get_loop_end", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundGetLoopEndCore(i) : 0.0)), 1},
    {"audio_group_load", AUDIO_BUILTIN(Bool(result, AudioGroup_Load(Arg_GetInt32(args, 0)))), 1},
    {"audio_group_unload", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Bool(result, On() && Audio_GroupUnloadCore(g))), 1},
    {"audio_group_is_loaded", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Bool(result, On() && Audio_GroupIsLoadedCore(g))), 1},
    {"audio_group_load_progress", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Real(result, On() ? Audio_GroupLoadProgressCore(g) : 0.0)), 1},
    {"audio_group_name", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Text(result, On() ? Audio_GroupNameCore(g) : "<undefined>")), 1},
    {"audio_group_stop_all", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_GroupStopAllCore(g)), 1},
    {"audio_group_set_gain", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); const float v = Arg_GetFloat(args, 1); const int32_t t = Arg_GetInt32(args, 2); if (On()) Audio_GroupSetGainCore(g, v, t)), 3},
    {"audio_group_get_gain", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Real(result, On() ? Audio_GroupGetGainCore(g) : 0.0f)), 1},
    {"audio_group_get_assets", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); std::vector<int32_t> ids; if (On()) Audio_GroupGetAssetsCore(g, &ids); IntArray(result, ids)), 1},
    {"audio_sound_get_audio_group", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SoundGroupCore(i) : -1)), 1},
    {"audio_create_buffer_sound", AUDIO_BUILTIN(const int32_t s = Audio_CreateBufferSoundChecked(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)); result.InitRef(REFTYPE_SOUND, uint32_t(s))), 6},
    {"audio_free_buffer_sound", AUDIO_BUILTIN(Bool(result, Audio_FreeBufferSound(PlainSoundArg(args, 0)))), 1},
    {"audio_create_play_queue", AUDIO_BUILTIN(Real(result, Audio_CreatePlayQueue(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 1))), 3},
    {"audio_free_play_queue", AUDIO_BUILTIN(Bool(result, Audio_FreePlayQueue(Arg_GetInt32(args, 0)))), 1},
    {"audio_queue_sound", AUDIO_BUILTIN(Real(result, Audio_QueueSound(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3)))), 4},
    {"audio_start_recording", AUDIO_BUILTIN(if (LiveWallpaper()) return RefuseInWallpaper("audio_start_recording"); const int32_t d = Arg_GetInt32(args, 0); Real(result, On() ? Audio_StartRecordingCore(d) : -1)), 1},
    {"audio_stop_recording", AUDIO_BUILTIN(if (LiveWallpaper()) return RefuseInWallpaper("audio_stop_recording"); const int32_t c = Arg_GetInt32(args, 0); Real(result, On() ? Audio_StopRecordingCore(c) : -1)), 1},
    {"audio_get_recorder_count", AUDIO_BUILTIN(Real(result, LiveWallpaper() || !On() ? 0 : Audio_GetRecorderCountCore())), 0},
    {"audio_get_recorder_info", AUDIO_BUILTIN(if (LiveWallpaper()) return RefuseInWallpaper("audio_get_recorder_info"); result.InitRef(REFTYPE_DS_MAP, uint32_t(Audio_GetRecorderInfo(Arg_GetInt32(args, 0))))), 1},
    {"audio_sound_get_listener_mask", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); Real(result, On() ? int32_t(Audio_SoundGetListenerMaskCore(i)) : 0)), 1},
    {"audio_sound_set_listener_mask", AUDIO_BUILTIN(const int32_t i = Arg_GetInt32(args, 0); const uint32_t m = Arg_GetUInt32(args, 1); if (On()) Audio_SoundSetListenerMaskCore(i, m)), 2},
    {"audio_get_listener_mask", AUDIO_BUILTIN(Real(result, On() ? int32_t(Audio_GetListenerMaskCore()) : 0)), 0},
    {"audio_set_listener_mask", AUDIO_BUILTIN(const uint32_t m = Arg_GetUInt32(args, 0); if (On()) Audio_SetListenerMaskCore(m)), 1},
    {"audio_get_listener_info", AUDIO_BUILTIN(Real(result, Audio_GetListenerInfo(Arg_GetInt32(args, 0)))), 1},
    {"audio_get_listener_count", AUDIO_BUILTIN(Real(result, On() ? Audio_GetListenerCountCore() : 0)), 0},
    {"audio_create_sync_group", AUDIO_BUILTIN(const int32_t l = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SyncGroupCreateCore(l > 0) : -1)), 1},
    {"audio_destroy_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_DestroySyncGroupCore(g)), 1},
    {"audio_play_in_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); const int32_t s = SoundArg(args, 1); Real(result, On() ? Audio_PlayInSyncGroupCore(g, s) : -1)), 4},
    {"audio_start_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_StartSyncGroupCore(g)), 1},
    {"audio_pause_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_PauseSyncGroupCore(g)), 1},
    {"audio_resume_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_ResumeSyncGroupCore(g)), 1},
    {"audio_stop_sync_group", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); if (On()) Audio_StopSyncGroupCore(g)), 1},
    {"audio_sync_group_get_track_pos", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Real(result, On() ? Audio_SyncGroupGetTrackPosCore(g) : 0.0f)), 1},
    {"audio_sync_group_debug", AUDIO_BUILTIN(Audio_SyncGroupDebug(Arg_GetInt32(args, 0)); Real(result, 0)), 1},
    {"audio_sync_group_is_playing", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Bool(result, On() && Audio_SyncGroupIsPlayingCore(g))), 1},
    {"audio_sync_group_is_paused", AUDIO_BUILTIN(const int32_t g = Arg_GetInt32(args, 0); Bool(result, On() && Audio_SyncGroupIsPausedCore(g))), 1},
    {"audio_create_stream", AUDIO_BUILTIN(const int32_t s = Audio_CreateStream(Arg_GetString(args, 0)); result.InitRef(REFTYPE_SOUND, uint32_t(s))), 1},
    {"audio_destroy_stream", AUDIO_BUILTIN(Real(result, Audio_DestroyStream(Arg_GetInt32(args, 0)))), 1},
    {"audio_bus_create", F_AudioBusCreate, 0},
    {"audio_effect_create", F_AudioEffectCreate, -1},
    {"audio_bus_get_emitters", F_AudioBusGetEmitters, 1},
    {"audio_bus_clear_emitters", F_AudioBusClearEmitters, 1},
    {"audio_debug", AUDIO_BUILTIN(Audio_Debug(Arg_GetBool(args, 0))), 1},
    {"lin_to_db", AUDIO_BUILTIN(const double v = Arg_GetReal(args, 0); Real(result, On() ? Audio_LinToDbCore(v) : -HUGE_VAL)), 1},
    {"db_to_lin", AUDIO_BUILTIN(const double v = Arg_GetReal(args, 0); Real(result, On() ? Audio_DbToLinCore(v) : 0.0)), 1},
};

#undef AUDIO_BUILTIN

}  // namespace audio_builtins

using namespace audio_builtins;

void Audio_RegisterBuiltins() {
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.argc, true);
}

void Audio_InstallBuiltins() { g_Registrar_Sound = Audio_RegisterBuiltins; }
