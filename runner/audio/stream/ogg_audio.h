// The audio player: plays every sound that uses the decoder (streamed from a file, or decoded
// from compressed data while it plays) through its stream workers, and owns the sync groups. The
// audio core reaches it as its decoder player.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/audio/core/decoder_player.h"
#include "runner/audio/stream/ogg_worker.h"
#include "runner/audio/stream/sync_group.h"

struct AudioVoice;
struct SoundAsset;

class COggAudio final : public AudioDecoderPlayer {
public:
    void CreateWorkers(int32_t count, int32_t sourceCount) override;
    void Release() override;
    // The worker of voice slot i (initialised when needed) and its channel; null when it cannot start.
    OggStreamWorker* WorkerForVoice(int32_t sourceIndex, int32_t* channel);
    SOggChannel* FindChannel(int32_t sourceIndex, int32_t group);
    int32_t PlaySound(SoundAsset* sound, AudioVoice* voice, int32_t group) override;
    void StopVoice(int32_t sourceIndex) override;
    void PauseVoice(int32_t sourceIndex) override;
    void ResumeVoice(int32_t sourceIndex, AudioVoice* voice) override;
    void SetVoicePosition(int32_t sourceIndex, float seconds) override;
    void SetVoiceLoopStart(int32_t sourceIndex, double seconds) override;
    void SetVoiceLoopEnd(int32_t sourceIndex, double seconds) override;
    void SetVoiceLoop(int32_t sourceIndex, bool loop) override;
    float VoicePosition(const AudioVoice* voice, SoundAsset* sound) override;
    void Update(std::vector<AudioVoice*>& voices) override;
    void FillSoundInfo(SoundAsset* sound) override;
    // Whether a stream channel or a sync-group track still plays a sound of the audio group.
    bool GroupInUse(uint32_t group) override;
    uint32_t DecodeWhole(SoundAsset* sound) override;
    int32_t CreateSyncGroup(bool loop);
    AudioSyncGroup* SyncGroup(int32_t index);
    int32_t SyncGroupSampleRate(int32_t index);
    int32_t SyncGroupChannels(int32_t index);

    std::vector<std::unique_ptr<OggStreamWorker>> workers;
    std::vector<std::unique_ptr<AudioSyncGroup>> syncGroups;
    int32_t workerCount = 0;
    int32_t voiceSlots = 0;
    int32_t debugSyncGroup = 0;
};

extern COggAudio g_OggAudio;

// Streams made from files, and the sync-group functions behind the audio interface.
int32_t Audio_CreateStreamCore(const char* path);
int32_t Audio_DestroyStreamCore(int32_t id);
void Audio_ReleaseStreams();
int32_t Audio_SyncGroupCreateCore(bool loop);
void Audio_DestroySyncGroupCore(int32_t index);
int32_t Audio_PlayInSyncGroupCore(int32_t index, int32_t soundId);
void Audio_StartSyncGroupCore(int32_t index);
void Audio_StopSyncGroupCore(int32_t index);
void Audio_PauseSyncGroupCore(int32_t index);
void Audio_ResumeSyncGroupCore(int32_t index);
bool Audio_SyncGroupIsPlayingCore(int32_t index);
bool Audio_SyncGroupIsPausedCore(int32_t index);
float Audio_SyncGroupGetTrackPosCore(int32_t index);
void Audio_SyncGroupDebugCore(int32_t index);

// What the sync-group view of the debug overlay shows of the chosen group.
struct SyncDebugTrack {
    int32_t index = 0;
    std::string name;  // "NULL" without a sound
    int32_t channels = 1;
    int32_t sampleRate = 44100;
    int64_t bytes = 0;       // the track stream's frame total while the group's source has played
    int64_t syncLength = 0;  // the track's mix length
    bool gainIsZero = false;
};
struct SyncDebugReport {
    int32_t groupCount = 0;
    int32_t group = 0;
    int32_t state = 0;  // 0 initial, 1 playing, 2 paused, 3 stopped
    int64_t position = 0;
    int32_t buffersQueued = 0;
    int32_t failures = 0;
    float playFraction = 0.0f;
    std::vector<SyncDebugTrack> tracks;
};
int32_t Audio_SyncDebugTrackCount();
// 1 when the chosen group names none (only the group count is filled), else 0.
int32_t Audio_GetSyncDebugInfo(SyncDebugReport* report);
