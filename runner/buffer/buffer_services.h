// What buffers need from the layers above them, filled by the host (files) and by graphics
// (surfaces, vertex buffers) at start-up. A null entry means the service is missing: file reads
// find nothing, writes fail, surfaces and vertex buffers do not exist.
#pragma once

#include <cstddef>
#include <cstdint>

struct BufferFileServices {
    // Writes the bytes as the file at the save-area path of name, making its folders. The new
    // file replaces the old one whole (a kill mid-write leaves the old one); false when the
    // name is refused or the file cannot be written.
    bool (*writeSaveFile)(const char* name, const void* bytes, size_t length) = nullptr;
    bool (*saveFileExists)(const char* name) = nullptr;
    bool (*bundleFileExists)(const char* name) = nullptr;
    // Whether anything stands under the name in either place: one that did not read has been said
    // by the file layer, with its reason. Null: nothing is taken as there.
    bool (*fileThere)(const char* name) = nullptr;
    // The whole file as a memory-manager block (Mem_Free), or null when it cannot be read.
    uint8_t* (*readSaveFile)(const char* name, size_t* size) = nullptr;
    uint8_t* (*readBundleFile)(const char* name, size_t* size) = nullptr;
    // Lets later file operations use paths under this prefix.
    void (*allowPrefix)(const char* path) = nullptr;
};
extern BufferFileServices g_BufferFiles;

struct BufferSurfaceServices {
    bool (*exists)(int32_t surface) = nullptr;
    // Whether its texture is resident; its width, height and texture format.
    bool (*resident)(int32_t surface) = nullptr;
    int32_t (*width)(int32_t surface) = nullptr;
    int32_t (*height)(int32_t surface) = nullptr;
    // Bytes per pixel of the surface's texture format (the graphics module knows the formats).
    int32_t (*bytesPerPixel)(int32_t surface) = nullptr;
    // The whole texture's pixels, rows from the top (a block the caller frees with std::free).
    uint8_t* (*readPixels)(int32_t surface) = nullptr;
    void (*writePixels)(int32_t surface, const uint8_t* pixels) = nullptr;
};
extern BufferSurfaceServices g_BufferSurfaces;

// A vertex buffer's bytes as the buffer built-ins see them.
struct BufferVertexData {
    const uint8_t* data = nullptr;
    int32_t vertexCount = 0;
    int32_t vertexSize = 0;   // bytes per vertex of its format
    bool frozen = false;
    bool hasFormat = false;   // a format is set and its record exists
};

struct BufferVertexServices {
    // False when there is no such vertex buffer.
    bool (*find)(int32_t index, BufferVertexData* out) = nullptr;
};
extern BufferVertexServices g_BufferVertexBuffers;

