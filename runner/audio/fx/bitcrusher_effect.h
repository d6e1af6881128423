// The bitcrusher: the input sampled every `factor` frames, quantised to 2^resolution levels and
// mixed with the dry signal.
#pragma once

#include "runner/audio/fx/audio_effect.h"

class BitcrusherEffect : public AudioEffect {
public:
    BitcrusherEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;

private:
    SmoothedParam gain_;
    SharedField<int32_t> factor_{20};
    SharedField<int32_t> resolution_{8};
    LinearRamp mix_;
    float held_[kAudioEffectMaxChannels] = {};
    int32_t holdCounter_ = 0;
};
