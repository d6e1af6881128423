// The audio core: sound assets, the voices that play them on a pool of AL sources, gains and
// fades, track positions and loop points, buffer sounds and play queues, recording, and the
// core's start-up, frame tick and shutdown. Everything here runs on the main thread; the AL
// layer, the mixer and the stream threads do their own locking.
//
// Sound ids: 0..99999 sound assets, 100000.. buffer sounds, 200000.. play queues, 300000.. streams,
// 400000 and above voices (a voice id is never reused).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/al/device_format.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/core/gain_ramp.h"

class AudioEmitter;
class AudioMixBus;
struct AudioVoice;

constexpr int32_t kAudioBufferSoundBase = 100000;
constexpr int32_t kAudioQueueBase = 200000;
constexpr int32_t kAudioStreamBase = 300000;
constexpr uint32_t kAudioVoiceBase = 400000;
constexpr int32_t kAudioDefaultSourceCount = 128;

inline bool Audio_IsQueueId(int64_t id) { return id >= kAudioQueueBase && id < kAudioStreamBase; }

// A sound made by the sounds chunk reader: what Audio_AddSound needs of it.
struct SoundEntry {
    const char* fileName = nullptr;  // null: none
    const char* path = nullptr;      // resolved file path (streamed from its own file), or null
    int32_t kind = 0;
    float volume = 1.0f;
    uint32_t group = 0;
    uint32_t dataIndex = 0;
};

struct SoundAsset {
    std::string name;  // the entry's file name; for a stream its path
    GainRamp gain{1.0f};
    float pitch = 1.0f;
    double loopStart = 0.0;
    double loopEnd = 0.0;  // 0: the end of the sound
    const uint8_t* data = nullptr;  // a uint32 byte length, then the bytes
    uint32_t bufferIndex = 0;
    uint32_t dataIndex = 0;
    int32_t alBuffer = 0;  // 0 none, -1 a play queue
    bool streamed = false;
    bool compressed = false;
    bool decompressOnLoad = false;
    bool destroyed = false;
    const uint8_t* compressedData = nullptr;
    uint32_t compressedLength = 0;
    std::string path;  // empty: none
    float length = -1.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t sampleCount = 0;
    float trackPosition = 0.0f;
    uint32_t group = 0;
    uint32_t queueFormat = 0;    // play queues: 1 8-bit unsigned, 2 16-bit signed
    uint32_t queueChannels = 0;  // play queues: 0 mono, 1 stereo, 2 3D
    AudioVoice* queueVoice = nullptr;
    bool isQueue = false;
    bool queueEvents = false;

    bool UsesDecoder() const { return streamed || compressed; }
    void InitFromEntry(const SoundEntry& entry);
    void Release();
    bool Play(AudioVoice* voice);
    double LoopEndOrLength() const { return loopEnd > 0.0 ? loopEnd : length; }
    int32_t SampleRate();
    int32_t Channels();
};

struct AudioVoiceParams {
    int32_t kind = 0;  // 0 plain, 1 at a position, 2 on an emitter
    float x = 0, y = 0, z = 0;
    float falloffReference = 0.0f;
    float falloffMaximum = 0.0f;
    float falloffFactor = 1.0f;
    SoundAsset* sound = nullptr;
    int32_t soundId = -1;
    AudioEmitter* emitter = nullptr;
    int32_t emitterIndex = -1;
    float priority = 0.0f;
    bool loop = false;
    float gain = 1.0f;
    float offset = -1.0f;  // seconds; -1: the sound's track position
    float pitch = 1.0f;
    uint32_t listenerMask = 1;

    void SetSound(int32_t soundId, int32_t emitterIndex, float priority, bool loop);
    void InitForQueue(int32_t queueId);
};

struct AudioVoice {
    bool active = false;
    int32_t stopping = 0;  // fade-stop counter: 0, or 1..3 while a fade-stop completes
    bool decoder = false;
    bool stopRequested = false;
    int32_t sourceIndex = -1;  // also the voice's position in the voice list
    uint32_t voiceId = 0;
    uint32_t soundId = 0;
    float priority = 1.0f;
    bool loop = false;
    GainRamp gain{1.0f};
    float startOffset = 0.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    AudioEmitter* emitter = nullptr;
    double loopStart = 0.0;
    double loopEnd = 0.0;

    void Init(const AudioVoiceParams& params);
    void ApplySourceSettings(const AudioVoiceParams& params);
    float ComputeGain() const;
    float ComputePitch() const;
    float StartOffset() const;
    AudioMixBus* Bus() const;
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    void SetLoop(bool loop);
    double LoopEndOrLength() const;
};

// --- start-up, tick, shutdown ---
void Audio_InitCore();
void Audio_CreateSources(int32_t count);
void Audio_Tick();
void Audio_QuitCore();
bool Audio_CoreRunning();
// Main-thread polling: the audio workers (the stream decoders, the sync groups, the audio-group
// loads) run their passes from the main thread instead of threads of their own. On when a stream
// thread could not be made; tests switch it on to drive the workers deterministically.
bool Audio_MainThreadPolling();
void Audio_SetMainThreadPolling(bool on);
// alGetError, printed with the label when non-zero; answers the code.
uint32_t Audio_CheckALError(const char* label);
// The AL context's output device, or null without a context.
struct ALCdevice_struct;
ALCdevice_struct* Audio_GetOutputDevice();
AudioDeviceFormat Audio_GetDeviceFormat();
int32_t Audio_GetSampleRate();
int32_t Audio_GetSourceCount();
// The AL source of a voice slot, 0 when the slot is outside the pool.
uint32_t Audio_SourceName(int32_t slot);
struct AudioSourceDebugInfo {
    int32_t source;
    int32_t buffer;
    const char* label;
    int32_t processed;
    int32_t queued;
    int32_t gain;
    int32_t offset;
    float position;
    int32_t state;
};
int32_t Audio_GetSourceDebugInfo(std::vector<AudioSourceDebugInfo>* out);
inline bool Audio_SystemIsAvailableCore() { return true; }

// --- sounds and voices ---
SoundAsset* Audio_LookupSound(int32_t id);
SoundAsset* Audio_LookupStream(int32_t index);
AudioVoice* Audio_LookupVoice(uint32_t voiceId);
AudioVoice* Audio_FindVoiceOfSound(int32_t soundId);
bool Audio_VoiceIsLive(const AudioVoice* voice);
const std::string* Audio_SoundName(int32_t index);
std::vector<AudioVoice*>& Audio_Voices();

int32_t Audio_AddSound(const SoundEntry& entry);
int32_t Audio_StartVoice(AudioVoiceParams& params);
AudioVoice* Audio_AcquireVoice(int32_t soundId, float priority);
void Audio_StopVoice(AudioVoice* voice, bool immediately);
void Audio_StopSoundCore(int64_t id);
void Audio_StopAllVoices(bool immediately);
void Audio_PauseVoice(AudioVoice* voice);
void Audio_ResumeVoice(AudioVoice* voice);
void Audio_PauseSoundCore(int64_t id);
void Audio_ResumeSoundCore(int64_t id);
void Audio_PauseAllCore();
void Audio_ResumeAllCore();
void Audio_FreeVoice(AudioVoice* voice);
void Audio_SetChannelCount(int32_t count);

bool Audio_ExistsCore(int64_t id);
bool Audio_IsPlayingCore(int64_t id);
bool Audio_IsPausedCore(int64_t id);
int32_t Audio_GetTypeCore(int64_t id);
const std::string* Audio_GetNameCore(int64_t id);
int32_t Audio_FindSoundByNameCore(const char* name);
int32_t Audio_CountSounds();
void Audio_ListSoundIds(std::vector<int32_t>* out);
int32_t Audio_EndedVoiceCount();
void Audio_TakeEndedVoices(std::vector<EndedRecord>* out);

// --- gain and pitch ---
void Audio_SoundGainCore(int64_t id, float gain, int32_t milliseconds);
float Audio_SoundGetGainCore(int64_t id);
void Audio_SoundPitchCore(int64_t id, float pitch);
float Audio_SoundGetPitchCore(int64_t id);

// --- length, track position and loop points ---
float Audio_SoundLengthCore(int64_t id);
float Audio_GetTrackPositionCore(int64_t id);
void Audio_SetTrackPositionCore(int64_t id, float seconds);
void Audio_SoundLoopStartCore(int64_t id, double seconds);
void Audio_SoundLoopEndCore(int64_t id, double seconds);
double Audio_SoundGetLoopStartCore(int64_t id);
double Audio_SoundGetLoopEndCore(int64_t id);
void Audio_SoundLoopCore(int64_t id, bool loop);
bool Audio_SoundGetLoopCore(int64_t id);

// --- buffer sounds and play queues ---
struct QueueEvent {
    int32_t queueId;
    int32_t bufferIndex;
    bool shutdown;
};
int32_t Audio_CreateBufferSound(const uint8_t* memory, uint32_t bufferIndex, int32_t format, int32_t sampleRate,
                                int32_t offset, int32_t length, int32_t channels);
int32_t Audio_FreeBufferSoundCore(int32_t id);
int32_t Audio_CreatePlayQueueCore(int32_t format, int32_t sampleRate, int32_t channels, bool events);
int32_t Audio_QueueBufferSound(int32_t queueId, const uint8_t* memory, uint32_t bufferIndex, int32_t offset,
                               int32_t length);
bool Audio_FreePlayQueueCore(int32_t id);
void Audio_ReleaseProcessedBuffers(AudioVoice* voice, int32_t queueId, bool shutdown);
int32_t Audio_QueueEventCount();
void Audio_TakeQueueEvents(std::vector<QueueEvent>* out);

// --- recording ---
int32_t Audio_EnumerateRecorders();
inline int32_t Audio_GetRecorderCountCore() { return Audio_EnumerateRecorders(); }
int32_t Audio_GetRecorderInfoCore(int32_t deviceIndex, std::string* name);
int32_t Audio_StartRecordingCore(int32_t deviceIndex);
int32_t Audio_StopRecordingCore(int32_t recorderIndex);
int32_t Audio_RecorderSlotCount();
int32_t Audio_RecorderAvailableBytes(int32_t recorderIndex);
void Audio_ReadRecorderSamples(int32_t recorderIndex, void* destination, int32_t bytes);
// Shutdown: every recorder stopped (an empty slot reports it is not recording) and freed.
void Audio_ReleaseRecorders();
