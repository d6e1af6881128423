/*
 * Gathers vertices into one growing memory block and turns them into device draws.
 * VertexBuilder_AllocVerts either joins a run to the open batch or flushes that batch and opens a
 * new one, and returns the place where the caller writes. VertexBuilder_Flush expands fans, sets
 * the texture and hands the vertices to GR_D3D_DrawPrimitive, which picks the user's shader
 * program or a built-in shader pair. All of them share g_batch, so a returned pointer holds only
 * until the next allocation, flush or reset.
 */
#include "runner/graphics/vertex_builder.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/vertex_format.h"
#include "runner/script/error/console.h"

namespace vertex_builder_cpp {

// The open batch. Type -1 means none is open; the memory outlives each batch and is reused by the
// next.
struct Batch {
    int32_t type = -1;
    DeviceTexture* texture = nullptr;
    int32_t format = 0;
    int32_t stride = 0;
    int32_t count = 0;
    bool forceFlush = true;
    uint8_t* memory = nullptr;
    uint32_t memoryBytes = 0;
    // In vertices, counted with the stride in force when the memory last grew, so it can be out of
    // step with the present stride.
    int32_t capacity = 0;
};

Batch g_batch;
VertexBuilderStats g_stats;
std::vector<uint8_t> g_fan;

bool IsBuiltinFormat(int32_t id) { return id == kFormatColour || id == kFormatTextured || id == kFormatNormal; }

// A built-in id is its own stride. An unknown format logs and gives 1, which keeps the capacity
// division in VertexBuilder_AllocVerts away from zero.
int32_t StrideOf(int32_t format) {
    if (IsBuiltinFormat(format)) return format;
    if (const VertexFormat* user = VertexFormat_Find(uint32_t(format))) return int32_t(user->stride);
    DebugConsole.Output("Invalid vertex format: 0x%x\n", unsigned(format));
    return 1;
}

uint32_t NextPowerOfTwo(uint64_t v) {
    uint64_t p = 1;
    while (p < v) p <<= 1;
    return uint32_t(p);
}

}  // namespace vertex_builder_cpp

using namespace vertex_builder_cpp;

// Returns room for n vertices, already counted as part of the batch; a caller that writes fewer
// gives the rest back with VertexBuilder_ReleaseVerts. Null means the memory could not grow, and
// the count is then unchanged.
void* VertexBuilder_AllocVerts(int32_t type, DeviceTexture* texture, int32_t format, int32_t n) {
    ++g_stats.allocCalls;
    Batch& b = g_batch;
    int64_t room;
    if (b.texture != texture || b.type != type || b.format != format || RenderStateManager::AnyDirty() ||
        b.forceFlush || b.count + n > b.capacity) {
        // The count is read before the flush, which sets it to zero. Example with stride 24: a
        // first run of 6 needs 144 bytes, gets 256 and a capacity of 10. A second run of 6
        // overflows (12 > 10), so k is 6, room is 12, and 288 bytes grow to 512, capacity 21.
        // Later pairs of such runs then share a draw.
        const int32_t c = b.count;
        const bool overflow = int64_t(c) + n > b.capacity;
        VertexBuilder_Flush();
        b.type = type;
        b.texture = texture;
        b.format = format;
        b.stride = StrideOf(format);
        // Strips and fans each stay alone in their batch: a second run appended to one would be
        // joined to it by stray triangles or lines.
        b.forceFlush = type == kPrimLineStrip || type == kPrimTriangleStrip || type == kPrimTriangleFan;
        // After an overflow the memory grows to hold the run that overflowed, up to the limit.
        const int64_t k = overflow && int64_t(c) + n <= kVertexBuilderMaxVerts ? c : 0;
        room = k + n;
    } else {
        room = int64_t(b.count) + n;
    }
    const uint64_t bytes = uint64_t(room) * uint64_t(b.stride);
    // Tested for joined runs too, since the capacity may have been counted in a smaller stride.
    // Growing keeps the vertices already written, but may move them.
    if (bytes > b.memoryBytes) {
        const uint32_t size = NextPowerOfTwo(bytes);
        auto* grown = static_cast<uint8_t*>(std::realloc(b.memory, size));
        if (!grown) return nullptr;
        b.memory = grown;
        b.memoryBytes = size;
        b.capacity = int32_t(size / uint32_t(b.stride));
        g_stats.memoryBytes = size;
    }
    void* at = b.memory + size_t(b.count) * size_t(b.stride);
    b.count += n;
    return at;
}

// Gives back the last n vertices reserved; asking for more than the batch holds empties it.
void VertexBuilder_ReleaseVerts(int32_t n) {
    g_batch.count = n > g_batch.count ? 0 : g_batch.count - n;
}

void GR_D3D_DrawPrimitive(int32_t type, int32_t count, const void* vertices, int32_t format) {
    GraphicsDevice* device = Graphics_Device();
    if (!device || GR_DrawsDiscarded()) return;
    // A type outside 1 to 5 is drawn as a point list.
    const GRPrimitive topology = type >= 1 && type <= 5 ? GRPrimitive(type) : kPrimPointList;
    if (DeviceShader* shader = Shader_CurrentDevice()) {
        const int32_t stride = StrideOf(format);
        shader->BindConstantBuffers();
        const uint32_t layout = shader->GetInputLayout(format);
        if (!layout) {
            DebugConsole.Output("Draw failed due to invalid input layout\n");
            return;
        }
        // The user program takes the slots of the built-in constant blocks: they are sent again
        // at the next built-in draw.
        StateManager::DirtyMask() |= kDirtyConstants;
        StateManager::Flush(false);
        device->DrawProgram(topology, shader->program, layout, vertices, count, stride);
        return;
    }
    GRShaderPair pair;
    const bool lit = StateManager::LightingCopy();
    switch (format) {
        case kFormatColour: pair = kPairColour; break;
        case kFormatTextured: pair = kPairTextured; break;
        case kFormatNormal: pair = lit ? kPairNormalLit : kPairNormalUnlit; break;
        default: {
            // Built-in ids were handled above, so only an id carrying the user-format bit is
            // looked up.
            const VertexFormat* user = (uint32_t(format) & kVertexFormatIdBit) ? VertexFormat_Find(uint32_t(format)) : nullptr;
            if (!user) {
                // No layout for a format that names nothing; the batch is consumed all the same.
                StrideOf(format);
                DebugConsole.Output("Draw failed due to invalid input layout\n");
                return;
            }
            // By what the format carries: position and colour; with texture coordinates; with
            // normals too. Any other takes the colour pair.
            pair = user->usageMask == 22 ? kPairTextured
                   : user->usageMask == 30 ? (lit ? kPairNormalLit : kPairNormalUnlit)
                                            : kPairColour;
            break;
        }
    }
    StateManager::Flush(true);
    device->Draw(topology, pair, format, vertices, count);
}

void VertexBuilder_Flush() {
    Batch& b = g_batch;
    // With no batch open there is nothing to draw, but pending render states must still reach the
    // device.
    if (b.type == -1) {
        RenderStateManager::ApplyDirty();
        return;
    }
    if (b.count > g_stats.largestBatch) g_stats.largestBatch = b.count;
    const void* vertices = b.memory;
    int32_t count = b.count;
    int32_t type = b.type;
    if (type == kPrimTriangleFan) {
        // Fans become lists; fewer than three vertices make no triangle.
        const int32_t triangles = count >= 3 ? count - 2 : 0;
        // Five vertices give three triangles, (0,1,2), (0,2,3) and (0,3,4), so nine vertices are
        // written. They go to a separate buffer because the list is longer than the fan it is read
        // from.
        g_fan.resize(size_t(triangles) * 3 * size_t(b.stride));
        uint8_t* out = g_fan.data();
        for (int32_t i = 1; i <= triangles; ++i)
            for (int32_t v : {0, i, i + 1}) {
                std::memcpy(out, b.memory + size_t(v) * size_t(b.stride), size_t(b.stride));
                out += b.stride;
            }
        vertices = g_fan.data();
        count = triangles * 3;
        type = kPrimTriangleList;
    }
    // The count can be zero when every reserved vertex was released, or when a fan was too short.
    if (count > 0) {
        // A user program reads the batch texture at the stage of its base-texture sampler.
        const ShaderRecord* current = Shader_CurrentDevice() ? Shader_Current() : nullptr;
        GR_SetTexture(current ? current->baseTextureStage : 0, b.texture);
        GR_D3D_DrawPrimitive(type, count, vertices, b.format);
        g_stats.frameVertices += count;
        ++g_stats.batches;
    }
    b.count = 0;
    b.type = -1;
    b.forceFlush = true;
    // Applied after the draw: VertexBuilder_AllocVerts flushes when it finds a dirty state, so the
    // batch just drawn was gathered under the old ones.
    RenderStateManager::ApplyDirty();
}

// Draws nothing: vertices still in the batch are dropped, so a flush must come first if they are
// to appear.
void VertexBuilder_EndFrame() {
    if (g_stats.frameVertices > g_stats.maxFrameVertices) g_stats.maxFrameVertices = g_stats.frameVertices;
    g_stats.frameVertices = 0;
    g_batch.type = -1;
    g_batch.count = 0;
}

void VertexBuilder_ForgetTexture(const DeviceTexture* texture) {
    if (g_batch.texture == texture) g_batch.texture = nullptr;
}

bool GR_IsNativePrimitive(int32_t type) { return type != kPrimTriangleFan; }

const VertexBuilderStats& VertexBuilder_Stats() { return g_stats; }

// Pointers handed out earlier are dead after this. The capacity returns to zero, so the next
// allocation takes fresh memory.
void VertexBuilder_Reset() {
    std::free(g_batch.memory);
    g_batch = Batch{};
    g_stats = VertexBuilderStats{};
}
