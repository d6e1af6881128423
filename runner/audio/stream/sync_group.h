// Sync groups: several streamed tracks played in lockstep (layered music). The group decodes
// every track itself, adds them into one 16-bit mix and streams the mix through one AL source of
// its own with two 16 KiB buffers, on its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/stream/ogg_channel.h"
#include "runner/platform/thread.h"

struct AudioSyncGroup final : public StreamOwner {
    void Lock() override { lock.lock(); }
    void Unlock() override { lock.unlock(); }
    void AppendError(const char* text) override;

    std::string errorText;
    bool errorPending = false;
    bool failed = false;
    bool stopRequested = false;
    bool initialised = false;
    std::vector<std::unique_ptr<SOggChannel>> tracks;
    int32_t trackCapacity = 0;
    int32_t trackCount = 0;
    int32_t index = -1;
    int64_t position = 0;
    int32_t restartCount = 0;
    int32_t frequency = 0;
    int32_t format = 0;
    std::vector<uint8_t> commandSnapshot;
    std::mutex lock;
    Thread thread;
    bool threadStarted = false;
    int32_t state = 0;    // 0 stopped, 1 playing, 2 paused
    int32_t command = 0;  // 0 none, 1 stop, 2 start, 3 pause, 4 resume
    int32_t looping = 0;
    std::vector<uint8_t> mixBlock;
    int16_t* mixHalves[2] = {nullptr, nullptr};
    uint32_t alBuffers[2] = {0, 0};
    uint32_t alSource = 0;
    int32_t currentHalf = 0;
    bool playingMark = false;
    int32_t lastSourceState = 0;
};

bool AudioSyncGroup_Init(AudioSyncGroup* group, int32_t index, int32_t stride, int32_t capacity, bool ownSource);
// The track index, or -1 when the group is full.
int32_t AudioSyncGroup_AddTrack(AudioSyncGroup* group, SoundAsset* sound);
void AudioSyncGroup_Start(AudioSyncGroup* group);
void AudioSyncGroup_Stop(AudioSyncGroup* group);
void AudioSyncGroup_Pause(AudioSyncGroup* group);
void AudioSyncGroup_Resume(AudioSyncGroup* group);
int32_t AudioSyncGroup_GetState(AudioSyncGroup* group);
int64_t AudioSyncGroup_Length(AudioSyncGroup* group);
void AudioSyncGroup_UpdatePosition(AudioSyncGroup* group);
bool AudioSyncGroup_ReportError(AudioSyncGroup* group);
void AudioSyncGroup_Shutdown(AudioSyncGroup* group);
void AudioSyncGroup_Free(AudioSyncGroup* group);
void AudioSyncGroup_MixTrack(AudioSyncGroup* group, const int16_t* samples, int32_t bytes, float gainFrom, float gainTo);
// One pass of the group's thread; false when the thread must end.
bool AudioSyncGroup_RunPass(AudioSyncGroup* group);
