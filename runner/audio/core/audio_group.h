// Audio groups as the core needs them here: which groups exist and are loaded, the gain of each,
// and how a sound's data block becomes playable (a WAVE image into an AL buffer, compressed data
// for the decoder, or a whole Ogg Vorbis sound decoded once). Reading the group files and the
// chunks that name the data comes with the data-file readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SoundAsset;

int32_t Audio_AddGroupCore(const char* name);
int32_t Audio_GroupCountCore();
// Group 0 is always loaded.
bool Audio_GroupIsLoadedCore(int32_t group);
// The group's gain now; 1.0 for a group that does not exist.
float Audio_GroupGainCurrent(uint32_t group);
float Audio_GroupGetGainCore(int32_t group);
void Audio_GroupSetGainCore(int32_t group, float gain, int32_t milliseconds);
// Marks a group loaded or unloaded (the group-file loader's last step).
void Audio_GroupSetLoaded(int32_t group, bool loaded);
// The tick's group pass: gain ramps.
void AudioGroupTable_Update();
void AudioGroupTable_Clear();

// Hands a data block (a uint32 length, then the bytes) to the first sound of the group with that
// data index. The block is `blockSize` bytes long: a length that runs past it is refused, so a
// forged length can never make a sound read past its data. False when refused or unmatched.
bool Audio_AttachSoundData(uint32_t group, uint32_t dataIndex, const uint8_t* block, size_t blockSize);
// Makes every sound of group 0 playable from its data.
void Audio_PrepareAssetsCore();
void SoundAsset_LinkData(SoundAsset* sound, uint32_t group);
// Decodes a whole Ogg Vorbis sound into one AL buffer that owns the samples; 0 on failure.
uint32_t DecompressOgg(SoundAsset* sound);
