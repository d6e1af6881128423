// Small images made in memory with the encoders of the same libraries, for the decoder tests.
#pragma once

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace image_fixtures {

using Bytes = std::vector<uint8_t>;

inline void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void PngFlush(png_structp) {}

// A PNG of any colour type and depth; rows hold the packed samples as libpng expects them.
inline Bytes Png(uint32_t width, uint32_t height, int colourType, int depth, const std::vector<Bytes>& rows,
                 const std::vector<png_color>& palette = {}, const Bytes& trns = {}) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    for (const Bytes& row : rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline Bytes Jpeg(int width, int height, int components, J_COLOR_SPACE space, const Bytes& samples,
                  bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(samples.data()) + size_t(info.next_scanline) * size_t(width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return out;
}

inline int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct GifFrame {
    int left, top, width, height;
    Bytes indices;
};

// A GIF of one image with a global table of colours (r, g, b triples); gcb: the 4 bytes of a
// graphic-control block, empty for none.
inline Bytes Gif(int screenWidth, int screenHeight, const std::vector<GifColorType>& colours, const GifFrame& frame,
                 const Bytes& gcb = {}) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    ColorMapObject* map = GifMakeMapObject(int(colours.size()), colours.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map);
    if (!gcb.empty()) EGifPutExtension(gif, 0xF9, int(gcb.size()), gcb.data());
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr);
    for (int y = 0; y < frame.height; ++y)
        EGifPutLine(gif, const_cast<GifPixelType*>(frame.indices.data()) + y * frame.width, frame.width);
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// The same JPEG claiming another size in its frame header (its data then ends far short of it).
inline Bytes JpegClaiming(Bytes jpeg, uint16_t width, uint16_t height) {
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
            break;
        }
    return jpeg;
}

// A GIF of one image, its image record (descriptor and data) repeated to make `count` frames.
inline Bytes GifOfFrames(const Bytes& oneImage, size_t colours, size_t count) {
    const size_t imageAt = 13 + 3 * colours;  // header, screen, global table
    const Bytes head(oneImage.begin(), oneImage.begin() + long(imageAt));
    const Bytes frame(oneImage.begin() + long(imageAt), oneImage.end() - 1);  // the trailer last
    Bytes out = head;
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), frame.begin(), frame.end());
    out.push_back(0x3B);
    return out;
}

// A palette PNG of one colour (its index 0 everywhere): a few bytes a row, whatever its size. With
// `cutAfter` rows, it ends there (with what its writer has sent of them).
inline Bytes PngOfOneColour(uint32_t width, uint32_t height, uint32_t cutAfter = UINT32_MAX) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colour{40, 80, 120};
    png_set_PLTE(png, info, &colour, 1);
    png_write_info(png, info);
    const Bytes row(width, 0);
    for (uint32_t y = 0; y < height; ++y) {
        if (y == cutAfter) {
            png_destroy_write_struct(&png, &info);
            return out;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace image_fixtures
