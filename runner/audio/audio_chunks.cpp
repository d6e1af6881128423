// The data-file readers of the sounds ("SOND"), the audio groups ("AGRP") and the audio data of
// group 0 ("AUDO"). Every offset is counted from the start of the image and checked against it:
// the file is outside input, and a malformed chunk stops the load with a message naming it.
#include <string>

#include "runner/audio/al/audio_log.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/core/audio_group.h"
#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/image_reader.h"
#include "runner/script/error/error.h"

namespace audio_chunks {

constexpr uint32_t kSoundEntryWords = 9;

bool Malformed(const char* tag, const char* fmt, uint32_t a, uint32_t b) {
    DebugConsole_Output("%s: ", tag);
    DebugConsole_Output(fmt, a, b);
    return false;
}

// The body's offset in the image and its entry count, checked to fit the body.
bool OpenList(const char* tag, const ImageReader& image, const uint8_t* body, uint32_t length, uint32_t* bodyAt,
              uint32_t* count) {
    if (!image.OffsetOf(body, length, bodyAt))
        return Malformed(tag, "chunk body lies outside the game data (%u, %u)\n", 0, length);
    if (length < 4 || !image.U32(*bodyAt, count) || uint64_t(*count) * 4 > length - 4)
        return Malformed(tag, "entry count %u does not fit the chunk of %u bytes\n", length >= 4 ? *count : 0, length);
    return true;
}

}  // namespace audio_chunks

using namespace audio_chunks;

bool Sound_LoadChunk(const uint8_t* body, uint32_t length) {
    if (Audio_Disabled()) return true;  // read nothing, but the load goes on
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0, count = 0;
    if (!OpenList("SOND", image, body, length, &bodyAt, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &at);
        if (at == 0) continue;
        if (!image.Has(at, kSoundEntryWords * 4))
            return Malformed("SOND", "sound %u at offset %u runs past the end of the file\n", i, at);
        uint32_t kind = 0, nameAt = 0, group = 0, dataIndex = 0;
        float volume = 1.0f;
        image.U32(at + 4, &kind);
        image.U32(at + 12, &nameAt);
        image.F32(at + 20, &volume);
        image.U32(at + 28, &group);
        image.U32(at + 32, &dataIndex);
        const char* name = image.Text(nameAt);
        if (nameAt != 0 && !name)
            return Malformed("SOND", "sound %u names a text at offset %u outside the file\n", i, nameAt);
        std::string path;
        if (kind == 100) {
            // Streamed from its own file in the bundle: it must be there (and have a name).
            if (!name) return Malformed("SOND", "sound %u of kind %u has no file name\n", i, kind);
            const bool found = g_AudioHostServices.bundlePath && g_AudioHostServices.bundlePath(name, &path);
            if (!found) {
                if (path.empty()) path = name;
                Script_RuntimeError("Failed to find streamed sound with path '%s'\n", path.c_str());
                continue;
            }
        }
        SoundEntry entry;
        entry.fileName = name;
        entry.path = kind == 100 ? path.c_str() : nullptr;
        entry.kind = int32_t(kind);
        entry.volume = volume;
        entry.group = group;
        entry.dataIndex = dataIndex;
        Audio_AddSound(entry);
    }
    return true;
}

bool AudioGroup_LoadChunk(const uint8_t* body, uint32_t length) {
    if (Audio_Disabled()) return true;  // read nothing, but the load goes on
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0, count = 0;
    if (!OpenList("AGRP", image, body, length, &bodyAt, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0, nameAt = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &at);
        if (at == 0 || !image.U32(at, &nameAt))
            return Malformed("AGRP", "group %u at offset %u lies outside the file\n", i, at);
        const char* name = image.Text(nameAt);
        if (!name) return Malformed("AGRP", "group %u names a text at offset %u outside the file\n", i, nameAt);
        Audio_AddGroupCore(name);
    }
    return true;
}

bool AudioData_LoadChunk(const uint8_t* body, uint32_t length) {
    if (Audio_Disabled()) return true;  // read nothing, but the load goes on
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0, count = 0;
    if (!OpenList("AUDO", image, body, length, &bodyAt, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0, size = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &at);
        if (at == 0) {
            Audio_AttachSoundData(0, i, nullptr, 0);
            continue;
        }
        if (!image.U32(at, &size) || !image.Has(uint64_t(at) + 4, size))
            return Malformed("AUDO", "audio data %u at offset %u runs past the end of the file\n", i, at);
        Audio_AttachSoundData(0, i, DataFile_Image() + at, uint64_t(size) + 4);
    }
    return true;
}

void Audio_RegisterChunkReaders() {
    LoadGame_SetChunkReader(ChunkTag("SOND"), Sound_LoadChunk);
    LoadGame_SetChunkReader(ChunkTag("AGRP"), AudioGroup_LoadChunk);
    LoadGame_SetChunkReader(ChunkTag("AUDO"), AudioData_LoadChunk);
}
