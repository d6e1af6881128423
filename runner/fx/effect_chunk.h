// The "FEDS" chunk: the effect definitions, each a key name and a JSON text.
#pragma once

#include <cstdint>

// The chunk reader: every entry parsed into a definition of the effects manager. False, after a
// message naming the chunk, when a count, offset or text lies outside the game data or a JSON
// text does not parse.
bool Effect_LoadChunk(const uint8_t* body, uint32_t length);
void Effect_RegisterChunkReaders();
