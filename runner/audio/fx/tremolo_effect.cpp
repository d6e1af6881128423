/*
 * Multiplies each channel by the output of its own LFO, blended by a smoothed intensity. The LFOs
 * advance once per frame, so their relative phase depends on all of them being stepped together
 * and restarted from channel 0's phase. SetParam sends rate and shape to all LFOs, but the offset
 * only to the odd channels.
 */
#include "runner/audio/fx/tremolo_effect.h"

#include <algorithm>

TremoloEffect::TremoloEffect(const std::vector<double>& params, const AudioDeviceFormat& format) {
    for (LFO& lfo : lfos_) {
        lfo.Init();
        lfo.SetSampleRate(format.sampleRate);
    }
    const float p0 = lfos_[0].Phase();
    for (LFO& lfo : lfos_) lfo.SetPhase(p0, true);
    // Index 2, the intensity, is left out because Reset sets it below, where SetParam would only
    // set a target.
    for (int32_t i : {0, 1, 3, 4}) SetParam(i, AudioEffect_InitialParam(AUDIO_EFFECT_TREMOLO, params, i));
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_TREMOLO);
    intensity_.Reset(AudioEffect_ClampParam(table.params[2], AudioEffect_InitialParam(AUDIO_EFFECT_TREMOLO, params, 2)));
}

void TremoloEffect::SetSampleRate(const AudioDeviceFormat& format) {
    for (LFO& lfo : lfos_) lfo.SetSampleRate(format.sampleRate);
    // The even channels restart in phase with channel 0, the odd ones at their offset from it.
    const float p0 = lfos_[0].Phase();
    for (LFO& lfo : lfos_) lfo.SetPhase(p0, true);
}

void TremoloEffect::SetParam(int32_t index, float value) {
    const AudioEffectParamTable table = AudioEffect_ParamTable(AUDIO_EFFECT_TREMOLO);
    if (index < 0 || index >= table.count) return;
    value = AudioEffect_ClampParam(table.params[index], value);
    switch (index) {
        case 0: SetBypass(value); break;
        case 1:
            for (LFO& lfo : lfos_) lfo.SetRate(value);
            break;
        case 2: intensity_.SetTarget(value); break;
        case 3:
            for (int32_t k = 1; k < kAudioEffectMaxChannels; k += 2) lfos_[k].SetOffset(value);
            break;
        case 4:
            // The shape arrives as a float and is truncated to a whole number after clamping.
            for (LFO& lfo : lfos_) lfo.SetShape(static_cast<int32_t>(value));
            break;
    }
}

void TremoloEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    const bool bypass = Bypass();
    for (int32_t f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels;
        const float a = intensity_.Step();
        for (int32_t k = 0; k < used; ++k) {
            const float v = lfos_[k].Step();
            // The LFO is stepped before the bypass test, so the phase runs on while bypassed. With
            // a = 0.5 and v = 0 the sample falls to half; with a = 0 it is unchanged.
            if (!bypass) frame[k] = (1.0f - a) * frame[k] + frame[k] * v * a;
        }
    }
}
