// The tremolo: each channel's level modulated by its own oscillator; the odd channels run at a
// phase offset from the even ones.
#pragma once

#include "runner/audio/fx/audio_effect.h"

class TremoloEffect : public AudioEffect {
public:
    TremoloEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;
    const LFO& Oscillator(int32_t channel) const { return lfos_[channel]; }

private:
    SmoothedParam intensity_;
    LFO lfos_[kAudioEffectMaxChannels];
};
