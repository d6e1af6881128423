/*
 * Keeps vertex buffers in a table addressed by index and draws them. A buffer holds its vertices
 * in memory until VertexBuffer_Freeze copies them into a GPUVertexBuffer and frees the memory.
 * VertexBuffer_Submit draws a frozen buffer directly, after flushing the open batch, and copies
 * any other into the batch, in pieces when it is too large. Buffers store a format id and not a
 * stride, so the format must still be found when they are frozen or submitted.
 */
#include "runner/graphics/vertex_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace vertex_buffer_cpp {

// Owns the buffers; null marks a free slot. The slot number is the index handed out, so entries
// must not move, and a deleted index is given out again later.
std::vector<VertexBuffer*> g_table;

// 0 stands for an unknown format; callers have to test for it before they divide.
uint32_t StrideOfId(int32_t id) {
    const VertexFormat* format = VertexFormat_Find(uint32_t(id));
    return format ? format->stride : 0;
}

// The vertex step of a list that may be cut into pieces; 0 for the kinds that cannot be cut.
int32_t ListStep(int32_t primitive) {
    switch (primitive) {
        case kPrimPointList: return 1;
        case kPrimLineList: return 2;
        case kPrimTriangleList: return 3;
        // Strips and fans share vertices between neighbouring primitives, so a plain cut would
        // lose some at the joint.
        default: return 0;
    }
}

}  // namespace vertex_buffer_cpp

using namespace vertex_buffer_cpp;

GPUVertexBuffer* VertexBuffer_CreateGPUBuffer(int32_t formatId, int32_t vertexCount) {
    const uint64_t stride = StrideOfId(formatId);
    if (stride == 0 || vertexCount <= 0 || !Graphics_Device()) return nullptr;
    // Worked out in 64 bits because the product can pass 32: a stride of 64 times 100000000
    // vertices is 6400000000, which the next test turns down.
    const uint64_t size = stride * uint64_t(vertexCount);
    if (size > UINT32_MAX) return nullptr;
    // Zeroed, so vertices that a shorter update does not reach read as zeros.
    auto* bytes = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
    if (!bytes) return nullptr;
    auto* buffer = new GPUVertexBuffer;
    buffer->formatId = formatId;
    buffer->vertexCount = vertexCount;
    buffer->size = uint32_t(size);
    buffer->bytes = bytes;
    return buffer;
}

void VertexBuffer_UpdateGPUBuffer(GPUVertexBuffer* buffer, const void* bytes, uint32_t size) {
    if (!buffer || !bytes) return;
    // Source bytes beyond the buffer's size are dropped; a shorter source leaves the rest
    // unchanged.
    std::memcpy(buffer->bytes, bytes, std::min(size, buffer->size));
}

// Frees the bytes but not the object, which the callers delete themselves.
void VertexBuffer_ReleaseGPUBuffer(GPUVertexBuffer* buffer) {
    if (!buffer) return;
    std::free(buffer->bytes);
    buffer->bytes = nullptr;
    buffer->size = 0;
}

VertexBuffer::~VertexBuffer() {
    std::free(memory);
    VertexBuffer_ReleaseGPUBuffer(device);
    delete device;
}

bool VertexBuffer::Resize(uint32_t bytes) {
    // The memory test matters: a freeze sets memory to null but leaves capacity, so an equal size
    // may still have to allocate.
    if (bytes == capacity && memory) return true;
    // At least one byte is asked for, because realloc with size zero may return null, which would
    // look like a failure.
    auto* grown = static_cast<uint8_t*>(std::realloc(memory, bytes ? bytes : 1));
    // On failure the old block and capacity stay as they were.
    if (!grown) return false;
    if (bytes > capacity) std::memset(grown + capacity, 0, bytes - capacity);
    memory = grown;
    capacity = bytes;
    return true;
}

bool VertexBuffer::Reserve(uint32_t need, uint32_t extra) {
    if (uint64_t(capacity) >= uint64_t(length) + need) return true;
    // Grows once, by half plus extra: capacity 1000 and extra 64 give 1564. If that does not hold
    // the need the call fails, so a large need takes a large enough extra.
    const uint64_t grown = uint64_t(capacity) + capacity / 2 + extra;
    if (grown > UINT32_MAX || grown < uint64_t(length) + need) return false;
    return Resize(uint32_t(grown));
}

int32_t VertexBuffer::ReadableVertices(uint32_t stride) const {
    if (stride == 0 || !memory || vertexCount <= 0) return 0;
    // Counts only whole vertices that are really held: vertexCount 10 with 100 bytes at stride 16
    // gives 6.
    const uint32_t held = std::min(length, capacity) / stride;
    return int32_t(std::min<uint32_t>(uint32_t(vertexCount), held));
}

// Ends the writing state and records the format under formatId, where freezing and submitting look
// it up.
void VertexBuffer::CloseWriting(const VertexFormat& format) {
    writtenMask = 0;
    writingFormatId = -1;
    formatId = int32_t(format.id);
    elementCounter = 0;
    elementCount = uint32_t(format.elements.size());
    writingFormat = nullptr;
}

int32_t VertexBuffer_Create(uint32_t size) {
    auto* buffer = new VertexBuffer;
    // Allocated before a slot is looked for, so a failure leaves the table untouched.
    if (!buffer->Resize(size)) {
        delete buffer;
        return -1;
    }
    auto slot = std::find(g_table.begin(), g_table.end(), nullptr);
    if (slot == g_table.end()) {
        const size_t old = g_table.size();
        // A full table of 32 grows to 64 and index 32 is handed out. Resizing invalidates
        // iterators, so slot is taken afresh.
        g_table.resize(old == 0 ? 32 : old * 2, nullptr);
        slot = g_table.begin() + ptrdiff_t(old);
    }
    *slot = buffer;
    return int32_t(slot - g_table.begin());
}

VertexBuffer* VertexBuffer_FromIndex(int32_t index) {
    if (index < 0 || size_t(index) >= g_table.size()) return nullptr;
    return g_table[size_t(index)];
}

void VertexBuffer_Delete(int32_t index) {
    VertexBuffer* buffer = VertexBuffer_FromIndex(index);
    if (!buffer) return;
    delete buffer;
    // The slot is emptied and the table keeps its length, so the other indexes stay valid.
    g_table[size_t(index)] = nullptr;
}

void VertexBuffer_DeleteAll() {
    for (VertexBuffer*& buffer : g_table) {
        delete buffer;
        buffer = nullptr;
    }
    g_table.clear();
}

int32_t VertexBuffer_TableSize() { return int32_t(g_table.size()); }

int32_t VertexBuffer_Freeze(VertexBuffer* buffer) {
    // A buffer whose memory is gone (frozen, then released before a relaunch) has nothing to
    // upload: it stays without a device copy.
    if (!buffer || !buffer->memory) return -1;
    GPUVertexBuffer* device = VertexBuffer_CreateGPUBuffer(buffer->formatId, buffer->vertexCount);
    if (!device) {
        // The memory is still there, so with the flag off the buffer can go on being submitted
        // through the batch.
        buffer->frozen = false;
        return -1;
    }
    VertexBuffer_UpdateGPUBuffer(device, buffer->memory, std::min(buffer->length, buffer->capacity));
    buffer->device = device;
    buffer->frozen = true;
    // Only after the copy above may the memory go; from here on ReadableVertices answers 0.
    std::free(buffer->memory);
    buffer->memory = nullptr;
    return 0;
}

void VertexBuffer_ReleaseDeviceBuffers() {
    for (VertexBuffer* buffer : g_table) {
        if (!buffer || !buffer->device) continue;
        VertexBuffer_ReleaseGPUBuffer(buffer->device);
        delete buffer->device;
        buffer->device = nullptr;
    }
}

void VertexBuffer_Submit(int32_t index, int32_t primitive, bool texturePointer, int64_t texture) {
    VertexBuffer* buffer = VertexBuffer_FromIndex(index);
    if (!buffer) {
        Script_RuntimeError("Vertex Submit being passed an invalid buffer index");
        return;
    }
    DeviceTexture* deviceTexture = nullptr;
    if (texturePointer) {
        // The integer holds an entry's address here and a page number in the other branch. A null
        // entry, or a page that does not resolve, draws without a texture and reports no error.
        const auto* entry = reinterpret_cast<const TexturePageEntry*>(static_cast<intptr_t>(texture));
        if (entry)
            if (TexturePage* page = Texture_Resolve(entry->page, false, false, false, true)) deviceTexture = page->texture;
    } else if (int32_t(texture) != -1) {
        // The range is tested on the 64-bit value, since the cast alone would turn 4294967296 into
        // page 0.
        if (texture < 0 || texture > INT32_MAX || !Texture_RequestLoad(int32_t(texture), false, false, false, true)) {
            Script_RuntimeError("vertex_submit: trying to use a texture that does not exist");
            return;
        }
        if (TexturePage* page = Texture_Resolve(int32_t(texture), false, false, false, true)) deviceTexture = page->texture;
    }

    if (buffer->frozen && GR_IsNativePrimitive(primitive)) {
        if (!buffer->device && VertexBuffer_Freeze(buffer) != 0) return;
        // This draw bypasses the batch, so what was queued earlier has to go out first to keep the
        // drawing order.
        VertexBuilder_Flush();
        const GPUVertexBuffer* device = buffer->device;
        const uint32_t stride = StrideOfId(device->formatId);
        if (stride == 0) return;
        const int32_t count = std::min<int32_t>(device->vertexCount, int32_t(device->size / stride));
        const ShaderRecord* current = Shader_CurrentDevice() ? Shader_Current() : nullptr;
        GR_SetTexture(current ? current->baseTextureStage : 0, deviceTexture);
        GR_D3D_DrawPrimitive(primitive, count, device->bytes, device->formatId);
        return;
    }
    if (buffer->frozen) return;  // a fan of a frozen buffer (only the unchecked submit gets here)

    const VertexFormat* format = VertexFormat_Find(uint32_t(buffer->formatId));
    if (!format) {
        Script_RuntimeError("vertex_submit: vertex format invalid");
        return;
    }
    if (!Shader_CurrentDevice() && !VertexFormat_HasPositionAndColour(format->usageMask)) {
        Script_RuntimeError(
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
            "and colour)");
        return;
    }
    const uint32_t stride = format->stride;
    const int32_t vertices = buffer->ReadableVertices(stride);
    if (vertices <= 0) return;
    const uint8_t* from = buffer->memory;
    // Both limits are tested strictly, so a buffer exactly at one of them goes the way of the
    // pieces.
    if (uint64_t(vertices) * stride < uint64_t(VertexBuilder_GetMaxBytes()) && vertices < VertexBuilder_GetMaxVerts()) {
        void* to = VertexBuilder_AllocVerts(primitive, deviceTexture, buffer->formatId, vertices);
        if (to) std::memcpy(to, from, size_t(vertices) * stride);
        return;
    }
    const int32_t step = ListStep(primitive);
    int32_t piece = std::min<int32_t>(int32_t(uint32_t(VertexBuilder_GetMaxBytes()) / stride), VertexBuilder_GetMaxVerts());
    // Keeps primitives whole: a limit of 1000 vertices becomes 999 for a triangle list, and 2500
    // vertices would go out as 999, 999 and 502.
    if (step > 0) piece -= piece % step;
    if (step == 0 || piece <= 0) {
        DebugConsole.Output("vertex_submit()::size exceeds maximum allowable size\n");
        return;
    }
    for (int32_t sent = 0; sent < vertices; sent += piece) {
        const int32_t n = std::min(piece, vertices - sent);
        void* to = VertexBuilder_AllocVerts(primitive, deviceTexture, buffer->formatId, n);
        if (!to) return;
        std::memcpy(to, from + size_t(sent) * stride, size_t(n) * stride);
    }
}

bool VertexBuffer_FillFromBuffer(VertexBuffer* buffer, const ByteBuffer& source, const VertexFormat& format,
                                 int32_t offset, int32_t count) {
    const uint32_t stride = format.stride;
    if (stride == 0) return false;
    const int32_t sourceSize = std::max(source.size, 0);
    // Offset 0 with a negative count takes all used bytes. A tail too short for a vertex is copied
    // but not counted: 100 bytes at stride 16 make 6 vertices.
    if (offset == 0 && count < 0) {
        const uint32_t bytes = uint32_t(std::clamp(source.usedSize, 0, sourceSize));
        if (!buffer->Resize(bytes)) return false;
        if (bytes > 0) std::memcpy(buffer->memory, source.data, bytes);
        buffer->vertexCount = int32_t(bytes / stride);
        buffer->length = bytes;
    } else {
        if (count < 0) return false;
        const uint64_t wanted = uint64_t(stride) * uint64_t(count);
        if (wanted > INT32_MAX) return false;
        const uint32_t bytes = uint32_t(wanted);
        if (!buffer->Resize(bytes)) return false;
        // Resize clears only the bytes it adds, so older contents are wiped here. Where the source
        // ends early the vertices stay zero, and the count is still the one asked for.
        std::memset(buffer->memory, 0, bytes);
        if (source.kind == BUFFER_WRAP && sourceSize > 0) {
            // A negative offset counts back from the end: -10 in a source of 100 starts at 90, and
            // 250 wanted bytes are copied as 10, 100, 100 and 40.
            int32_t from = offset % sourceSize;
            if (from < 0) from += sourceSize;
            for (uint32_t done = 0; done < bytes;) {
                const uint32_t n = std::min(bytes - done, uint32_t(sourceSize - from));
                std::memcpy(buffer->memory + done, source.data + from, n);
                done += n;
                from = 0;
            }
        } else if (sourceSize > 0) {
            // Other kinds do not wrap: the offset is clamped to the source.
            const int32_t from = std::clamp(offset, 0, sourceSize);
            const uint32_t n = std::min(bytes, uint32_t(sourceSize - from));
            if (n > 0) std::memcpy(buffer->memory, source.data + from, n);
        }
        buffer->vertexCount = count;
        buffer->length = bytes;
    }
    // Reached only when the allocation held, so a failed fill leaves the earlier format and count
    // in place.
    buffer->CloseWriting(format);
    return true;
}

bool VertexFormat_OnComponent(const VertexFormat& format, uint64_t offset) {
    if (format.stride == 0) return false;
    const uint64_t d = offset % format.stride;
    for (const VertexFormatElement& e : format.elements) {
        const uint32_t size = VertexFormat_ElementSize(e.type);
        // True only at the start of a 4-byte step within an element. With stride 20 and a 12-byte
        // element at 0, offset 44 gives d = 4 and passes, while 46 gives 6 and does not.
        if (d >= e.offset && d < uint64_t(e.offset) + size) return (d - e.offset) % 4 == 0;
    }
    return false;
}
