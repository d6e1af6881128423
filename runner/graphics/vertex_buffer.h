// User vertex buffers: bytes laid out by a vertex format, written element by element by the
// vertex_* built-ins (or copied in raw), and drawn either through the vertex batch or, once
// frozen, from their own device copy. Buffers live in a table whose slot index is the handle.
#pragma once

#include <cstdint>

class VertexFormat;
class ByteBuffer;

// The device copy of a frozen buffer. The back ends stream vertices per draw, so the copy is
// bytes of our own that outlive the CPU memory; it is dropped before a relaunch.
struct GPUVertexBuffer {
    int32_t formatId = 0;
    int32_t vertexCount = 0;
    uint32_t size = 0;
    uint8_t* bytes = nullptr;
};

// Null when the format is unknown, has no stride, the size is 0 or the memory is refused.
GPUVertexBuffer* VertexBuffer_CreateGPUBuffer(int32_t formatId, int32_t vertexCount);
// Copies at most the device buffer's size.
void VertexBuffer_UpdateGPUBuffer(GPUVertexBuffer* buffer, const void* bytes, uint32_t size);
void VertexBuffer_ReleaseGPUBuffer(GPUVertexBuffer* buffer);

struct VertexBuffer {
    uint8_t* memory = nullptr;  // null once frozen
    uint32_t capacity = 0;
    uint32_t length = 0;
    uint32_t elementCounter = 0;  // the unchecked writers' place in the current vertex
    uint32_t elementCount = 0;
    uint32_t writtenMask = 0;     // the checked writers' elements of the current vertex
    int32_t vertexCount = 0;
    bool frozen = false;
    int32_t writingFormatId = -1;
    int32_t formatId = -1;
    VertexFormat* writingFormat = nullptr;
    GPUVertexBuffer* device = nullptr;

    ~VertexBuffer();
    // Reallocates to exactly bytes (kept bytes stay, growth is zero); false when refused.
    bool Resize(uint32_t bytes);
    // Grows by half plus extra when fewer than need bytes are left after the written length.
    bool Reserve(uint32_t need, uint32_t extra);
    // The vertices a draw or copy may read: never more than the written length holds.
    int32_t ReadableVertices(uint32_t stride) const;
    // Writing closed with the format's data (after a copy).
    void CloseWriting(const VertexFormat& format);
};

// The index of a new buffer of size zero bytes, or -1 when the memory is refused.
int32_t VertexBuffer_Create(uint32_t size);
VertexBuffer* VertexBuffer_FromIndex(int32_t index);
void VertexBuffer_Delete(int32_t index);
void VertexBuffer_DeleteAll();
int32_t VertexBuffer_TableSize();

// 0 after freezing, -1 when the device copy cannot be made (the buffer stays as it was).
int32_t VertexBuffer_Freeze(VertexBuffer* buffer);
// Draws the buffer; raises the submit errors. texturePointer: a texture-page entry's address,
// else texture is a page index or -1.
void VertexBuffer_Submit(int32_t index, int32_t primitive, bool texturePointer, int64_t texture);
// Drops every device copy (before a relaunch); frozen buffers then draw nothing.
void VertexBuffer_ReleaseDeviceBuffers();

// Fills from a byte buffer: the whole used part (offset 0, count below 0) or count vertices from
// offset; leaves writing closed with the format. False when nothing could be allocated.
bool VertexBuffer_FillFromBuffer(VertexBuffer* buffer, const ByteBuffer& source, const VertexFormat& format,
                                 int32_t offset, int32_t count);
// Whether a byte offset into a vertex falls on a component of one of the format's elements.
bool VertexFormat_OnComponent(const VertexFormat& format, uint64_t offset);
