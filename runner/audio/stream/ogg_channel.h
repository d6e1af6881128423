// One Ogg Vorbis stream being played: a decoder, a 32 KiB decode area in two halves and two AL
// buffers. For a voice it keeps two buffers queued on the voice's source and refills each as the
// source finishes it; for a sync group it decodes blocks that the group adds into its own mix.
// Driven by a stream worker or a sync-group thread.
#pragma once

#include <tremor/ivorbisfile.h>

#include "runner/audio/stream/ogg_decoder.h"

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

struct SoundAsset;
struct AudioVoice;
struct AudioSyncGroup;

// The worker or sync group a channel belongs to: its lock and its error text.
class StreamOwner {
public:
    virtual ~StreamOwner() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual void AppendError(const char* text) = 0;
    [[gnu::format(printf, 2, 3)]] void Error(const char* format, ...);
};

const char* Ogg_ErrorText(int code);

// The memory reader over a sound's compressed data, for Tremor: reads never pass the data's end,
// and a seek outside it is refused.
struct OggMemSource {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
};
ov_callbacks OggMem_Callbacks();
// Decodes a whole Ogg Vorbis sound into one AL buffer that owns the samples; 0 on failure.
uint32_t DecompressOgg(SoundAsset* sound);

enum OggChannelState : int32_t {
    kOggIdle = 0,
    kOggOpening = 1,
    kOggOpen = 2,
    kOggPlaying = 3,
    kOggPlayingLooped = 4,
    kOggDrained = 5,
};

struct SOggChannel {
    static constexpr int32_t kHalfBytes = 16384;

    OggDecoder decoder;
    // The stream's format, copied from the decoder's header as it opens ({0, 0} while none is
    // open): a decoder given up frees what it read, the header with it, and the main thread may
    // set the loop points from the rate at any time (audio_sound_loop_end).
    struct Format {
        int32_t channels = 0;
        int32_t rate = 0;
    } format;
    std::vector<uint8_t> block;  // two halves
    uint8_t* halves[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;
    uint32_t alBuffers[2] = {0, 0};
    int32_t alSource = -1;
    int32_t slotIndex = -1;
    SoundAsset* sound = nullptr;
    AudioVoice* voice = nullptr;
    OggMemSource memory;
    int32_t state = kOggIdle;
    int32_t looping = 0;
    int32_t startOffset = 0;  // milliseconds
    int64_t streamPosition = 0;
    int64_t streamLength = 0;
    int64_t loopStart = 0;
    int64_t loopEnd = 0;  // 0: the stream length
    // One list per buffer queued, oldest first: (frame in the buffer, stream frame) pairs.
    std::deque<std::vector<std::pair<int64_t, int64_t>>> positionTable;
    bool hasAlBuffers = false;
    bool active = false;
    uint8_t command = 0;
    SoundAsset* pendingSound = nullptr;
    AudioVoice* pendingVoice = nullptr;
    // The voice's loop points, copied when its start is posted (the voice belongs to the main thread).
    double pendingLoopStart = 0.0;
    double pendingLoopEnd = 0.0;
    uint64_t listenerMask = 0;
    int32_t buffersCompleted = 0;
    int32_t seekMilliseconds = 0;
    float seekSeconds = 0.0f;
    float mixGain = 1.0f;
    int64_t mixPosition = 0;
    int64_t mixLength = INT64_MAX;
    int32_t blocksMixed = 0;

    SOggChannel() = default;
    ~SOggChannel() { Destroy(); }
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void Destroy();
    // With a source for a voice slot; -1 in a sync group.
    void Init(int32_t source);
    bool OpenFile(const char* path, StreamOwner* owner);
    bool OpenMemory(StreamOwner* owner);
    void Start(StreamOwner* owner);
    void Service(StreamOwner* owner, bool looping);
    void Stop(StreamOwner* owner);
    int32_t Fill(StreamOwner* owner, int32_t bufferIndex, bool looping);
    int32_t DecodeForMix(AudioSyncGroup* group, bool looping);
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    void SetLooping(bool flag);
    int64_t LoopEnd() const { return loopEnd > 0 ? loopEnd : streamLength; }
    bool InLoop(int64_t frame) const { return loopStart <= frame && frame < loopEnd; }
    bool IsActive() const { return state >= kOggOpening && state <= kOggPlayingLooped; }
    int32_t Channels() const { return format.channels > 0 ? format.channels : 1; }
    // Takes the open decoder's format, or none.
    void TakeFormat();

    // Fills a sound's length, rate, channels and frame count (main thread).
    static void ReadInfo(SoundAsset* sound);
};
