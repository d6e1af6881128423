// The calls the data file's walks make into subsystems above it: extensions, the asset tables,
// the game clock and the texture pages. The host fills them at start-up; each is null by default
// and then nothing happens at that step. Tests set the struct and restore it.
#pragma once

#include <cstdint>

#include "runner/datafile/chunk_walker.h"

struct TextureEntry;

struct DataFileServices {
    // Pre-pass "EXTN": the extension reader and the loading of every extension.
    ChunkReader readExtensions = nullptr;
    // Second walk, step one: empty the asset tables the readers fill and reset the game options
    // (the script table is emptied here); version2 also resets the camera manager.
    void (*resetForLoad)(bool version2) = nullptr;
    // After the chunks: the fallback texture and the font shaders.
    void (*afterChunks)() = nullptr;
    // The header's game speed (version 14 and later, second feature set), for the game clock.
    void (*setGameSpeed)(double framesPerSecond) = nullptr;
    // Creates the texture page of an entry and returns its id (negative: none). Null: the id is
    // the file index.
    int32_t (*createTexture)(const TextureEntry& entry) = nullptr;
    // After "TXTR": the texture groups remap and link their pages.
    void (*linkTextureGroups)() = nullptr;
    // Start the collector's thread once the global object exists (tests and tools turn it off).
    bool startCollector = true;
};

extern DataFileServices g_DataFileServices;
