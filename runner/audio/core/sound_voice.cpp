// Sound assets and voices: numbering, lookups, starting on a pooled source (stealing by priority),
// stopping with or without a fade, pausing, resuming, and the channel count.
#include <algorithm>
#include <cstring>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/al/ended_queue.h"
#include "runner/audio/core/audio_bus.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"

AudioCoreState g_AudioCore;

namespace {

// The state starts at 0, which matches none of the AL states tested here, so a failed query reads
// as neither playing nor stopped.
int32_t SourceState(const AudioVoice* voice) {
    int32_t state = 0;
    alGetSourcei(AudioVoice_Source(voice), AL_SOURCE_STATE, &state);
    return state;
}

bool PlayingOrPaused(int32_t state) { return state == AL_PLAYING || state == AL_PAUSED; }

// A null result means an index past the end, which is printed, or a slot that was freed, which is
// not.
SoundAsset* TableEntry(std::vector<SoundAsset*>& table, size_t index) {
    if (index >= table.size()) {
        Audio_Print("invalid vector subscript\n");
        return nullptr;
    }
    return table[index];
}

std::string NameWithoutExtension(const char* fileName) {
    if (!fileName) return {};
    // Only the last extension goes: "step.left.ogg" becomes "step.left". A name without a dot is
    // kept whole.
    const char* dot = std::strrchr(fileName, '.');
    return dot ? std::string(fileName, dot) : std::string(fileName);
}

// Refuses a start that cannot happen, with the reason printed.
bool Validate(AudioVoiceParams& params) {
    // This test has to come first, as the group test below reads through the sound.
    if (!params.sound) {
        Audio_Print("Error: No sound found for asset index %d\n", params.soundId);
        return false;
    }
    if (!Audio_GroupIsLoadedCore(static_cast<int32_t>(params.sound->group))) {
        const std::string* name = Audio_SoundName(params.soundId);
        Audio_Print("Error: Audio group for %s (%d) is not loaded\n", name ? name->c_str() : "",
                    static_cast<int>(params.sound->group));
        return false;
    }
    // Kind 2 takes its position and falloff from an emitter, so it cannot start without one; the
    // other kinds do not need it.
    if (params.kind == 2 && !params.emitter) {
        Audio_Print("Error: No emitter found for index %d\n", params.emitterIndex);
        return false;
    }
    return true;
}

}  // namespace

std::vector<AudioVoice*>& Audio_Voices() { return g_AudioCore.voices; }

// --- SoundAsset ---

void SoundAsset::InitFromEntry(const SoundEntry& entry) {
    name = entry.fileName ? entry.fileName : "";
    path = entry.path ? entry.path : "";
    gain.Reset(entry.volume);
    pitch = 1.0f;
    dataIndex = entry.dataIndex;
    // A buffer of 0 and a length of -1 mean not known yet; the data is linked and the rate read
    // later.
    alBuffer = 0;
    length = -1.0f;
    sampleRate = 0;
    channels = 1;
    sampleCount = 0;
    trackPosition = 0.0f;
    group = entry.group;
    data = nullptr;
    compressedData = nullptr;
    compressedLength = 0;
    const int32_t kind = entry.kind;
    // Kinds 1 to 100 are both streamed and compressed, 102 is compressed but not streamed, and 103
    // is marked for decoding on load. Any other kind leaves all three flags off.
    streamed = kind >= 1 && kind <= 100;
    compressed = (kind >= 1 && kind <= 100) || kind == 102;
    decompressOnLoad = kind == 103;
}

// Gives up the AL buffer but not the object, which the owner of the table slot deletes. Setting
// alBuffer to -1 makes a second call harmless, and sources must have let go of the buffer before
// the first.
void SoundAsset::Release() {
    name.clear();
    path.clear();
    if (alBuffer > 0 && alIsBuffer(static_cast<uint32_t>(alBuffer))) {
        const uint32_t buffer = static_cast<uint32_t>(alBuffer);
        alDeleteBuffers(1, &buffer);
    }
    alBuffer = -1;
    queueVoice = nullptr;
}

// The rate is looked up once and kept in the member, so later calls return at the first line. A
// sound with neither a decoder nor a buffer gives 0.
int32_t SoundAsset::SampleRate() {
    if (sampleRate > 0) return sampleRate;
    if (UsesDecoder()) {
        Audio_DecoderPlayer().FillSoundInfo(this);
        return sampleRate;
    }
    if (alBuffer > 0) {
        alGetBufferi(static_cast<uint32_t>(alBuffer), AL_FREQUENCY, &sampleRate);
        return sampleRate;
    }
    return 0;
}

int32_t SoundAsset::Channels() {
    // A decoded sound's channel count is known once its stream has been read.
    if (UsesDecoder() && sampleRate <= 0) Audio_DecoderPlayer().FillSoundInfo(this);
    if (channels > 0) return channels;
    if (alBuffer > 0) {
        alGetBufferi(static_cast<uint32_t>(alBuffer), AL_CHANNELS, &channels);
        return channels;
    }
    return 0;
}

bool SoundAsset::Play(AudioVoice* voice) {
    const uint32_t source = AudioVoice_Source(voice);
    bool ok = false;
    // A queue is tested first because its own alBuffer is -1: what it plays is already queued on
    // the source.
    if (isQueue) {
        alSourcePlayWithMask(source, voice->listenerMask);
        ok = true;
    } else if (UsesDecoder()) {
        // The decoder player starts the source itself, so there is no AL play call on this path.
        // Group -1 means the sound plays alone, outside a sync group.
        ok = Audio_DecoderPlayer().PlaySound(this, voice, -1) != -1;
    } else if (alBuffer > 0) {
        alBufferSetName(static_cast<uint32_t>(alBuffer), name.c_str());
        alSourcePlayWithMask(source, voice->listenerMask);
        ok = true;
    }
    if (ok) {
        // The voice counts as active only from here on. After a failed start it stays inactive,
        // and Audio_AcquireVoice can hand it out again.
        voice->stopRequested = false;
        voice->decoder = UsesDecoder();
        voice->active = true;
    } else if (voice->emitter) {
        voice->emitter->RemoveVoice(voice);
    }
    return ok;
}

// --- parameters ---

void AudioVoiceParams::SetSound(int32_t id, int32_t emitterIdx, float priorityValue, bool loopFlag) {
    soundId = id;
    sound = Audio_LookupSound(id);
    emitterIndex = emitterIdx;
    emitter = Audio_LookupEmitter(emitterIdx);
    priority = priorityValue;
    loop = loopFlag;
    gain = 1.0f;
    // -1 stands for no offset given; AudioVoice::StartOffset then uses the sound's own track
    // position.
    offset = -1.0f;
    pitch = 1.0f;
    listenerMask = emitter ? emitter->listenerMask : 1;
}

// Kind 0 and no emitter: a queue plays at the listener. The priority of 10 is the one
// Audio_QueueBufferSound also passes to Audio_AcquireVoice.
void AudioVoiceParams::InitForQueue(int32_t queueId) {
    kind = 0;
    SetSound(queueId, -1, 10.0f, false);
}

// --- lookups ---

SoundAsset* Audio_LookupStream(int32_t index) {
    if (index < 0) return nullptr;
    SoundAsset* sound = TableEntry(g_AudioCore.streams, static_cast<size_t>(index));
    // A destroyed stream can still sit in the table while it plays, but it is no longer found by
    // its id.
    return sound && !sound->destroyed ? sound : nullptr;
}

SoundAsset* Audio_LookupSound(int32_t id) {
    if (id < 0) return nullptr;
    // The id holds the table and the slot together: 300007 is table 3, index 7, a stream, while 42
    // is table 0, index 42, an asset.
    const uint32_t table = static_cast<uint32_t>(id) / 100000u;
    const uint32_t index = static_cast<uint32_t>(id) % 100000u;
    switch (table) {
        case 1: return TableEntry(g_AudioCore.bufferSounds, index);
        case 2: return TableEntry(g_AudioCore.queues, index);
        case 3: return Audio_LookupStream(static_cast<int32_t>(index));
    }
    return TableEntry(g_AudioCore.assets, index);
}

// A voice that is stopping is not found, so the game can no longer act on it. Ids are renewed by
// each Init, so an old id does not reach the sound that now uses the same voice.
AudioVoice* Audio_LookupVoice(uint32_t voiceId) {
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->active && v->stopping == 0 && v->voiceId == voiceId) return v;
    return nullptr;
}

// Inactive voices are found too, unlike in Audio_LookupVoice. Audio_AcquireVoice needs this to
// find a queue's voice that has buffers but was not started yet.
AudioVoice* Audio_FindVoiceOfSound(int32_t soundId) {
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(soundId) && v->stopping == 0) return v;
    return nullptr;
}

bool Audio_VoiceIsLive(const AudioVoice* voice) {
    if (!voice || !voice->active) return false;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(voice->soundId));
    // The source state is not asked for a decoded sound: the decoder player decides when that one
    // has ended and frees the voice.
    return sound && (sound->UsesDecoder() || PlayingOrPaused(SourceState(voice)));
}

// The pointer leads into the names table and may go stale when Audio_AddSound makes that table
// grow.
const std::string* Audio_SoundName(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= g_AudioCore.names.size()) return nullptr;
    return &g_AudioCore.names[static_cast<size_t>(index)];
}

// --- making sounds ---

int32_t Audio_AddSound(const SoundEntry& entry) {
    auto* sound = new SoundAsset();
    sound->InitFromEntry(entry);
    const int32_t index = AudioTable_Insert(g_AudioCore.assets, sound);
    // Names are kept at the same index as the assets, so the table grows along with them.
    if (g_AudioCore.names.size() <= static_cast<size_t>(index)) g_AudioCore.names.resize(index + 1u);
    g_AudioCore.names[static_cast<size_t>(index)] = NameWithoutExtension(entry.fileName);
    return index;
}

// --- starting voices ---

AudioVoice* Audio_AcquireVoice(int32_t soundId, float priority) {
    // Looks for a voice in four steps: a queue's own voice, then a free or finished voice, then a
    // new voice on an unused source, and last the weakest voice that may be taken over. Null means
    // that nothing gave way. The voice returned still has to go through AudioVoice::Init.
    std::vector<AudioVoice*>& voices = g_AudioCore.voices;
    const size_t n = voices.size();
    SoundAsset* sound = Audio_LookupSound(soundId);
    if (!sound) return nullptr;
    const bool wantsDecoder = sound->UsesDecoder();
    if (sound->isQueue) {
        if (AudioVoice* v = Audio_FindVoiceOfSound(soundId)) {
            // An inactive voice may already hold the queue's buffers, so it must be the one to
            // play them.
            if (!v->active) return v;
            const SoundAsset* own = Audio_LookupSound(static_cast<int32_t>(v->soundId));
            // The queue ran dry and its source stopped, so the same voice may start it again.
            if (own && !own->UsesDecoder() && !PlayingOrPaused(SourceState(v))) return v;
            Audio_Print("Warning: Can only play one instance of each audio queue.\n");
            return nullptr;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        AudioVoice* v = voices[i];
        if (Audio_IsQueueId(v->soundId)) {
            int32_t queued = 0;
            alGetSourcei(AudioVoice_Source(v), AL_BUFFERS_QUEUED, &queued);
            // A queue's voice with buffers left on its source is reserved even while inactive;
            // giving it to another sound would lose them.
            if (queued > 0) continue;
        }
        if (!v->active && v->stopping == 0) return v;
        // The source state alone does not show whether a decoder is done, so these voices wait for
        // the decoder player to end them.
        if (v->decoder) continue;
        const int32_t state = SourceState(v);
        if (state == AL_STOPPED || state == AL_INITIAL) {
            // The voice is still marked active although its source has finished, so its emitter
            // and buffer are released before it is reused.
            Audio_FreeVoice(v);
            return v;
        }
    }
    // Voices and sources pair up by index: with 5 voices the next one gets source 5. Voices are
    // made on demand until each source has one.
    if (n < static_cast<size_t>(g_AudioCore.sourceCount) && n < g_AudioCore.sources.size()) {
        auto* v = new AudioVoice();
        v->sourceIndex = static_cast<int32_t>(n);
        voices.push_back(v);
        return v;
    }
    float limit = priority;
    AudioVoice* candidate = nullptr;
    for (size_t i = 0; i < n; ++i) {
        AudioVoice* v = voices[i];
        if (!v->active) {
            candidate = v;
            break;
        }
        // The limit drops with each candidate, which finds the lowest priority. For a new sound of
        // 10 against voices of 5, 3 and 8, first 5 and then 3 is picked, and 8 fails. An equal
        // priority is never taken over, and a decoding voice yields only to a sound that also
        // needs a decoder.
        if (limit > v->priority && (!v->decoder || wantsDecoder)) {
            candidate = v;
            limit = v->priority;
        }
    }
    if (!candidate) return nullptr;
    Audio_StopVoice(candidate, true);
    return candidate;
}

// Turns a pooled voice into a new playback. The fresh voiceId cuts off whoever still holds the id
// of the previous sound, and the gain ramp restarts from the given value.
void AudioVoice::Init(const AudioVoiceParams& params) {
    stopping = 0;
    voiceId = ++g_AudioCore.lastVoiceId;
    soundId = static_cast<uint32_t>(params.soundId);
    priority = params.priority;
    // A queue ignores the loop flag, since looping would keep its buffers from being released.
    loop = params.sound && params.sound->isQueue ? false : params.loop;
    gain.Reset(params.gain);
    startOffset = params.offset;
    pitch = params.pitch;
    listenerMask = params.listenerMask;
    emitter = params.emitter;
    if (params.sound) {
        loopStart = params.sound->loopStart;
        loopEnd = params.sound->loopEnd;
    }
    if (params.kind == 2 && emitter) emitter->AddVoice(this);
    // Last, because it reads the fields set above, among them the offset, the loop points and the
    // emitter.
    ApplySourceSettings(params);
}

// The comparison with -1 is exact on purpose: SetSound assigns that very value to mean that no
// offset was given.
float AudioVoice::StartOffset() const {
    if (startOffset != -1.0f) return startOffset;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(soundId));
    return sound ? sound->trackPosition : 0.0f;
}

// A voice without an emitter goes to the main bus; the result is null while no bus registry
// exists.
AudioMixBus* AudioVoice::Bus() const {
    if (emitter) return emitter->Bus();
    AudioBusRegistry* registry = g_AudioBusRegistry.load();
    return registry ? registry->MainBus() : nullptr;
}

void AudioVoice::ApplySourceSettings(const AudioVoiceParams& params) {
    const uint32_t s = AudioVoice_Source(this);
    const SoundAsset* sound = params.sound;
    if (sound && sound->UsesDecoder()) {
        // The source is fed with decoded blocks, and AL looping would repeat those instead of the
        // sound. Loops are left to the decoder player.
        alSourcei(s, AL_LOOPING, 0);
    } else if (sound && !sound->isQueue) {
        // The buffer goes on before the offset and loop points that refer to it. Queues skip this
        // branch, because setting AL_BUFFER would throw away the buffers already queued.
        alSourcei(s, AL_BUFFER, static_cast<uint32_t>(sound->alBuffer > 0 ? sound->alBuffer : 0));
        alSourcef(s, AL_SEC_OFFSET, StartOffset());
        alSourcei(s, AL_LOOPING, params.loop ? 1 : 0);
        alSourceLoopPointd(s, AL_LOOP_START_SECONDS, loopStart);
        alSourceLoopPointd(s, AL_LOOP_END_SECONDS, loopEnd);
    }
    alSourcef(s, AL_GAIN, ComputeGain());
    alSourcef(s, AL_PITCH, ComputePitch());
    alSourceSetBus(s, Bus());
    // The listener mask goes to the source with the play itself (SoundAsset::Play).
    switch (params.kind) {
        case 0:
            alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
            // A position of zero relative to the source's listener keeps the sound at the listener
            // wherever that moves.
            alSourcei(s, AL_SOURCE_RELATIVE, 1);
            alSource3f(s, AL_POSITION, 0, 0, 0);
            alSource3f(s, AL_VELOCITY, 0, 0, 0);
            break;
        case 1:
            alSourcef(s, AL_MAX_DISTANCE, params.falloffMaximum);
            alSourcei(s, AL_SOURCE_RELATIVE, 0);
            // A fixed point in the world with the falloff given by the caller; the velocity is
            // zero, so the voice itself adds no Doppler shift.
            alSource3f(s, AL_POSITION, params.x, params.y, params.z);
            alSource3f(s, AL_VELOCITY, 0, 0, 0);
            alSourcef(s, AL_REFERENCE_DISTANCE, params.falloffReference);
            alSourcef(s, AL_ROLLOFF_FACTOR, params.falloffFactor);
            alSourcei(s, AL_DISTANCE_MODEL, static_cast<uint32_t>(Audio_CurrentDistanceModel()));
            break;
        case 2:
            if (const AudioEmitter* e = params.emitter) {
                alSourcef(s, AL_MAX_DISTANCE, e->falloffMaximum);
                alSourcei(s, AL_SOURCE_RELATIVE, 0);
                alSource3f(s, AL_POSITION, e->x, e->y, e->z);
                // The emitter's velocity is passed on with its position, which lets AL apply a
                // Doppler shift.
                alSource3f(s, AL_VELOCITY, e->vx, e->vy, e->vz);
                alSourcef(s, AL_REFERENCE_DISTANCE, e->falloffReference);
                alSourcef(s, AL_ROLLOFF_FACTOR, e->falloffFactor);
                alSourcei(s, AL_DISTANCE_MODEL, static_cast<uint32_t>(Audio_CurrentDistanceModel()));
            }
            break;
    }
}

// The steps build on each other: Validate ensures that there is a sound, Audio_AcquireVoice finds
// a voice, Init fills it and sets up the source, and Play starts it. Each failure returns -1,
// otherwise the new voice id comes back.
int32_t Audio_StartVoice(AudioVoiceParams& params) {
    if (!Validate(params)) return -1;
    AudioVoice* voice = Audio_AcquireVoice(params.soundId, params.priority);
    if (!voice) return -1;
    Audio_CheckALError("Before playing sound");
    voice->Init(params);
    if (!params.sound->Play(voice)) return -1;
    Audio_CheckALError("After playing sound");
    // A queue reports through its own events, one for each buffer, so it is not registered for the
    // list of ended voices.
    if (!Audio_IsQueueId(params.soundId))
        EndedQueue_Register(AudioVoice_Source(voice), static_cast<int32_t>(voice->voiceId), params.soundId,
                            voice->decoder);
    return static_cast<int32_t>(voice->voiceId);
}

// --- stopping, pausing, resuming ---

void Audio_FreeVoice(AudioVoice* voice) {
    if (!voice) return;
    voice->active = false;
    voice->stopping = 0;
    voice->stopRequested = false;
    if (voice->emitter) voice->emitter->RemoveVoice(voice);
    // Has to come before the buffer is set to 0: that call clears the source's queue, and the
    // played buffers could then no longer be found and freed. The voice's soundId is still needed
    // here as well.
    Audio_ReleaseProcessedBuffers(voice, static_cast<int32_t>(voice->soundId), true);
    alSourcei(AudioVoice_Source(voice), AL_BUFFER, 0);
}

// An immediate stop halts the sound now and frees the voice. Otherwise the voice is silenced and
// marked as stopping but remains active, so lookups pass over it while its source is still
// running.
void Audio_StopVoice(AudioVoice* voice, bool immediately) {
    if (!voice) return;
    const bool queue = Audio_IsQueueId(voice->soundId);
    // An inactive voice has nothing to stop, except that of a queue, which may hold buffers that
    // were never played.
    if (!voice->active && !queue) return;
    const uint32_t source = AudioVoice_Source(voice);
    if (immediately) {
        // A voice that is already stopping was marked by the gentler path below, so it is not
        // marked a second time.
        if (!queue && voice->stopping <= 0) EndedQueue_MarkStopped(source);
        voice->stopRequested = true;
        if (SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(voice->soundId))) {
            if (sound->UsesDecoder()) {
                // The voice is not freed here, because the decoder player ends it once its decoder
                // has let go.
                Audio_DecoderPlayer().StopVoice(voice->sourceIndex);
            } else {
                alSourceStop(source);
                // Reading the error also clears it, so it is not blamed on a later AL call.
                if (const uint32_t code = alGetError())
                    Audio_Print("Error stopping sound %d error code %d\n", static_cast<int>(voice->soundId),
                                static_cast<int>(code));
                Audio_FreeVoice(voice);
            }
        }
        return;
    }
    if (voice->stopping != 0) return;
    voice->stopping = 1;
    voice->gain.Set(0.0f, 0);
    // Far below normal priorities, so that a new sound takes this voice first when sources run
    // out.
    voice->priority = -1.0e9f;
    alSourcef(source, AL_GAIN, voice->ComputeGain());
    if (!queue) EndedQueue_MarkStopped(source);
}

void Audio_StopSoundCore(int64_t id) {
    // From kAudioVoiceBase up the id names one voice; below it, a sound, and all its voices are
    // stopped. A voice that is not found gives null, which Audio_StopVoice ignores.
    if (id >= kAudioVoiceBase) {
        Audio_StopVoice(Audio_LookupVoice(static_cast<uint32_t>(id)), false);
        return;
    }
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id) && !v->stopRequested) Audio_StopVoice(v, false);
}

void Audio_StopAllVoices(bool immediately) {
    for (AudioVoice* v : g_AudioCore.voices) Audio_StopVoice(v, immediately);
}

void Audio_PauseVoice(AudioVoice* voice) {
    if (!voice || !voice->active) return;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(voice->soundId));
    if (!sound) return;
    if (sound->UsesDecoder()) {
        // The source belongs to a running decoder, so pausing goes through the player and not
        // straight to AL.
        Audio_DecoderPlayer().PauseVoice(voice->sourceIndex);
    } else if (SourceState(voice) == AL_PLAYING) {
        alSourcePause(AudioVoice_Source(voice));
        if (const uint32_t code = alGetError())
            Audio_Print("Error pausing sound %d error code %d\n", static_cast<int>(voice->soundId), static_cast<int>(code));
    }
}

void Audio_ResumeVoice(AudioVoice* voice) {
    if (!voice || !voice->active) return;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(voice->soundId));
    if (!sound) return;
    if (sound->UsesDecoder()) {
        // The voice is passed along with its source index, so the player can reach the voice's
        // settings when it resumes.
        Audio_DecoderPlayer().ResumeVoice(voice->sourceIndex, voice);
    } else if (SourceState(voice) == AL_PAUSED) {
        // Done only from the paused state, since playing a source that is already playing would
        // start it again from the beginning.
        alSourcePlayWithMask(AudioVoice_Source(voice), voice->listenerMask);
        if (const uint32_t code = alGetError())
            Audio_Print("Error resuming sound %d error code %d\n", static_cast<int>(voice->soundId), static_cast<int>(code));
    }
}

void Audio_PauseSoundCore(int64_t id) {
    if (id >= kAudioVoiceBase) return Audio_PauseVoice(Audio_LookupVoice(static_cast<uint32_t>(id)));
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) Audio_PauseVoice(v);
}

void Audio_ResumeSoundCore(int64_t id) {
    if (id >= kAudioVoiceBase) return Audio_ResumeVoice(Audio_LookupVoice(static_cast<uint32_t>(id)));
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) Audio_ResumeVoice(v);
}

void Audio_PauseAllCore() {
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->active) Audio_PauseVoice(v);
}

void Audio_ResumeAllCore() {
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->active) Audio_ResumeVoice(v);
}

// Rebuilds the whole pool, which cuts off everything that plays. Voice pointers and voice ids from
// before the call are no longer valid afterwards.
void Audio_SetChannelCount(int32_t count) {
    // Rounded up to whole groups of four, so that every source has a stream worker slot.
    int32_t c = std::max(count, 2);
    // Adding 3 and clearing the two low bits rounds up: 5 becomes 8, 8 stays 8, and a request of
    // 1, raised to 2 above, becomes 4. The ceiling is itself a multiple of four and keeps the
    // addition from overflowing.
    c = c > 0x7FFFFFF0 ? 0x7FFFFFF0 : (c + 3) & ~3;
    // Compared after the rounding, so asking for 5 while 8 are in place does not interrupt
    // anything.
    if (c == g_AudioCore.sourceCount) return;
    Audio_Print("Audio setting channel count to %d\n", c);
    Audio_StopAllVoices(true);
    // The decoders feed the sources, so they have to be gone before the sources are deleted.
    Audio_DecoderPlayer().Release();
    std::vector<uint32_t>& sources = g_AudioCore.sources;
    for (uint32_t s : sources) alSourcei(s, AL_BUFFER, 0);
    if (!sources.empty()) alDeleteSources(static_cast<int32_t>(sources.size()), sources.data());
    sources.clear();
    for (AudioVoice* v : g_AudioCore.voices) {
        // The emitter would otherwise keep a pointer to a deleted voice.
        if (v->emitter) v->emitter->RemoveVoice(v);
        delete v;
    }
    g_AudioCore.voices.clear();
    // Queues remain, but their voices do not; with the pointer cleared, the next buffer queued
    // takes a new voice.
    for (SoundAsset* queue : g_AudioCore.queues)
        if (queue) queue->queueVoice = nullptr;
    EndedQueue_Reset();
    Audio_CreateSources(c);
}

// --- queries ---

bool Audio_ExistsCore(int64_t id) {
    // A sound exists as long as its slot is filled, whether or not it plays, while a voice exists
    // only as long as it is live.
    if (id < kAudioVoiceBase) return id <= INT32_MAX && Audio_LookupSound(static_cast<int32_t>(id)) != nullptr;
    return Audio_VoiceIsLive(Audio_LookupVoice(static_cast<uint32_t>(id)));
}

bool Audio_IsPlayingCore(int64_t id) {
    // The stopping test matters for the loop below, which walks all voices; Audio_LookupVoice has
    // already left those out.
    auto playing = [](const AudioVoice* v) { return v && v->active && v->stopping == 0 && Audio_VoiceIsLive(v); };
    if (id >= kAudioVoiceBase) return playing(Audio_LookupVoice(static_cast<uint32_t>(id)));
    for (const AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id) && playing(v)) return true;
    return false;
}

bool Audio_IsPausedCore(int64_t id) {
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(id));
        return v && SourceState(v) == AL_PAUSED;
    }
    // One paused voice is enough, even if other voices of the same sound are playing.
    for (const AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id) && v->active && SourceState(v) == AL_PAUSED) return true;
    return false;
}

int32_t Audio_GetTypeCore(int64_t id) {
    const SoundAsset* sound = id >= 0 && id <= INT32_MAX ? Audio_LookupSound(static_cast<int32_t>(id)) : nullptr;
    // 1 for a streamed sound, 0 for one that is not, -1 when the lookup finds none.
    return sound ? (sound->streamed ? 1 : 0) : -1;
}

const std::string* Audio_GetNameCore(int64_t id) {
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = Audio_LookupVoice(static_cast<uint32_t>(id));
        return v ? Audio_SoundName(static_cast<int32_t>(v->soundId)) : nullptr;
    }
    return id >= 0 && id <= INT32_MAX ? Audio_SoundName(static_cast<int32_t>(id)) : nullptr;
}

int32_t Audio_FindSoundByNameCore(const char* name) {
    if (!name) return -1;
    // Searching from the end makes the highest index win when two sounds share a name. Names are
    // stored without their extension, so the argument must not have one either.
    for (size_t i = g_AudioCore.names.size(); i-- > 0;)
        if (g_AudioCore.assets[i] && g_AudioCore.names[i] == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t Audio_CountSounds() {
    int32_t count = 0;
    for (auto* table : {&g_AudioCore.assets, &g_AudioCore.bufferSounds, &g_AudioCore.queues, &g_AudioCore.streams})
        for (const SoundAsset* s : *table) count += s != nullptr;
    return count;
}

void Audio_ListSoundIds(std::vector<int32_t>* out) {
    out->clear();
    // The order matters: the position in this array is the table number that Audio_LookupSound
    // takes from an id. Index 7 of the third table, the queues, gives 2 * 100000 + 7 = 200007.
    const std::vector<SoundAsset*>* tables[] = {&g_AudioCore.assets, &g_AudioCore.bufferSounds, &g_AudioCore.queues,
                                                &g_AudioCore.streams};
    for (int t = 0; t < 4; ++t)
        for (size_t i = 0; i < tables[t]->size(); ++i)
            if ((*tables[t])[i]) out->push_back(t * 100000 + static_cast<int32_t>(i));
}

int32_t Audio_EndedVoiceCount() { return static_cast<int32_t>(EndedQueue_Output().size()); }

// Replaces what the caller's vector held and empties the output, so a record is delivered once.
void Audio_TakeEndedVoices(std::vector<EndedRecord>* out) {
    std::vector<EndedRecord>& output = EndedQueue_Output();
    out->assign(output.begin(), output.end());
    output.clear();
}
