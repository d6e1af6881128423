// Stream workers: a small pool of threads that keep streamed voices filled. Slot s belongs to
// worker s mod 4 as its channel s / 4, and plays through the source of voice slot s. The main
// thread never decodes: it posts commands into a channel under the worker's lock, and the worker
// acts on them at its next pass, every 16 ms.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runner/audio/stream/ogg_channel.h"
#include "runner/platform/thread.h"

constexpr uint8_t kOggCommandStart = 0x01;
constexpr uint8_t kOggCommandLoop = 0x02;
constexpr uint8_t kOggCommandPause = 0x04;
constexpr uint8_t kOggCommandStop = 0x08;
constexpr uint8_t kOggCommandSeek = 0x10;

class OggStreamWorker final : public StreamOwner {
public:
    void Lock() override { lock.lock(); }
    void Unlock() override { lock.unlock(); }
    void AppendError(const char* text) override;

    int64_t lastPollTime = 0;
    std::string errorText;  // at most 2047 characters
    bool errorPending = false;
    bool stopRequested = false;
    bool initialised = false;
    std::vector<std::unique_ptr<SOggChannel>> channels;
    int32_t firstSlot = -1;
    std::vector<uint8_t> snapshot;
    std::recursive_mutex lock;
    Thread thread;
    bool threadStarted = false;
};

// The channels and the thread; false when the last slot is not inside the source pool.
bool OggStreamWorker_Init(OggStreamWorker* worker, int32_t firstSlot, int32_t stride, int32_t count);
void OggStreamWorker_Play(OggStreamWorker* worker, int32_t channel, SoundAsset* sound, AudioVoice* voice);
void OggStreamWorker_SetPosition(OggStreamWorker* worker, int32_t channel, float seconds);
void OggStreamWorker_SetLoopStart(OggStreamWorker* worker, int32_t channel, double seconds);
void OggStreamWorker_SetLoopEnd(OggStreamWorker* worker, int32_t channel, double seconds);
void OggStreamWorker_SetLooping(OggStreamWorker* worker, int32_t channel, bool flag);
void OggStreamWorker_Stop(OggStreamWorker* worker, int32_t channel);
void OggStreamWorker_MarkPause(OggStreamWorker* worker, int32_t channel, bool paused);
// Main thread, every audio tick: reports a pending error; in main-thread polling mode runs a pass
// when 16 ms have passed.
void OggStreamWorker_Poll(OggStreamWorker* worker);
// One pass; true when the thread must end.
bool OggStreamWorker_Service(OggStreamWorker* worker);
void OggStreamWorker_Shutdown(OggStreamWorker* worker);
