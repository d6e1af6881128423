/*
 * Computes gain ramps from the audio clock: Set records the start, the target and the times in
 * nanoseconds, and Update turns the time elapsed into a fraction and publishes the value. Between
 * updates the value stands still.
 */
#include "runner/audio/core/gain_ramp.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/al/audio_clock.h"

GainRamp& GainRamp::operator=(const GainRamp& other) {
    // An atomic cannot be copied, so the value is loaded and stored by hand.
    current_.store(other.Current(), std::memory_order_relaxed);
    start_ = other.start_;
    target_ = other.target_;
    delta_ = other.delta_;
    startTime_ = other.startTime_;
    endTime_ = other.endTime_;
    inverseDuration_ = other.inverseDuration_;
    return *this;
}

void GainRamp::Reset(float value) {
    current_.store(value, std::memory_order_relaxed);
    start_ = target_ = value;
    delta_ = 0.0f;
    startTime_ = endTime_ = 0;
    inverseDuration_ = 0.0f;
}

void GainRamp::Set(float target, int64_t milliseconds) {
    target_ = target;
    const int64_t now = AudioClock_Now();
    if (milliseconds <= 0) {
        current_.store(target, std::memory_order_relaxed);
        // An end time of now also cancels a ramp still running, as the next Update goes straight
        // to the target.
        endTime_ = now;
        return;
    }
    start_ = Current();
    delta_ = target - start_;
    startTime_ = now;
    inverseDuration_ = 1.0f / static_cast<float>(milliseconds * 1000000);
    endTime_ = now + milliseconds * 1000000;
}

void GainRamp::Update() {
    const int64_t now = AudioClock_Now();
    if (now < endTime_) {
        // From 1.0 to 0.0 over 200 ms, after 50 ms: f is 0.25 and the value 0.25 * -1 + 1 = 0.75.
        const float f = std::clamp(static_cast<float>(now - startTime_) * inverseDuration_, 0.0f, 1.0f);
        current_.store(f * delta_ + start_, std::memory_order_relaxed);
    } else {
        current_.store(target_, std::memory_order_relaxed);
    }
}

double Audio_DbToLinCore(double decibels) { return std::pow(10.0, decibels / 20.0); }

// Zero gives minus infinity.
double Audio_LinToDbCore(double linear) { return 20.0 * std::log10(linear); }
