/*
 * Runs the block through the filters held in the slots, in slot order and in place, after saving a
 * dry copy. The bypass switch decides at the end which of the two the caller gets.
 */
#include "runner/audio/fx/eq_effect.h"

#include <algorithm>
#include <cstring>

EQEffect::EQEffect(const std::vector<double>& params, const AudioDeviceFormat&) {
    SetParam(0, AudioEffect_InitialParam(AUDIO_EFFECT_EQ, params, 0));
}

void EQEffect::SetParam(int32_t index, float value) {
    if (index != 0) return;
    SetBypass(AudioEffect_ClampParam(AudioEffect_ParamTable(AUDIO_EFFECT_EQ).params[0], value));
}

void EQEffect::SetSubEffect(int32_t slot, const std::shared_ptr<AudioEffect>& effect) {
    if (slot < 0 || slot >= kSlotCount) return;
    // An empty pointer clears the slot, since its lock then fails and Process skips it.
    slots_[slot] = effect;
}

std::shared_ptr<AudioEffect> EQEffect::SubEffect(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? slots_[slot].lock() : nullptr;
}

void EQEffect::Process(float* samples, int32_t channels, int32_t frames) {
    const int32_t used = std::min(channels, kAudioEffectMaxChannels);
    dry_.Prepare(used, frames);
    // The copy must come before the loop, because the filters overwrite the samples they are
    // given.
    std::memcpy(dry_.Data(), samples, sizeof(float) * static_cast<size_t>(used) * frames);
    for (const std::weak_ptr<AudioEffect>& slot : slots_)
        if (std::shared_ptr<AudioEffect> effect = slot.lock()) effect->Process(samples, used, frames);
    // Bypassed, the dry block comes back; the filters ran so their histories stay current.
    if (Bypass()) std::memcpy(samples, dry_.Data(), sizeof(float) * static_cast<size_t>(used) * frames);
}
