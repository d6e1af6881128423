// The room module's readers of the game data file.
#pragma once

// Registers the "BGND" and "ROOM" readers with the chunk walker.
void Room_RegisterChunkReaders();
