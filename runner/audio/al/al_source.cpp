// Sources: creation, playback state, buffer queues and parameters.
#include <algorithm>
#include <cmath>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/mixer.h"

namespace {

// Every call takes the current context's lock for its whole body; `Locked` gives the context
// (or null, when none is current) with the lock held.
class Locked {
public:
    Locked() : context_(alcGetCurrentContext()) {
        if (context_) context_->lock.lock();
    }
    ~Locked() {
        if (context_) context_->lock.unlock();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    ALCcontext_struct* get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

private:
    ALCcontext_struct* context_;
};

// Overwrites both links, so a record taken from the free list must have been unhooked from it
// first.
void AppendActive(ALCcontext_struct* c, ALsource* s) {
    s->next = nullptr;
    s->previous = c->activeTail;
    if (c->activeTail)
        c->activeTail->next = s;
    else
        c->activeHead = s;
    c->activeTail = s;
}

// The source must be on the active list. With null neighbours it is taken for the sole entry, and
// head and tail are rewritten accordingly.
void UnlinkActive(ALCcontext_struct* c, ALsource* s) {
    if (s->previous)
        s->previous->next = s->next;
    else
        c->activeHead = s->next;
    if (s->next)
        s->next->previous = s->previous;
    else
        c->activeTail = s->previous;
    s->next = s->previous = nullptr;
}

// A buffer alone in its queue has no neighbours, so its links cannot reveal it; the queue heads of
// all sources are searched for that case. Free sources count too, because a deleted source keeps
// its queue. A buffer merely attached through AL_BUFFER is not in a queue.
bool InSomeQueue(const ALCcontext_struct* c, const ALbuffer* b) {
    if (b->queueNext || b->queuePrevious) return true;
    for (const ALsource* s = c->activeHead; s; s = s->next)
        if (s->queueHead == b) return true;
    for (const ALsource* s = c->freeSources; s; s = s->next)
        if (s->queueHead == b) return true;
    return false;
}

// Leaves offset, current buffer and queue alone, so a position set beforehand survives the start.
// The caller holds the context lock.
void Play(ALsource* s, uint32_t mask) {
    s->state = AL_PLAYING;
    s->mask = mask;
    s->playTime = MixClock_TickTime();
    s->firstMix = true;
    s->framesMixed = 0;
}

}  // namespace

ALsource* Context_FindSource(ALCcontext_struct* context, uint32_t name) {
    // Name 0 means "none". A deleted name lies within the table but its slot is null, so it also
    // comes back as null. The null context test lets callers pass on an empty lock without
    // checking it first. The caller holds the lock, as the table may be resized by alGenSources.
    if (!context || name == 0 || name >= context->sourceByName.size()) return nullptr;
    return context->sourceByName[name];
}

ALbuffer* Context_FindBuffer(ALCcontext_struct* context, uint32_t name) {
    if (!context || name == 0 || name >= context->bufferByName.size()) return nullptr;
    return context->bufferByName[name];
}

float Source_SecOffset(const ALsource* s) {
    // Only a playing or paused source has a position; in other states the result is 0 although
    // offset may still hold a value.
    if ((s->state != AL_PLAYING && s->state != AL_PAUSED) || !s->currentBuffer) return 0.0f;
    return static_cast<float>(s->offset) / static_cast<float>(s->currentBuffer->frequency);
}

void alGenSources(int32_t count, uint32_t* names) {
    Locked c;
    if (!c || !names) return;
    ALCcontext_struct* context = c.get();
    for (int32_t i = 0; i < count; ++i) {
        // The source deleted last is reused first, under its old name. A name kept after deletion
        // can therefore refer to a live source again.
        ALsource* s = context->freeSources;
        if (s) {
            // A reused record keeps its name and everything it had.
            context->freeSources = s->next;
        } else {
            s = new ALsource();
            s->name = context->nextSourceName++;
        }
        AppendActive(context, s);
        if (context->sourceByName.size() <= static_cast<size_t>(s->name)) context->sourceByName.resize(s->name + 1u);
        // Needed for reused records as well, since alDeleteSources emptied their slot.
        context->sourceByName[s->name] = s;
        names[i] = static_cast<uint32_t>(s->name);
    }
}

void alDeleteSources(int32_t count, const uint32_t* names) {
    Locked c;
    if (!c || !names) return;
    ALCcontext_struct* context = c.get();
    for (int32_t i = 0; i < count; ++i) {
        ALsource* s = Context_FindSource(context, names[i]);
        if (!s) continue;
        // Must come before the record joins the free list: both lists use the next link, and
        // unlinking clears it. The record is kept rather than freed, and its state, parameters and
        // queue stay in it.
        UnlinkActive(context, s);
        context->sourceByName[s->name] = nullptr;
        s->next = context->freeSources;
        context->freeSources = s;
    }
}

void alSourcePlay(uint32_t name) {
    Locked c;
    if (!c) return;
    if (ALsource* s = Context_FindSource(c.get(), name)) Play(s, c.get()->defaultSourceMask);
}

void alSourcePlayWithMask(uint32_t name, uint32_t mask) {
    Locked c;
    if (!c) return;
    // The mask stays as the context's default for later alSourcePlay calls, even when the name is
    // unknown.
    c.get()->defaultSourceMask = mask;
    if (ALsource* s = Context_FindSource(c.get(), name)) Play(s, mask);
}

void alSourcePause(uint32_t name) {
    Locked c;
    if (ALsource* s = Context_FindSource(c.get(), name)) s->state = AL_PAUSED;
}

void alSourceStop(uint32_t name) {
    Locked c;
    if (ALsource* s = Context_FindSource(c.get(), name)) {
        // Marks the whole queue as processed, so that alSourceUnqueueBuffers may take every buffer
        // back from a stopped source.
        s->buffersProcessed = s->buffersQueued;
        s->state = AL_STOPPED;
    }
}

// Appends in the order given. Unknown buffers and those already queued are skipped without an
// error, so buffersQueued can grow by less than count.
void alSourceQueueBuffers(uint32_t name, int32_t count, const uint32_t* buffers) {
    Locked c;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s || !buffers) return;
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = Context_FindBuffer(c.get(), buffers[i]);
        // A buffer sits in one queue at a time: linking it twice would tie the queues together.
        if (!b || InSomeQueue(c.get(), b)) continue;
        b->queuePrevious = s->queueTail;
        b->queueNext = nullptr;
        if (s->queueTail)
            s->queueTail->queueNext = b;
        else
            s->queueHead = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    // A source without a current buffer starts at the head of its queue; one that has a buffer
    // keeps it.
    if (!s->currentBuffer) s->currentBuffer = s->queueHead;
}

// Takes buffers from the front of the queue, oldest first, and writes their names to the caller's
// array.
void alSourceUnqueueBuffers(uint32_t name, int32_t count, uint32_t* buffers) {
    Locked c;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s) return;
    // All or nothing: with 2 processed, asking for 3 sets an error and removes none. The test also
    // keeps the unsigned processed count from wrapping below zero in the loop.
    if (count < 0 || static_cast<uint32_t>(count) > s->buffersProcessed || (count > 0 && !buffers)) {
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
        return;
    }
    for (int32_t i = 0; i < count && s->queueHead; ++i) {
        ALbuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        if (s->queueHead)
            s->queueHead->queuePrevious = nullptr;
        else
            s->queueTail = nullptr;
        b->queueNext = b->queuePrevious = nullptr;
        // The caller may now refill this buffer or queue it elsewhere, so the source must not go
        // on pointing at it.
        if (s->currentBuffer == b) s->currentBuffer = nullptr;
        buffers[i] = static_cast<uint32_t>(b->name);
        --s->buffersQueued;
        --s->buffersProcessed;
    }
}

void alSourcef(uint32_t name, int32_t parameter, float x) {
    Locked c;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s) return;
    // The range tests below are negated comparisons, so NaN fails them too and ends here with the
    // old value kept.
    auto invalid = [&] { AL_SetContextError(c.get(), AL_INVALID_VALUE); };
    switch (parameter) {
        case AL_CONE_INNER_ANGLE:
        case AL_CONE_OUTER_ANGLE:
            if (!(x >= 0.0f && x <= 360.0f)) return invalid();
            (parameter == AL_CONE_INNER_ANGLE ? s->coneInnerAngle : s->coneOuterAngle) = x;
            return;
        case AL_PITCH:
            if (!(x >= 0.0f)) return invalid();
            // Zero is accepted but stored as 0.001, so the pitch is never exactly zero after this
            // call.
            s->pitch = std::max(x, 0.001f);
            return;
        case AL_GAIN:
            if (!(x >= 0.0f)) return invalid();
            s->gain = x;
            return;
        case AL_MIN_GAIN:
        case AL_MAX_GAIN:
        case AL_CONE_OUTER_GAIN:
        case AL_DOPPLER_FACTOR:
            if (!(x >= 0.0f && x <= 1.0f)) return invalid();
            if (parameter == AL_MIN_GAIN)
                s->minGain = x;
            else if (parameter == AL_MAX_GAIN)
                s->maxGain = x;
            else if (parameter == AL_CONE_OUTER_GAIN)
                s->coneOuterGain = x;
            else
                s->dopplerFactor = x;
            return;
        case AL_REFERENCE_DISTANCE:
        case AL_ROLLOFF_FACTOR:
        case AL_MAX_DISTANCE:
            if (!(x >= 0.0f)) return invalid();
            if (parameter == AL_REFERENCE_DISTANCE)
                s->referenceDistance = x;
            else if (parameter == AL_ROLLOFF_FACTOR)
                s->rolloffFactor = x;
            else
                s->maxDistance = x;
            return;
        case AL_SEC_OFFSET:
        case AL_SAMPLE_OFFSET: {
            if (!(x >= 0.0f)) return invalid();
            const ALbuffer* b = s->currentBuffer;
            // Without a buffer there is no frame count to limit the offset, so the value is
            // dropped without an error. Attach the buffer first; attaching one later resets the
            // offset anyway.
            if (!b) return;
            const double frames = parameter == AL_SEC_OFFSET ? static_cast<double>(x) * b->frequency : x;
            // At 44100 Hz, 0.5 seconds gives frame 22050. Anything at or past the end becomes
            // frameCount, and testing that before the cast keeps huge or infinite values out of
            // the conversion.
            s->offset = frames >= b->frameCount ? b->frameCount : static_cast<uint32_t>(frames);
            return;
        }
        case AL_BYTE_OFFSET:
            // Checked but not stored; the getters likewise report 0 for the byte offset.
            if (!(x >= 0.0f)) return invalid();
            return;
    }
    AL_SetContextError(c.get(), AL_INVALID_ENUM);
}

void alSource3f(uint32_t name, int32_t parameter, float x, float y, float z) {
    Locked c;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s) return;
    float* target = parameter == AL_POSITION    ? s->position
                    : parameter == AL_DIRECTION ? s->direction
                    : parameter == AL_VELOCITY  ? s->velocity
                                                : nullptr;
    if (!target) {
        AL_SetContextError(c.get(), AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alSourcei(uint32_t name, int32_t parameter, uint32_t value) {
    Locked c;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s) return;
    switch (parameter) {
        case AL_SOURCE_RELATIVE:
        case AL_LOOPING:
            // The value is unsigned, so a negative number passed by a caller turns into a large
            // one and is refused as well.
            if (value > 1) {
                AL_SetContextError(c.get(), AL_INVALID_VALUE);
                return;
            }
            (parameter == AL_LOOPING ? s->looping : s->relative) = value != 0;
            return;
        case AL_BUFFER:
            // The buffer can be changed only before the first play or after a stop. A paused
            // source has to be stopped first.
            if (s->state != AL_STOPPED && s->state != AL_INITIAL) {
                AL_SetContextError(c.get(), AL_INVALID_VALUE);
                return;
            }
            if (value == 0) {
                s->currentBuffer = nullptr;
                s->buffersProcessed = 0;
            } else {
                // An unknown name detaches the current buffer just as 0 does, and sets no error.
                // The queue itself is not changed in either case.
                s->currentBuffer = Context_FindBuffer(c.get(), value);
                if (!s->currentBuffer) s->buffersProcessed = 0;
            }
            s->offset = 0;
            return;
        case AL_DISTANCE_MODEL: s->distanceModel = static_cast<int32_t>(value); return;
        case AL_SOURCE_FLAT_GAIN: s->flatGain = value != 0; return;
    }
    AL_SetContextError(c.get(), AL_INVALID_ENUM);
}

void alGetSourcef(uint32_t name, int32_t parameter, float* value) {
    Locked c;
    if (!c) return;
    if (!value) {
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
        return;
    }
    const ALsource* s = Context_FindSource(c.get(), name);
    if (!s) {
        AL_SetContextError(c.get(), AL_INVALID_NAME);
        return;
    }
    const bool live = s->state == AL_PLAYING || s->state == AL_PAUSED;
    switch (parameter) {
        case AL_CONE_INNER_ANGLE: *value = s->coneInnerAngle; return;
        case AL_CONE_OUTER_ANGLE: *value = s->coneOuterAngle; return;
        case AL_PITCH: *value = s->pitch; return;
        case AL_MIN_GAIN: *value = s->minGain; return;
        case AL_MAX_GAIN: *value = s->maxGain; return;
        case AL_REFERENCE_DISTANCE: *value = s->referenceDistance; return;
        case AL_ROLLOFF_FACTOR: *value = s->rolloffFactor; return;
        case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; return;
        case AL_MAX_DISTANCE: *value = s->maxDistance; return;
        case AL_DOPPLER_FACTOR: *value = s->dopplerFactor; return;
        // Reports appliedGain, a different field from the gain that alSourcef stores, so a value
        // just set need not read back at once.
        case AL_GAIN: *value = s->appliedGain; return;
        case AL_SEC_OFFSET: *value = Source_SecOffset(s); return;
        // A float holds whole numbers exactly only up to 16777216; beyond that use alGetSourcei,
        // which returns the frame without rounding.
        case AL_SAMPLE_OFFSET: *value = live ? static_cast<float>(s->offset) : 0.0f; return;
        case AL_BYTE_OFFSET: *value = 0.0f; return;
    }
    AL_SetContextError(c.get(), AL_INVALID_ENUM);
}

void alGetSourcei(uint32_t name, int32_t parameter, int32_t* value) {
    Locked c;
    if (!c) return;
    if (!value) {
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
        return;
    }
    const ALsource* s = Context_FindSource(c.get(), name);
    if (!s) {
        AL_SetContextError(c.get(), AL_INVALID_NAME);
        return;
    }
    const bool live = s->state == AL_PLAYING || s->state == AL_PAUSED;
    // Drops the fraction, so a doppler factor of 0.7 reads as 0. The upper limit is the largest
    // float below 2^31: a bound of 2147483647 would round up to 2^31 as a float and overflow the
    // cast.
    auto whole = [](float f) { return static_cast<int32_t>(std::clamp(f, -2147483648.0f, 2147483520.0f)); };
    switch (parameter) {
        case AL_SOURCE_RELATIVE: *value = s->relative; return;
        case AL_LOOPING: *value = s->looping; return;
        case AL_CONE_INNER_ANGLE: *value = whole(s->coneInnerAngle); return;
        case AL_CONE_OUTER_ANGLE: *value = whole(s->coneOuterAngle); return;
        case AL_REFERENCE_DISTANCE: *value = whole(s->referenceDistance); return;
        case AL_ROLLOFF_FACTOR: *value = whole(s->rolloffFactor); return;
        case AL_MAX_DISTANCE: *value = whole(s->maxDistance); return;
        case AL_DOPPLER_FACTOR: *value = whole(s->dopplerFactor); return;
        case AL_SEC_OFFSET: *value = whole(Source_SecOffset(s)); return;
        // Tells only whether a buffer is attached; the result is 1 or 0, not the buffer's name.
        case AL_BUFFER: *value = s->currentBuffer ? 1 : 0; return;
        case AL_SOURCE_STATE: *value = s->state; return;
        case AL_BUFFERS_QUEUED: *value = static_cast<int32_t>(s->buffersQueued); return;
        case AL_BUFFERS_PROCESSED: *value = static_cast<int32_t>(s->buffersProcessed); return;
        case AL_SAMPLE_OFFSET: *value = live ? static_cast<int32_t>(s->offset) : 0; return;
        case AL_BYTE_OFFSET: *value = 0; return;
        case AL_SOURCE_TYPE: *value = s->sourceType; return;
        case AL_DISTANCE_MODEL: *value = s->distanceModel; return;
    }
    AL_SetContextError(c.get(), AL_INVALID_ENUM);
}

// Converts seconds to frames and limits them so that a buffer with frames keeps a loop of at least
// one frame. The points live in the buffer, not the source: other sources using that buffer get
// them too, and Buffer_SetData resets them to the full length.
void alSourceLoopPointd(uint32_t name, int32_t parameter, double seconds) {
    Locked c;
    if (!c) return;
    ALsource* s = Context_FindSource(c.get(), name);
    if (!s) return;
    if (parameter != AL_LOOP_START_SECONDS && parameter != AL_LOOP_END_SECONDS) {
        AL_SetContextError(c.get(), AL_INVALID_ENUM);
        return;
    }
    ALbuffer* b = s->currentBuffer;
    if (!b) return;
    const double wanted = seconds * b->frequency;
    // Negative values and NaN become 0, and very large ones saturate, because casting them
    // directly would be undefined.
    const uint32_t requested = !(wanted > 0.0) ? 0u : wanted >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(wanted);
    const uint32_t count = b->frameCount;
    if (parameter == AL_LOOP_END_SECONDS) {
        if (requested == 0) {
            // An end of 0 means "to the end of the buffer", not an empty loop.
            b->loopEnd = count;
        } else {
            // The end stays above the start. With 1000 frames at 44100 Hz and loopStart 400, an
            // end of 0.005 seconds is frame 220, which is raised to 401.
            const uint32_t lowest = std::min(count, b->loopStart + 1);
            b->loopEnd = std::min(count, std::max(lowest, requested));
        }
    } else {
        const uint32_t end = b->loopEnd ? b->loopEnd : count;
        // The start stays below the end. With loopEnd 401, a start of 0.02 seconds is about frame
        // 882, which is lowered to 400. To move both points further back in the buffer, set the
        // end first, or the old end will hold the start down.
        const uint32_t highest = end > 0 ? end - 1 : 0;
        b->loopStart = std::min(highest, requested);
    }
}

void alSourceSetMask(uint32_t name, uint32_t mask) {
    Locked c;
    if (ALsource* s = Context_FindSource(c.get(), name)) s->mask = mask;
}

void alSourceSetBus(uint32_t name, MixBus* bus) {
    Locked c;
    if (ALsource* s = Context_FindSource(c.get(), name)) s->bus = bus;
}

void alDistanceModel(int32_t model) {
    Locked c;
    if (!c) return;
    // Zero switches to no model. The rest is a range test, so whatever value lies between the two
    // constants is accepted; anything else keeps the previous model and sets an error.
    if (model == 0 || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_SCALED))
        c.get()->distanceModel = static_cast<uint32_t>(model);
    else
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
}
