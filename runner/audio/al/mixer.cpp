// The mixer. Positions are frames plus a 14-bit fraction; each source's current buffer is read
// through a linear-interpolating mix function chosen by its channel count and sample size, the
// per-channel gains ramp across a block from the last block's, and the result is added into the
// source's bus. The inner loops run free between boundaries (loop end, buffer end) and take the
// careful path only for the frame or two next to one.
#include "runner/audio/al/mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/audio_clock.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/device.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/al/mix_bus_set.h"
#include "runner/audio/al/spatial.h"

namespace {

constexpr uint32_t kFractionBits = 14;
constexpr uint32_t kFractionOne = 1u << kFractionBits;
constexpr uint32_t kFractionMask = kFractionOne - 1;
constexpr float kInverseFraction = 1.0f / kFractionOne;
// A step this large already jumps thousands of frames per output frame; capping it keeps the
// position arithmetic inside 32 bits.
constexpr uint32_t kMaxStep = 1u << 28;

std::atomic<int64_t> g_lastMixTime{0};
std::atomic<int64_t> g_tickTime{0};
std::atomic<int64_t> g_stamp{0};
double g_carry = 0.0;  // mixer thread

// The mixer thread's working storage, kept between blocks so that a block allocates nothing
// once the counts have been seen.
std::vector<ALsource*> g_candidates;
std::vector<MixedBlock> g_mixedBlocks;
std::atomic<int32_t> g_mixedBlockCount{0};
int32_t g_mixedHighWater = 0;

std::vector<uint32_t> g_endedNames;

// The last block for the overlay: copied only while g_keepBlock is set.
std::atomic<bool> g_keepBlock{false};
std::mutex g_keptLock;
KeptBlock g_kept;

std::atomic<MixBusSet*> g_buses{nullptr};

template <typename T>
float ToFloat(T sample);
template <>
float ToFloat<uint8_t>(uint8_t s) {
    return (static_cast<float>(s) - 128.0f) * 0.0078125f;
}
template <>
float ToFloat<int16_t>(int16_t s) {
    return static_cast<float>(s) * (1.0f / 32768.0f);
}
template <>
float ToFloat<float>(float s) {
    return s;
}

struct Cursor {
    const ALbuffer* buffer;
    uint32_t pos;
    uint32_t frac;
};

// After a step from `before`: wraps a crossed loop end, or walks into the queue's next buffers.
// False when the data ended.
bool Settle(Cursor& c, uint32_t before, bool looping, bool hasQueue) {
    for (;;) {
        const ALbuffer* b = c.buffer;
        if (looping && c.pos >= b->loopEnd && before < b->loopEnd) {
            const uint32_t length = b->loopEnd - b->loopStart;
            c.pos = length ? (c.pos - b->loopEnd) % length + b->loopStart : b->loopStart;
            return true;
        }
        if (c.pos < b->frameCount) return true;
        const ALbuffer* next = hasQueue ? b->queueNext : nullptr;
        if (!next) return false;
        c.pos -= b->frameCount;
        c.buffer = next;
        before = 0;
    }
}

// The frame interpolated towards from the cursor's frame.
template <typename T, int C>
const T* Partner(const Cursor& c, bool looping, bool hasQueue) {
    const ALbuffer* b = c.buffer;
    const T* data = reinterpret_cast<const T*>(b->data);
    const uint32_t next = c.pos + 1;
    if (looping && next >= b->loopEnd && c.pos < b->loopEnd) return data + static_cast<size_t>(b->loopStart) * C;
    if (next >= b->frameCount) {
        const ALbuffer* successor = hasQueue ? b->queueNext : nullptr;
        if (successor && next - b->frameCount < successor->frameCount)
            return reinterpret_cast<const T*>(successor->data) + static_cast<size_t>(next - b->frameCount) * C;
        return data + static_cast<size_t>(c.pos) * C;
    }
    return data + static_cast<size_t>(next) * C;
}

// The free run four frames at a time for mono buffers: the frames are fetched one by one, the
// conversion and interpolation run on all four at once. Each lane does what the one-frame loop
// does (scaling by a power of two is exact), so the samples are the same either way. Answers how
// many frames it wrote (a multiple of four).
// The free run four frames at a time for mono buffers: each frame and its partner are fetched
// with one load per frame (16-bit) or two, the conversion and interpolation run on all four at once,
// and the fractions move in a vector of their own. Each lane does what the one-frame loop does
// (scaling by a power of two is exact), so the samples are the same either way. Answers how many
// frames it wrote (a multiple of four).
template <typename T, int C>
uint64_t FreeRunWide(float* o, const T* data, uint64_t at, uint32_t step, uint64_t run) {
#if defined(__SSE2__)
    if constexpr (C == 1) {
        const __m128 inverse = _mm_set1_ps(kInverseFraction);
        const __m128i mask = _mm_set1_epi32(static_cast<int32_t>(kFractionMask));
        const uint32_t low = static_cast<uint32_t>(at);
        __m128i fraction = _mm_setr_epi32(static_cast<int32_t>(low), static_cast<int32_t>(low + step),
                                          static_cast<int32_t>(low + 2 * step), static_cast<int32_t>(low + 3 * step));
        const __m128i stride = _mm_set1_epi32(static_cast<int32_t>(4 * step));
        uint64_t r = 0;
        for (; r + 4 <= run; r += 4, o += 4) {
            const T* p0 = data + (at >> kFractionBits);
            const T* p1 = data + ((at + step) >> kFractionBits);
            const T* p2 = data + ((at + 2 * static_cast<uint64_t>(step)) >> kFractionBits);
            const T* p3 = data + ((at + 3 * static_cast<uint64_t>(step)) >> kFractionBits);
            at += 4 * static_cast<uint64_t>(step);
            __m128 a, b;
            if constexpr (std::is_same_v<T, int16_t>) {
                // A frame and its partner are one 32-bit word: the frame low, the partner high.
                int32_t w0, w1, w2, w3;
                std::memcpy(&w0, p0, 4);
                std::memcpy(&w1, p1, 4);
                std::memcpy(&w2, p2, 4);
                std::memcpy(&w3, p3, 4);
                const __m128i pairs = _mm_setr_epi32(w0, w1, w2, w3);
                const __m128 scale = _mm_set1_ps(1.0f / 32768.0f);
                a = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16)), scale);
                b = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16)), scale);
            } else if constexpr (std::is_same_v<T, uint8_t>) {
                const __m128 centre = _mm_set1_ps(128.0f), scale = _mm_set1_ps(0.0078125f);
                a = _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(_mm_setr_epi32(p0[0], p1[0], p2[0], p3[0])), centre), scale);
                b = _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(_mm_setr_epi32(p0[1], p1[1], p2[1], p3[1])), centre), scale);
            } else {
                a = _mm_setr_ps(p0[0], p1[0], p2[0], p3[0]);
                b = _mm_setr_ps(p0[1], p1[1], p2[1], p3[1]);
            }
            const __m128 w = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(fraction, mask)), inverse);
            fraction = _mm_add_epi32(fraction, stride);
            _mm_storeu_ps(o, _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), w)));
        }
        return r;
    }
#endif
    (void)o, (void)data, (void)at, (void)step, (void)run;
    return 0;
}

template <typename T, int C>
int32_t MixResample(float* out, int32_t count, const ALbuffer* buffer, const ALsource* source, uint32_t step) {
    const bool looping = source->looping;
    const bool hasQueue = source->queueHead != nullptr;
    Cursor c{buffer, source->offset, source->offsetFraction & kFractionMask};
    // An offset set to the buffer's frame count stands at its end.
    if (!Settle(c, c.pos, false, hasQueue)) return 0;
    int32_t i = 0;
    while (i < count) {
        const ALbuffer* b = c.buffer;
        const uint32_t entry = c.pos;
        const uint32_t boundary = looping && entry < b->loopEnd ? b->loopEnd : b->frameCount;
        const T* data = reinterpret_cast<const T*>(b->data);
        // The free run: this frame and the next are both inside, before any boundary. The
        // position is one fixed-point number, so each frame costs one add; the run's length is
        // worked out first, so the loop tests nothing.
        uint64_t at = (static_cast<uint64_t>(entry) << kFractionBits) | c.frac;
        const uint64_t limit = static_cast<uint64_t>(boundary - 1) << kFractionBits;
        if (at < limit) {
            const uint64_t left = static_cast<uint64_t>(count - i);
            const uint64_t run = step ? std::min(left, (limit - at + step - 1) / step) : left;
            float* o = out + static_cast<size_t>(i) * C;
            uint64_t r = FreeRunWide<T, C>(o, data, at, step, run);
            at += r * step;
            o += r * C;
            for (; r < run; ++r, at += step, o += C) {
                const T* p = data + static_cast<size_t>(at >> kFractionBits) * C;
                const float w = static_cast<float>(static_cast<uint32_t>(at) & kFractionMask) * kInverseFraction;
                for (int ch = 0; ch < C; ++ch) {
                    const float a = ToFloat<T>(p[ch]);
                    o[ch] = a + (ToFloat<T>(p[C + ch]) - a) * w;
                }
            }
            i += static_cast<int32_t>(run);
        }
        uint32_t pos = static_cast<uint32_t>(at >> kFractionBits);
        uint32_t frac = static_cast<uint32_t>(at) & kFractionMask;
        if (i == count) break;
        c.pos = pos;
        c.frac = frac;
        if (pos >= boundary) {
            // A step of the free run went over the boundary.
            if (!Settle(c, entry, looping, hasQueue)) return i - 1;
            continue;
        }
        // The frame next to the boundary, with its partner by the rules.
        const T* p = data + static_cast<size_t>(pos) * C;
        const T* q = Partner<T, C>(c, looping, hasQueue);
        const float w = static_cast<float>(frac) * kInverseFraction;
        for (int ch = 0; ch < C; ++ch) {
            const float a = ToFloat<T>(p[ch]);
            out[i * C + ch] = a + (ToFloat<T>(q[ch]) - a) * w;
        }
        ++i;
        const uint32_t t = frac + step;
        c.pos = pos + (t >> kFractionBits);
        c.frac = t & kFractionMask;
        if (!Settle(c, pos, looping, hasQueue)) return i - 1;
    }
    return count;
}

// Indexed by channels x 5 + bytes per sample.
const MixFunction kMixFunctions[15] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // no channels; mono with 0 bytes
    MixResample<uint8_t, 1>, MixResample<int16_t, 1>, nullptr, MixResample<float, 1>,
    nullptr, MixResample<uint8_t, 2>, MixResample<int16_t, 2>, nullptr, MixResample<float, 2>,
};

void WriteSilence(const ALCdevice_struct* device, void* output, int32_t frames) {
    const int32_t bytes = FormatBytesPerSample(device->format);
    const int32_t channels = FormatChannels(device->format);
    if (bytes <= 0 || channels <= 0 || frames <= 0) return;
    std::memset(output, bytes == 1 ? 128 : 0, static_cast<size_t>(frames) * channels * bytes);
}

void Convert(const float* in, void* output, int32_t samples, int32_t bytes) {
    switch (bytes) {
        case 1: {
            auto* out = static_cast<uint8_t*>(output);
            for (int32_t i = 0; i < samples; ++i) {
                const float v = std::clamp(in[i] * 128.0f + 128.0f, 0.0f, 255.0f);
                out[i] = static_cast<uint8_t>(v);
            }
            return;
        }
        case 2: {
            auto* out = static_cast<int16_t*>(output);
            for (int32_t i = 0; i < samples; ++i) {
                const float v = std::clamp(in[i] * 32768.0f, -32768.0f, 32767.0f);
                out[i] = static_cast<int16_t>(v);
            }
            return;
        }
        case 4: std::memcpy(output, in, static_cast<size_t>(samples) * sizeof(float)); return;
    }
}

}  // namespace

int64_t MixClock_LastMixTime() { return g_lastMixTime.load(std::memory_order_acquire); }
void MixClock_SetLastMixTime(int64_t nanoseconds) { g_lastMixTime.store(nanoseconds, std::memory_order_release); }
int64_t MixClock_TickTime() { return g_tickTime.load(std::memory_order_acquire); }
void MixClock_SetTickTime(int64_t nanoseconds) { g_tickTime.store(nanoseconds, std::memory_order_release); }

void MixClock_Stamp(int32_t frames, int32_t frequency) {
    const int64_t whole = frequency > 0 ? frames / frequency : 0;
    g_stamp.store(MixClock_LastMixTime() + whole * 1000000000, std::memory_order_release);
}

int32_t MixClock_FramesSince(int32_t frames, int32_t frequency) {
    const double x =
        static_cast<double>(AudioClock_Now() - g_stamp.load(std::memory_order_acquire)) / 1e9 * frequency + g_carry;
    const double whole = std::trunc(x);
    g_carry = x - whole;
    return static_cast<int32_t>(std::clamp(whole, -2147483648.0, 2147483647.0)) - frames;
}

void MixClock_Reset() {
    g_lastMixTime.store(0);
    g_tickTime.store(0);
    g_stamp.store(0);
    g_carry = 0.0;
}

int32_t Mixer_MixedBlockCount() { return g_mixedBlockCount.load(std::memory_order_relaxed); }

void Mixer_KeepLastBlock(bool keep) {
    if (g_keepBlock.exchange(keep) == keep || keep) return;
    std::lock_guard<std::mutex> hold(g_keptLock);
    g_kept = KeptBlock{};
}

bool Mixer_LastBlock(KeptBlock* out) {
    std::lock_guard<std::mutex> hold(g_keptLock);
    if (g_kept.frames <= 0) return false;
    *out = g_kept;
    return true;
}

void Mixer_SetBuses(MixBusSet* buses) {
    std::lock_guard<std::mutex> hold(AudioBus_Lock());
    g_buses.store(buses, std::memory_order_release);
}

std::mutex& AudioBus_Lock() {
    static std::mutex lock;
    return lock;
}

uint32_t Mix_Step(float ratio, float pitch, int32_t bufferFrequency, int32_t deviceFrequency) {
    if (deviceFrequency <= 0) return 0;
    const float step = ratio * pitch * static_cast<float>(bufferFrequency) / static_cast<float>(deviceFrequency) *
                       static_cast<float>(kFractionOne);
    if (!(step > 0.0f)) return 0;
    if (step >= static_cast<float>(kMaxStep)) return kMaxStep;
    return static_cast<uint32_t>(step);
}

MixFunction Mix_FunctionFor(int32_t channels, int32_t bytesPerSample) {
    const int32_t index = channels * 5 + bytesPerSample;
    return index >= 0 && index < 15 ? kMixFunctions[index] : nullptr;
}

float Mix_StereoFactor(int32_t deviceChannels, int32_t sourceChannel, int32_t c) {
    constexpr float kHalfPower = 0.7071068f;
    const bool left = sourceChannel == 0;
    const int32_t front = left ? 0 : 1;
    const int32_t back = left ? 4 : 5;
    switch (deviceChannels) {
        case 1: return kHalfPower;
        case 2: return c == front ? 1.0f : 0.0f;
        case 4: return c == front || c == back ? 1.0f : 0.0f;
        case 6:
        case 7:
        case 8:
            if (c == front || c == back) return 1.0f;
            if (c == 2) return kHalfPower;
            if (deviceChannels == 7 && c == 6) return kHalfPower;
            if (deviceChannels == 8 && c == (left ? 7 : 8)) return 0.5f;
            return 0.0f;
    }
    return 0.0f;
}

namespace {

// One (source channel, output position) pair of a ramp: its gain over the ramped frames is
// base + s x step, and over the rest tail (0 for a pair too quiet to add anything).
struct RampPair {
    float base;
    float step;
    float tail;
};

// Adds the source block into the destination, a pair at a time within each frame. SC and OC are
// the channel counts when known at compile time (0: read from the arguments).
template <int SC, int OC>
void RampInto(int32_t sourceChannels, const float* source, int32_t outputChannels, float* destination,
              const RampPair* pairs, int32_t ramped, int32_t count) {
    const int32_t sc = SC ? SC : sourceChannels;
    const int32_t oc = OC ? OC : outputChannels;
    int32_t s = 0;
#if defined(__SSE2__)
    if constexpr (SC == 1 && OC == 2) {
        // Mono into stereo, four frames at a time: each output sample gets the same product and
        // sum as in the loops below.
        const __m128 base = _mm_setr_ps(pairs[0].base, pairs[1].base, pairs[0].base, pairs[1].base);
        const __m128 step = _mm_setr_ps(pairs[0].step, pairs[1].step, pairs[0].step, pairs[1].step);
        for (; s + 4 <= ramped; s += 4) {
            const float f = static_cast<float>(s);
            const __m128 in = _mm_loadu_ps(source + s);
            const __m128 g01 = _mm_add_ps(base, _mm_mul_ps(_mm_setr_ps(f, f, f + 1, f + 1), step));
            const __m128 g23 = _mm_add_ps(base, _mm_mul_ps(_mm_setr_ps(f + 2, f + 2, f + 3, f + 3), step));
            float* out = destination + 2 * s;
            _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(g01, _mm_unpacklo_ps(in, in))));
            _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(g23, _mm_unpackhi_ps(in, in))));
        }
    }
#endif
    for (; s < ramped; ++s) {
        const float position = static_cast<float>(s);
        const float* in = source + static_cast<size_t>(s) * sc;
        float* out = destination + static_cast<size_t>(s) * oc;
        for (int32_t j = 0; j < sc; ++j)
            for (int32_t k = 0; k < oc; ++k) {
                const RampPair& g = pairs[j * 9 + k];
                out[k] += (g.base + position * g.step) * in[j];
            }
    }
    s = ramped;
#if defined(__SSE2__)
    if constexpr (SC == 1 && OC == 2) {
        const __m128 tail = _mm_setr_ps(pairs[0].tail, pairs[1].tail, pairs[0].tail, pairs[1].tail);
        for (; s + 4 <= count; s += 4) {
            const __m128 in = _mm_loadu_ps(source + s);
            float* out = destination + 2 * s;
            _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), _mm_mul_ps(tail, _mm_unpacklo_ps(in, in))));
            _mm_storeu_ps(out + 4, _mm_add_ps(_mm_loadu_ps(out + 4), _mm_mul_ps(tail, _mm_unpackhi_ps(in, in))));
        }
    }
#endif
    for (; s < count; ++s) {
        const float* in = source + static_cast<size_t>(s) * sc;
        float* out = destination + static_cast<size_t>(s) * oc;
        for (int32_t j = 0; j < sc; ++j)
            for (int32_t k = 0; k < oc; ++k) out[k] += pairs[j * 9 + k].tail * in[j];
    }
}

}  // namespace

void Mix_Ramp(ALCdevice_struct* device, int32_t sourceChannels, const float* source, int32_t outputChannels,
              float* destination, const float* previousGains, const float* newGains, int32_t rampLength,
              int32_t count) {
    if (count <= 0 || sourceChannels <= 0 || sourceChannels > 2) return;
    outputChannels = std::min(outputChannels, 9);
    const int32_t deviceChannels = FormatChannels(device->format);
    RampPair pairs[2 * 9];
    bool anyRamp = false;
    for (int32_t j = 0; j < sourceChannels; ++j) {
        for (int32_t k = 0; k < outputChannels; ++k) {
            const float m = sourceChannels == 1 ? 1.0f : Mix_StereoFactor(deviceChannels, j, device->Speaker2Chan[k]);
            const float g0 = m * previousGains[k];
            const float g1 = m * newGains[k];
            const float step = rampLength > 0 ? (g1 - g0) / static_cast<float>(rampLength) : 0.0f;
            RampPair& pair = pairs[j * 9 + k];
            if (std::fabs(step) > 1.1920929e-7f) {
                // Ramped from the last block's gain, then the new gain (when it is loud enough).
                pair = {g0, step, std::fabs(g1) > 0.001f ? g1 : 0.0f};
                anyRamp = true;
            } else {
                // Steady at the last block's gain; a pair at 0.001 or below adds nothing.
                const float steady = std::fabs(g0) > 0.001f ? g0 : 0.0f;
                pair = {steady, 0.0f, steady};
            }
        }
    }
    const int32_t ramped = anyRamp ? std::min(rampLength, count) : 0;
    if (sourceChannels == 1 && outputChannels == 2)
        RampInto<1, 2>(1, source, 2, destination, pairs, ramped, count);
    else if (sourceChannels == 2 && outputChannels == 2)
        RampInto<2, 2>(2, source, 2, destination, pairs, ramped, count);
    else
        RampInto<0, 0>(sourceChannels, source, outputChannels, destination, pairs, ramped, count);
}

void Mixer_MixBlock(ALCdevice_struct* device, void* output, int32_t frames, bool /*pan*/) {
    if (!device || !output || frames <= 0) return;
    ALCcontext_struct* context = alcGetCurrentContext();
    std::lock_guard<std::mutex> busHold(AudioBus_Lock());
    MixBusSet* buses = g_buses.load(std::memory_order_acquire);
    if (!context || !buses || !buses->MainBus()) {
        // The device hands over memory it will play: it must never play what was there before.
        WriteSilence(device, output, frames);
        return;
    }
    std::lock_guard<std::mutex> contextHold(context->lock);

    g_candidates.clear();
    int32_t sourceChannels = 0;
    for (ALsource* s = context->activeHead; s; s = s->next) {
        if (s->state != AL_PLAYING || !s->currentBuffer || (s->mask & device->mask) == 0) continue;
        g_candidates.push_back(s);
        sourceChannels = std::max(sourceChannels, FormatChannels(s->currentBuffer->format));
    }
    const int32_t outputChannels = FormatChannels(device->format);
    const int32_t bytes = FormatBytesPerSample(device->format);
    buses->PrepareBuffers(sourceChannels, outputChannels, frames);
    float* scratch = buses->Scratch();
    const int64_t lastMix = MixClock_LastMixTime();

    for (ALsource* s : g_candidates) {
        MixBus* bus = s->bus ? s->bus : (s->bus = buses->MainBus());
        float* destination = bus->Input();
        const ALbuffer* b = s->currentBuffer;

        int32_t n = frames;
        s->framesMixed = 0;
        if (s->offset == 0 && lastMix > 0) {
            // A source played between two blocks starts at the point of this block that matches
            // the tick it was played in. The point is in output frames, so the device's rate.
            const double e = static_cast<double>(s->playTime - lastMix) / 1e9 * device->frequency;
            if (e > 0.0 && e < frames) {
                const int32_t skip = static_cast<int32_t>(e);
                if (skip > 0) {
                    destination += static_cast<size_t>(skip) * outputChannels;
                    n = frames - skip;
                    s->framesMixed = n;
                }
            }
        }
        int32_t rampLength = n;
        if (s->firstMix) {
            s->appliedGain = s->gain;
            Source_CalcGains(s, context, device, s->gain, s->previousGains);
            s->firstMix = false;
            rampLength = 0;
        }
        float gains[10];
        Source_CalcGains(s, context, device, s->gain, gains);
        // The ratio is kept even when the buffer cannot be mixed, so its position still advances.
        s->dopplerRatio = gains[9];
        const int32_t channels = FormatChannels(b->format);
        const int32_t sampleBytes = FormatBytesPerSample(b->format);
        const MixFunction mix = Mix_FunctionFor(channels, sampleBytes);
        if (!mix) {
            Audio_Print("no mixing function for %d source channels %d source bytes\n", channels, sampleBytes);
            continue;
        }
        const uint32_t step = Mix_Step(gains[9], s->pitch, b->frequency, device->frequency);
        const int32_t produced = mix(scratch, n, b, s, step);
        Mix_Ramp(device, channels, scratch, outputChannels, destination, s->previousGains, gains, rampLength,
                 std::min(n, produced));
        std::memcpy(s->previousGains, gains, sizeof gains);
        s->appliedGain = s->gain;
    }

    const float* mixed = buses->MixOutput(outputChannels, frames);
    if (bytes == 1 || bytes == 2 || bytes == 4)
        Convert(mixed, output, frames * outputChannels, bytes);
    else
        WriteSilence(device, output, frames);

    const int32_t count = g_mixedBlockCount.load(std::memory_order_relaxed);
    if (static_cast<size_t>(count) >= g_mixedBlocks.size())
        g_mixedBlocks.resize(std::max<size_t>(2, g_mixedBlocks.size() + g_mixedBlocks.size() / 2));
    g_mixedBlocks[count] = {output, frames, outputChannels, bytes};
    g_mixedBlockCount.store(count + 1, std::memory_order_relaxed);
    g_mixedHighWater = std::max(g_mixedHighWater, count + 1);
    if (g_keepBlock.load(std::memory_order_relaxed) && (bytes == 2 || bytes == 4 || bytes == 1)) {
        std::lock_guard<std::mutex> hold(g_keptLock);
        const auto* from = static_cast<const uint8_t*>(output);
        g_kept.samples.assign(from, from + static_cast<size_t>(frames) * outputChannels * bytes);
        g_kept.frames = frames;
        g_kept.channels = outputChannels;
        g_kept.bytesPerSample = bytes;
    }

    MixClock_SetLastMixTime(AudioClock_Now());
    MixClock_Stamp(frames, device->frequency);
}

void Mixer_Advance(ALCdevice_struct* device, int32_t frames) {
    ALCcontext_struct* context = alcGetCurrentContext();
    if (!context || !device || frames <= 0) return;
    g_endedNames.clear();
    {
        std::lock_guard<std::mutex> hold(context->lock);
        for (ALsource* s = context->activeHead; s; s = s->next) {
            if (s->state != AL_PLAYING || !s->currentBuffer) continue;
            const int32_t k = s->framesMixed > 0 ? s->framesMixed : frames;
            // A source never mixed (masked off this device) has no ratio yet: it runs at its pitch.
            const float ratio = s->dopplerRatio > 0.0f ? s->dopplerRatio : 1.0f;
            const uint32_t step = Mix_Step(ratio, s->pitch, s->currentBuffer->frequency, device->frequency);
            const uint64_t t = static_cast<uint64_t>(k) * step + s->offsetFraction;
            const uint64_t advance = t >> kFractionBits;
            s->offsetFraction = static_cast<uint32_t>(t & kFractionMask);
            uint64_t offset = s->offset + advance;
            for (;;) {
                const ALbuffer* b = s->currentBuffer;
                if (s->looping && offset >= b->loopEnd && offset - advance < b->loopEnd && b->loopEnd > b->loopStart) {
                    offset = (offset - b->loopEnd) % (b->loopEnd - b->loopStart) + b->loopStart;
                    break;
                }
                if (offset < b->frameCount) break;
                if (s->queueHead) {
                    offset -= b->frameCount;
                    s->currentBuffer = b->queueNext;
                    ++s->buffersProcessed;
                    if (!s->currentBuffer) {
                        s->state = AL_STOPPED;
                        offset = 0;
                        g_endedNames.push_back(static_cast<uint32_t>(s->name));
                        break;
                    }
                } else {
                    s->state = AL_STOPPED;
                    offset = 0;
                    g_endedNames.push_back(static_cast<uint32_t>(s->name));
                    break;
                }
            }
            s->offset = static_cast<uint32_t>(offset);
        }
    }
    g_mixedBlockCount.store(0, std::memory_order_relaxed);
    if (!g_endedNames.empty()) EndedQueue_AddEnded(g_endedNames.data(), static_cast<int32_t>(g_endedNames.size()));
}

void Device_RenderBlock(ALCdevice_struct* device, void* output, int32_t frames, bool* catchUp) {
    if (catchUp && *catchUp) {
        // A replacement device: the sources move on by the time no device was playing.
        const int32_t missed = MixClock_FramesSince(frames, device->frequency);
        if (missed > 0) Mixer_Advance(device, missed);
        *catchUp = false;
    }
    Mixer_MixBlock(device, output, frames, true);
    Mixer_Advance(device, frames);
}
