// The audio core's tables, shared by its files (main thread only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/audio/core/audio_core.h"

struct AudioCoreState {
    std::vector<SoundAsset*> assets;
    std::vector<std::string> names;  // beside the asset table: each asset's name without extension
    std::vector<SoundAsset*> bufferSounds;
    std::vector<SoundAsset*> queues;
    std::vector<SoundAsset*> streams;
    std::vector<AudioVoice*> voices;
    uint32_t lastVoiceId = kAudioVoiceBase;
    int32_t sourceCount = kAudioDefaultSourceCount;
    std::vector<uint32_t> sources;
    std::vector<QueueEvent> queueEvents;
    bool running = false;
};

extern AudioCoreState g_AudioCore;

// The first empty slot of a table, or a new one at its end.
template <typename T>
int32_t AudioTable_Insert(std::vector<T*>& table, T* item) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            table[i] = item;
            return static_cast<int32_t>(i);
        }
    table.push_back(item);
    return static_cast<int32_t>(table.size() - 1);
}

inline uint32_t AudioVoice_Source(const AudioVoice* voice) { return Audio_SourceName(voice->sourceIndex); }
void Audio_FreeSoundTables();
