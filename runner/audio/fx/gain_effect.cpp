/*
 * Scales a whole interleaved block by one factor, or leaves it untouched when bypassed.
 */
#include "runner/audio/fx/gain_effect.h"

GainEffect::GainEffect(const std::vector<double>& params, const AudioDeviceFormat&) {
    for (int32_t i = 0; i < 2; ++i) SetParam(i, AudioEffect_InitialParam(AUDIO_EFFECT_GAIN, params, i));
}

void GainEffect::Process(float* samples, int32_t channels, int32_t frames) {
    if (Bypass()) return;
    // Read once, so a change made during the block takes effect from the next one and all channels
    // of a frame get the same gain.
    const float gain = gain_;
    const size_t count = static_cast<size_t>(channels) * frames;
    for (size_t i = 0; i < count; ++i) samples[i] *= gain;
}

void GainEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_GAIN);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    if (index == 0) SetBypass(value);
    else gain_ = value;
}
