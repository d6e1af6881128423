/*
 * Samples the amplified input every few frames, rounds the held value to a coarse grid and blends
 * it with the dry signal. One hold counter serves all channels, so they are sampled on the same
 * frame, and it carries over between blocks. Gain and mix glide to new values, while factor and
 * resolution are read once per block.
 */
#include "runner/audio/fx/bitcrusher_effect.h"

#include <algorithm>
#include <cmath>

BitcrusherEffect::BitcrusherEffect(const std::vector<double>& params, const AudioDeviceFormat&) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_BITCRUSHER);
    auto initial = [&](int32_t i) {
        return AudioEffect_ClampParam(table.params[i], AudioEffect_InitialParam(AUDIO_EFFECT_BITCRUSHER, params, i));
    };
    SetBypass(initial(0));
    // Reset starts the gain at its value at once; SetParam only moves the target, which Step then
    // approaches.
    gain_.Reset(initial(1));
    factor_ = static_cast<int32_t>(initial(2));
    resolution_ = static_cast<int32_t>(initial(3));
    mix_.Reset(initial(4));
}

void BitcrusherEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_BITCRUSHER);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    switch (index) {
        case 0: SetBypass(value); break;
        case 1: gain_.SetTarget(value); break;
        case 2: factor_ = static_cast<int32_t>(value); break;
        case 3: resolution_ = static_cast<int32_t>(value); break;
        case 4: mix_.Set(value); break;
    }
}

void BitcrusherEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    const bool bypass = Bypass();
    // At least 1, since the counter below is taken modulo this.
    const int32_t factor = std::max<int32_t>(factor_, 1);
    // The level count depends on the resolution only: worked out once a block, not once a frame
    // (a change shows from the next block, as every parameter change does).
    const auto levels = static_cast<int32_t>(std::pow(2.0, resolution_.Get() - 1));
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        const float g = gain_.Step();
        const float m = mix_.Step();
        for (int32_t k = 0; k < used; ++k) {
            const float x = frame[k];
            // With factor 3, frames 0, 3 and 6 are sampled and those between repeat the held
            // value. Clamping to -1 .. 1 keeps the rounding within the grid.
            if (holdCounter_ == 0) held_[k] = std::max(std::min(g * x, 1.0f), -1.0f);
            if (!bypass) {
                // Positive values get one step fewer, as in signed integers. Resolution 8 gives
                // 128 levels: 0.5 becomes 64/127, about 0.504, and -0.5 becomes -64/128, exactly
                // -0.5.
                const float steps = static_cast<float>(held_[k] > 0.0f ? levels - 1 : levels);
                held_[k] = std::round(held_[k] * steps) / steps;
                frame[k] = (1.0f - m) * x + m * held_[k];
            }
        }
        // Advances once per frame, outside the channel loop, and under bypass as well.
        holdCounter_ = (holdCounter_ + 1) % factor;
    }
}
