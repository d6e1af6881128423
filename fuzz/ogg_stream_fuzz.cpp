// Feeds one input to the Ogg stream reader as a compressed sound in memory: opened, started and
// filled buffer by buffer as a stream worker would, once straight through and once looping over a
// short loop, then read whole as a sound decoded when its group loads. What must hold of any bytes:
// the reader ends (no endless refill), every buffer it hands over holds whole frames inside its
// decode half, and nothing reads past the data.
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
        CheckBuffer(channel, written);
        if (written == 0) break;
    }
    channel.Stop(&owner);
    alSourcei(world.source, AL_BUFFER, 0);
}

}  // namespace

// The decoder library itself leaks a few bytes when some malformed headers fail to open; that is
// the library's, not the reader's, so leak checking looks past it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisidec.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size > 1u << 16) return 0;
    SoundAsset sound;
    sound.name = "fuzz.ogg";
    sound.compressed = true;
    sound.compressedData = data;
    sound.compressedLength = static_cast<uint32_t>(size);
    Stream(world, sound, false);
    Stream(world, sound, true);
    SOggChannel::ReadInfo(&sound);
    if (const uint32_t buffer = DecompressOgg(&sound)) {
        alBufferTakeData(buffer);  // as a sound linked to its data does
        alDeleteBuffers(1, &buffer);
    }
    return 0;
}
