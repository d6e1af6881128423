/*
 * Hands the chunk walker one loader per tag, so both must be registered before the file is walked.
 */
#include "runner/instance/instance_chunk.h"

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file_image.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path_table.h"

void Instance_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("OBJT"), Object_Load);
    LoadGame_SetChunkReader(ChunkTag("PATH"), Path_Load);
}
