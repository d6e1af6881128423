/*
 * Designs a second-order filter from frequency, Q and gain, then runs it in place over interleaved
 * frames. A change of sample rate, or of any parameter but bypass, ends in Recompute, which stores
 * five coefficients. Process copies those once per block and keeps the last two inputs and outputs
 * of each channel, so the filter carries on smoothly from one block to the next.
 */
#include "runner/audio/fx/biquad_effect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

float Biquad_LimitFrequency(float frequency, int32_t sampleRate) {
    // Without a device there is no Nyquist limit yet: the range's own top holds, rather than
    // every frequency collapsing to the bottom and staying there once a device comes.
    const float upper = sampleRate > 0 ? std::min(static_cast<float>(sampleRate) * 0.5f, 20000.0f) : 20000.0f;
    // At 44100 Hz half the rate is 22050, so the top is 20000; at 16000 Hz it is 8000.
    if (frequency > upper) frequency = upper;
    // Written as a negated comparison so that a NaN, which fails every comparison, also becomes
    // 10.
    if (!(frequency > 10.0f)) frequency = 10.0f;
    return frequency;
}

BiquadEffect::BiquadEffect(int32_t type, const std::vector<double>& params, const AudioDeviceFormat& format)
    : type_(type) {
    // The rate must be stored before the loop, because SetParam limits the frequency against it
    // and designs with it.
    sampleRate_ = format.sampleRate;
    const int32_t count = AudioEffect_ParamTable(type).count;
    // A type whose table ends before index 3 keeps gain_ at its initial 1. Index 0 returns without
    // a redesign, so the first Recompute already has a frequency.
    for (int32_t i = 0; i < count; ++i) SetParam(i, AudioEffect_InitialParam(type, params, i));
}

void BiquadEffect::SetSampleRate(const AudioDeviceFormat& format) {
    sampleRate_ = format.sampleRate;
    // The coefficients depend on the ratio of frequency to rate, so a new rate needs a new design.
    // The per-channel history is kept.
    Recompute();
}

void BiquadEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(type_);
    if (index < 0 || index >= table.count) return;
    switch (index) {
        // Bypass plays no part in the design, so this case returns before Recompute.
        case 0: SetBypass(AudioEffect_ClampParam(table.params[0], value)); return;
        case 1: frequency_ = Biquad_LimitFrequency(value, sampleRate_); break;
        case 2: q_ = AudioEffect_ClampParam(table.params[2], value); break;
        case 3: gain_ = AudioEffect_ClampParam(table.params[3], value); break;
    }
    Recompute();
}

void BiquadEffect::Recompute() {
    const int32_t rate = sampleRate_;
    if (rate <= 0) {
        // No output device: nothing to design for, so the filter passes the signal through.
        b0_ = 1.0f;
        b1_ = b2_ = a1_ = a2_ = 0.0f;
        return;
    }
    // The angle per sample in radians: 1000 Hz at 48000 Hz gives about 0.131.
    const float w = frequency_.Get() * 6.2831855f / static_cast<float>(rate);
    const float cw = std::cos(w);
    const float sw = std::sin(w);
    // Sets the bandwidth: a higher Q makes alpha smaller and the response around the frequency
    // narrower.
    const float alpha = sw / (2.0f * q_.Get());
    // The square root of the linear gain, because the peak and shelf designs reach A squared. With
    // gain 4, A is 2 and the peak's centre is multiplied by 4; with gain 1 the numerator equals
    // the denominator and the signal is unchanged.
    const float A = std::sqrt(gain_.Get());
    const float s = 2.0f * std::sqrt(A) * alpha;
    float b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type_) {
        // Gain is 1 at 0 Hz and 0 at half the sample rate; the high-pass case below is the mirror
        // image.
        case AUDIO_EFFECT_LPF2:
            b0 = (1.0f - cw) / 2.0f;
            b1 = 1.0f - cw;
            b2 = (1.0f - cw) / 2.0f;
            a0 = 1.0f + alpha;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha;
            break;
        case AUDIO_EFFECT_HPF2:
            b0 = (1.0f + cw) / 2.0f;
            b1 = -(1.0f + cw);
            b2 = (1.0f + cw) / 2.0f;
            a0 = 1.0f + alpha;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha;
            break;
        case AUDIO_EFFECT_PEAK_EQ:
            b0 = 1.0f + alpha * A;
            b1 = -2.0f * cw;
            b2 = 1.0f - alpha * A;
            a0 = 1.0f + alpha / A;
            a1 = -2.0f * cw;
            a2 = 1.0f - alpha / A;
            break;
        // Multiplies the lowest frequencies by the full gain and leaves those near half the rate
        // at 1; the high shelf swaps the two ends.
        case AUDIO_EFFECT_LO_SHELF:
            b0 = A * ((A + 1.0f) - (A - 1.0f) * cw + s);
            b1 = 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cw);
            b2 = A * ((A + 1.0f) - (A - 1.0f) * cw - s);
            a0 = (A + 1.0f) + (A - 1.0f) * cw + s;
            a1 = -2.0f * ((A - 1.0f) + (A + 1.0f) * cw);
            a2 = (A + 1.0f) + (A - 1.0f) * cw - s;
            break;
        case AUDIO_EFFECT_HI_SHELF:
            b0 = A * ((A + 1.0f) + (A - 1.0f) * cw + s);
            b1 = -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cw);
            b2 = A * ((A + 1.0f) + (A - 1.0f) * cw - s);
            a0 = (A + 1.0f) - (A - 1.0f) * cw + s;
            a1 = 2.0f * ((A - 1.0f) - (A + 1.0f) * cw);
            a2 = (A + 1.0f) - (A - 1.0f) * cw - s;
            break;
    }
    // Dividing by a0 here spares Process that division on every sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

void BiquadEffect::Coefficients(float out[5]) const {
    out[0] = b0_;
    out[1] = b1_;
    out[2] = b2_;
    out[3] = a1_;
    out[4] = a2_;
}

void BiquadEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    const bool bypass = Bypass();
    const float b0 = b0_, b1 = b1_, b2 = b2_, a1 = a1_, a2 = a2_;
    for (int32_t f = 0; f < frames; ++f) {
        // The stride is the real channel count even when only the first 8 are filtered; channels
        // beyond those pass unchanged.
        float* frame = samples + static_cast<size_t>(f) * channels;
        for (int32_t k = 0; k < used; ++k) {
            const float x = frame[k];
            const float y = b0 * x + b1 * x1_[k] + b2 * x2_[k] - a1 * y1_[k] - a2 * y2_[k];
            // The older slot is filled first; the other order would lose the previous input.
            x2_[k] = x1_[k];
            x1_[k] = x;
            y2_[k] = y1_[k];
            y1_[k] = y;
            // The filter runs under bypass too, so its history is current when bypass is lifted.
            if (!bypass) frame[k] = y;
        }
    }
}
