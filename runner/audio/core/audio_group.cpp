/*
 * Manages sound groups: it loads a group's block of sound data, links the sounds to it and lets go
 * of the block on unload. Audio_AttachSoundData first points the sounds into the block, then
 * Audio_GroupStartLoadCore takes the block and links the sounds on a worker thread.
 * AudioGroupTable_Update must run regularly, as it alone turns a finished load into Loaded and a
 * silent unloading group into Unloaded. Finished loads and discarded blocks wait in two queues for
 * the caller to take. Group 0 stands apart: it counts as loaded and is linked by
 * Audio_PrepareAssetsCore.
 */
#include "runner/audio/core/audio_group.h"

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "runner/audio/al/al.h"
#include "runner/audio/al/audio_log.h"
#include "runner/audio/core/audio_core_state.h"
#include "runner/audio/core/decoder_player.h"
#include "runner/platform/std_thread.h"

namespace audio_group {

// Shared by the main thread and the group's load thread. The worker reports through the atomics
// progress and loadFinished; it never changes state, which moves on in AudioGroupTable_Update.
struct AudioGroup {
    int32_t state = kAudioGroupUnloaded;
    uint32_t index = 0;
    int32_t soundCount = 0;
    int32_t soundsListed = 0;
    // Not atomic: it is zeroed before the load thread starts and then counted up by the linking
    // code alone.
    uint32_t soundsLinked = 0;
    std::atomic<int32_t> progress{0};
    bool threadStarted = false;
    std::atomic<bool> loadFinished{false};
    uint8_t* data = nullptr;  // new[]; owned while the group holds it
    std::string name;
    std::thread loadThread;
    std::vector<SoundAsset*> sounds;
    GainRamp gain{1.0f};
};

struct AudioGroupTable {
    // Held by pointer, so an AudioGroup stays at its address when the vector grows; the load
    // thread keeps such a pointer.
    std::vector<std::unique_ptr<AudioGroup>> groups;
    std::deque<int32_t> finishedLoads;
    std::deque<uint8_t*> dataToFree;
};

AudioGroupTable g_table;

// Null for negative or too large indices, which is how the functions below recognise an unknown
// group.
AudioGroup* Group(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < g_table.groups.size()
               ? g_table.groups[static_cast<size_t>(index)].get()
               : nullptr;
}

// Reads a little-endian length byte by byte, so p needs no alignment. Bytes 10 27 00 00 in hex
// give 10000.
uint32_t ReadLength(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

const char* StateName(int32_t state) {
    switch (state) {
        case kAudioGroupLoading: return "Loading...";
        case kAudioGroupLoaded: return "Loaded";
        case kAudioGroupUnloading: return "Unloading...";
        default: return "Unloaded";
    }
}

void SetState(AudioGroup* g, int32_t state) {
    g->state = state;
    Audio_Print("Audio group %d -> %s\n", static_cast<int>(g->index), StateName(state));
}

// Does nothing if no thread was started or it was already joined. The id check keeps a thread from
// joining itself, which would fail.
void JoinLoadThread(AudioGroup* g) {
    if (g->loadThread.joinable() && g->loadThread.get_id() != std::this_thread::get_id()) g->loadThread.join();
}

void StartLoadThread(AudioGroup* g) {
    // Assigning to a std::thread that is still joinable ends the program, so the earlier one is
    // joined first.
    JoinLoadThread(g);
    // Cleared before the work starts; a true left from an earlier load would let
    // AudioGroupTable_Update declare this one finished too soon.
    g->loadFinished = false;
    const int32_t index = static_cast<int32_t>(g->index);
    auto work = [g, index] {
        Audio_LinkGroupData(index);
        g->loadFinished = true;
    };
    // Under main-thread polling (tests, a machine that cannot start threads) the load runs here.
    if (!Audio_MainThreadPolling()) {
        try {
            g->loadThread = Thread_StartStd("Audio Group", work);
            g->threadStarted = true;
            return;
        } catch (const std::system_error& e) {
            // A thread that fails to start is not fatal: after the message the load runs on the
            // calling thread, which blocks until it is done.
            Audio_Print("%s\n", e.what());
        }
    }
    g->threadStarted = false;
    work();
}

// Nothing may keep reading a group's data once it is freed: the sounds forget their AL buffers
// (which may point into it) and every pointer into the block.
void DropGroupData(AudioGroup* g) {
    for (SoundAsset* sound : g_AudioCore.assets) {
        if (!sound || sound->group != g->index) continue;
        SoundAsset_ReleaseBuffer(sound);
        // SoundAsset_ReleaseBuffer leaves -1 here; a dropped group's sounds end up with 0.
        sound->alBuffer = 0;
        sound->data = nullptr;
        sound->compressedData = nullptr;
        sound->compressedLength = 0;
    }
    // Only queued, not deleted: Audio_TakeGroupDataToFree or AudioGroupTable_Clear disposes of it.
    if (g->data) g_table.dataToFree.push_back(g->data);
    g->data = nullptr;
}

}  // namespace audio_group

using namespace audio_group;

int32_t Audio_AddGroupCore(const char* name) {
    auto group = std::make_unique<AudioGroup>();
    group->name = name ? name : "";
    // The index is the group's position in the table, taken before the push. The first group added
    // is therefore group 0.
    group->index = static_cast<uint32_t>(g_table.groups.size());
    g_table.groups.push_back(std::move(group));
    return static_cast<int32_t>(g_table.groups.size() - 1);
}

int32_t Audio_GroupCountCore() { return static_cast<int32_t>(g_table.groups.size()); }

bool Audio_GroupIsLoadedCore(int32_t group) {
    if (group == 0) return true;
    const AudioGroup* g = Group(group);
    return g && g->state == kAudioGroupLoaded;
}

bool Audio_GroupIsLoadingCore(int32_t group) {
    const AudioGroup* g = group > 0 ? Group(group) : nullptr;
    return g && g->state == kAudioGroupLoading;
}

int32_t Audio_GroupStateCore(int32_t group) {
    const AudioGroup* g = Group(group);
    return g ? g->state : -1;
}

// The pointer belongs to the group and lasts until AudioGroupTable_Clear.
const char* Audio_GroupNameCore(int32_t group) {
    const AudioGroup* g = Group(group);
    return g ? g->name.c_str() : "<undefined>";
}

double Audio_GroupLoadProgressCore(int32_t group) {
    if (group == 0) return 100.0;
    const AudioGroup* g = Group(group);
    if (!g) return 0.0;
    if (g->state == kAudioGroupLoaded) return 100.0;
    // Can already read 100 while the state is still Loading, until the next
    // AudioGroupTable_Update.
    if (g->state == kAudioGroupLoading) return g->progress.load();
    return 0.0;
}

int32_t Audio_GroupSoundCountCore(int32_t group) {
    const AudioGroup* g = Group(group);
    return g ? g->soundCount : 0;
}

void Audio_GroupGetAssetsCore(int32_t group, std::vector<int32_t>* out) {
    out->clear();
    for (size_t i = 0; i < g_AudioCore.assets.size(); ++i) {
        const SoundAsset* sound = g_AudioCore.assets[i];
        // Negative groups are ruled out before the cast, which would turn -1 into 4294967295. The
        // results are indices into the asset table.
        if (sound && group >= 0 && sound->group == static_cast<uint32_t>(group)) out->push_back(static_cast<int32_t>(i));
    }
}

float Audio_GroupGainCurrent(uint32_t group) {
    const AudioGroup* g = Group(static_cast<int32_t>(group));
    // An unknown group answers 1, which leaves a product of gains unchanged.
    return g ? g->gain.Current() : 1.0f;
}

float Audio_GroupGetGainCore(int32_t group) { return Audio_GroupGainCurrent(static_cast<uint32_t>(group)); }

void Audio_GroupSetGainCore(int32_t group, float gain, int32_t milliseconds) {
    // Negative gains become 0 and negative times become 0 milliseconds. The ramp advances in
    // AudioGroupTable_Update.
    if (AudioGroup* g = Group(group)) g->gain.Set(gain > 0.0f ? gain : 0.0f, milliseconds > 0 ? milliseconds : 0);
}

void Audio_GroupStopAllCore(int32_t group) {
    if (group < 0) return;
    for (AudioVoice* v : g_AudioCore.voices) {
        if (!v->active) continue;
        const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(v->soundId));
        if (sound && sound->group == static_cast<uint32_t>(group)) Audio_StopVoice(v, false);
    }
}

int32_t Audio_SoundGroupCore(int64_t id) {
    int64_t soundId = id;
    // Ids from kAudioVoiceBase up name a playing voice, which is traced back to its sound; smaller
    // ones are asset indices already.
    if (id >= kAudioVoiceBase) {
        const AudioVoice* voice = Audio_LookupVoice(static_cast<uint32_t>(id));
        if (!voice) return -1;
        soundId = voice->soundId;
    }
    if (soundId < 0 || soundId > INT32_MAX) return -1;
    const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(soundId));
    return sound ? static_cast<int32_t>(sound->group) : -1;
}

// Decides when an unloading group's data may go: no active voice plays one of its sounds and the
// decoder player is not using the group.
bool Audio_GroupIsSilent(int32_t group) {
    if (group < 0) return true;
    const uint32_t g = static_cast<uint32_t>(group);
    for (const AudioVoice* v : g_AudioCore.voices) {
        if (!v->active) continue;
        const SoundAsset* sound = Audio_LookupSound(static_cast<int32_t>(v->soundId));
        if (sound && sound->group == g) return false;
    }
    return !Audio_DecoderPlayer().GroupInUse(g);
}

bool Audio_GroupCanStartLoad(int32_t group) {
    const AudioGroup* g = group > 0 ? Group(group) : nullptr;
    // The sound count comes from AudioGroupTable_CollectSounds, so no group can load before that
    // has run.
    return g && g->soundCount > 0 && g->state == kAudioGroupUnloaded;
}

// On false the caller still owns block. On true the group owns it, and it must come from new[]
// because AudioGroupTable_Clear uses delete[]. Sounds without attached data are passed over when
// linking, so Audio_AttachSoundData has to come first.
bool Audio_GroupStartLoadCore(int32_t group, uint8_t* block) {
    if (!Audio_GroupCanStartLoad(group)) return false;
    AudioGroup* g = Group(group);
    g->data = block;
    SetState(g, kAudioGroupLoading);
    g->soundsLinked = 0;
    g->progress = 0;
    StartLoadThread(g);
    return true;
}

// Only begins the unload by stopping the voices; the data stays until AudioGroupTable_Update finds
// the group silent. A group that is still loading is refused.
bool Audio_GroupUnloadCore(int32_t group) {
    AudioGroup* g = group > 0 ? Group(group) : nullptr;
    if (!g || g->state != kAudioGroupLoaded) return false;
    SetState(g, kAudioGroupUnloading);
    Audio_GroupStopAllCore(group);
    return true;
}

// Hands out each finished load once, oldest first, and -1 when none is waiting.
int32_t Audio_TakeLoadedGroup() {
    if (g_table.finishedLoads.empty()) return -1;
    const int32_t index = g_table.finishedLoads.front();
    g_table.finishedLoads.pop_front();
    return index;
}

// The caller becomes the owner of the returned block; null means nothing is waiting.
uint8_t* Audio_TakeGroupDataToFree() {
    if (g_table.dataToFree.empty()) return nullptr;
    uint8_t* block = g_table.dataToFree.front();
    g_table.dataToFree.pop_front();
    return block;
}

void AudioGroupTable_CollectSounds() {
    if (g_table.groups.empty()) return;
    for (auto& g : g_table.groups) {
        g->soundCount = 0;
        g->soundsListed = 0;
        g->sounds.clear();
    }
    // Counting comes first so that the second pass can reserve each list at its full size.
    for (SoundAsset* sound : g_AudioCore.assets)
        if (AudioGroup* g = sound ? Group(static_cast<int32_t>(sound->group)) : nullptr) ++g->soundCount;
    for (SoundAsset* sound : g_AudioCore.assets) {
        AudioGroup* g = sound ? Group(static_cast<int32_t>(sound->group)) : nullptr;
        if (!g || g->soundsListed >= g->soundCount) continue;
        if (g->sounds.empty()) g->sounds.reserve(static_cast<size_t>(g->soundCount));
        g->sounds.push_back(sound);
        ++g->soundsListed;
    }
}

void AudioGroupTable_Update() {
    // Starts at 1 because group 0 is never loaded or unloaded; the gain loop below does include
    // it.
    for (size_t i = 1; i < g_table.groups.size(); ++i) {
        AudioGroup* g = g_table.groups[i].get();
        if (g->state == kAudioGroupUnloading && Audio_GroupIsSilent(static_cast<int32_t>(i))) {
            DropGroupData(g);
            SetState(g, kAudioGroupUnloaded);
        } else if (g->state == kAudioGroupLoading && g->loadFinished) {
            SetState(g, kAudioGroupLoaded);
            // Setting loadFinished is the last thing the work does, so this join hardly waits.
            JoinLoadThread(g);
            g_table.finishedLoads.push_back(static_cast<int32_t>(i));
        }
    }
    for (auto& g : g_table.groups) g->gain.Update();
}

void AudioGroupTable_Clear() {
    for (auto& g : g_table.groups) {
        // The worker uses the group and its block, so it must have ended before either is
        // destroyed.
        JoinLoadThread(g.get());
        if (g->data) DropGroupData(g.get());
    }
    g_table.groups.clear();
    g_table.finishedLoads.clear();
    // The blocks of groups that were loaded go with the table (nobody is left to take them).
    for (uint8_t* block : g_table.dataToFree) delete[] block;
    g_table.dataToFree.clear();
}

bool Audio_AttachSoundData(uint32_t group, uint32_t dataIndex, const uint8_t* block, size_t blockSize) {
    if (block) {
        // The block starts with a 4-byte length followed by the sound's bytes. The size is tested
        // first because blockSize - 4 would wrap around for less than 4. A block of 100 bytes
        // allows a length of up to 96.
        if (blockSize < 4 || ReadLength(block) > blockSize - 4) {
            Audio_Print("Audio data %u of group %u runs past its block\n", dataIndex, group);
            return false;
        }
    }
    for (SoundAsset* sound : g_AudioCore.assets) {
        if (sound && sound->group == group && sound->dataIndex == dataIndex) {
            // A null block detaches the sound's data and still returns true when the sound is
            // found.
            sound->data = block;
            return true;
        }
    }
    return false;
}

// Prepares one sound from its attached data. With no groups in the table every sound is put in
// group 0; otherwise a sound of another group is left alone until its own group loads.
void SoundAsset_LinkData(SoundAsset* sound, uint32_t group) {
    if (!sound || !sound->data) return;
    if (g_table.groups.empty())
        sound->group = 0;
    else if (sound->group != group)
        return;
    if (sound->streamed) return;
    const uint32_t length = ReadLength(sound->data);
    const uint8_t* bytes = sound->data + 4;
    if (sound->decompressOnLoad) {
        // DecodeWhole is given only the sound, so its compressed bytes and length are filled in
        // first.
        sound->compressedData = bytes;
        sound->compressedLength = length;
        sound->alBuffer = static_cast<int32_t>(Audio_DecoderPlayer().DecodeWhole(sound));
        alBufferTakeData(static_cast<uint32_t>(sound->alBuffer));
    } else if (sound->compressed) {
        // Kept as a pointer into the block, not a copy, so the block must outlive its use.
        sound->compressedData = bytes;
        sound->compressedLength = length;
    } else {
        const uint32_t buffer = AL_CreateBufferFromWav(bytes, static_cast<int32_t>(length));
        // On failure alBuffer keeps its previous value.
        if (alGetError() == AL_NO_ERROR && buffer != 0) sound->alBuffer = static_cast<int32_t>(buffer);
    }
}

void Audio_PrepareAssetsCore() {
    // Sound counts must be in place before groups can load. The loop then links group 0 only, or
    // every sound if there are no groups.
    AudioGroupTable_CollectSounds();
    for (SoundAsset* sound : g_AudioCore.assets) SoundAsset_LinkData(sound, 0);
}

void Audio_LinkGroupData(int32_t group) {
    if (group < 0) return;
    AudioGroup* g = Group(group);
    for (SoundAsset* sound : g_AudioCore.assets) {
        if (!sound || sound->group != static_cast<uint32_t>(group)) continue;
        SoundAsset_LinkData(sound, static_cast<uint32_t>(group));
        if (g) {
            ++g->soundsLinked;
            // A whole percentage: with three sounds it goes 33, 66, 100. Sounds that had nothing
            // to link count as well.
            if (g->soundCount > 0) g->progress = static_cast<int32_t>(g->soundsLinked * 100 / static_cast<uint32_t>(g->soundCount));
        }
    }
}

void SoundAsset_ReleaseBuffer(SoundAsset* sound) {
    // 0 and -1 both mean no buffer, so calling this twice is harmless.
    if (sound->alBuffer > 0 && alIsBuffer(static_cast<uint32_t>(sound->alBuffer))) {
        const uint32_t buffer = static_cast<uint32_t>(sound->alBuffer);
        alDeleteBuffers(1, &buffer);
    }
    sound->alBuffer = -1;
}
