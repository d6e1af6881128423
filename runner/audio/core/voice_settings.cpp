// Gains, pitch, lengths, track positions and loop points of sounds and voices.
#include <algorithm>
#include <cmath>

#include "runner/audio/al/al.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/audio_emitter.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/audio/al/audio_log.h"

namespace {

SoundAsset* SoundOf(const AudioVoice* voice) { return Audio_LookupSound(static_cast<int32_t>(voice->soundId)); }

// The checks run on the 64-bit value before the cast, so negative ids and voice ids give null
// instead of being looked up as sounds.
SoundAsset* SoundById(int64_t id) { return id >= 0 && id < kAudioVoiceBase ? Audio_LookupSound(static_cast<int32_t>(id)) : nullptr; }

// The upper limit stops a larger id from being narrowed onto another voice: 2^32 + n would
// otherwise be looked up as n.
AudioVoice* VoiceById(int64_t id) {
    return id >= kAudioVoiceBase && id <= UINT32_MAX ? Audio_LookupVoice(static_cast<uint32_t>(id)) : nullptr;
}

// The negative sourceIndex test matters because callers go on to use the voice's source.
bool Settable(const AudioVoice* v) { return v->active && v->stopping == 0 && v->sourceIndex >= 0; }

}  // namespace

// The four factors multiply, and a missing sound or emitter counts as 1. For example, voice 0.5,
// sound 0.8, emitter 1 and group 0.5 give 0.2.
float AudioVoice::ComputeGain() const {
    const SoundAsset* sound = SoundOf(this);
    const float soundGain = sound ? sound->gain.Current() : 1.0f;
    const float emitterGain = emitter ? emitter->gain : 1.0f;
    const float groupGain = sound ? Audio_GroupGainCurrent(sound->group) : 1.0f;
    return gain.Current() * soundGain * emitterGain * groupGain;
}

float AudioVoice::ComputePitch() const {
    const SoundAsset* sound = SoundOf(this);
    return (sound ? sound->pitch : 1.0f) * pitch * (emitter ? emitter->pitch : 1.0f);
}

// With a nonzero time this only starts the fade on the sound or voice and sends nothing to AL.
// With zero it sets the gain and updates the affected sources at once.
void Audio_SoundGainCore(int64_t id, float gain, int32_t milliseconds) {
    // The negated test also catches NaN, which fails every comparison, and turns it into 0.
    if (!(gain >= 0.0f)) gain = 0.0f;
    if (id < kAudioVoiceBase) {
        SoundAsset* sound = SoundById(id);
        if (!sound) return;
        if (milliseconds != 0) {
            sound->gain.Set(gain, milliseconds);
            return;
        }
        sound->gain.Set(gain, 0);
        // The sound's gain is just one factor, so each voice's full product is computed again
        // before it is sent.
        for (AudioVoice* v : g_AudioCore.voices)
            if (v->soundId == static_cast<uint32_t>(id) && Settable(v))
                alSourcef(AudioVoice_Source(v), AL_GAIN, v->ComputeGain());
        return;
    }
    AudioVoice* v = VoiceById(id);
    if (!v) return;
    if (milliseconds != 0) {
        v->gain.Set(gain, milliseconds);
        return;
    }
    // The gain is stored even if the voice cannot take settings now; only the AL call depends on
    // Settable.
    v->gain.Set(gain, 0);
    if (Settable(v)) alSourcef(AudioVoice_Source(v), AL_GAIN, v->ComputeGain());
}

// This reports the sound's or voice's own gain, not the product from ComputeGain. Unknown ids give
// 0.
float Audio_SoundGetGainCore(int64_t id) {
    if (id < kAudioVoiceBase) {
        const SoundAsset* sound = SoundById(id);
        return sound ? sound->gain.Current() : 0.0f;
    }
    const AudioVoice* v = VoiceById(id);
    return v ? v->gain.Current() : 0.0f;
}

void Audio_SoundPitchCore(int64_t id, float pitch) {
    // NaN is replaced first, since std::clamp compares and would pass it through.
    pitch = std::isnan(pitch) ? 0.0039f : std::clamp(pitch, 0.0039f, 256.0f);
    if (id < kAudioVoiceBase) {
        SoundAsset* sound = SoundById(id);
        if (!sound) return;
        sound->pitch = pitch;
        for (AudioVoice* v : g_AudioCore.voices)
            if (v->soundId == static_cast<uint32_t>(id) && v->active && v->stopping == 0)
                alSourcef(AudioVoice_Source(v), AL_PITCH, v->ComputePitch());
        return;
    }
    AudioVoice* v = VoiceById(id);
    if (!v) return;
    v->pitch = pitch;
    if (v->sourceIndex >= 0) alSourcef(AudioVoice_Source(v), AL_PITCH, v->ComputePitch());
}

// Unknown ids give the neutral pitch 1, unlike the gain getter, which gives 0.
float Audio_SoundGetPitchCore(int64_t id) {
    if (id < kAudioVoiceBase) {
        const SoundAsset* sound = SoundById(id);
        return sound ? sound->pitch : 1.0f;
    }
    const AudioVoice* v = VoiceById(id);
    return v ? v->pitch : 1.0f;
}

// --- lengths and positions ---

float Audio_SoundLengthCore(int64_t id) {
    // A voice has no length of its own, so its id is first exchanged for that of its sound.
    int64_t soundId = id;
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = VoiceById(id);
        if (!v) return -1.0f;
        soundId = v->soundId;
    }
    SoundAsset* sound = SoundById(soundId);
    if (!sound) return -1.0f;
    // A positive length is a cached result. Failures return -1 without storing it, so a later call
    // tries again.
    if (sound->length > 0.0f) return sound->length;
    if (sound->UsesDecoder()) {
        Audio_DecoderPlayer().FillSoundInfo(sound);
        return sound->length;
    }
    if (sound->alBuffer != 0) {
        int32_t size = 0, bits = 0, channels = 0, frequency = 0;
        const uint32_t buffer = static_cast<uint32_t>(sound->alBuffer);
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        // This must come before the divisions: channels and frequency are divisors, and fewer than
        // 8 bits would make bits / 8 zero.
        if (alGetError() != 0 || channels <= 0 || bits < 8 || frequency <= 0) return -1.0f;
        // AL_SIZE is in bytes, so dividing by channels and by bytes per sample leaves frames.
        // 176400 bytes of 16-bit stereo make 44100 frames, which last 1 second at 44100 Hz.
        const uint32_t frames = (static_cast<uint32_t>(size) / static_cast<uint32_t>(channels)) / static_cast<uint32_t>(bits / 8);
        sound->length = static_cast<float>(frames) / static_cast<float>(frequency);
        return sound->length;
    }
    return sound->length;
}

// Voices and queues report a playing position, while a plain sound reports the position stored in
// it. Whatever cannot be resolved gives 0.
float Audio_GetTrackPositionCore(int64_t id) {
    AudioVoice* v = nullptr;
    if (id >= kAudioVoiceBase) {
        v = VoiceById(id);
    } else if (Audio_IsQueueId(id)) {
        // Queues are tested before plain sounds because the next branch takes any non-negative id
        // and would return the stored position instead.
        v = Audio_FindVoiceOfSound(static_cast<int32_t>(id));
    } else if (id >= 0) {
        const SoundAsset* sound = SoundById(id);
        return sound ? sound->trackPosition : 0.0f;
    } else {
        return 0.0f;
    }
    if (!v) return 0.0f;
    SoundAsset* sound = SoundOf(v);
    if (!sound) return 0.0f;
    const uint32_t source = AudioVoice_Source(v);
    if (!sound->UsesDecoder()) {
        float seconds = 0.0f;
        alGetSourcef(source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }
    // Once a stop has been requested, the decoder is no longer asked and the position reads as 0.
    if (v->stopRequested) return 0.0f;
    return Audio_DecoderPlayer().VoicePosition(v, sound);
}

void Audio_SetTrackPositionCore(int64_t id, float seconds) {
    if (!(seconds >= 0.0f)) seconds = 0.0f;
    if (Audio_IsQueueId(id)) {
        Audio_Print("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id >= 0 && id < kAudioVoiceBase) {
        SoundAsset* sound = SoundById(id);
        // The position must lie strictly below the length: for a 3 second sound 2.5 is stored and
        // 3.0 is ignored. An unknown length of -1 rejects every position. Voices already playing
        // are not moved.
        if (sound && Audio_SoundLengthCore(id) > seconds) sound->trackPosition = seconds;
        return;
    }
    AudioVoice* v = VoiceById(id);
    if (!v) return;
    const SoundAsset* sound = SoundOf(v);
    if (!sound) return;
    if (sound->UsesDecoder()) {
        // The decoder player finds the voice by its source index; a buffer voice is moved through
        // AL, and only while it is live.
        Audio_DecoderPlayer().SetVoicePosition(v->sourceIndex, seconds);
    } else if (Audio_VoiceIsLive(v)) {
        alSourcef(AudioVoice_Source(v), AL_SEC_OFFSET, seconds);
        Audio_CheckALError("Set track position failed");
    }
}

// --- loop points ---

double AudioVoice::LoopEndOrLength() const {
    if (!Settable(this)) return 0.0;
    // A loopEnd of 0 means that no end is set, so the whole sound's length stands in.
    return loopEnd > 0.0 ? loopEnd : Audio_SoundLengthCore(soundId);
}

void AudioVoice::SetLoopStart(double seconds) {
    if (!Settable(this)) return;
    // The start may not pass the loop end. With no end set and a length of 4, a request for 6
    // becomes 4; with an end of 3 it becomes 3.
    const double x = std::min(std::max(seconds, 0.0), LoopEndOrLength());
    loopStart = x;
    if (decoder)
        Audio_DecoderPlayer().SetVoiceLoopStart(sourceIndex, x);
    else
        alSourceLoopPointd(AudioVoice_Source(this), AL_LOOP_START_SECONDS, x);
}

void AudioVoice::SetLoopEnd(double seconds) {
    if (!Settable(this)) return;
    // Zero or less clears the end, so the loop start must not act as the lower limit then. With
    // start 2 and length 5, a request for 1 becomes 2, 9 becomes 5 and 0 stays 0.
    const double lower = seconds <= 0.0 ? 0.0 : loopStart;
    const double x = std::min(static_cast<double>(Audio_SoundLengthCore(soundId)), std::max(seconds, lower));
    loopEnd = x;
    if (decoder)
        Audio_DecoderPlayer().SetVoiceLoopEnd(sourceIndex, x);
    else
        alSourceLoopPointd(AudioVoice_Source(this), AL_LOOP_END_SECONDS, x);
}

// The flag is kept on the voice for Audio_SoundGetLoopCore and passed to whichever side plays it,
// the decoder player or the AL source.
void AudioVoice::SetLoop(bool flag) {
    if (!Settable(this)) return;
    loop = flag;
    if (decoder)
        Audio_DecoderPlayer().SetVoiceLoop(sourceIndex, flag);
    else
        alSourcei(AudioVoice_Source(this), AL_LOOPING, flag ? 1 : 0);
}

// A voice id changes that voice alone. A sound id changes the sound and then its voices; queues
// are left out in both cases.
void Audio_SoundLoopStartCore(int64_t id, double seconds) {
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = VoiceById(id);
        const SoundAsset* sound = v ? SoundOf(v) : nullptr;
        if (sound && !sound->isQueue) v->SetLoopStart(seconds);
        return;
    }
    SoundAsset* sound = SoundById(id);
    if (!sound || sound->isQueue) return;
    if (sound->length <= 0.0f) Audio_SoundLengthCore(id);
    sound->loopStart = std::min(std::max(seconds, 0.0), sound->LoopEndOrLength());
    // SetLoopStart skips voices that are not settable and limits the value again by each voice's
    // own loop end, so voices may end up with an earlier start than the sound.
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) v->SetLoopStart(sound->loopStart);
}

void Audio_SoundLoopEndCore(int64_t id, double seconds) {
    if (id >= kAudioVoiceBase) {
        AudioVoice* v = VoiceById(id);
        const SoundAsset* sound = v ? SoundOf(v) : nullptr;
        if (sound && !sound->isQueue) v->SetLoopEnd(seconds);
        return;
    }
    SoundAsset* sound = SoundById(id);
    if (!sound || sound->isQueue) return;
    // The limit below reads the length field directly, so it has to be filled first; a length
    // still at 0 would force every loop end to 0.
    if (sound->length <= 0.0f) Audio_SoundLengthCore(id);
    const double lower = seconds <= 0.0 ? 0.0 : sound->loopStart;
    sound->loopEnd = std::min(std::max(seconds, lower), static_cast<double>(sound->length));
    for (AudioVoice* v : g_AudioCore.voices)
        if (v->soundId == static_cast<uint32_t>(id)) v->SetLoopEnd(sound->loopEnd);
}

double Audio_SoundGetLoopStartCore(int64_t id) {
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = VoiceById(id);
        return v && Settable(v) ? v->loopStart : 0.0;
    }
    const SoundAsset* sound = SoundById(id);
    return sound ? sound->loopStart : 0.0;
}

// This returns the stored end, so 0 means none is set; the sound's length is not substituted here.
double Audio_SoundGetLoopEndCore(int64_t id) {
    if (id >= kAudioVoiceBase) {
        const AudioVoice* v = VoiceById(id);
        return v && Settable(v) ? v->loopEnd : 0.0;
    }
    const SoundAsset* sound = SoundById(id);
    return sound ? sound->loopEnd : 0.0;
}

// Looping can be switched here for voices only; sound ids are ignored.
void Audio_SoundLoopCore(int64_t id, bool loop) {
    if (id < kAudioVoiceBase) return;
    AudioVoice* v = VoiceById(id);
    const SoundAsset* sound = v ? SoundOf(v) : nullptr;
    if (sound && !sound->isQueue) v->SetLoop(loop);
}

bool Audio_SoundGetLoopCore(int64_t id) {
    // No separate range check is needed, as VoiceById gives null for sound ids and the result is
    // then false.
    const AudioVoice* v = VoiceById(id);
    return v && Settable(v) && v->loop;
}
