// The context, the error word, the listener and AL_Init.
#include <atomic>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/device.h"

namespace {

// One error word for the whole process, shared by all threads and contexts. A later error
// overwrites an earlier one that nobody has read.
std::atomic<uint32_t> g_error{AL_NO_ERROR};
std::atomic<ALCcontext_struct*> g_current{nullptr};
ALCcontext_struct* g_initialisedContext = nullptr;  // main thread only

}  // namespace

// Reads and clears in one atomic step, so two threads cannot both collect the same error. The copy
// kept in the context is not cleared here.
uint32_t alGetError() { return g_error.exchange(AL_NO_ERROR, std::memory_order_relaxed); }

void AL_SetError(uint32_t code) {
    g_error.store(code, std::memory_order_relaxed);
}

// Takes no lock, which is why methods already holding the context's mutex can call it. A null
// context still sets the global word.
void AL_SetContextError(ALCcontext_struct* context, uint32_t code) {
    if (context) context->error.store(code, std::memory_order_relaxed);
    g_error.store(code, std::memory_order_relaxed);
}

ALCcontext_struct* alcCreateContext(ALCdevice_struct* device) {
    auto* context = new ALCcontext_struct();
    context->device.store(device);
    return context;
}

// Does not take the context's lock, so no other thread may be inside a call on this context. The
// device is not closed here; AL_Init does that separately on its failure path.
void alcDestroyContext(ALCcontext_struct* context) {
    if (!context) return;
    // Cleared before the records are freed, so that calls starting from now on find no context.
    if (g_current.load() == context) g_current.store(nullptr);
    // The records are freed with the context, so that a taken-down audio core leaves nothing.
    for (ALsource* s = context->activeHead; s;) {
        ALsource* next = s->next;
        delete s;
        s = next;
    }
    for (ALsource* s = context->freeSources; s;) {
        ALsource* next = s->next;
        delete s;
        s = next;
    }
    for (ALbuffer* b = context->bufferHead; b;) {
        ALbuffer* next = b->next;
        if (b->ownsData) delete[] b->data;
        delete[] b->label;
        delete b;
        b = next;
    }
    delete context;
}

// The release store pairs with the acquire load in alcGetCurrentContext: a thread that sees the
// pointer also sees the finished context. Null is accepted and leaves no context current.
bool alcMakeContextCurrent(ALCcontext_struct* context) {
    g_current.store(context, std::memory_order_release);
    return true;
}

ALCcontext_struct* alcGetCurrentContext() { return g_current.load(std::memory_order_acquire); }

ALCdevice_struct* Context_GetDevice(ALCcontext_struct* context) { return context ? context->device.load() : nullptr; }

void Context_SetDevice(ALCcontext_struct* context, ALCdevice_struct* device) {
    if (context) context->device.store(device);
}

void AL_SetDefaultSourceMask(uint32_t mask) {
    ALCcontext_struct* context = alcGetCurrentContext();
    if (!context) return;
    std::lock_guard<std::mutex> hold(context->lock);
    context->defaultSourceMask = mask;
}

ALCcontext_struct* AL_GetContext() { return g_initialisedContext; }

// Works once until AL_Shutdown is called; a second call in between returns false and changes
// nothing.
bool AL_Init(int argc, char** argv) {
    if (g_initialisedContext) return false;
    // The arguments must agree: (0, nullptr) passes, while (1, nullptr) and (0, argv) are refused.
    if ((argc != 0) != (argv != nullptr)) return false;
    ALCdevice_struct* device = alcOpenDevice();
    ALCcontext_struct* context = alcCreateContext(device);
    if (!context || !alcMakeContextCurrent(context)) {
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    g_initialisedContext = context;
    return true;
}

// Only forgets the pointer so that AL_Init can run again. The context is neither destroyed nor
// made non-current, so fetch it with AL_GetContext beforehand if it is still needed.
void AL_Shutdown() { g_initialisedContext = nullptr; }

// --- listener ---

void alListener3f(int32_t parameter, float x, float y, float z) {
    ALCcontext_struct* context = alcGetCurrentContext();
    if (!context) return;
    std::lock_guard<std::mutex> hold(context->lock);
    float* target = nullptr;
    if (parameter == AL_POSITION)
        target = context->listenerPosition;
    else if (parameter == AL_VELOCITY)
        target = context->listenerVelocity;
    if (!target) {
        AL_SetContextError(context, AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alListenerf(int32_t parameter, float value) {
    ALCcontext_struct* context = alcGetCurrentContext();
    if (!context) return;
    std::lock_guard<std::mutex> hold(context->lock);
    if (parameter != AL_GAIN) {
        AL_SetContextError(context, AL_INVALID_ENUM);
        return;
    }
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(value >= 0.0f)) {
        AL_SetContextError(context, AL_INVALID_VALUE);
        return;
    }
    context->listenerGain = value;
}

// Position and velocity read three floats, gain one and orientation six: the "at" vector, then the
// "up" vector. The forwarded calls lock for themselves, so the lock is taken only in the
// orientation case.
void alListenerfv(int32_t parameter, const float* values) {
    if (!values) {
        AL_SetError(AL_INVALID_VALUE);
        return;
    }
    switch (parameter) {
        case AL_POSITION:
        case AL_VELOCITY: alListener3f(parameter, values[0], values[1], values[2]); return;
        case AL_GAIN: alListenerf(parameter, values[0]); return;
        case AL_ORIENTATION: {
            ALCcontext_struct* context = alcGetCurrentContext();
            if (!context) return;
            std::lock_guard<std::mutex> hold(context->lock);
            for (int i = 0; i < 3; ++i) {
                context->listenerAt[i] = values[i];
                context->listenerUp[i] = values[3 + i];
            }
            return;
        }
    }
    AL_SetContextError(alcGetCurrentContext(), AL_INVALID_ENUM);
}
