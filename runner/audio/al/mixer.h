// The mixer: turns the context's playing sources into one block of device samples, and moves
// them on by the frames it mixed. It runs on the device's mixer thread (or on the caller's, for
// the render device), taking the bus lock and then the context lock for a whole block.
#pragma once

#include <cstdint>
#include <vector>

struct ALCdevice_struct;
struct ALbuffer;
struct ALsource;

// Mixes `frames` frames into `output` in the device's format. Always writes the whole block:
// silence when there is nothing to mix.
void Mixer_MixBlock(ALCdevice_struct* device, void* output, int32_t frames, bool pan);
// Moves every playing source on by the frames of the last block, wraps loops, walks queues,
// stops sources that ran out and hands them to the playback-ended queue.
void Mixer_Advance(ALCdevice_struct* device, int32_t frames);

// --- the mix clock (nanoseconds on the audio clock) ---
int64_t MixClock_LastMixTime();
void MixClock_SetLastMixTime(int64_t nanoseconds);
// The audio tick's time stamp, which alSourcePlay gives a source.
int64_t MixClock_TickTime();
void MixClock_SetTickTime(int64_t nanoseconds);
void MixClock_Stamp(int32_t frames, int32_t frequency);
// Frames of device time since the last stamp, less `frames`; used once by a freshly opened device.
int32_t MixClock_FramesSince(int32_t frames, int32_t frequency);
// Clears the clock (audio start-up).
void MixClock_Reset();

// One block for a device thread: the catch-up advance a replacement device owes (when
// `*catchUp` is set), the mix and the advance.
void Device_RenderBlock(ALCdevice_struct* device, void* output, int32_t frames, bool* catchUp);

// --- the debug tap: the blocks mixed since the last advance ---
struct MixedBlock {
    const void* samples;
    int32_t frames;
    int32_t channels;
    int32_t bytesPerSample;
};
int32_t Mixer_MixedBlockCount();

// --- the overlay's audio window: a copy of the last block mixed, kept only while asked for ---
struct KeptBlock {
    std::vector<uint8_t> samples;  // interleaved, in the device's format
    int32_t frames = 0;
    int32_t channels = 0;
    int32_t bytesPerSample = 0;
};
// While on, every mixed block is copied aside (mixer thread); off frees the copy.
void Mixer_KeepLastBlock(bool keep);
// The last block kept; false when none is.
bool Mixer_LastBlock(KeptBlock* out);

// --- pieces, exposed for tests ---
// The resampling step of a source over a buffer, in 1/16384 frames per output frame.
uint32_t Mix_Step(float ratio, float pitch, int32_t bufferFrequency, int32_t deviceFrequency);
// Mixes up to `count` frames of the source's current buffer (from its position, which it does
// not change) into `out` (channels of the buffer, interleaved); answers the frames completed.
using MixFunction = int32_t (*)(float* out, int32_t count, const ALbuffer* buffer, const ALsource* source,
                                uint32_t step);
MixFunction Mix_FunctionFor(int32_t channels, int32_t bytesPerSample);
// The channel factor of a stereo source's channel at an output channel id.
float Mix_StereoFactor(int32_t deviceChannels, int32_t sourceChannel, int32_t channelId);
void Mix_Ramp(ALCdevice_struct* device, int32_t sourceChannels, const float* source, int32_t outputChannels,
              float* destination, const float* previousGains, const float* newGains, int32_t rampLength,
              int32_t count);
