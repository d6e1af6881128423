// A gain that moves linearly to a target over a time in milliseconds, on the audio clock, advanced
// once per audio tick. Sounds, voices and audio groups each keep one.
#pragma once

#include <atomic>
#include <cstdint>

class GainRamp {
public:
    explicit GainRamp(float value = 1.0f) { Reset(value); }
    GainRamp(const GainRamp& other) { *this = other; }
    GainRamp& operator=(const GainRamp& other);

    // Settled at `value`: no ramp, both times 0.
    void Reset(float value);
    // The value now. Stream threads read it while the main thread updates it.
    float Current() const { return current_.load(std::memory_order_relaxed); }
    float Target() const { return target_; }
    // Time 0 or less: the value at once. Otherwise a ramp from the current value.
    void Set(float target, int64_t milliseconds);
    // Moves the value to where the ramp is now.
    void Update();

private:
    std::atomic<float> current_{1.0f};
    float start_ = 1.0f;
    float target_ = 1.0f;
    float delta_ = 0.0f;
    int64_t startTime_ = 0;  // nanoseconds
    int64_t endTime_ = 0;
    float inverseDuration_ = 0.0f;
};

double Audio_DbToLinCore(double decibels);
double Audio_LinToDbCore(double linear);
