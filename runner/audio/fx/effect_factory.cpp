/*
 * Turns an effect type number into a live effect object. A switch picks the concrete class, which
 * gets the parameters and device format unchanged, and the result comes back as a shared pointer
 * to the base class.
 */
#include "runner/audio/fx/audio_effect.h"
#include "runner/audio/fx/biquad_effect.h"
#include "runner/audio/fx/bitcrusher_effect.h"
#include "runner/audio/fx/compressor_effect.h"
#include "runner/audio/fx/delay_effect.h"
#include "runner/audio/fx/eq_effect.h"
#include "runner/audio/fx/gain_effect.h"
#include "runner/audio/fx/reverb_effect.h"
#include "runner/audio/fx/tremolo_effect.h"

// Each call builds a separate object with its own histories and ramps, so two buses share state
// only if they are given the same pointer.
std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const std::vector<double>& params,
                                                const AudioDeviceFormat& format) {
    switch (type) {
        case AUDIO_EFFECT_BITCRUSHER: return std::make_shared<BitcrusherEffect>(params, format);
        case AUDIO_EFFECT_DELAY: return std::make_shared<DelayEffect>(params, format);
        case AUDIO_EFFECT_GAIN: return std::make_shared<GainEffect>(params, format);
        case AUDIO_EFFECT_HPF2: return std::make_shared<HPF2Effect>(params, format);
        case AUDIO_EFFECT_LPF2: return std::make_shared<LPF2Effect>(params, format);
        case AUDIO_EFFECT_REVERB1: return std::make_shared<Reverb1Effect>(params, format);
        case AUDIO_EFFECT_TREMOLO: return std::make_shared<TremoloEffect>(params, format);
        case AUDIO_EFFECT_PEAK_EQ: return std::make_shared<PeakEQEffect>(params, format);
        case AUDIO_EFFECT_HI_SHELF: return std::make_shared<HiShelfEffect>(params, format);
        case AUDIO_EFFECT_LO_SHELF: return std::make_shared<LoShelfEffect>(params, format);
        case AUDIO_EFFECT_EQ: return std::make_shared<EQEffect>(params, format);
        case AUDIO_EFFECT_COMPRESSOR: return std::make_shared<CompressorEffect>(params, format);
        // An unknown type gives null, so the caller must test the result before using it. A new
        // effect class needs its own case above, or it ends up here.
        default: return nullptr;
    }
}
