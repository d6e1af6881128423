/*
 * Frees pixel blocks and shrinks 32-bit images by averaging a 2x2 group of source texels for each
 * output texel. The source position advances in 16.16 fixed point, so odd sizes work too.
 */
#include <cstdlib>

#include "runner/graphics/image_decode.h"

void Image_FreePixels(uint8_t* pixels) { std::free(pixels); }

void Image_HalveRGBA(int32_t dw, int32_t dh, uint32_t* dst, int32_t sw, int32_t sh, const uint32_t* src) {
    if (dh <= 0 || dw <= 0 || sw <= 0 || sh <= 0) return;
    // Source texels per output texel, times 65536. Width 5 to 2 gives 163840 (2.5), so the outputs
    // start at columns 0 and 2 and column 4 is not read.
    const uint32_t xStep = uint32_t(uint64_t(sw) * 65536 / uint64_t(dw));
    const uint32_t yStep = uint32_t(uint64_t(uint16_t(sh)) * 65536 / uint64_t(dh));
    uint32_t y = 0;
    for (int32_t i = 0; i < dh; ++i, y += yStep) {
        // The neighbours are clamped to the image: a source of one row or column has no second.
        const int32_t sy = int32_t(y >> 16) < sh ? int32_t(y >> 16) : sh - 1;
        const int32_t sy1 = sy + 1 < sh ? sy + 1 : sy;
        uint32_t x = 0;
        for (int32_t j = 0; j < dw; ++j, x += xStep) {
            const int32_t sx = int32_t(x >> 16) < sw ? int32_t(x >> 16) : sw - 1;
            const int32_t sx1 = sx + 1 < sw ? sx + 1 : sx;
            const uint32_t a = src[size_t(sy) * size_t(sw) + size_t(sx)];
            const uint32_t b = src[size_t(sy) * size_t(sw) + size_t(sx1)];
            const uint32_t c = src[size_t(sy1) * size_t(sw) + size_t(sx)];
            const uint32_t d = src[size_t(sy1) * size_t(sw) + size_t(sx1)];
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t sum = ((a >> shift) & 0xff) + ((b >> shift) & 0xff) + ((c >> shift) & 0xff) +
                                     ((d >> shift) & 0xff);
                out |= (sum / 4) << shift;
            }
            // Alpha is summed already shifted, since four alphas at bit 24 would overflow 32 bits.
            // Alphas 255, 255, 255 and 0 give 765 / 4 = 191 in the top byte; the mask drops the
            // remainder and d's colour bits.
            const uint32_t alpha = ((a >> 24) + (b >> 24) + (c >> 24)) * (1u << 22) + d / 4;
            out |= alpha & 0xff000000u;
            dst[size_t(i) * size_t(dw) + size_t(j)] = out;
        }
    }
}
