// The instance module's readers of the game data file.
#pragma once

// Registers the "OBJT" reader (object types) with the chunk walker.
void Instance_RegisterChunkReaders();
