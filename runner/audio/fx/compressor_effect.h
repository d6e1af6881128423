// The compressor: a peak detector linked across channels, a decibel-domain envelope with attack
// and release, no knee; input and output gains are smoothed.
#pragma once

#include "runner/audio/fx/audio_effect.h"

class CompressorEffect : public AudioEffect {
public:
    CompressorEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat&) override {}
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;
    // Decibels above the threshold.
    float Envelope() const { return envelope_; }

private:
    SmoothedParam inputGain_;
    SharedField<float> threshold_{0.125f};
    SharedField<float> ratio_{4.0f};
    SharedField<float> attack_{0.05f};
    SharedField<float> release_{0.25f};
    SmoothedParam outputGain_;
    float envelope_ = 0.0f;
    EnvelopeFollower follower_;
};
