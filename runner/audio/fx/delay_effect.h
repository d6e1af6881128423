// The delay: a five-second line per channel read at a fractional distance behind its write
// position, with feedback and a wet mix; time, feedback and mix ramp.
#pragma once

#include <memory>

#include "runner/audio/fx/audio_buffer.h"
#include "runner/audio/fx/audio_effect.h"

// A multichannel ring of samples with one write position per channel.
class DelayLine : public AudioBuffer {
public:
    // Channels below 2 become 1; the positions are kept unless the channel capacity grows; the
    // samples are cleared.
    void Prepare(int32_t channels, int32_t frames) override;
    int32_t& Position(int32_t channel) { return positions_[channel]; }
    int32_t PositionCount() const { return positionCount_; }

private:
    std::unique_ptr<int32_t[]> positions_;
    int32_t positionCount_ = 0;
};

class DelayEffect : public AudioEffect {
public:
    DelayEffect(const std::vector<double>& params, const AudioDeviceFormat& format);
    void SetSampleRate(const AudioDeviceFormat& format) override;
    void Process(float* samples, int32_t channels, int32_t frames) override;
    void SetParam(int32_t index, float value) override;

private:
    LinearRamp time_;
    LinearRamp feedback_;
    LinearRamp mix_;
    DelayLine line_;
    int32_t sampleRate_ = 0;
};
