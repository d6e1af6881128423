// The room module's readers of the game data file.
#pragma once

// Registers the "ROOM" reader with the chunk walker.
void Room_RegisterChunkReaders();
