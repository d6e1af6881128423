// Where the mixer puts what it mixes. Each playing source is added into the input block of its
// bus (the main bus when it was given none); the buses then run their effects and are summed
// into the output block. The buses belong to the audio core, which installs them here at
// start-up: the mixer knows them only through this interface, and without them it writes
// silence.
#pragma once

#include <cstdint>
#include <mutex>

// One bus as the mixer sees it.
class MixBus {
public:
    virtual ~MixBus() = default;
    // The bus's input for the block being mixed, interleaved in the output's channels.
    virtual float* Input() = 0;
};

// The buses of one mix. The mixer calls these under the bus lock, for a whole block.
class MixBusSet {
public:
    virtual ~MixBusSet() = default;
    virtual MixBus* MainBus() = 0;
    // Sizes and clears the scratch block and every bus input for a block of `frames`.
    virtual void PrepareBuffers(int32_t sourceChannels, int32_t outputChannels, int32_t frames) = 0;
    // Room for one source's frames in its own channels, reused source after source.
    virtual float* Scratch() = 0;
    // Runs the buses and sums them into a cleared output block, which it answers.
    virtual const float* MixOutput(int32_t outputChannels, int32_t frames) = 0;
};

// The buses the mixer mixes into; null (silence) before the audio core starts and after it stops.
void Mixer_SetBuses(MixBusSet* buses);
// The bus lock: taken before the AL context lock, held by the mixer for a whole block.
std::mutex& AudioBus_Lock();
