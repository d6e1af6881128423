// Audio buses: every voice mixes into the bus of its emitter, or into the main bus. The mixer fills
// one float buffer per bus; the registry then sums every bus into the main bus and the main bus
// into the output block. Each bus runs its chain of up to eight effects, then its gain. The
// registry also keeps every effect the scripts made, by id.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "runner/audio/al/mix_bus_set.h"
#include "runner/audio/fx/audio_buffer.h"
#include "runner/audio/fx/gain_effect.h"

class AudioEmitter;

class AudioMixBus final : public MixBus {
public:
    explicit AudioMixBus(uint32_t id) : id_(id) {}
    float* Input() override { return buffer.Data(); }
    uint32_t Id() const { return id_; }
    static constexpr int32_t kEffectSlots = 8;
    bool Bypass() const { return bypass_.load(std::memory_order_relaxed); }
    void SetBypass(bool bypass) { bypass_.store(bypass, std::memory_order_relaxed); }
    float Gain() const { return gain_.Gain(); }
    // Clamped to 0 .. the largest finite float; applied from the next block.
    void SetGain(float gain) { gain_.SetParam(1, gain); }
    // Empty for a slot outside 0 .. 7.
    std::shared_ptr<AudioEffect> GetEffect(int32_t slot) const;
    // Under the bus lock; a slot outside 0 .. 7 only releases the given reference.
    void SetEffect(int32_t slot, std::shared_ptr<AudioEffect> effect);
    // Mixer thread, under the bus lock: slots 0 .. 7, then the gain, in place.
    void ProcessChain(float* samples, int32_t channels, int32_t frames);

    AudioBuffer buffer;                  // the bus input
    std::vector<AudioEmitter*> emitters;  // the emitters routed here (under the bus lock)

private:
    uint32_t id_;
    std::atomic<bool> bypass_{false};
    GainEffect gain_;
    std::shared_ptr<AudioEffect> effects_[kEffectSlots];
};

class AudioBusRegistry final : public MixBusSet {
public:
    AudioBusRegistry();
    ~AudioBusRegistry() override;

    // A new bus with the next id (ids are never reused; the main bus is 0).
    uint32_t CreateBus();
    AudioMixBus* FindBus(uint32_t id);
    AudioMixBus* MainBus() override { return main_.get(); }
    // A bus of the list (never the main bus): its emitters move to the main bus, then it goes.
    void DestroyBus(AudioMixBus* bus);
    void MoveEmitter(AudioEmitter* emitter, AudioMixBus* bus);
    void MoveEmitterToMain(AudioEmitter* emitter) { MoveEmitter(emitter, main_.get()); }
    // Under the bus lock, every registered effect learns the new output format.
    void SetDeviceFormat(int32_t sampleRate, int32_t channels);

    // Effects by id (main thread). CreateEffect answers the new effect's id, -1 for a bad type.
    int32_t CreateEffect(int32_t type, const std::vector<double>& params);
    std::shared_ptr<AudioEffect> FindEffect(int32_t id) const;
    // The table lets go; a bus slot that holds the effect keeps it alive.
    void DestroyEffect(int32_t id);
    size_t EffectCount() const { return effects_.size(); }

    // Mixer thread, under the bus lock.
    void PrepareBuffers(int32_t sourceChannels, int32_t outputChannels, int32_t frames) override;
    float* Scratch() override { return scratch_.Data(); }
    const float* MixOutput(int32_t outputChannels, int32_t frames) override;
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
    std::map<int32_t, std::shared_ptr<AudioEffect>> effects_;
};

// The registry of the audio core, which the mixer mixes into; made by the core's start-up, null
// before and after.
extern std::atomic<AudioBusRegistry*> g_AudioBusRegistry;

// --- the core functions behind the bus and effect entry points (main thread) ---
uint32_t Audio_BusCreateCore();
// Nothing for the main bus or an id that names no bus.
void Audio_BusFreeCore(uint32_t busId);
// Every active emitter on the bus goes to the main bus (not for the main bus itself).
void Audio_BusClearEmittersCore(uint32_t busId);
int32_t Audio_BusEmitterCountCore(uint32_t busId);
// The indices of the active emitters on the bus, in emitter-table order.
void Audio_BusGetEmittersCore(uint32_t busId, std::vector<int32_t>* out);
// 1 for an id that names no bus; else 0 and, for parameter 0 (bypass) or 1 (gain), *out.
int32_t Audio_BusGetParamCore(uint32_t busId, int32_t param, double* out);
void Audio_BusSetParamCore(uint32_t busId, int32_t param, double value);
// Empties the slot; the id of the effect it held, or -1.
int32_t Audio_BusRemoveEffectCore(uint32_t busId, int32_t slot);
void Audio_BusSetEffectCore(uint32_t busId, int32_t slot, int32_t effectId);
int32_t Audio_EffectCreateCore(int32_t type, const std::vector<double>& params);
void Audio_EffectDestroyCore(int32_t effectId);
void Audio_EffectSetParamCore(int32_t effectId, int32_t index, double value);
// The equaliser keeps a weak reference to the effect in its sub-effect slot.
void Audio_EffectSetSubEffectCore(int32_t equaliserId, int32_t slot, int32_t effectId);
