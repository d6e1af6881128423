/*
 * An echo built on one ring of samples per channel. For each frame Process reads the ring at a
 * fractional distance behind the write position, then advances the position and stores the input
 * plus the fed-back echo. Time, feedback and mix move by linear ramps. The ring is sized from the
 * device format, so a format change prepares it again.
 */
#include "runner/audio/fx/delay_effect.h"

#include <algorithm>

namespace delay_effect_file {
// Five seconds and one frame: 240001 frames at 48000 Hz, and still 1 frame at rate 0.
int32_t DelayLineFrames(int32_t sampleRate) { return static_cast<int32_t>(static_cast<float>(sampleRate) * 5.0f + 1.0f); }
}  // namespace delay_effect_file
using namespace delay_effect_file;

void DelayLine::Prepare(int32_t channels, int32_t frames) {
    if (channels < 2) channels = 1;
    // The capacity is compared before the base Prepare below, which may change it. The new array
    // is zeroed by its trailing parentheses.
    if (!positions_ || CapacityChannels() < channels) {
        positions_.reset(new int32_t[static_cast<size_t>(channels)]());
        positionCount_ = channels;
    }
    // At least one frame is requested, because Process wraps positions modulo the length.
    AudioBuffer::Prepare(channels, frames < 2 ? 1 : frames);
}

DelayEffect::DelayEffect(const std::vector<double>& params, const AudioDeviceFormat& format) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_DELAY);
    auto initial = [&](int32_t i) {
        return AudioEffect_ClampParam(table.params[i], AudioEffect_InitialParam(AUDIO_EFFECT_DELAY, params, i));
    };
    SetBypass(initial(0));
    time_.Reset(initial(1));
    feedback_.Reset(initial(2));
    mix_.Reset(initial(3));
    line_.Prepare(format.channels, DelayLineFrames(format.sampleRate));
    sampleRate_ = format.sampleRate;
}

void DelayEffect::SetSampleRate(const AudioDeviceFormat& format) {
    line_.Prepare(format.channels, DelayLineFrames(format.sampleRate));
    sampleRate_ = format.sampleRate;
}

void DelayEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_DELAY);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    switch (index) {
        case 0: SetBypass(value); break;
        // Set spreads the change over 720 frames, 15 ms at 48000 Hz, so the read point slides
        // instead of jumping.
        case 1: time_.Set(value); break;
        case 2: feedback_.Set(value); break;
        case 3: mix_.Set(value); break;
    }
}

void DelayEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const bool bypass = Bypass();
    const int32_t length = line_.Frames();
    // Channels past the ones the line was prepared for have no write position: they pass dry.
    const int32_t used = std::min(channels, std::min(line_.Channels(), line_.PositionCount()));
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        const float t = time_.Step();
        const float fb = feedback_.Step();
        float m = mix_.Step();
        // The ramp has already stepped, and with a mix of 0 the output is the dry input. The line
        // is still fed, so echoes are present when bypass ends.
        if (bypass) m = 0.0f;
        for (int32_t k = 0; k < used; ++k) {
            const float x = frame[k];
            // The delay in frames, usually not whole: 0.0101 s at 48000 Hz is 484.8, so i is 484
            // and the fraction 0.8.
            const float d = static_cast<float>(sampleRate_) * t;
            const auto i = static_cast<int32_t>(d);
            // A reference, so the advance below is kept for the next frame and block.
            int32_t& position = line_.Position(k);
            // Indices before the start wrap to the end: position 3, i 10 and length 100 give -7,
            // then 93, with r1 at 92.
            int32_t r0 = position - i;
            int32_t r1 = r0 - 1;
            while (r0 < 0) r0 += length;
            while (r1 < 0) r1 += length;
            const float a = line_.Get(k, r0);
            const float b = line_.Get(k, r1);
            // Interpolates toward the older sample: a fraction of 0.8 takes 0.2 of a and 0.8 of b.
            const float delayed = a + (b - a) * (d - static_cast<float>(i));
            position = (position + 1) % length;
            // Storing the echo with the input makes it repeat: feedback 0.5 scales successive
            // repeats by 0.5, 0.25 and so on.
            line_.Set(k, position, fb * delayed + x);
            frame[k] = (1.0f - m) * x + m * delayed;
        }
    }
}
