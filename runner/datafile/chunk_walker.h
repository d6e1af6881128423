// The two walks over the chunks of the game data file, and the registry of chunk readers that
// other modules fill. The pre-pass runs before the window exists (header, strings, variables,
// extensions); the second walk hands every chunk to its reader, then links the compiled code.
#pragma once

#include <cstdint>

// A chunk reader of another module: false on a malformed body (after saying what is wrong on
// DebugConsole).
using ChunkReader = bool (*)(const uint8_t* body, uint32_t length);
// Registers the reader of a tag of the dispatch table (null removes it). A known tag without a
// reader is skipped quietly; registering a tag outside the table makes it known.
void LoadGame_SetChunkReader(uint32_t tag, ChunkReader reader);

// The first walk: keeps the image, reads the header, the string table and the variable references
// and registers the built-in functions. False on a size mismatch or a malformed chunk.
bool LoadGame_PrePass(const uint8_t* image, uint32_t size);
// The second walk: every chunk to its reader, then the link tables of the compiled code. False when
// a chunk is unknown or malformed, or a name of the compiled code does not resolve.
bool LoadGame_ProcessChunks(const uint8_t* image, uint32_t size);
