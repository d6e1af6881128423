/*
 * Pairs the chunk tags SPRT, LANG and TAGS with their readers; each reader registered here has a
 * matching reset below, so a new chunk needs both lines.
 */
#include "runner/sprite/sprite_chunk.h"

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file_image.h"
#include "runner/sprite/asset_tags.h"
#include "runner/sprite/language.h"
#include "runner/sprite/sprite.h"

void Sprite_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("SPRT"), Sprite_LoadChunk);
    LoadGame_SetChunkReader(ChunkTag("LANG"), Language_LoadChunk);
    LoadGame_SetChunkReader(ChunkTag("TAGS"), TagManager::LoadChunk);
}

void Sprite_ResetForLoad() {
    Sprite_DeleteAll();
    Language_Reset();
    TagManager::Reset();
}
