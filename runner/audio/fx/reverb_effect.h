// The reverb: per channel, eight damped comb filters in parallel feeding four allpasses in series
// (fixed lengths in samples); the mix is the only wet and dry control and ramps.
#pragma once

#include <vector>

#include "runner/audio/fx/audio_effect.h"

class Reverb1Effect : public AudioEffect {
public:
    Reverb1Effect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;
    float CombFeedback() const { return feedback_; }
    float CombDamp1() const { return damp1_; }

private:
    struct Comb {
        float store = 0.0f;
        std::vector<float> buffer;
        int32_t index = 0;
    };
    struct Allpass {
        std::vector<float> buffer;
        int32_t index = 0;
    };

    // Shared by every comb: the room size and damping set them all alike.
    SharedField<float> feedback_{0.0f};
    SharedField<float> damp1_{0.0f};
    SharedField<float> damp2_{1.0f};
    LinearRamp mix_;
    Comb combs_[kAudioEffectMaxChannels * 8];
    Allpass allpasses_[kAudioEffectMaxChannels * 4];
};
