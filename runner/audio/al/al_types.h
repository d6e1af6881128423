// The records behind the AL-style calls: the context, its sources and buffers. The mixer and the
// spatialiser read them under the context's lock; nothing else outside the AL layer touches them.
#pragma once

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <mutex>
#include <vector>

#include "runner/audio/al/al.h"

class MixBus;

struct ALbuffer {
    ALbuffer* next = nullptr;  // the context's buffer list
    ALbuffer* previous = nullptr;
    ALbuffer* queueNext = nullptr;  // links while the buffer sits in a source's queue
    ALbuffer* queuePrevious = nullptr;
    const uint8_t* data = nullptr;  // the caller's memory unless ownsData
    uint32_t size = 0;
    int32_t format = 0;
    int32_t frequency = 0;
    uint32_t frameSize = 0;
    uint32_t loopStart = 0;  // frames
    uint32_t loopEnd = 0;    // frames
    uint32_t frameCount = 0;
    bool ownsData = false;
    int32_t name = 0;
    char* label = nullptr;
};

struct ALsource {
    ALsource* next = nullptr;  // active list, or free list (next only)
    ALsource* previous = nullptr;
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    uint32_t buffersQueued = 0;
    uint32_t buffersProcessed = 0;
    uint32_t mask = 1;
    int32_t name = 0;
    int32_t state = AL_INITIAL;
    bool firstMix = false;
    bool flatGain = false;
    float previousGains[10] = {};  // per output position, then the Doppler ratio of that block
    int64_t playTime = 0;          // nanoseconds
    int32_t framesMixed = 0;
    float pitch = 1.0f;
    float appliedGain = 1.0f;
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = FLT_MAX;
    float rolloffFactor = 1.0f;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};
    bool relative = false;
    bool looping = false;
    int32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t offset = 0;          // frames into the current buffer
    uint32_t offsetFraction = 0;  // 14-bit fraction of a frame
    float dopplerFactor = 1.0f;
    ALbuffer* currentBuffer = nullptr;
    int32_t sourceType = AL_UNDETERMINED;
    float dopplerRatio = 0.0f;
    MixBus* bus = nullptr;  // null: the main bus
};

struct ALCcontext_struct {
    std::atomic<uint32_t> error{0};  // written with the global error word
    uint32_t distanceModel = 0;
    float listenerPosition[3] = {0, 0, 0};
    float listenerVelocity[3] = {0, 0, 0};
    float listenerUp[3] = {0, 1, 0};
    float listenerAt[3] = {0, 0, -1};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t defaultSourceMask = 1;
    // Guards every field of the context and every source and buffer record. Not recursive: no
    // call of the layer calls another while it holds it.
    std::mutex lock;
    ALsource* activeHead = nullptr;
    ALsource* activeTail = nullptr;
    int32_t nextSourceName = 1;
    ALsource* freeSources = nullptr;
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    int32_t nextBufferName = 1;
    // Names index the records directly (names are never reused): an active source or a live
    // buffer at its name, null otherwise.
    std::vector<ALsource*> sourceByName;
    std::vector<ALbuffer*> bufferByName;
    std::atomic<ALCdevice_struct*> device{nullptr};
};

// Stores a failure code in the context and the global error word.
void AL_SetContextError(ALCcontext_struct* context, uint32_t code);

// Lookups under the held lock; null when no active source or no buffer has the name.
ALsource* Context_FindSource(ALCcontext_struct* context, uint32_t name);
ALbuffer* Context_FindBuffer(ALCcontext_struct* context, uint32_t name);

// The AL_SEC_OFFSET value of a source (seconds into its current buffer while playing or paused).
float Source_SecOffset(const ALsource* source);
// Frames of the buffer's loop.
uint32_t Buffer_LoopLength(const ALbuffer* buffer);
// Sets the buffer's data; false (and nothing changed) when the size is not whole frames.
bool Buffer_SetData(ALbuffer* buffer, int32_t format, const void* data, int32_t size, int32_t frequency);
