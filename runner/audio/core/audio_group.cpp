#include "runner/audio/core/audio_group.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/stream/ogg_channel.h"

namespace {

struct AudioGroup {
    std::string name;
    bool loaded = false;
    GainRamp gain{1.0f};
};

std::vector<std::unique_ptr<AudioGroup>> g_groups;

AudioGroup* Group(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < g_groups.size() ? g_groups[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}

uint32_t ReadLength(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

}  // namespace

int32_t Audio_AddGroupCore(const char* name) {
    auto group = std::make_unique<AudioGroup>();
    group->name = name ? name : "";
    g_groups.push_back(std::move(group));
    return static_cast<int32_t>(g_groups.size() - 1);
}

int32_t Audio_GroupCountCore() { return static_cast<int32_t>(g_groups.size()); }

bool Audio_GroupIsLoadedCore(int32_t group) {
    if (group == 0) return true;
    const AudioGroup* g = Group(group);
    return g && g->loaded;
}

float Audio_GroupGainCurrent(uint32_t group) {
    const AudioGroup* g = Group(static_cast<int32_t>(group));
    return g ? g->gain.Current() : 1.0f;
}

float Audio_GroupGetGainCore(int32_t group) { return Audio_GroupGainCurrent(static_cast<uint32_t>(group)); }

void Audio_GroupSetGainCore(int32_t group, float gain, int32_t milliseconds) {
    if (AudioGroup* g = Group(group)) g->gain.Set(gain > 0.0f ? gain : 0.0f, milliseconds > 0 ? milliseconds : 0);
}

void Audio_GroupSetLoaded(int32_t group, bool loaded) {
    if (AudioGroup* g = Group(group)) g->loaded = loaded;
}

void AudioGroupTable_Update() {
    for (auto& g : g_groups) g->gain.Update();
}

void AudioGroupTable_Clear() { g_groups.clear(); }

bool Audio_AttachSoundData(uint32_t group, uint32_t dataIndex, const uint8_t* block, size_t blockSize) {
    if (block) {
        if (blockSize < 4 || ReadLength(block) > blockSize - 4) {
            Audio_Print("Audio data %u of group %u runs past its block\n", dataIndex, group);
            return false;
        }
    }
    for (SoundAsset* sound : g_AudioCore.assets) {
        if (sound && sound->group == group && sound->dataIndex == dataIndex) {
            sound->data = block;
            return true;
        }
    }
    return false;
}

void SoundAsset_LinkData(SoundAsset* sound, uint32_t group) {
    if (!sound || !sound->data) return;
    if (g_groups.empty())
        sound->group = 0;
    else if (sound->group != group)
        return;
    if (sound->streamed) return;
    const uint32_t length = ReadLength(sound->data);
    const uint8_t* bytes = sound->data + 4;
    if (sound->decompressOnLoad) {
        sound->compressedData = bytes;
        sound->compressedLength = length;
        sound->alBuffer = static_cast<int32_t>(DecompressOgg(sound));
        alBufferTakeData(static_cast<uint32_t>(sound->alBuffer));
    } else if (sound->compressed) {
        sound->compressedData = bytes;
        sound->compressedLength = length;
    } else {
        const uint32_t buffer = AL_CreateBufferFromWav(bytes, static_cast<int32_t>(length));
        if (alGetError() == AL_NO_ERROR && buffer != 0) sound->alBuffer = static_cast<int32_t>(buffer);
    }
}

void Audio_PrepareAssetsCore() {
    for (SoundAsset* sound : g_AudioCore.assets) SoundAsset_LinkData(sound, 0);
}

uint32_t DecompressOgg(SoundAsset* sound) {
    if (!sound->compressedData || sound->compressedLength == 0) return 0;
    Audio_Print("Decoding ogg %s ...\n", sound->name.c_str());
    OggMemSource source{sound->compressedData, sound->compressedLength, 0};
    OggVorbis_File decoder{};
    const int opened = ov_open_callbacks(&source, &decoder, nullptr, 0, OggMem_Callbacks());
    if (opened != 0) {
        Audio_Print("Error %d opening ogg stream for %s\n", opened, sound->name.c_str());
        return 0;
    }
    const vorbis_info* info = ov_info(&decoder, -1);
    const int64_t frames = ov_pcm_total(&decoder, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        Audio_Print("Error %d opening ogg stream for %s\n", -130, sound->name.c_str());
        ov_clear(&decoder);
        return 0;
    }
    const int32_t bytesPerFrame = info->channels == 1 ? 2 : 4;
    const int64_t size = frames > 0 ? frames * bytesPerFrame : 0;
    // The total comes from the stream's last page, which the file may forge: the samples are
    // gathered as they decode (at most what a buffer can hold), never allocated up front from it.
    constexpr int64_t kMaxBytes = INT32_MAX & ~3;
    std::vector<uint8_t> decoded;
    decoded.reserve(static_cast<size_t>(std::min<int64_t>(size, 1 << 24)));
    int64_t n = 0;
    for (;;) {
        if (size > 0 && n >= size) break;
        const int64_t want = std::min<int64_t>(size > n ? size - n : 65536, 65536);
        if (n + want > kMaxBytes) break;
        decoded.resize(static_cast<size_t>(n + want));
        int bitstream = 0;
        const long c = ov_read(&decoder, reinterpret_cast<char*>(decoded.data() + n), static_cast<int>(want), &bitstream);
        if (c <= 0) {
            if (c < 0) Audio_Print("ov_read error: %d\n", static_cast<int>(c));
            break;
        }
        n += c;
    }
    if (n != size)
        Audio_Print("Ogg unexpected decompressed size: %d (expected: %lld)\n", static_cast<int>(n), static_cast<long long>(size));
    const int32_t usable = static_cast<int32_t>(n - n % bytesPerFrame);
    uint8_t* block = usable > 0 ? new (std::nothrow) uint8_t[static_cast<size_t>(usable)] : nullptr;
    if (usable > 0 && !block) {
        Audio_Print("ERROR: failed to allocate buffer of %lld bytes for sound %s\n", static_cast<long long>(usable),
                    sound->name.c_str());
        ov_clear(&decoder);
        return 0;
    }
    if (block) std::memcpy(block, decoded.data(), static_cast<size_t>(usable));
    uint32_t buffer = 0;
    alGenBuffers(1, &buffer);
    const int32_t format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const int32_t rate = static_cast<int32_t>(info->rate);
    ov_clear(&decoder);
    alBufferData(buffer, format, block, usable, rate);
    if (Audio_CheckALError("DecompressOgg: alBufferData") != 0 || usable == 0) {
        delete[] block;
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}
