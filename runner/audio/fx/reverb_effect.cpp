/*
 * Builds a reverb tail from delay rings and blends it with the input, frame by frame and in place.
 * The constructor sizes a separate set of combs and allpasses for each channel, and Process feeds
 * each sample through that channel's set. SetParam turns the controls into coefficients that
 * Process reads once per block.
 */
#include "runner/audio/fx/reverb_effect.h"

#include <algorithm>

namespace reverb_effect_file {
constexpr int32_t kEvenCombSizes[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int32_t kEvenAllpassSizes[4] = {556, 441, 341, 225};
// Odd channels use lengths longer by 23 samples, which decorrelates the pair.
constexpr int32_t kOddSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kAllpassFeedback = 0.5f;

float Unit(float v) { return std::max(0.0f, std::min(v, 1.0f)); }
}  // namespace reverb_effect_file
using namespace reverb_effect_file;

Reverb1Effect::Reverb1Effect(const std::vector<double>& params, const AudioDeviceFormat&) {
    for (int32_t k = 0; k < kAudioEffectMaxChannels; ++k) {
        // Channel 1's first comb is 1116 + 23 = 1139 samples long, while channel 0's is 1116.
        const int32_t spread = (k & 1) ? kOddSpread : 0;
        for (int32_t j = 0; j < 8; ++j) combs_[k * 8 + j].buffer.assign(kEvenCombSizes[j] + spread, 0.0f);
        for (int32_t j = 0; j < 4; ++j) allpasses_[k * 4 + j].buffer.assign(kEvenAllpassSizes[j] + spread, 0.0f);
    }
    for (int32_t i = 0; i < 3; ++i) SetParam(i, AudioEffect_InitialParam(AUDIO_EFFECT_REVERB1, params, i));
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_REVERB1);
    // The mix gets its first value through Reset instead of Set, so it is left out of the loop
    // above.
    mix_.Reset(AudioEffect_ClampParam(table.params[3], AudioEffect_InitialParam(AUDIO_EFFECT_REVERB1, params, 3)));
}

void Reverb1Effect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_REVERB1);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    switch (index) {
        case 0: SetBypass(value); break;
        // The size control maps 0 to 1 onto 0.7 to 0.98. Staying below 1 is what makes the comb
        // loops die away; 0.5 gives 0.84.
        case 1: feedback_ = Unit(value * 0.28f + 0.7f); break;
        case 2: {
            const float damp1 = Unit(value * 0.4f);
            damp1_ = damp1;
            // The two weights add up to 1, so the damping filter passes a constant signal at full
            // level: a control of 0.5 gives 0.2 and 0.8.
            damp2_ = 1.0f - damp1;
            break;
        }
        case 3: mix_.Set(value); break;
    }
}

void Reverb1Effect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    const bool bypass = Bypass();
    const float feedback = feedback_, damp1 = damp1_, damp2 = damp2_;
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        float m = mix_.Step();
        // Bypass only forces the mix to zero. The ramp and the filters still advance, so the tail
        // is current when bypass ends.
        if (bypass) m = 0.0f;
        for (int32_t k = 0; k < used; ++k) {
            const float x = frame[k];
            const float in = x * kInputGain;
            float v = 0.0f;
            for (int32_t j = 0; j < 8; ++j) {
                Comb& c = combs_[k * 8 + j];
                const float y = c.buffer[c.index];
                // A one-pole low-pass inside the loop: higher damp1 keeps more of the previous
                // value, so high frequencies fade faster at each trip round the ring.
                c.store = y * damp2 + c.store * damp1;
                c.buffer[c.index] = in + c.store * feedback;
                if (++c.index == static_cast<int32_t>(c.buffer.size())) c.index = 0;
                v += y;
            }
            for (int32_t j = 0; j < 4; ++j) {
                Allpass& a = allpasses_[k * 4 + j];
                const float b = a.buffer[a.index];
                a.buffer[a.index] = v + b * kAllpassFeedback;
                if (++a.index == static_cast<int32_t>(a.buffer.size())) a.index = 0;
                // For a constant input the ring settles at 2v, and 2v - v gives v back: the stage
                // smears the echoes without changing that level.
                v = b - v;
            }
            frame[k] = (1.0f - m) * x + m * v;
        }
    }
}
