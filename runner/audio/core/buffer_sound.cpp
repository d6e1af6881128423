// Buffer sounds (raw PCM in the game's own byte buffers, not copied) and play queues (a chain of
// buffer sounds on one voice, each reported when it has played).
#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core_state.h"

namespace {

// Both arguments are codes, not quantities: format 1 is 8-bit and anything else 16-bit, channels 1
// is stereo and anything else mono. Format 1 with channels 0 therefore gives AL_FORMAT_MONO8.
int32_t QueueFormat(uint32_t format, uint32_t channels) {
    const bool stereo = channels == 1;
    if (format == 1) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// The slot stays in the table as null, because an id is a base plus the slot number and erasing an
// entry would shift the ids of those after it.
void FreeSlot(std::vector<SoundAsset*>& table, int32_t slot) {
    delete table[static_cast<size_t>(slot)];
    table[static_cast<size_t>(slot)] = nullptr;
}

// The buffer sound whose AL buffer is `buffer` is freed; its IBuffer index, or -1.
int32_t FreeBufferSoundOf(uint32_t buffer) {
    for (size_t i = 0; i < g_AudioCore.bufferSounds.size(); ++i) {
        const SoundAsset* s = g_AudioCore.bufferSounds[i];
        if (s && s->alBuffer == static_cast<int32_t>(buffer))
            return Audio_FreeBufferSoundCore(kAudioBufferSoundBase + static_cast<int32_t>(i));
    }
    return -1;
}

}  // namespace

int32_t Audio_CreateBufferSound(const uint8_t* memory, uint32_t bufferIndex, int32_t format, int32_t sampleRate,
                                int32_t offset, int32_t length, int32_t channels) {
    // The asset takes its slot before any AL call, so each failure path below has to give the slot
    // back before it returns -1.
    auto* sound = new SoundAsset();
    const int32_t slot = AudioTable_Insert(g_AudioCore.bufferSounds, sound);
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    if (Audio_CheckALError("Audio_CreateBufferSound(1)") != 0) {
        FreeSlot(g_AudioCore.bufferSounds, slot);
        return -1;
    }
    const int32_t alFormat = QueueFormat(static_cast<uint32_t>(format), static_cast<uint32_t>(channels));
    // The offset and the length are in bytes. Null memory is passed on as plain null, without the
    // offset added to it.
    alBufferData(buffer, alFormat, memory ? memory + offset : nullptr, length, sampleRate);
    if (Audio_CheckALError("Audio_CreateBufferSound(2)") != 0) {
        alDeleteBuffers(1, &buffer);
        FreeSlot(g_AudioCore.bufferSounds, slot);
        Audio_Print("audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return -1;
    }
    sound->alBuffer = static_cast<int32_t>(buffer);
    // The asset keeps the real channel count, while the parameter is the code that QueueFormat
    // reads: 1 becomes two channels, anything else one.
    sound->channels = channels == 1 ? 2 : 1;
    const int32_t bytesPerSample = format == 1 ? 1 : 2;
    // A 16-bit stereo frame takes 2 * 2 = 4 bytes, so 88200 bytes at 44100 Hz are 22050 frames, or
    // 0.5 seconds.
    const int32_t frames = length / (bytesPerSample * sound->channels);
    sound->length = static_cast<float>(frames) / static_cast<float>(sampleRate);
    sound->sampleRate = sampleRate;
    sound->bufferIndex = bufferIndex;
    return kAudioBufferSoundBase + slot;
}

int32_t Audio_FreeBufferSoundCore(int32_t id) {
    // Widened to 64 bits so that subtracting the base from a very negative id cannot overflow.
    const int64_t slot = static_cast<int64_t>(id) - kAudioBufferSoundBase;
    if (slot < 0 || static_cast<size_t>(slot) >= g_AudioCore.bufferSounds.size()) return -1;
    SoundAsset* sound = g_AudioCore.bufferSounds[static_cast<size_t>(slot)];
    if (!sound) return -1;
    // Voices playing this sound let go of the buffer first, since AL refuses to delete a buffer
    // that is still attached to a source. A voice that plays the buffer through a queue carries
    // the queue's id and is not matched here, so its buffer has to be unqueued before this call.
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) Audio_StopVoice(v, true);
    // Read now, because FreeSlot deletes the asset.
    const int32_t index = static_cast<int32_t>(sound->bufferIndex);
    sound->Release();
    FreeSlot(g_AudioCore.bufferSounds, static_cast<int32_t>(slot));
    return index;
}

int32_t Audio_CreatePlayQueueCore(int32_t format, int32_t sampleRate, int32_t channels, bool events) {
    auto* queue = new SoundAsset();
    const int32_t slot = AudioTable_Insert(g_AudioCore.queues, queue);
    queue->isQueue = true;
    queue->alBuffer = -1;
    queue->channels = 1;
    queue->length = 0.0f;
    queue->sampleRate = sampleRate;
    // The raw codes are kept as given, since each buffer queued later passes them to
    // Audio_CreateBufferSound, which does the translation.
    queue->queueFormat = static_cast<uint32_t>(format);
    queue->queueChannels = static_cast<uint32_t>(channels);
    queue->queueEvents = events;
    const int32_t id = kAudioQueueBase + slot;
    Audio_Print("create queue %d\n", id);
    return id;
}

int32_t Audio_QueueBufferSound(int32_t queueId, const uint8_t* memory, uint32_t bufferIndex, int32_t offset,
                               int32_t length) {
    // An id below the base turns into a huge unsigned number, so the one size test also refuses
    // those.
    const uint32_t slot = static_cast<uint32_t>(queueId - kAudioQueueBase);
    SoundAsset* queue = slot < g_AudioCore.queues.size() ? g_AudioCore.queues[slot] : nullptr;
    if (!queue) {
        Audio_Print("audio_queue_buffer_sound: Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int32_t b = Audio_CreateBufferSound(memory, bufferIndex, static_cast<int32_t>(queue->queueFormat),
                                              queue->sampleRate, offset, length,
                                              static_cast<int32_t>(queue->queueChannels));
    const SoundAsset* bufferSound = b >= 0 ? Audio_LookupSound(b) : nullptr;
    if (!bufferSound) {
        Audio_Print("audio_queue_buffer_sound: Invalid buffer sound id: %d\n", b);
        return -1;
    }
    AudioVoice* v = queue->queueVoice;
    // A voice is taken for the first buffer, and again when the last voice is already stopping;
    // otherwise the buffer joins the chain on the current one.
    if (!v || v->stopping > 0) {
        AudioVoiceParams params;
        params.InitForQueue(queueId);
        v = Audio_AcquireVoice(queueId, 10.0f);
        if (!v) {
            Audio_Print("audio_queue_buffer_sound: Failed to find free voice\n");
            return -1;
        }
        // This prepares the source but does not start it. A later Audio_StartVoice on the queue
        // finds the same voice by its sound id, with the buffers already on its source.
        v->Init(params);
        queue->queueVoice = v;
    }
    const uint32_t source = AudioVoice_Source(v);
    const uint32_t buffer = static_cast<uint32_t>(bufferSound->alBuffer);
    alSourceQueueBuffers(source, 1, &buffer);
    Audio_CheckALError("audio_queue_buffer_sound (queueing buffer)");
    // AL does not count the buffers of a looping source as processed, so with looping on none of
    // them would be released or reported.
    alSourcei(source, AL_LOOPING, 0);
    return static_cast<int32_t>(v->voiceId);
}

// Each played buffer is unqueued before its sound is freed, as AL will not delete a queued buffer.
// The event carries the IBuffer index that freeing returned, or -1 when no buffer sound owned the
// AL buffer.
void Audio_ReleaseProcessedBuffers(AudioVoice* voice, int32_t queueId, bool shutdown) {
    if (!voice) return;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(voice->soundId));
    const bool events = sound && sound->queueEvents;
    const uint32_t source = AudioVoice_Source(voice);
    int32_t processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (int32_t i = 0; i < processed; ++i) {
        uint32_t buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        const int32_t index = FreeBufferSoundOf(buffer);
        if (Audio_IsQueueId(voice->soundId) && events) g_AudioCore.queueEvents.push_back({queueId, index, shutdown});
    }
}

bool Audio_FreePlayQueueCore(int32_t id) {
    const int64_t slot = static_cast<int64_t>(id) - kAudioQueueBase;
    if (slot < 0 || static_cast<size_t>(slot) >= g_AudioCore.queues.size()) return false;
    SoundAsset* queue = g_AudioCore.queues[static_cast<size_t>(slot)];
    if (!queue) return false;
    if (AudioVoice* v = queue->queueVoice) {
        const uint32_t source = AudioVoice_Source(v);
        // Stopping a source that was never started leaves its buffers pending. Playing it first
        // makes the stop mark the whole chain as processed, so the loop below can unqueue all of
        // it.
        alSourcePlay(source);
        alSourceStop(source);
        int32_t processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (int32_t i = 0; i < processed; ++i) {
            uint32_t buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            const int32_t index = FreeBufferSoundOf(buffer);
            if (Audio_IsQueueId(v->soundId) && queue->queueEvents) g_AudioCore.queueEvents.push_back({id, index, true});
        }
        // The queue asset must still exist here, because Audio_StopVoice looks the sound up by id
        // and does nothing to the source when it is gone.
        Audio_StopVoice(v, true);
    }
    queue->Release();
    FreeSlot(g_AudioCore.queues, static_cast<int32_t>(slot));
    return true;
}

int32_t Audio_QueueEventCount() { return static_cast<int32_t>(g_AudioCore.queueEvents.size()); }

// Whatever the caller's vector held is replaced, and the pending list is emptied so that an event
// is handed out once.
void Audio_TakeQueueEvents(std::vector<QueueEvent>* out) {
    out->assign(g_AudioCore.queueEvents.begin(), g_AudioCore.queueEvents.end());
    g_AudioCore.queueEvents.clear();
}
