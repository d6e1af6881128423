// The audio core's life cycle: start-up, the frame tick, shutdown, and the source pool.
#include "runner/audio/core/audio_core.h"

#include <atomic>

#include "runner/audio/al/al_types.h"
#include "runner/audio/al/audio_clock.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/device.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/al/mixer.h"
#include "runner/audio/core/audio_bus.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"

namespace {

std::atomic<bool> g_mainThreadPolling{false};

// alGetError clears the code it returns, so the label tells where an error was noticed; the
// failing call may be any since the previous check.
void CheckError(const char* label) {
    if (const uint32_t code = alGetError()) Audio_Print("OpenAL error: %d (%s)\n", static_cast<int>(code), label);
}

}  // namespace

uint32_t Audio_CheckALError(const char* label) {
    const uint32_t code = alGetError();
    if (code != 0) {
        if (label)
            Audio_Print("OpenAL error: %d (%s)\n", static_cast<int>(code), label);
        else
            Audio_Print("OpenAL error: %d\n", static_cast<int>(code));
    }
    return code;
}

bool Audio_CoreRunning() { return g_AudioCore.running; }

bool Audio_MainThreadPolling() { return g_mainThreadPolling.load(); }
void Audio_SetMainThreadPolling(bool on) { g_mainThreadPolling.store(on); }

uint32_t Audio_SourceName(int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= g_AudioCore.sources.size()) return 0;
    return g_AudioCore.sources[static_cast<size_t>(slot)];
}

void Audio_CreateSources(int32_t count) {
    g_AudioCore.sourceCount = count;
    // The names are zeroed before they are generated, so a slot that gets no source reads as 0,
    // the same answer Audio_SourceName gives outside the pool.
    g_AudioCore.sources.assign(static_cast<size_t>(count), 0);
    alGenSources(count, g_AudioCore.sources.data());
    CheckError("Generating AL sources");
    Audio_DecoderPlayer().CreateWorkers(4, count);
}

void Audio_InitCore() {
    if (g_AudioCore.running) return;
    MixClock_Reset();
    Device_ResetFlags();
    AL_Init();
    CheckError("Initialising AL");
    // The registry must exist before the mixer is pointed at it. One that is already there is
    // kept, along with its buses and effects.
    if (!g_AudioBusRegistry.load()) g_AudioBusRegistry.store(new AudioBusRegistry());
    Mixer_SetBuses(g_AudioBusRegistry.load());
    Audio_Listener();
    Audio_CreateSources(kAudioDefaultSourceCount);
    alDistanceModel(AL_INVERSE_DISTANCE);
    AudioListener* listener = Audio_Listener();
    // The listener starts at the origin, looking along +z with +y up.
    listener->SetPosition(0, 0, 0);
    listener->SetOrientation(0, 0, 1, 0, 1, 0);
    CheckError("Audio_Init");
    // Set last; it makes a second start-up return at once and lets Audio_QuitCore do its work.
    g_AudioCore.running = true;
}

void Audio_Tick() {
    ALCcontext_struct* context = AL_GetContext();
    if (!context) return;
    // After a change of output device only the device is replaced: the context stays, and with it
    // the sources and voices. The pointer is cleared between closing and opening so that the
    // context does not hold a closed device meanwhile. The effects are then told the new rate and
    // channel count, as they were created for the old ones.
    if (Device_CheckChanged() && Context_GetDevice(context)) {
        alcCloseDevice(Context_GetDevice(context));
        Context_SetDevice(context, nullptr);
        Context_SetDevice(context, alcOpenDevice());
        if (AudioBusRegistry* registry = g_AudioBusRegistry.load()) {
            const AudioDeviceFormat format = Audio_GetDeviceFormat();
            registry->SetDeviceFormat(format.sampleRate, format.channels);
        }
    }
    EndedQueue_Collect();
    const int64_t now = AudioClock_Now();
    if (MixClock_LastMixTime() == 0) MixClock_SetLastMixTime(now);
    MixClock_SetTickTime(now);
    AudioGroupTable_Update();
    Audio_Listener()->Apply();
    CheckError("Audio_Tick Start");
    Audio_DecoderPlayer().Update(g_AudioCore.voices);
    // The ramps of the sounds advance before the voice loop, so a voice gain computed there can
    // rest on this tick's values.
    for (auto* table : {&g_AudioCore.assets, &g_AudioCore.bufferSounds, &g_AudioCore.queues})
        for (SoundAsset* sound : *table)
            if (sound) sound->gain.Update();
    for (AudioVoice* v : g_AudioCore.voices) {
        if (v->stopping != 0) {
            // The counter runs 1, 2, 3, 0 over successive ticks, and the decision uses the value
            // from before the step. A voice set to 1 is only counted on the first tick, is really
            // stopped on the second, when the counter already reads 3, and is back at 0 after the
            // third. Its gain is not written here meanwhile, so the fade is left undisturbed.
            const int32_t was = v->stopping;
            v->stopping = was + 1 > 3 ? 0 : was + 1;
            if (was == 2) Audio_StopVoice(v, true);
        } else if (v->active) {
            v->gain.Update();
            if (v->active && v->stopping == 0 && v->sourceIndex >= 0)
                alSourcef(AudioVoice_Source(v), AL_GAIN, v->ComputeGain());
        }
    }
    Audio_UpdateEmitters();
    for (size_t i = 0; i < g_AudioCore.queues.size(); ++i) {
        if (!g_AudioCore.queues[i]) continue;
        // The id is rebuilt from the table position, so position 3 is queue 200003. Freed queues
        // leave null entries, and the others keep their ids.
        const int32_t queueId = kAudioQueueBase + static_cast<int32_t>(i);
        Audio_ReleaseProcessedBuffers(Audio_FindVoiceOfSound(queueId), queueId, false);
    }
    CheckError("Audio_Tick End");
}

void Audio_FreeSoundTables() {
    for (auto* table : {&g_AudioCore.assets, &g_AudioCore.bufferSounds, &g_AudioCore.queues, &g_AudioCore.streams}) {
        // Taken by reference to the pointer, so the table entry itself is nulled once its sound is
        // deleted. No voice may still be playing when this runs, as the sounds are destroyed
        // outright.
        for (SoundAsset*& sound : *table) {
            if (!sound) continue;
            sound->Release();
            delete sound;
            sound = nullptr;
        }
        table->clear();
    }
    g_AudioCore.names.clear();
}

// The order matters: voices stop and the decoders are released while the sources and sound data
// they use still exist, and only then are the sources, the sounds and the voice objects freed. The
// context goes after everything that was made in it.
void Audio_QuitCore() {
    if (!g_AudioCore.running) return;
    Audio_StopAllVoices(true);
    Audio_DecoderPlayer().Release();
    ALCcontext_struct* context = AL_GetContext();
    if (ALCdevice_struct* device = Context_GetDevice(context)) {
        alcCloseDevice(device);
        Context_SetDevice(context, nullptr);
    }
    Audio_ReleaseRecorders();
    if (!g_AudioCore.sources.empty()) {
        alDeleteSources(static_cast<int32_t>(g_AudioCore.sources.size()), g_AudioCore.sources.data());
        CheckError("Deleting AL sources");
        g_AudioCore.sources.clear();
    }
    AudioGroupTable_Clear();
    Audio_ReleaseEmitters();
    Audio_FreeSoundTables();
    for (AudioVoice* v : g_AudioCore.voices) delete v;
    g_AudioCore.voices.clear();
    g_AudioCore.queueEvents.clear();
    // Numbering starts over, so a voice id kept across a shutdown must not be used after the next
    // start-up.
    g_AudioCore.lastVoiceId = kAudioVoiceBase;
    g_AudioCore.sourceCount = kAudioDefaultSourceCount;
    Audio_ResetSpatialState();
    EndedQueue_Reset();
    EndedQueue_Output().clear();
    // A context has to stop being the current one before it can be destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    AL_Shutdown();
    Mixer_SetBuses(nullptr);
    // The mixer has let go of the registry by now, and the exchange nulls the global before the
    // delete, so a later lookup finds null and not a freed object.
    delete g_AudioBusRegistry.exchange(nullptr);
    g_AudioCore.running = false;
}

ALCdevice_struct* Audio_GetOutputDevice() { return Context_GetDevice(AL_GetContext()); }

AudioDeviceFormat Audio_GetDeviceFormat() {
    const ALCdevice_struct* device = Context_GetDevice(AL_GetContext());
    if (!device) return {0, 0};
    return {device->frequency, FormatChannels(device->format)};
}

int32_t Audio_GetSampleRate() { return Audio_GetDeviceFormat().sampleRate; }

int32_t Audio_GetSourceCount() {
    ALCcontext_struct* context = AL_GetContext();
    if (!context) return 0;
    // The list of active sources is shared with the AL layer, so it is walked under the context's
    // lock.
    std::lock_guard<std::mutex> hold(context->lock);
    int32_t count = 0;
    for (const ALsource* s = context->activeHead; s; s = s->next) ++count;
    return count;
}

int32_t Audio_GetSourceDebugInfo(std::vector<AudioSourceDebugInfo>* out) {
    ALCcontext_struct* context = AL_GetContext();
    // Without a context the answer is 1 and the caller's list keeps its old contents; it is
    // cleared only after this test.
    if (!context) return 1;
    out->clear();
    std::lock_guard<std::mutex> hold(context->lock);
    for (const ALsource* s = context->activeHead; s; s = s->next) {
        const ALbuffer* b = s->currentBuffer;
        AudioSourceDebugInfo info{};
        info.source = s->name;
        info.buffer = b ? b->name : -1;
        // The label is borrowed from the buffer and not copied, so a record should not be kept
        // beyond the life of that buffer.
        info.label = b && b->label ? b->label : "none";
        info.processed = static_cast<int32_t>(s->buffersProcessed);
        info.queued = static_cast<int32_t>(s->buffersQueued);
        // Scaled to an integer and truncated: a gain of 0.5 becomes 32767.
        info.gain = static_cast<int32_t>(s->appliedGain * 65535.0f);
        info.offset = static_cast<int32_t>(s->offset);
        // The fraction of the current buffer already played: frame 11025 of 44100 gives 0.25. A
        // missing or empty buffer gives 0, which also avoids a division by zero.
        info.position = b && b->frameCount ? static_cast<float>(s->offset) / static_cast<float>(b->frameCount) : 0.0f;
        switch (s->state) {
            case AL_INITIAL: info.state = 0; break;
            case AL_PLAYING: info.state = 1; break;
            case AL_PAUSED: info.state = 2; break;
            case AL_STOPPED: info.state = 3; break;
        }
        out->push_back(info);
    }
    return 0;
}
