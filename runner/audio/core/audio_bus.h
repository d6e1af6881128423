// Audio buses: every voice mixes into the bus of its emitter, or into the main bus. The mixer fills
// one float buffer per bus; the registry then sums every bus into the main bus and the main bus
// into the output block. Effect chains come with the effect engine; a bus here has its bypass flag
// and its gain.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioEmitter;

// A float sample buffer, interleaved: sample (channel c, frame f) at c + f x channels.
class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;
    // Each count is raised to at least 1; storage grows when needed; the samples in use are cleared.
    virtual void Prepare(int32_t channels, int32_t frames);
    float* Data() { return data_.get(); }
    // 0 outside the buffer; Set does nothing there.
    float Get(int32_t channel, int32_t frame) const;
    void Set(int32_t channel, int32_t frame, float value);
    int32_t Channels() const { return channels_; }
    int32_t Frames() const { return frames_; }

private:
    std::unique_ptr<float[]> data_;
    int32_t capacityChannels_ = 0;
    int32_t capacityFrames_ = 0;
    int32_t channels_ = 0;
    int32_t frames_ = 0;
};

class AudioMixBus {
public:
    explicit AudioMixBus(uint32_t id) : id_(id) {}
    uint32_t Id() const { return id_; }
    bool Bypass() const { return bypass_.load(std::memory_order_relaxed); }
    void SetBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }
    float Gain() const { return gain_.load(std::memory_order_relaxed); }
    // Clamped to 0 .. the largest finite float; applied from the next block.
    void SetGain(float gain);

    AudioBuffer buffer;                  // the bus input
    std::vector<AudioEmitter*> emitters;  // the emitters routed here (under the bus lock)

private:
    uint32_t id_;
    std::atomic<bool> bypass_{false};
    std::atomic<float> gain_{1.0f};
};

class AudioBusRegistry {
public:
    AudioBusRegistry();
    ~AudioBusRegistry();

    // A new bus with the next id (ids are never reused; the main bus is 0).
    uint32_t CreateBus();
    AudioMixBus* FindBus(uint32_t id);
    AudioMixBus* MainBus() { return main_.get(); }
    // A bus of the list (never the main bus): its emitters move to the main bus, then it goes.
    void DestroyBus(AudioMixBus* bus);
    void MoveEmitter(AudioEmitter* emitter, AudioMixBus* bus);
    void MoveEmitterToMain(AudioEmitter* emitter) { MoveEmitter(emitter, main_.get()); }
    // The new output format, for the effects of the buses (none yet).
    void SetDeviceFormat(int32_t sampleRate, int32_t channels);

    // Mixer thread, under the bus lock.
    void PrepareBuffers(int32_t sourceChannels, int32_t outputChannels, int32_t frames);
    AudioBuffer& Scratch() { return scratch_; }
    AudioBuffer& Output() { return output_; }
    // Sums every bus into the main bus (bypassed buses and buses without emitters unprocessed),
    // the main bus into `output`.
    void MixBuses(float* output, int32_t channels, int32_t frames);
    const std::vector<std::unique_ptr<AudioMixBus>>& Buses() const { return buses_; }

private:
    std::unique_ptr<AudioMixBus> main_;
    std::vector<std::unique_ptr<AudioMixBus>> buses_;
    AudioBuffer scratch_;
    AudioBuffer output_;
    uint32_t nextId_ = 1;
};

// The registry the mixer uses; made by the audio core's start-up, null before and after.
extern std::atomic<AudioBusRegistry*> g_AudioBusRegistry;
// The bus lock: taken before the AL context lock, held by the mixer for a whole block.
std::mutex& AudioBus_Lock();
