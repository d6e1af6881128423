/*
 * Describes the parameters of each effect type in tables and supplies the small signal helpers
 * that effects advance step by step: a smoother, a linear ramp, a low-frequency oscillator and an
 * envelope follower. Setters prepare targets, increments or coefficients, so that each Step call
 * has little left to compute. The oscillators share one set of waveform tables, built once on
 * first need. Starting values come from a caller's list or, where that is too short, from the
 * tables' defaults.
 */
#include "runner/audio/fx/audio_effect.h"

#include <cfloat>
#include <cmath>
#include <mutex>

namespace audio_effect_file {

constexpr float kMax = FLT_MAX;
// The columns are name, minimum, maximum, default and whether the value is an integer. Every table
// starts with this row, so index 0 is bypass for all types. Row order matters, because
// AudioEffect_InitialParam uses the same index for a caller's list and for the table.
#define AUDIO_FX_BYPASS {"bypass", 0.0f, 1.0f, 0.0f, 1}

const AudioEffectParamInfo kBitcrusherParams[] = {
    AUDIO_FX_BYPASS,
    {"gain", 0.0f, kMax, 1.0f, 0},
    {"factor", 1.0f, 100.0f, 20.0f, 1},
    {"resolution", 2.0f, 16.0f, 8.0f, 1},
    {"mix", 0.0f, 1.0f, 0.8f, 0},
};
const AudioEffectParamInfo kDelayParams[] = {
    AUDIO_FX_BYPASS,
    {"time", 0.0f, 5.0f, 0.2f, 0},
    {"feedback", 0.0f, 1.0f, 0.5f, 0},
    {"mix", 0.0f, 1.0f, 0.35f, 0},
};
const AudioEffectParamInfo kGainParams[] = {
    AUDIO_FX_BYPASS,
    {"gain", 0.0f, kMax, 0.5f, 0},
};
const AudioEffectParamInfo kHighPassParams[] = {
    AUDIO_FX_BYPASS,
    {"cutoff", 10.0f, 20000.0f, 1500.0f, 0},
    {"q", 1.0f, 100.0f, 1.5f, 0},
};
const AudioEffectParamInfo kLowPassParams[] = {
    AUDIO_FX_BYPASS,
    {"cutoff", 10.0f, 20000.0f, 500.0f, 0},
    {"q", 1.0f, 100.0f, 1.5f, 0},
};
const AudioEffectParamInfo kReverbParams[] = {
    AUDIO_FX_BYPASS,
    {"size", 0.0f, 1.0f, 0.7f, 0},
    {"damp", 0.0f, 1.0f, 0.1f, 0},
    {"mix", 0.0f, 1.0f, 0.35f, 0},
};
const AudioEffectParamInfo kTremoloParams[] = {
    AUDIO_FX_BYPASS,
    {"rate", 0.0f, 20.0f, 5.0f, 0},
    {"intensity", 0.0f, 1.0f, 1.0f, 0},
    {"offset", 0.0f, 1.0f, 0.0f, 0},
    {"shape", 0.0f, 4.0f, 0.0f, 1},
};
const AudioEffectParamInfo kPeakParams[] = {
    AUDIO_FX_BYPASS,
    {"freq", 10.0f, 20000.0f, 1500.0f, 0},
    {"q", 1.0f, 100.0f, 1.0f, 0},
    {"gain", 0.000001f, kMax, 0.01f, 0},
};
const AudioEffectParamInfo kHiShelfParams[] = {
    AUDIO_FX_BYPASS,
    {"freq", 10.0f, 20000.0f, 5000.0f, 0},
    {"q", 1.0f, 100.0f, 1.0f, 0},
    {"gain", 0.000001f, kMax, 0.01f, 0},
};
const AudioEffectParamInfo kLoShelfParams[] = {
    AUDIO_FX_BYPASS,
    {"freq", 10.0f, 20000.0f, 500.0f, 0},
    {"q", 1.0f, 100.0f, 1.0f, 0},
    {"gain", 0.000001f, kMax, 0.01f, 0},
};
const AudioEffectParamInfo kEqParams[] = {
    AUDIO_FX_BYPASS,
};
const AudioEffectParamInfo kCompressorParams[] = {
    AUDIO_FX_BYPASS,
    {"ingain", 0.0f, kMax, 1.0f, 0},
    {"threshold", 0.001f, 1.0f, 0.125f, 0},
    {"ratio", 1.0f, kMax, 4.0f, 0},
    {"attack", 0.001f, 0.1f, 0.05f, 0},
    {"release", 0.01f, 1.0f, 0.25f, 0},
    {"outgain", 0.0f, kMax, 1.0f, 0},
};
#undef AUDIO_FX_BYPASS

// The count is taken from the array type, so a row added to a table is counted without further
// changes.
template <size_t N>
AudioEffectParamTable TableOf(const AudioEffectParamInfo (&params)[N]) {
    return {params, static_cast<int32_t>(N)};
}

// Touched on the main thread only: effects are made there.
int32_t g_nextEffectId = 0;

float g_lfoTables[5][LFO::kTableSize];
bool g_lfoTablesBuilt = false;

void BuildLfoTables() {
    static std::once_flag once;
    // If several threads arrive together, one builds the tables and the others wait until they are
    // complete.
    std::call_once(once, [] {
        const float pi = 3.14159265358979f;
        for (int32_t j = 0; j < LFO::kTableSize; ++j) {
            const float x = static_cast<float>(j) / LFO::kTableSize;
            // All five shapes stay within 0 to 1: falling ramp, rising ramp, sine, square and
            // triangle. The sine is shifted back a quarter period so that it starts at 0 and peaks
            // at x = 0.5, as the triangle does.
            g_lfoTables[0][j] = 1.0f - x;
            g_lfoTables[1][j] = x;
            g_lfoTables[2][j] = (std::sin(2.0f * pi * x - pi / 2.0f) + 1.0f) * 0.5f;
            g_lfoTables[3][j] = x < 0.5f ? 0.0f : 1.0f;
            g_lfoTables[4][j] = x < 0.5f ? 2.0f * x : 2.0f - 2.0f * x;
        }
        g_lfoTablesBuilt = true;
    });
}

float WrapBelowOne(float phase) {
    while (phase >= 1.0f) phase -= 1.0f;
    while (phase < 0.0f) phase += 1.0f;
    return phase;
}

}  // namespace audio_effect_file
using namespace audio_effect_file;

AudioEffectParamTable AudioEffect_ParamTable(int32_t type) {
    switch (type) {
        case AUDIO_EFFECT_BITCRUSHER: return TableOf(kBitcrusherParams);
        case AUDIO_EFFECT_DELAY: return TableOf(kDelayParams);
        case AUDIO_EFFECT_GAIN: return TableOf(kGainParams);
        case AUDIO_EFFECT_HPF2: return TableOf(kHighPassParams);
        case AUDIO_EFFECT_LPF2: return TableOf(kLowPassParams);
        case AUDIO_EFFECT_REVERB1: return TableOf(kReverbParams);
        case AUDIO_EFFECT_TREMOLO: return TableOf(kTremoloParams);
        case AUDIO_EFFECT_PEAK_EQ: return TableOf(kPeakParams);
        case AUDIO_EFFECT_HI_SHELF: return TableOf(kHiShelfParams);
        case AUDIO_EFFECT_LO_SHELF: return TableOf(kLoShelfParams);
        case AUDIO_EFFECT_EQ: return TableOf(kEqParams);
        case AUDIO_EFFECT_COMPRESSOR: return TableOf(kCompressorParams);
        // An unknown type gets an empty table, which makes AudioEffect_InitialParam fall back to
        // 0.
        default: return {};
    }
}

float AudioEffect_ClampParam(const AudioEffectParamInfo& info, float value) {
    if (value > info.maximum) value = info.maximum;
    // The negated test sends NaN to the minimum. Truncation follows the limits and cannot leave
    // the range, since integer rows have whole-number bounds; a resolution of 7.9 becomes 7.
    if (!(value > info.minimum)) value = info.minimum;
    if (info.isInteger) value = std::trunc(value);
    return value;
}

AudioEffect::AudioEffect() : id_(g_nextEffectId++) {}

float AudioEffect_SmoothingFactor() {
    // The factor is about 0.974 and is computed on the first call only.
    static const float c = std::exp(-3.14159265358979f / 120.0f);
    return c;
}

float SmoothedParam::Step() {
    const float c = AudioEffect_SmoothingFactor();
    // Each step covers about 2.6% of the remaining distance. From 0 towards 1 the value goes to
    // about 0.026, then 0.051, so it approaches the target ever more slowly.
    value_ = c * value_ + (1.0f - c) * target_.Get();
    return value_;
}

void LinearRamp::Reset(float value) {
    target_ = value;
    current_ = value;
    step_ = 0.0f;
    framesLeft_ = 0;
}

void LinearRamp::Set(float target) {
    target_ = target;
    // The slope starts from the current value, so a new target set in the middle of a ramp causes
    // no jump. The ramp then takes kLength steps again.
    step_ = (target - current_.Get()) / static_cast<float>(kLength);
    framesLeft_ = kLength;
}

float LinearRamp::Step() {
    if (framesLeft_.Get() <= 0) {
        // When the steps are used up, the exact target is assigned, which removes the rounding
        // error of the repeated additions.
        current_ = target_.Get();
        step_ = 0.0f;
    } else {
        framesLeft_ = framesLeft_.Get() - 1;
        current_ = current_.Get() + step_.Get();
    }
    return current_;
}

void LFO::Init() {
    sampleRate_ = 48000;
    shape_ = 0;
    rate_ = 1.0f;
    phase_ = 0.0f;
    // The phase stands still until SetRate or SetSampleRate works out an increment, even though
    // the rate is already 1.
    increment_ = 0.0f;
    offset_ = 0.0f;
    BuildLfoTables();
}

void LFO::SetSampleRate(int32_t rate) {
    sampleRate_ = rate;
    // The increment is the part of a cycle covered per step: 5 Hz at 48000 is about 0.0001. It
    // depends on both rates, so SetRate computes it again too.
    increment_ = rate_.Get() / static_cast<float>(rate);
}

void LFO::SetRate(float hertz) {
    if (hertz > 20.0f) hertz = 20.0f;
    if (!(hertz > 0.0f)) hertz = 0.0f;
    rate_ = hertz;
    increment_ = hertz / static_cast<float>(sampleRate_.Get());
}

void LFO::SetShape(int32_t shape) { shape_ = shape < 0 ? 0 : shape > 4 ? 4 : shape; }

void LFO::SetPhase(float phase, bool addOffset) {
    if (addOffset) phase += offset_.Get();
    // Only the fraction of a cycle counts: 2.25 becomes 0.25, and -0.25 becomes 0.75.
    float fraction = phase - std::trunc(phase);
    if (fraction < 0.0f) fraction += 1.0f;
    phase_ = fraction;
}

void LFO::SetOffset(float offset) {
    if (offset > 1.0f) offset = 1.0f;
    if (!(offset > 0.0f)) offset = 0.0f;
    // The phase moves by the change in offset only, so the oscillation carries on from where it
    // was. Going from offset 0.25 to 0.75 at phase 0.6 gives 1.1, which wraps to 0.1.
    phase_ = WrapBelowOne(phase_.Get() + offset - offset_.Get());
    offset_ = offset;
}

// Returns the value at the present phase and then advances, so the first call after SetPhase
// yields exactly that phase.
float LFO::Step() {
    if (!g_lfoTablesBuilt) return 1.0f;
    const float* table = g_lfoTables[shape_.Get()];
    float p = phase_.Get();
    p = p < 0.0f ? 0.0f : p > 1.0f ? 1.0f : p;
    p *= kTableSize;
    const int32_t i = static_cast<int32_t>(p);
    const float f = p - static_cast<float>(i);
    const float a = i >= kTableSize ? table[i - kTableSize] : table[i];
    // The last entry blends into entry 0, which closes the cycle without reading past the table.
    const float b = i >= kTableSize - 1 ? table[i + 1 - kTableSize] : table[i + 1];
    float next = phase_.Get() + increment_.Get();
    while (next >= 1.0f) next -= 1.0f;
    phase_ = next;
    return a + (b - a) * f;
}

// Builds the tables if needed, so no LFO has to exist first. The caller must keep shape within 0
// to 4 and j within the table.
float LFO_TableValue(int32_t shape, int32_t j) {
    BuildLfoTables();
    return g_lfoTables[shape][j];
}

void EnvelopeFollower::Init(int32_t sampleRate, float attack, float release) {
    attackRate_ = sampleRate;
    releaseRate_ = sampleRate;
    // With this coefficient, the distance to a steady input shrinks to about 37% after the given
    // time; 0.05 seconds at 48000 is 2400 steps.
    attackCoefficient_ = std::exp(-1.0f / (static_cast<float>(sampleRate) * attack));
    releaseCoefficient_ = std::exp(-1.0f / (static_cast<float>(sampleRate) * release));
    attackTime_ = attack;
    releaseTime_ = release;
}

void EnvelopeFollower::SetAttack(float seconds) {
    // An unchanged time returns early and saves the exponential, so repeated calls with the same
    // value cost little.
    if (seconds == attackTime_) return;
    attackCoefficient_ = std::exp(-1.0f / (static_cast<float>(attackRate_) * seconds));
    attackTime_ = seconds;
}

void EnvelopeFollower::SetRelease(float seconds) {
    if (seconds == releaseTime_) return;
    releaseCoefficient_ = std::exp(-1.0f / (static_cast<float>(releaseRate_) * seconds));
    releaseTime_ = seconds;
}

float EnvelopeFollower::Step(float input, float previous) const {
    // A rising input uses the attack coefficient, otherwise release applies. The nearer k is to 1,
    // the slower the change: from 0 towards 1 with k = 0.9 gives 0.1. The caller keeps the
    // previous value.
    const float k = input > previous ? attackCoefficient_ : releaseCoefficient_;
    return input + (previous - input) * k;
}

float AudioEffect_InitialParam(int32_t type, const std::vector<double>& params, int32_t index) {
    // A value from the list is returned as given, without being fitted to the parameter's range.
    if (index >= 0 && static_cast<size_t>(index) < params.size()) return static_cast<float>(params[index]);
    const AudioEffectParamTable table = AudioEffect_ParamTable(type);
    return index >= 0 && index < table.count ? table.params[index].defaultValue : 0.0f;
}
