// The effect engine: what every bus effect is (a block processor with numbered parameters), the
// parameter catalogue the script structs share, and the small signal blocks several effects use:
// one-pole smoothing, linear ramps, the low-frequency oscillator and the envelope follower.
//
// Effects run on the mixer thread under the bus lock; their parameters are set from the main
// thread without it. Every field both sides touch is a relaxed atomic, so no value is read torn
// and a change shows at the next block that reads it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/audio/al/device_format.h"

// A 32-bit field shared between the main thread and the mixer, read and written whole.
template <typename T>
class SharedField {
public:
    SharedField(T value = T()) : value_(value) {}
    SharedField(const SharedField& other) : value_(other.Get()) {}
    SharedField& operator=(T value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    SharedField& operator=(const SharedField& other) { return *this = other.Get(); }
    T Get() const { return value_.load(std::memory_order_relaxed); }
    operator T() const { return Get(); }

private:
    std::atomic<T> value_;
};

enum AudioEffectType : int32_t {
    AUDIO_EFFECT_BITCRUSHER = 0,
    AUDIO_EFFECT_DELAY = 1,
    AUDIO_EFFECT_GAIN = 2,
    AUDIO_EFFECT_HPF2 = 3,
    AUDIO_EFFECT_LPF2 = 4,
    AUDIO_EFFECT_REVERB1 = 5,
    AUDIO_EFFECT_TREMOLO = 6,
    AUDIO_EFFECT_PEAK_EQ = 7,
    AUDIO_EFFECT_HI_SHELF = 8,
    AUDIO_EFFECT_LO_SHELF = 9,
    AUDIO_EFFECT_EQ = 10,
    AUDIO_EFFECT_COMPRESSOR = 11,
    AUDIO_EFFECT_TYPE_COUNT = 12,
};

// One parameter of an effect type: its script member name, range, default and integer flag.
struct AudioEffectParamInfo {
    const char* name;
    float minimum;
    float maximum;
    float defaultValue;
    int32_t isInteger;
};

struct AudioEffectParamTable {
    const AudioEffectParamInfo* params = nullptr;
    int32_t count = 0;
};

// The parameters of a type, bypass first; empty for a type outside 0 .. 11.
AudioEffectParamTable AudioEffect_ParamTable(int32_t type);
// Greater than the maximum becomes the maximum, then not greater than the minimum (a NaN too)
// becomes the minimum; an integer parameter is then truncated toward zero.
float AudioEffect_ClampParam(const AudioEffectParamInfo& info, float value);

// At most this many channels of a frame are processed by the per-channel effects.
constexpr int32_t kAudioEffectMaxChannels = 8;

class AudioEffect {
public:
    AudioEffect();
    virtual ~AudioEffect() = default;
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The output device's format changed.
    virtual void SetSampleRate(const AudioDeviceFormat& format) = 0;
    // In place on interleaved float frames.
    virtual void Process(float* samples, int32_t channels, int32_t frames) = 0;
    // Parameter 0 is bypass; an index the type does not have is ignored.
    virtual void SetParam(int32_t index, float value) = 0;

    int32_t GetId() const { return id_; }
    // Bypassed when the value is not 0 (a NaN counts as not 0).
    void SetBypass(double value) { bypass_ = !(value == 0.0); }
    bool Bypass() const { return bypass_; }

private:
    int32_t id_;
    SharedField<bool> bypass_{false};
};

// A new effect of the type made from parameter values in catalogue order (missing trailing
// values take their defaults), or empty for a type outside 0 .. 11.
std::shared_ptr<AudioEffect> AudioEffect_Create(int32_t type, const std::vector<double>& params,
                                                const AudioDeviceFormat& format);

// The one-pole smoothing factor c = e^(-pi/120), in single precision.
float AudioEffect_SmoothingFactor();

// A parameter that follows its target with one-pole smoothing, one step per frame.
class SmoothedParam {
public:
    void Reset(float value) {
        target_ = value;
        value_ = value;
    }
    void SetTarget(float value) { target_ = value; }
    float Target() const { return target_; }
    float Step();
    float Value() const { return value_; }

private:
    SharedField<float> target_{0.0f};
    float value_ = 0.0f;
};

// A parameter that moves linearly to its target over 720 frames.
class LinearRamp {
public:
    static constexpr int32_t kLength = 720;
    void Reset(float value);
    void Set(float target);
    float Step();
    float Current() const { return current_; }
    float Target() const { return target_; }

private:
    SharedField<float> target_{0.0f};
    SharedField<float> current_{0.0f};
    SharedField<float> step_{0.0f};
    SharedField<int32_t> framesLeft_{0};
};

// The low-frequency oscillator: reads one of five shared wavetables at its phase.
class LFO {
public:
    static constexpr int32_t kTableSize = 512;
    void Init();
    void SetSampleRate(int32_t rate);
    void SetRate(float hertz);
    void SetShape(int32_t shape);
    void SetPhase(float phase, bool addOffset);
    void SetOffset(float offset);
    float Phase() const { return phase_; }
    float Rate() const { return rate_; }
    int32_t Shape() const { return shape_; }
    // The table's value at the phase (read before the phase advances).
    float Step();

private:
    SharedField<int32_t> sampleRate_{48000};
    SharedField<int32_t> shape_{0};
    SharedField<float> rate_{1.0f};
    SharedField<float> phase_{0.0f};
    SharedField<float> increment_{0.0f};
    SharedField<float> offset_{0.0f};
};

// Entry j of a shape's wavetable (the tables are built on first use).
float LFO_TableValue(int32_t shape, int32_t j);

// Follows a level with separate attack and release time constants.
class EnvelopeFollower {
public:
    void Init(int32_t sampleRate, float attack, float release);
    void SetAttack(float seconds);
    void SetRelease(float seconds);
    float Step(float input, float previous) const;
    float AttackCoefficient() const { return attackCoefficient_; }
    float ReleaseCoefficient() const { return releaseCoefficient_; }

private:
    float attackCoefficient_ = 0.0f;
    int32_t attackRate_ = 0;
    float releaseCoefficient_ = 0.0f;
    int32_t releaseRate_ = 0;
    float attackTime_ = 0.0f;
    float releaseTime_ = 0.0f;
};

// Parameter index of a constructor's array as float32: the given value, or the catalogue default
// when the array is short. Clamping is the constructor's.
float AudioEffect_InitialParam(int32_t type, const std::vector<double>& params, int32_t index);
