// Feeds one input through the vector sprite payload reader, then draws every frame of what it
// read into a recording of the batch. Any bytes must read or be refused, never be read past.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/quiet_streams.h"
#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/sprite/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    // The payload at the end of its own block, so that a read past it is caught by the sanitizer.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    for (size_t i = 0; i < size; ++i) copy[i] = data[i];
    CSprite sprite;
    if (!Sprite_LoadVectorData(sprite, copy.get(), size, 3, 4)) {
        if (sprite.vector) std::abort();  // a refusal keeps nothing
        return 0;
    }
    if (!sprite.vector) std::abort();
    sprite.spriteType = SPRITE_VECTOR;
    for (int32_t f = 0; f < std::min(sprite.frameCount, 4); ++f)
        Sprite_DrawVector(sprite, float(f), 3, 4, 10, 10, 1, 1, 30, 0xFFFFFF, 1);
    VertexBuilder_Reset();
    return 0;
}
