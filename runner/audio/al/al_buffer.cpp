// Buffers, and buffers made from PCM and RIFF WAVE images in memory.
#include <cstring>

#include "runner/audio/al/al_types.h"

namespace {

// Holds the current context's mutex for the length of one call. The context pointer is read once
// and kept, so the unlock reaches the mutex that was locked even if another context becomes
// current meanwhile. With no current context nothing is locked and the object tests false. The
// mutex is not recursive: code holding this must not call another method that takes the lock.
class ContextLock {
public:
    ContextLock() : context_(alcGetCurrentContext()) {
        if (context_) context_->lock.lock();
    }
    ~ContextLock() {
        if (context_) context_->lock.unlock();
    }
    ContextLock(const ContextLock&) = delete;
    ContextLock& operator=(const ContextLock&) = delete;
    ALCcontext_struct* get() const { return context_; }
    explicit operator bool() const { return context_ != nullptr; }

private:
    ALCcontext_struct* context_;
};

// Narrower than the format table. Quad and surround formats have a known frame size, so
// Buffer_SetData alone would take them; this check is why alBufferData answers them with
// AL_INVALID_ENUM.
bool BufferFormatAccepted(int32_t format) {
    switch (format) {
        case AL_FORMAT_MONO8:
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
        case AL_FORMAT_STEREO16:
        case AL_FORMAT_MONO_FLOAT32:
        case AL_FORMAT_STEREO_FLOAT32:
        case AL_FORMAT_MONO_DOUBLE_EXT:
        case AL_FORMAT_STEREO_DOUBLE_EXT: return true;
    }
    return false;
}

// Takes a buffer out of every source that still holds it, so that the mixer can never read a
// freed record (the audio core detaches buffers first; this keeps a forgotten one harmless).
void DetachFromSources(ALCcontext_struct* c, ALbuffer* b) {
    auto detach = [b](ALsource* s) {
        for (ALbuffer* q = s->queueHead; q; q = q->queueNext) {
            if (q != b) continue;
            if (q->queuePrevious)
                q->queuePrevious->queueNext = q->queueNext;
            else
                s->queueHead = q->queueNext;
            if (q->queueNext)
                q->queueNext->queuePrevious = q->queuePrevious;
            else
                s->queueTail = q->queuePrevious;
            q->queueNext = q->queuePrevious = nullptr;
            if (s->buffersQueued) --s->buffersQueued;
            // With three buffers queued and all three processed, removing one leaves 2 queued, and
            // the processed count follows from 3 to 2.
            if (s->buffersProcessed > s->buffersQueued) s->buffersProcessed = s->buffersQueued;
            // The links of q were just cleared, so the walk could not go on from here anyway.
            break;
        }
        if (s->currentBuffer == b) {
            // Playback falls back to the start of what is left in the queue. If nothing is left, a
            // playing or paused source is stopped.
            s->currentBuffer = s->queueHead;
            s->offset = 0;
            if (!s->currentBuffer && (s->state == AL_PLAYING || s->state == AL_PAUSED)) s->state = AL_STOPPED;
        }
    };
    for (ALsource* s = c->activeHead; s; s = s->next) detach(s);
    // A deleted source keeps its queue and current buffer while on the free list and brings them
    // back when reused, so these records need the same treatment.
    for (ALsource* s = c->freeSources; s; s = s->next) detach(s);
}

// Little-endian, assembled byte by byte so that neither alignment nor host byte order matters: 44
// AC 00 00 gives 44100. The top byte is widened first because shifting it as a signed int could
// overflow.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// Unsigned, so it relies on loopEnd not lying below loopStart. Buffer_SetData and
// alSourceLoopPointd both keep that order.
uint32_t Buffer_LoopLength(const ALbuffer* buffer) { return buffer->loopEnd - buffer->loopStart; }

// The samples are not copied: the buffer points at the caller's memory, which must stay valid
// until the data is replaced or the buffer deleted. The checks come before the first write, so a
// refused call leaves the buffer as it was. The caller holds the context lock.
bool Buffer_SetData(ALbuffer* b, int32_t format, const void* data, int32_t size, int32_t frequency) {
    const uint32_t frameSize = static_cast<uint32_t>(FormatBytesPerSample(format) * FormatChannels(format));
    // An unknown format yields a frame size of 0 and is refused here, before the modulo could
    // divide by it. For 16-bit stereo a frame is 4 bytes, so 4000 bytes make 1000 frames and 4002
    // bytes are refused.
    if (frameSize == 0 || size <= 0 || static_cast<uint32_t>(size) % frameSize != 0) return false;
    // Passing the pointer the buffer already owns keeps both the memory and the ownership. A
    // different pointer frees the old block and starts out as borrowed.
    if (b->ownsData && b->data != data) {
        delete[] b->data;
        b->ownsData = false;
    }
    b->data = static_cast<const uint8_t*>(data);
    b->size = static_cast<uint32_t>(size);
    b->format = format;
    b->frequency = frequency;
    b->frameSize = frameSize;
    b->frameCount = b->size / frameSize;
    b->loopStart = 0;
    b->loopEnd = b->frameCount;
    return true;
}

void alGenBuffers(int32_t count, uint32_t* names) {
    ContextLock c;
    if (!c || !names) return;
    ALCcontext_struct* context = c.get();
    for (int32_t i = 0; i < count; ++i) {
        auto* b = new ALbuffer();
        b->name = context->nextBufferName++;
        b->previous = context->bufferTail;
        if (context->bufferTail)
            context->bufferTail->next = b;
        else
            context->bufferHead = b;
        context->bufferTail = b;
        // The name is the index into bufferByName, so name 5 needs a size of at least 6. Slots
        // added by the resize are null and read as unknown names.
        if (context->bufferByName.size() <= static_cast<size_t>(b->name)) context->bufferByName.resize(b->name + 1u);
        context->bufferByName[b->name] = b;
        names[i] = static_cast<uint32_t>(b->name);
    }
}

void alDeleteBuffers(int32_t count, const uint32_t* names) {
    ContextLock c;
    if (!c || !names) return;
    ALCcontext_struct* context = c.get();
    for (int32_t i = 0; i < count; ++i) {
        ALbuffer* b = Context_FindBuffer(context, names[i]);
        // Unknown names are skipped without an error. A name listed twice is harmless, as its slot
        // is already null the second time.
        if (!b) continue;
        DetachFromSources(context, b);
        if (b->previous)
            b->previous->next = b->next;
        else
            context->bufferHead = b->next;
        if (b->next)
            b->next->previous = b->previous;
        else
            context->bufferTail = b->previous;
        context->bufferByName[b->name] = nullptr;
        if (b->ownsData) delete[] b->data;
        delete[] b->label;
        delete b;
    }
}

void alBufferData(uint32_t name, int32_t format, const void* data, int32_t size, int32_t frequency) {
    ContextLock c;
    if (!c) return;
    ALbuffer* b = Context_FindBuffer(c.get(), name);
    if (!b || size <= 0 || !data || frequency <= 0) {
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
        return;
    }
    if (!BufferFormatAccepted(format)) {
        AL_SetContextError(c.get(), AL_INVALID_ENUM);
        return;
    }
    if (!Buffer_SetData(b, format, data, size, frequency)) AL_SetContextError(c.get(), AL_INVALID_VALUE);
}

void alGetBufferi(uint32_t name, int32_t parameter, int32_t* value) {
    ContextLock c;
    if (!c) return;
    if (!value) {
        AL_SetContextError(c.get(), AL_INVALID_VALUE);
        return;
    }
    const ALbuffer* b = Context_FindBuffer(c.get(), name);
    if (!b) {
        AL_SetContextError(c.get(), AL_INVALID_NAME);
        return;
    }
    switch (parameter) {
        case AL_FREQUENCY: *value = b->frequency; return;
        case AL_BITS: *value = FormatBytesPerSample(b->format) * 8; return;
        case AL_CHANNELS: *value = FormatChannels(b->format); return;
        case AL_SIZE: *value = static_cast<int32_t>(b->size); return;
    }
    AL_SetContextError(c.get(), AL_INVALID_ENUM);
}

bool alIsBuffer(uint32_t name) {
    ContextLock c;
    return c && Context_FindBuffer(c.get(), name) != nullptr;
}

void alBufferSetName(uint32_t name, const char* text) {
    ContextLock c;
    ALbuffer* b = Context_FindBuffer(c.get(), name);
    if (!b) return;
    delete[] b->label;
    b->label = nullptr;
    if (text) {
        const size_t length = std::strlen(text);
        b->label = new char[length + 1];
        std::memcpy(b->label, text, length + 1);
    }
}

// Hands the sample memory to the buffer, which later releases it with delete[], so it must have
// come from new[]. Call it after alBufferData, since setting a new pointer drops the ownership.
void alBufferTakeData(uint32_t name) {
    ContextLock c;
    if (ALbuffer* b = Context_FindBuffer(c.get(), name)) b->ownsData = b->data != nullptr;
}

uint32_t AL_CreateBufferFromPCM(const void* data, int32_t size, int32_t channels, int32_t bits, int32_t frequency) {
    // Without a current context alGenBuffers writes nothing, so this stays 0 and the call fails
    // below.
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) return 0;
    int32_t format = 0;
    if (channels == 1 && bits == 16)
        format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 16)
        format = AL_FORMAT_STEREO16;
    else if (channels == 1 && bits == 8)
        format = AL_FORMAT_MONO8;
    else if (channels == 2 && bits == 8)
        format = AL_FORMAT_STEREO8;
    if (!format) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    alBufferData(buffer, format, data, size, frequency);
    // alBufferData returns nothing, so the error word is the only sign of failure, for example
    // when the size is not a whole number of frames. Reading it also clears it.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Walks the RIFF chunks until the first "data" chunk, which must follow a "fmt " chunk. The buffer
// points into the image, so the image has to outlive it. The size field in the RIFF header is not
// consulted.
uint32_t AL_CreateBufferFromWav(const void* image, int32_t size) {
    if (!image || size < 12) return 0;
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return 0;
    const uint64_t end = static_cast<uint32_t>(size);
    uint64_t at = 12;
    bool haveFormat = false;
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    // Every length is checked against the image's end before it is used: a hostile length can
    // neither read past the image nor wrap the walk back.
    while (at + 8 <= end) {
        const uint8_t* chunk = bytes + at;
        const uint64_t length = ReadU32(chunk + 4);
        const uint64_t body = at + 8;
        if (body + length > end) return 0;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16 of the chunk body, so a shorter body is refused
            // first. Format tag 1 is plain PCM.
            if (length < 16) return 0;
            if (ReadU16(chunk + 8) != 1) return 0;
            channels = ReadU16(chunk + 10);
            rate = ReadU32(chunk + 12);
            bits = ReadU16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The rate limit keeps the cast to int32_t in range. The length needs no such test,
            // since it already fits inside an image whose size is an int32_t.
            if (!haveFormat || rate == 0 || rate > 0x7FFFFFFF) return 0;
            return AL_CreateBufferFromPCM(bytes + body, static_cast<int32_t>(length), channels, bits,
                                          static_cast<int32_t>(rate));
        }
        // RIFF pads odd chunks to an even length: a chunk at 36 with length 5 has its body at 44,
        // and the next chunk starts at 50, not 49.
        at = body + length + (length & 1);
    }
    return 0;
}
