// Audio groups at run time: which sounds each group holds, its load state and progress, its
// gain, the thread that makes a loaded data block's sounds playable, and unloading. Also how a
// sound's data block becomes playable (a WAVE image into an AL buffer, compressed data for the
// decoder, or a whole Ogg Vorbis sound decoded once). Group 0 is the data inside the game data
// file and always reads as loaded. Reading the group files belongs to the audio interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SoundAsset;

enum AudioGroupState : int32_t {
    kAudioGroupUnloaded = 0,
    kAudioGroupLoading = 1,
    kAudioGroupLoaded = 2,
    kAudioGroupUnloading = 3,
};

int32_t Audio_AddGroupCore(const char* name);
int32_t Audio_GroupCountCore();
// Group 0 is always loaded; a negative index is not.
bool Audio_GroupIsLoadedCore(int32_t group);
bool Audio_GroupIsLoadingCore(int32_t group);
// -1 for no such group.
int32_t Audio_GroupStateCore(int32_t group);
// "<undefined>" for an index that names no group.
const char* Audio_GroupNameCore(int32_t group);
double Audio_GroupLoadProgressCore(int32_t group);
int32_t Audio_GroupSoundCountCore(int32_t group);
void Audio_GroupGetAssetsCore(int32_t group, std::vector<int32_t>* out);
// The group's gain now; 1.0 for a group that does not exist.
float Audio_GroupGainCurrent(uint32_t group);
float Audio_GroupGetGainCore(int32_t group);
void Audio_GroupSetGainCore(int32_t group, float gain, int32_t milliseconds);
void Audio_GroupStopAllCore(int32_t group);
// The group of a sound, or of a voice's sound; -1 when nothing is found.
int32_t Audio_SoundGroupCore(int64_t id);
// True when nothing plays from the group's data any more: no active voice, no stream channel and
// no sync-group track holds one of its sounds.
bool Audio_GroupIsSilent(int32_t group);

// Whether a data block handed in now would start the group loading: it exists (not 0), has
// sounds and is unloaded. The interface asks before it points the sounds at a new block.
bool Audio_GroupCanStartLoad(int32_t group);
// Takes the block (allocated with new[]) and starts the load thread; false (the block not
// taken) when the group cannot start loading.
bool Audio_GroupStartLoadCore(int32_t group, uint8_t* block);
bool Audio_GroupUnloadCore(int32_t group);
// The oldest group whose load finished, -1 when none.
int32_t Audio_TakeLoadedGroup();
// The oldest data block of an unloaded group, to be freed with delete[]; null when none.
uint8_t* Audio_TakeGroupDataToFree();

// Counts every sound into its group's list (preparation).
void AudioGroupTable_CollectSounds();
// The tick's group pass: finished loads, completed unloads, gain ramps.
void AudioGroupTable_Update();
void AudioGroupTable_Clear();

// Hands a data block (a uint32 length, then the bytes) to the first sound of the group with that
// data index. The block is `blockSize` bytes long: a length that runs past it is refused, so a
// forged length can never make a sound read past its data. False when refused or unmatched.
bool Audio_AttachSoundData(uint32_t group, uint32_t dataIndex, const uint8_t* block, size_t blockSize);
// Collects the groups' sounds and makes every sound of group 0 playable from its data.
void Audio_PrepareAssetsCore();
void SoundAsset_LinkData(SoundAsset* sound, uint32_t group);
// Links every sound of the group, counting progress (the load thread's work).
void Audio_LinkGroupData(int32_t group);
// Deletes the sound's AL buffer when it names one.
void SoundAsset_ReleaseBuffer(SoundAsset* sound);
