// Feeds one input to the Ogg stream reader as a compressed sound in memory: opened, started and
// filled buffer by buffer as a stream worker would, once straight through and once looping over a
// short loop, then read whole as a sound decoded when its group loads, with one allocation of the
// decoder's heap refused as when memory runs out. What must hold of any bytes: the reader ends (no
// endless refill), every buffer it hands over holds whole frames inside its decode half, nothing
// reads past the data, and a channel whose decoder was given up reads nothing of what it freed
// (the channel is asked after every fill, its loop end set as the main thread may).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "runner/audio/al/al.h"
#include "runner/audio/al/al_types.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_group.h"
#include "runner/audio/stream/ogg_channel.h"
#include "runner/audio/stream/ogg_decoder.h"

namespace {

class CollectingOwner final : public StreamOwner {
public:
    void Lock() override {}
    void Unlock() override {}
    void AppendError(const char* text) override { errors += text; }
    std::string errors;
};

void Quiet(const char*) {}

struct World {
    World() {
        Audio_SetLogSink(Quiet);
        context = alcCreateContext(nullptr);
        alcMakeContextCurrent(context);
        alGenSources(1, &source);
    }
    ALCcontext_struct* context;
    uint32_t source = 0;
};

void CheckBuffer(const SOggChannel& channel, int32_t written) {
    const int32_t frameBytes = channel.Channels() * 2;
    if (written < 0 || written > SOggChannel::kHalfBytes || written % frameBytes != 0) std::abort();
}

void Stream(World& world, SoundAsset& sound, bool looping) {
    CollectingOwner owner;
    SOggChannel channel;
    channel.Init(static_cast<int32_t>(world.source));
    channel.sound = &sound;
    channel.looping = looping ? 1 : 0;
    channel.pendingLoopEnd = looping ? 0.02 : 0.0;
    if (!channel.OpenMemory(&owner)) return;
    channel.Start(&owner);
    for (int i = 0; i < 64 && channel.state != kOggIdle && channel.state != kOggDrained; ++i) {
        const int32_t written = channel.Fill(&owner, i & 1, looping);
        // As audio_sound_loop_end may on the main thread, at any time.
        channel.SetLoopEnd(looping ? 0.02 : 0.0);
        CheckBuffer(channel, written);
        if (written == 0) break;
    }
    channel.Stop(&owner);
    alSourcei(world.source, AL_BUFFER, 0);
}

}  // namespace

// Input: bytes 0-1 the allocation of the decoder's heap to refuse (little-endian, modulo 1024), byte 2
// how: bit 1 set, none is refused; else bit 0 set, the count is set again before each of the four
// phases (so that each has one refused), clear, once for the whole input. The rest is the Ogg data.
// (The decoder is linked in statically, its blocks the heap's: the leak check sees them all.)
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 3 || size > 1u << 16) return 0;
    const int64_t refuse = (data[2] & 2) ? -1 : int64_t((uint32_t(data[0]) | uint32_t(data[1]) << 8) % 1024);
    const bool rearm = data[2] & 1;
    data += 3, size -= 3;
    OggHeap_FailAfter(refuse);
    SoundAsset sound;
    sound.name = "fuzz.ogg";
    sound.compressed = true;
    sound.compressedData = data;
    sound.compressedLength = static_cast<uint32_t>(size);
    Stream(world, sound, false);
    if (rearm) OggHeap_FailAfter(refuse);
    Stream(world, sound, true);
    if (rearm) OggHeap_FailAfter(refuse);
    SOggChannel::ReadInfo(&sound);
    if (rearm) OggHeap_FailAfter(refuse);
    if (const uint32_t buffer = DecompressOgg(&sound)) {
        alBufferTakeData(buffer);  // as a sound linked to its data does
        alDeleteBuffers(1, &buffer);
    }
    OggHeap_FailAfter(-1);
    return 0;
}
