// The host's readers of the game data file.
#pragma once

// Registers the "OPTN" reader (the game options) with the chunk walker.
void Host_RegisterChunkReaders();
