// The instance module's readers of the game data file.
#pragma once

// Registers the "OBJT" (object types) and "PATH" readers with the chunk walker, and fills the
// path hooks instances follow paths through.
void Instance_RegisterChunkReaders();
