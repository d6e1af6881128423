// Registers the readers of the chunks the sprite module owns with the chunk walker, and empties
// what they read before a game data file is read again.
#pragma once

void Sprite_RegisterChunkReaders();
void Sprite_ResetForLoad();
