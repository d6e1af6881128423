// The gain effect: every sample of every channel times the gain. Also every bus's gain stage.
#pragma once

#include "runner/audio/fx/audio_effect.h"

class GainEffect : public AudioEffect {
public:
    // The bus gain: 1.0, not bypassed.
    GainEffect() = default;
    GainEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;
    float Gain() const { return gain_; }

private:
    SharedField<float> gain_{1.0f};
};
