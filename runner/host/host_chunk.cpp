/*
 * Gives the chunk walker the function that loads the "OPTN" chunk.
 */
#include "runner/host/host_chunk.h"

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file_image.h"
#include "runner/host/game_options.h"

void Host_RegisterChunkReaders() { LoadGame_SetChunkReader(ChunkTag("OPTN"), GameOptions_Load); }
