// The equaliser: up to eight registered filters run in series on the block. It holds them only
// weakly, so a filter the registry and every bus have released is skipped.
#pragma once

#include <memory>

#include "runner/audio/fx/audio_buffer.h"
#include "runner/audio/fx/audio_effect.h"

class EQEffect : public AudioEffect {
public:
    static constexpr int32_t kSlotCount = 8;
    EQEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    // The sub-effects are registered effects and get their own call.
    void SetSampleRate(const AudioDeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;
    // Under the bus lock: the mixer reads the slots.
    void SetSubEffect(int32_t slot, const std::shared_ptr<AudioEffect>& effect);
    std::shared_ptr<AudioEffect> SubEffect(int32_t slot) const;

private:
    std::weak_ptr<AudioEffect> slots_[kSlotCount];
    AudioBuffer dry_;
};
