/*
 * Turns the effect definition chunk into entries of g_EffectsManager. Effect_RegisterChunkReaders
 * ties the tag to Effect_LoadChunk, which reads through an ImageReader over the whole data file
 * rather than the chunk body, because the entry table, names and texts are reached by file
 * offsets.
 */
#include "runner/fx/effect_chunk.h"

#include <memory>

#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_image.h"
#include "runner/datafile/image_reader.h"
#include "runner/fx/effects_manager.h"
#include "runner/script/error/error.h"

bool Effect_LoadChunk(const uint8_t* body, uint32_t length) {
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t at = 0, count = 0;
    if (!image.OffsetOf(body, length, &at)) {
        DebugConsole_Output("FEDS: chunk body lies outside the game data\n");
        return false;
    }
    // The length test comes first so that length - 8 cannot wrap. A 24-byte body has room for (24
    // - 8) / 4 = 4 entries; the 64-bit product keeps a huge count from wrapping below the limit.
    if (length < 8 || !image.U32(uint64_t(at) + 4, &count) || uint64_t(count) * 4 > length - 8) {
        DebugConsole_Output("FEDS: definition count %u does not fit the chunk\n", count);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0, nameAt = 0, jsonAt = 0;
        image.U32(uint64_t(at) + 8 + 4u * i, &entry);
        const char* name = image.U32(entry, &nameAt) ? image.Text(nameAt) : nullptr;
        const char* json = image.U32(uint64_t(entry) + 4, &jsonAt) ? image.Text(jsonAt) : nullptr;
        if (!name || !json) {
            DebugConsole_Output("FEDS: entry %u lies outside the game data\n", i);
            return false;
        }
        auto definition = std::make_unique<EffectDefinition>();
        // A text that does not parse is a malformed chunk here, not a script error: no script runs.
        try {
            EffectDefinition_Parse(definition.get(), json);
        } catch (const QZZVSException& e) {
            DebugConsole_Output("FEDS: definition \"%s\": %s\n", name, e.Message());
            return false;
        }
        // Definitions added before a bad entry stay in the manager.
        g_EffectsManager.AddDefinition(name, std::move(definition));
    }
    return true;
}

void Effect_RegisterChunkReaders() { LoadGame_SetChunkReader(ChunkTag("FEDS"), Effect_LoadChunk); }
