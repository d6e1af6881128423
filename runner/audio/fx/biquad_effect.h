// Second-order filters of one structure: high-pass, low-pass, peaking band, high and low shelf.
// Cookbook designs with the gain as a linear factor; single-precision arithmetic throughout.
#pragma once

#include "runner/audio/fx/audio_effect.h"

class BiquadEffect : public AudioEffect {
public:
    // type: one of the five filter types.
    BiquadEffect(int32_t type, const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;

    float Frequency() const { return frequency_; }
    float Q() const { return q_; }
    float Gain() const { return gain_; }
    // b0, b1, b2, a1, a2, normalised by a0.
    void Coefficients(float out[5]) const;

private:
    void Recompute();

    int32_t type_;
    SharedField<int32_t> sampleRate_{0};
    SharedField<float> frequency_{0.0f};
    SharedField<float> q_{1.0f};
    SharedField<float> gain_{1.0f};
    SharedField<float> b0_{1.0f}, b1_{0.0f}, b2_{0.0f}, a1_{0.0f}, a2_{0.0f};
    float x1_[kAudioEffectMaxChannels] = {}, x2_[kAudioEffectMaxChannels] = {};
    float y1_[kAudioEffectMaxChannels] = {}, y2_[kAudioEffectMaxChannels] = {};
};

class HPF2Effect : public BiquadEffect {
public:
    HPF2Effect(const std::vector<double>& params, const AudioDeviceFormat& format)
        : BiquadEffect(AUDIO_EFFECT_HPF2, params, format) {}
};
class LPF2Effect : public BiquadEffect {
public:
    LPF2Effect(const std::vector<double>& params, const AudioDeviceFormat& format)
        : BiquadEffect(AUDIO_EFFECT_LPF2, params, format) {}
};
class PeakEQEffect : public BiquadEffect {
public:
    PeakEQEffect(const std::vector<double>& params, const AudioDeviceFormat& format)
        : BiquadEffect(AUDIO_EFFECT_PEAK_EQ, params, format) {}
};
class HiShelfEffect : public BiquadEffect {
public:
    HiShelfEffect(const std::vector<double>& params, const AudioDeviceFormat& format)
        : BiquadEffect(AUDIO_EFFECT_HI_SHELF, params, format) {}
};
class LoShelfEffect : public BiquadEffect {
public:
    LoShelfEffect(const std::vector<double>& params, const AudioDeviceFormat& format)
        : BiquadEffect(AUDIO_EFFECT_LO_SHELF, params, format) {}
};

// The frequency limit of the filters: above min(rate / 2, 20000) becomes that (20000 without a
// device rate), then not above 10 becomes 10.
float Biquad_LimitFrequency(float frequency, int32_t sampleRate);
