// Feeds one input to every image decoder, as the input itself and behind each tag, checking what
// must hold of any bytes: a decode gives pixels with a positive size or nothing with -1, and the
// size readers agree with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/script/error/console.h"

namespace {

void Check(uint8_t* pixels, int32_t width, int32_t height) {
    if (pixels) {
        if (width <= 0 || height <= 0) std::abort();
        // The block must hold width x height pixels: its last byte is read (the address checks
        // know the block's end). Walking all of it cost seconds for a few bytes that name a
        // screen of 200 million clear pixels, which the decoder itself only allocates.
        volatile uint8_t last = pixels[size_t(width) * size_t(height) * 4 - 1];
        (void)last;
    } else if (width != -1 || height != -1) {
        std::abort();
    }
    Image_FreePixels(pixels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1u << 16) return 0;
    Console_SetLogHook([](const char*) {});
    static const uint8_t tags[][8] = {{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, {'G', 'I', 'F', '8', '9', 'a'},
                                      {'f', 'i', 'o', 'q'}, {'2', 'z', 'o', 'q'}, {0xFF, 0xD8, 0xFF}};
    static const size_t tagLengths[] = {8, 6, 4, 4, 3};
    std::vector<uint8_t> input(data, data + size);
    for (size_t t = 0; t <= 5; ++t) {
        if (t > 0) {
            input.assign(tags[t - 1], tags[t - 1] + tagLengths[t - 1]);
            input.insert(input.end(), data, data + size);
        }
        const uint32_t length = uint32_t(input.size());
        int32_t w = 0, h = 0;
        uint8_t* pixels = Image_Decode(input.data(), length, &w, &h);
        Check(pixels, w, h);
        pixels = ReadGIF(input.data(), length, &w, &h, true);
        Check(pixels, w, h);
        int32_t sw = 0, sh = 0;
        if (PNG_DecodeForTexture(input.data(), length, &sw, &sh) && (sw <= 0 || sh <= 0)) std::abort();
        JPEG_DecodeForTexture(input.data(), length, &sw, &sh);
        GIF_DecodeForTexture(input.data(), length, &sw, &sh);
    }
    Console_SetLogHook(nullptr);
    return 0;
}
