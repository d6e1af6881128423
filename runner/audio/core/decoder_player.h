// What the audio core asks of the player of decoded sounds: the sounds streamed from a file and
// the compressed ones decoded while they play. The core keeps the voices and their AL sources;
// the player feeds those sources from its decoders, reports the voices whose sounds ended and
// decodes whole sounds on load. The Ogg Vorbis player of runner/audio/stream is the one the
// runner installs before the core starts; the core knows it only through this interface.
#pragma once

#include <cstdint>
#include <vector>

struct AudioVoice;
struct SoundAsset;

class AudioDecoderPlayer {
public:
    virtual ~AudioDecoderPlayer() = default;

    // Start-up with the voice pool's size, and shutdown (every decoder stopped and let go).
    virtual void CreateWorkers(int32_t count, int32_t sourceCount) = 0;
    virtual void Release() = 0;
    // Main thread, once a tick: ends the voices whose decoders ran out (through Audio_FreeVoice)
    // and lets go the streams destroyed while they played.
    virtual void Update(std::vector<AudioVoice*>& voices) = 0;

    // Starts the sound on the voice's source (group -1) or adds it to the sync group; -1 when
    // it cannot be played.
    virtual int32_t PlaySound(SoundAsset* sound, AudioVoice* voice, int32_t group) = 0;
    // The decoder of the voice at a source slot: stopped, paused, resumed, moved, looped.
    virtual void StopVoice(int32_t sourceIndex) = 0;
    virtual void PauseVoice(int32_t sourceIndex) = 0;
    virtual void ResumeVoice(int32_t sourceIndex, AudioVoice* voice) = 0;
    virtual void SetVoicePosition(int32_t sourceIndex, float seconds) = 0;
    virtual void SetVoiceLoopStart(int32_t sourceIndex, double seconds) = 0;
    virtual void SetVoiceLoopEnd(int32_t sourceIndex, double seconds) = 0;
    virtual void SetVoiceLoop(int32_t sourceIndex, bool loop) = 0;
    // Seconds into the sound of a playing voice, from what its source has played of the decoded
    // blocks; 0 when nothing is known yet.
    virtual float VoicePosition(const AudioVoice* voice, SoundAsset* sound) = 0;

    // Reads the sound's length, rate and channels from its stream.
    virtual void FillSoundInfo(SoundAsset* sound) = 0;
    // Whether a decoder still plays a sound of the audio group.
    virtual bool GroupInUse(uint32_t group) = 0;
    // Decodes the whole compressed sound into one AL buffer that owns the samples; 0 on failure.
    virtual uint32_t DecodeWhole(SoundAsset* sound) = 0;
};

// The player the core uses; installed by the runner (and the tests) before Audio_InitCore.
void Audio_SetDecoderPlayer(AudioDecoderPlayer* player);
AudioDecoderPlayer& Audio_DecoderPlayer();
