/*
 * Works out how loud a source is at each output position and how far its pitch shifts.
 * Source_CalcGains turns the source into listener space, multiplies distance attenuation and cone
 * factor into one gain, then spreads that over the outputs through a row of the device's panning
 * table. Panning_LutIndex picks the row, so its numbering must match the table that
 * Device_SetSpeakerArrangement fills, and that call has to come first. Source, context and device
 * are only read; the results go to out alone.
 */
#include "runner/audio/al/spatial.h"

#include <algorithm>
#include <cmath>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/device.h"

namespace {

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Attenuation(int32_t model, float distance, float reference, float maximum, float rolloff) {
    // With reference above maximum this gives maximum, so the clamped models test for that case
    // before using it.
    const float clamped = std::min(maximum, std::max(reference, distance));
    auto inverse = [&](float d) {
        const float denominator = reference + rolloff * (d - reference);
        // Close in, a steep rolloff can make the denominator zero or negative: reference 100,
        // rolloff 2 and distance 0 give -100, and the answer is then 1. Reference 100, rolloff 1
        // and distance 300 give 100 / 300.
        return reference > 0.0f && denominator > 0.0f ? reference / denominator : 1.0f;
    };
    auto linear = [&](float d) {
        return maximum != reference ? 1.0f - rolloff * (std::min(maximum, d) - reference) / (maximum - reference) : 1.0f;
    };
    auto exponent = [&](float d) {
        return d > 0.0f && reference > 0.0f
                   ? static_cast<float>(std::pow(static_cast<double>(d) / reference, -static_cast<double>(rolloff)))
                   : 1.0f;
    };
    auto fade = [&] {
        // Falls from 1 at the reference to 0 at the maximum; with 100, 300 and a distance of 200
        // it is 0.5 to the power 2/3, about 0.63. Both callers check reference < maximum first,
        // which keeps the divisor from zero.
        return std::pow(static_cast<double>(maximum - clamped) / (maximum - reference),
                        static_cast<double>(clamped) / maximum);
    };
    switch (model) {
        case AL_INVERSE_DISTANCE: return inverse(distance);
        case AL_INVERSE_DISTANCE_CLAMPED: return reference > maximum ? 1.0f : inverse(clamped);
        case AL_LINEAR_DISTANCE: return linear(distance);
        case AL_LINEAR_DISTANCE_CLAMPED: return reference > maximum ? 1.0f : linear(clamped);
        case AL_EXPONENT_DISTANCE: return exponent(distance);
        case AL_EXPONENT_DISTANCE_CLAMPED: return reference > maximum ? 1.0f : exponent(clamped);
        case AL_INVERSE_DISTANCE_SCALED: {
            const float denominator = reference + rolloff * (clamped - reference);
            if (!(reference < maximum && reference > 0.0f && denominator > 0.0f)) return 1.0f;
            return static_cast<float>(fade() * (reference / denominator));
        }
        case AL_EXPONENT_DISTANCE_SCALED: {
            if (!(reference < maximum && reference > 0.0f)) return 1.0f;
            return static_cast<float>(fade() *
                                      std::pow(static_cast<double>(clamped) / reference, -static_cast<double>(rolloff)));
        }
    }
    return 1.0f;
}

}  // namespace

float Vec3_Normalize(float v[3]) {
    const float length = std::sqrt(Dot(v, v));
    if (!(length > 0.0f)) return 0.0f;
    const float inverse = 1.0f / length;
    v[0] *= inverse;
    v[1] *= inverse;
    v[2] *= inverse;
    return inverse;
}

// Folds the direction into one quadrant, takes im's share of |re| + |im| in 128 steps, then
// mirrors by sign: re -1 and im 1 give 64, then 192. The steps are even in that share, not in
// angle.
int Panning_LutIndex(float re, float im) {
    const float sum = std::fabs(re) + std::fabs(im);
    int e = sum > 0.0f ? static_cast<int>(128.0f * std::fabs(im) / sum + 0.5) : 0;
    if (re < 0.0f) e = 256 - e;
    if (im < 0.0f) e = 512 - e;
    // A slightly negative im straight ahead rounds to 0 and mirrors to 512, which the mask brings
    // back to row 0.
    return e & 511;
}

void Source_CalcGains(const ALsource* s, const ALCcontext_struct* c, const ALCdevice_struct* device, float gain,
                      float out[10]) {
    float position[3] = {s->position[0], s->position[1], s->position[2]};
    float direction[3] = {s->direction[0], s->direction[1], s->direction[2]};
    float velocity[3] = {s->velocity[0], s->velocity[1], s->velocity[2]};
    float listenerVelocity[3] = {0, 0, 0};
    if (!s->relative) {
        float n[3] = {c->listenerAt[0], c->listenerAt[1], c->listenerAt[2]};
        float v[3] = {c->listenerUp[0], c->listenerUp[1], c->listenerUp[2]};
        Vec3_Normalize(n);
        Vec3_Normalize(v);
        float u[3];
        Cross(n, v, u);
        Vec3_Normalize(u);
        auto toListener = [&](const float in[3], float result[3]) {
            result[0] = Dot(u, in);
            result[1] = Dot(v, in);
            result[2] = -Dot(n, in);
        };
        // The lambda writes its result while still reading its input, so each vector goes in
        // through a separate copy.
        const float relativePosition[3] = {position[0] - c->listenerPosition[0], position[1] - c->listenerPosition[1],
                                           position[2] - c->listenerPosition[2]};
        toListener(relativePosition, position);
        const float d[3] = {direction[0], direction[1], direction[2]};
        toListener(d, direction);
        const float sv[3] = {velocity[0], velocity[1], velocity[2]};
        toListener(sv, velocity);
        toListener(c->listenerVelocity, listenerVelocity);
    }
    float toListener[3] = {-position[0], -position[1], -position[2]};
    Vec3_Normalize(toListener);
    Vec3_Normalize(direction);

    const float distance = std::sqrt(Dot(position, position));
    const float reference = s->referenceDistance;
    const float attenuation = Attenuation(s->distanceModel, distance, reference, s->maxDistance, s->rolloffFactor);

    // Rounding can push the product of two unit vectors past 1, where acos gives NaN.
    const float cosine = std::clamp(Dot(toListener, direction), -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 180.0f / 3.1415927f;
    float cone = 1.0f;
    if (angle >= s->coneInnerAngle && angle <= s->coneOuterAngle) {
        const float span = s->coneOuterAngle - s->coneInnerAngle;
        cone = span > 0.0f ? 1.0f + (s->coneOuterGain - 1.0f) * (angle - s->coneInnerAngle) / span : 1.0f;
    } else if (angle > s->coneOuterAngle) {
        cone = s->coneOuterGain;
    }
    // The source's limits apply before the listener gain, so the final value may lie outside them.
    const float g = std::max(s->minGain, std::min(s->maxGain, attenuation * gain * cone)) * c->listenerGain;

    for (int i = 0; i < 10; ++i) out[i] = 0.0f;
    const int32_t numChan = std::min(device->NumChan, 9);
    if (s->flatGain) {
        for (int32_t i = 0; i < numChan; ++i) out[i] = g;
        out[9] = 1.0f;
        return;
    }

    float ratio = 1.0f;
    const float f = s->dopplerFactor * c->dopplerFactor;
    if (f != 0.0f) {
        const float sound = c->speedOfSound * c->dopplerVelocity;
        const float vmax = sound / f;
        // Keeping speeds one unit inside vmax stops the divisor below from reaching zero. Sound
        // 340, factor 1 and a source approaching at 34 give 340 / 306, about 1.11.
        auto clampSpeed = [vmax](float v) { return v >= vmax ? vmax - 1.0f : v <= -vmax ? 1.0f - vmax : v; };
        const float vs = clampSpeed(Dot(toListener, velocity));
        const float vl = clampSpeed(Dot(toListener, listenerVelocity));
        ratio = (sound - f * vl) / (sound - f * vs);
    }

    float x = position[0], z = position[2];
    // Inside the reference distance the vector stays shorter than 1, which moves sound from the
    // panned part to the even one: reference 100 and a source 50 to the right give dirGain 0.5.
    const float length = std::max(reference, distance);
    if (length > 0.0f) {
        x /= length;
        z /= length;
    }
    const int row = Panning_LutIndex(-z, x);
    const float dirGain = std::sqrt(x * x + z * z);
    const float ambientGain = (1.0f / std::sqrt(static_cast<float>(device->NumChan))) * (1.0f - dirGain);

    out[9] = ratio;
    for (int32_t i = 0; i < numChan; ++i) {
        const int32_t channel = device->Speaker2Chan[i];
        // The low-frequency channel takes the whole gain unpanned.
        out[i] = channel == 3 ? g : (dirGain * device->panning[row][channel] + ambientGain) * g;
    }
}
