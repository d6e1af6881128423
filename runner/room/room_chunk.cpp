#include "runner/room/room_chunk.h"

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file_image.h"
#include "runner/room/background.h"
#include "runner/room/room.h"

void Room_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("BGND"), Background_Load);
    LoadGame_SetChunkReader(ChunkTag("ROOM"), Room_Load);
}
