/*
 * Keeps the table of positional emitters and the single listener, and carries their settings to
 * the AL sources of attached voices. An emitter's index in the table is its handle: freeing only
 * marks the slot inactive, and a later create reuses it. Gain, pitch, falloff and mask changes go
 * to playing voices at once, while position and velocity are only stored until
 * Audio_UpdateEmitters sends them; that pass also unhooks voices that have ended. The listener
 * follows the same split: its setters store, AudioListener::Apply pushes, and only the master gain
 * is sent immediately.
 */
#include "runner/audio/core/audio_emitter.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_bus.h"
#include "runner/audio/core/audio_core_state.h"

namespace {

// Owns the emitters. Slots are not erased one by one, so an index stays valid as a handle until
// Audio_ReleaseEmitters empties the table.
std::vector<AudioEmitter*> g_emitters;
AudioListener* g_listener = nullptr;
// Copied into an emitter when it is created or reset; changing it leaves existing emitters as they
// are.
uint32_t g_defaultListenerMask = 1;
int32_t g_falloffModel = 0;

// Indexed directly by the falloff model number, so the order is part of the interface and the 0 to
// 8 range checks below must match the number of entries.
constexpr int32_t kModels[] = {0,
                               AL_INVERSE_DISTANCE,
                               AL_INVERSE_DISTANCE_CLAMPED,
                               AL_LINEAR_DISTANCE,
                               AL_LINEAR_DISTANCE_CLAMPED,
                               AL_EXPONENT_DISTANCE,
                               AL_EXPONENT_DISTANCE_CLAMPED,
                               AL_INVERSE_DISTANCE_SCALED,
                               AL_EXPONENT_DISTANCE_SCALED};

// A voice whose source may be written to: still active, not already being stopped, and holding a
// source. The sourceIndex test matters because AudioVoice_Source uses the index without checking
// it.
bool Reachable(const AudioVoice* v) { return v && v->active && v->stopping == 0 && v->sourceIndex >= 0; }

// Without a registry this does nothing and the emitter keeps the bus pointer it has.
void MoveToMain(AudioEmitter* e) {
    if (AudioBusRegistry* registry = g_AudioBusRegistry.load()) registry->MoveEmitterToMain(e);
}

}  // namespace

std::vector<AudioEmitter*>& Audio_Emitters() { return g_emitters; }

// Created on first use, so callers never get null. Don't hold the pointer across
// Audio_ResetSpatialState, which deletes the object; the next call here builds a new one with
// default values.
AudioListener* Audio_Listener() {
    if (!g_listener) g_listener = new AudioListener();
    return g_listener;
}

void Audio_ResetSpatialState() {
    g_defaultListenerMask = 1;
    g_falloffModel = 0;
    delete g_listener;
    g_listener = nullptr;
}

void AudioEmitter::Reset() {
    x = y = z = vx = vy = vz = 0.0f;
    active = false;
    falloffReference = 100.0f;
    falloffMaximum = 100000.0f;
    falloffFactor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = g_defaultListenerMask;
    // The list is emptied before the bus move, so the old voices' sources are not rerouted with
    // the emitter.
    voices.clear();
    MoveToMain(this);
}

// Takes over the first slot that is empty or whose voice is no longer active, and grows the list
// only when there is none.
void AudioEmitter::AddVoice(AudioVoice* voice) {
    for (AudioVoice*& slot : voices)
        if (!slot || !slot->active) {
            slot = voice;
            return;
        }
    voices.push_back(voice);
}

// Empties the slot instead of erasing it, so the list keeps its size and a loop running over it
// stays valid. The back pointer is cleared only if it still names this emitter, since the voice
// may have moved to another one.
void AudioEmitter::RemoveVoice(AudioVoice* voice) {
    for (AudioVoice*& slot : voices)
        if (slot == voice) slot = nullptr;
    if (voice && voice->emitter == this) voice->emitter = nullptr;
}

void AudioEmitter::SetBus(AudioMixBus* bus) {
    bus_ = bus;
    // Looser than Reachable on purpose of coverage: a voice that is stopping but still has a
    // source is moved to the new bus too.
    for (AudioVoice* v : voices)
        if (v && v->sourceIndex >= 0) alSourceSetBus(AudioVoice_Source(v), bus);
}

AudioEmitter* Audio_LookupEmitter(int32_t index) {
    // -1 stands for no emitter and is answered quietly; other indices outside the table also print
    // a warning.
    if (index == -1) return nullptr;
    if (index < 0 || static_cast<size_t>(index) >= g_emitters.size()) {
        Audio_Print("Warning: Invalid audio emitter index (%d)\n", index);
        return nullptr;
    }
    AudioEmitter* e = g_emitters[static_cast<size_t>(index)];
    // A freed slot counts as missing, so the functions built on this lookup need no active check
    // of their own.
    return e && e->active ? e : nullptr;
}

// Reuses the lowest inactive slot before growing the table. With slots 0 and 2 active and 1 freed,
// the new emitter gets index 1.
int32_t Audio_EmitterCreateCore() {
    for (size_t i = 0; i < g_emitters.size(); ++i) {
        if (g_emitters[i]->active) continue;
        g_emitters[i]->Reset();
        // Reset leaves the emitter inactive, so this has to come after it.
        g_emitters[i]->active = true;
        return static_cast<int32_t>(i);
    }
    auto* e = new AudioEmitter();
    // A new object already has the member defaults; only the mask and the bus depend on run-time
    // state and need setting here.
    e->listenerMask = g_defaultListenerMask;
    MoveToMain(e);
    e->active = true;
    g_emitters.push_back(e);
    return static_cast<int32_t>(g_emitters.size() - 1);
}

bool Audio_EmitterExistsCore(int32_t index) { return Audio_LookupEmitter(index) != nullptr; }

// The object and its voice list stay in the table; the list is emptied by Reset when the slot is
// reused.
int32_t Audio_EmitterFreeCore(int32_t index) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    for (AudioVoice* v : e->voices)
        if (Reachable(v)) Audio_StopSoundCore(v->voiceId);
    MoveToMain(e);
    e->active = false;
    return 0;
}

// Only stores the position. Attached sources hear of it at the next Audio_UpdateEmitters.
int32_t Audio_EmitterPositionCore(int32_t index, double px, double py, double pz) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    e->x = static_cast<float>(px), e->y = static_cast<float>(py), e->z = static_cast<float>(pz);
    return 0;
}

int32_t Audio_EmitterVelocityCore(int32_t index, double px, double py, double pz) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    e->vx = static_cast<float>(px), e->vy = static_cast<float>(py), e->vz = static_cast<float>(pz);
    return 0;
}

int32_t Audio_EmitterGetPositionCore(int32_t index, float* px, float* py, float* pz) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *px = e->x, *py = e->y, *pz = e->z;
    return 0;
}

int32_t Audio_EmitterGetVelocityCore(int32_t index, float* px, float* py, float* pz) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *px = e->vx, *py = e->vy, *pz = e->vz;
    return 0;
}

int32_t Audio_EmitterFalloffCore(int32_t index, double reference, double maximum, double factor) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    e->falloffReference = static_cast<float>(reference);
    e->falloffMaximum = static_cast<float>(maximum);
    e->falloffFactor = static_cast<float>(factor);
    // The stored values serve later use; this loop brings sources that are already playing into
    // line.
    for (AudioVoice* v : e->voices) {
        if (!Reachable(v)) continue;
        const uint32_t s = AudioVoice_Source(v);
        alSourcef(s, AL_REFERENCE_DISTANCE, e->falloffReference);
        alSourcef(s, AL_MAX_DISTANCE, e->falloffMaximum);
        alSourcef(s, AL_ROLLOFF_FACTOR, e->falloffFactor);
    }
    return 0;
}

int32_t Audio_EmitterGainCore(int32_t index, double gain) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    // Negative gains become 0, so -0.5 silences the emitter's own gain. The value is stored before
    // the loop so that ComputeGain runs with the emitter up to date.
    e->gain = static_cast<float>(std::max(gain, 0.0));
    for (AudioVoice* v : e->voices)
        if (Reachable(v)) alSourcef(AudioVoice_Source(v), AL_GAIN, v->ComputeGain());
    return 0;
}

int32_t Audio_EmitterPitchCore(int32_t index, double pitch) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    e->pitch = static_cast<float>(std::max(pitch, 0.0));
    for (AudioVoice* v : e->voices)
        if (Reachable(v)) alSourcef(AudioVoice_Source(v), AL_PITCH, v->ComputePitch());
    return 0;
}

int32_t Audio_EmitterSetListenerMaskCore(int32_t index, uint32_t mask) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    e->listenerMask = mask;
    for (AudioVoice* v : e->voices) {
        if (!Reachable(v)) continue;
        // The voice keeps its own copy, which Audio_SoundGetListenerMaskCore reads, so it must
        // change together with the source.
        v->listenerMask = mask;
        alSourceSetMask(AudioVoice_Source(v), mask);
    }
    return 0;
}

int32_t Audio_EmitterGetGainCore(int32_t index, float* gain) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *gain = e->gain;
    return 0;
}

int32_t Audio_EmitterGetPitchCore(int32_t index, float* pitch) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *pitch = e->pitch;
    return 0;
}

int32_t Audio_EmitterGetListenerMaskCore(int32_t index, uint32_t* mask) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *mask = e->listenerMask;
    return 0;
}

int32_t Audio_EmitterBusCore(int32_t index, uint32_t busId) {
    AudioEmitter* e = Audio_LookupEmitter(index);
    AudioBusRegistry* registry = g_AudioBusRegistry.load();
    // A missing registry ends up as a null bus, so it gives the same answer 1 as an unknown bus id
    // or emitter.
    AudioMixBus* bus = registry ? registry->FindBus(busId) : nullptr;
    if (!e || !bus) return 1;
    registry->MoveEmitter(e, bus);
    return 0;
}

int32_t Audio_EmitterGetBusCore(int32_t index, uint32_t* busId) {
    const AudioEmitter* e = Audio_LookupEmitter(index);
    if (!e) return 1;
    *busId = e->Bus() ? e->Bus()->Id() : 0;
    return 0;
}

// Counts slots, not active emitters: three slots with one freed still give lastIndex 2 and count
// 3. An empty table gives -1 and 0.
int32_t Audio_GetEmitterCounts(int32_t* lastIndex, int32_t* count) {
    const auto size = static_cast<int32_t>(g_emitters.size());
    *lastIndex = size - 1;
    *count = size;
    return size;
}

void Audio_UpdateEmitters() {
    for (AudioEmitter* e : g_emitters) {
        if (!e->active) continue;
        // Taken by reference so that an ended voice can empty its own slot below.
        for (AudioVoice*& v : e->voices) {
            if (!v) continue;
            if (Audio_VoiceIsLive(v)) {
                const uint32_t s = AudioVoice_Source(v);
                alSource3f(s, AL_POSITION, e->x, e->y, e->z);
                alSource3f(s, AL_VELOCITY, e->vx, e->vy, e->vz);
                if (const uint32_t code = alGetError()) Audio_Print("Error updating audio emitter %d\n", static_cast<int>(code));
            } else {
                // The voice has ended: its playback flags and emitter link are cleared along with
                // the slot, leaving both free for reuse.
                v->active = false;
                v->stopping = 0;
                v->stopRequested = false;
                v->emitter = nullptr;
                v = nullptr;
            }
        }
    }
}

void Audio_ReleaseEmitters() {
    for (AudioEmitter* e : g_emitters) delete e;
    g_emitters.clear();
}

uint32_t Audio_SoundGetListenerMaskCore(int64_t id) {
    // The range is checked before the cast to 32 bits; otherwise 4294967296 would turn into 0. Ids
    // that name no voice get mask 1.
    if (id < kAudioVoiceBase || id > UINT32_MAX) return 1;
    const AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(id));
    return v ? v->listenerMask : 1;
}

void Audio_SoundSetListenerMaskCore(int64_t id, uint32_t mask) {
    if (id < kAudioVoiceBase || id > UINT32_MAX) return;
    AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(id));
    if (!v) return;
    v->listenerMask = mask;
    alSourceSetMask(AudioVoice_Source(v), mask);
}

void Audio_SetFalloffModel(int32_t model) {
    // Stored before the range check: after model 9 the AL layer keeps its previous model, while
    // Audio_CurrentDistanceModel reports -1.
    g_falloffModel = model;
    if (model >= 0 && model <= 8)
        alDistanceModel(kModels[model]);
    else
        Audio_Print("Attempting to set audio falloff to unknown model\n");
}

int32_t Audio_CurrentDistanceModel() {
    if (g_falloffModel >= 0 && g_falloffModel <= 8) return kModels[g_falloffModel];
    Audio_Print("Audio falloff is an unknown model\n");
    return -1;
}

// Fills out with four triples: position at 0 to 2, velocity at 3 to 5, at at 6 to 8 and up at 9 to
// 11. Listener 0 is the only one; for others out is left untouched.
int32_t Audio_ListenerGetDataCore(int32_t listener, float out[12]) {
    if (listener != 0) return 1;
    const AudioListener* l = Audio_Listener();
    for (int i = 0; i < 3; ++i) {
        out[i] = l->position[i];
        out[3 + i] = l->velocity[i];
        out[6 + i] = l->at[i];
        out[9 + i] = l->up[i];
    }
    return 0;
}

int32_t Audio_GetListenerInfoCore(int32_t index, ListenerInfo* info) {
    if (index != 0) return 1;
    *info = {"default", 1u << index, index};
    return 0;
}

void Audio_SetMasterGainCore(int32_t listener, float gain) {
    if (listener != 0) return;
    gain = std::max(gain, 0.0f);
    Audio_Listener()->gain = gain;
    // Sent here because Apply does not push the gain.
    alListenerf(AL_GAIN, gain);
}

float Audio_GetMasterGainCore(int32_t listener) { return listener == 0 ? Audio_Listener()->gain : 0.0f; }

uint32_t Audio_GetListenerMaskCore() { return g_defaultListenerMask; }

void Audio_SetListenerMaskCore(uint32_t mask) { g_defaultListenerMask = mask; }

void Audio_ListenerSetPositionCore(int32_t listener, double px, double py, double pz) {
    if (listener == 0) Audio_Listener()->SetPosition(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
}

void Audio_ListenerSetVelocityCore(int32_t listener, double px, double py, double pz) {
    if (listener == 0) Audio_Listener()->SetVelocity(static_cast<float>(px), static_cast<float>(py), static_cast<float>(pz));
}

void Audio_ListenerSetOrientationCore(int32_t listener, double ax, double ay, double az, double ux, double uy,
                                      double uz) {
    if (listener == 0)
        Audio_Listener()->SetOrientation(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(az),
                                         static_cast<float>(ux), static_cast<float>(uy), static_cast<float>(uz));
}

void AudioListener::SetPosition(float px, float py, float pz) {
    position[0] = px, position[1] = py, position[2] = pz;
}

void AudioListener::SetVelocity(float px, float py, float pz) {
    velocity[0] = px, velocity[1] = py, velocity[2] = pz;
}

void AudioListener::SetOrientation(float ax, float ay, float az, float ux, float uy, float uz) {
    at[0] = ax, at[1] = ay, at[2] = az;
    up[0] = ux, up[1] = uy, up[2] = uz;
}

// The error is read after each call, which also clears it, so each message names the setting that
// failed.
void AudioListener::Apply() {
    alListener3f(AL_POSITION, position[0], position[1], position[2]);
    if (const uint32_t code = alGetError()) Audio_Print("Error setting listener position %d\n", static_cast<int>(code));
    alListener3f(AL_VELOCITY, velocity[0], velocity[1], velocity[2]);
    if (const uint32_t code = alGetError()) Audio_Print("Error setting listener velocity %d\n", static_cast<int>(code));
    // AL_ORIENTATION takes six floats in one array, the at vector first and then up.
    const float orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
    if (const uint32_t code = alGetError())
        Audio_Print("Error setting listener orientation %d\n", static_cast<int>(code));
}
