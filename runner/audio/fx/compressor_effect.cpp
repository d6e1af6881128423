/*
 * Turns down whatever rises above a threshold. Each frame is scaled by the input gain, its loudest
 * channel is measured in decibels over the threshold, and the follower smooths that excess into
 * envelope_. The resulting reduction is applied equally to the processed channels, which keeps
 * their balance. SetParam only stores settings or moves gain targets; Process picks them up.
 */
#include "runner/audio/fx/compressor_effect.h"

#include <algorithm>
#include <cmath>

namespace compressor_effect_file {
// A level of 0 gives minus infinity, which Process turns into no excess.
float LinToDb(float v) { return static_cast<float>(20.0 * std::log10(static_cast<double>(v))); }
float DbToLin(float v) { return static_cast<float>(std::pow(10.0, static_cast<double>(v) / 20.0)); }
}  // namespace compressor_effect_file
using namespace compressor_effect_file;

CompressorEffect::CompressorEffect(const std::vector<double>& params, const AudioDeviceFormat& format) {
    follower_.Init(format.sampleRate, 0.05f, 0.25f);
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_COMPRESSOR);
    // Indices 1 and 6 are left out because SetParam would only set a target and the gains would
    // glide from 0; the Reset calls below start them at their values.
    for (int32_t i : {0, 2, 3, 4, 5}) SetParam(i, AudioEffect_InitialParam(AUDIO_EFFECT_COMPRESSOR, params, i));
    inputGain_.Reset(AudioEffect_ClampParam(table.params[1], AudioEffect_InitialParam(AUDIO_EFFECT_COMPRESSOR, params, 1)));
    outputGain_.Reset(AudioEffect_ClampParam(table.params[6], AudioEffect_InitialParam(AUDIO_EFFECT_COMPRESSOR, params, 6)));
}

void CompressorEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_COMPRESSOR);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    switch (index) {
        case 0: SetBypass(value); break;
        case 1: inputGain_.SetTarget(value); break;
        case 2: threshold_ = value; break;
        case 3: ratio_ = value; break;
        case 4: attack_ = value; break;
        case 5: release_ = value; break;
        case 6: outputGain_.SetTarget(value); break;
    }
}

void CompressorEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    const bool bypass = Bypass();
    float t[kAudioEffectMaxChannels];
    // The detector settings hold for the block: the threshold's level in decibels is worked out
    // once, not once a frame.
    const float thresholdDb = LinToDb(threshold_);
    const float ratio = ratio_;
    // The follower's own fields are plain, not atomic, so SetParam writes the shared attack_ and
    // release_ and the mixer passes them on here.
    follower_.SetAttack(attack_);
    follower_.SetRelease(release_);
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        const float gi = inputGain_.Step();
        float peak = 0.0f;
        for (int32_t k = 0; k < used; ++k) {
            // Scaled samples go to a scratch array, so a bypassed frame stays untouched.
            t[k] = gi * frame[k];
            peak = std::max(peak, std::fabs(t[k]));
        }
        const float over = LinToDb(peak) - thresholdDb;
        // Below the threshold the follower is fed 0, so the envelope falls back toward no
        // reduction.
        envelope_ = follower_.Step(over > 0.0f ? over : 0.0f, envelope_);
        // Under bypass the input gain and envelope keep moving, but the output gain takes no step
        // until bypass ends.
        if (bypass) continue;
        // An excess of 12 dB at ratio 4 should come out as 3 dB, so the change is 3 - 12 = -9 dB,
        // a factor of about 0.355.
        const float reduction = DbToLin(envelope_ / ratio - envelope_);
        const float go = outputGain_.Step();
        for (int32_t k = 0; k < used; ++k) frame[k] = t[k] * reduction * go;
    }
}
