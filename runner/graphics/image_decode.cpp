#include "runner/graphics/image_decode.h"

#include <algorithm>
#include <bzlib.h>
#include <climits>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <jerror.h>
#include <new>
#include <png.h>
#include <vector>

#include "runner/platform/ascii.h"
#include "runner/script/error/console.h"

namespace image_decode_cpp {

// No decoder makes a block above this many pixels (16384 x 16384): a forged header must not
// make the runner ask for many gigabytes.
constexpr uint64_t kMaxPixels = uint64_t(16384) * 16384;

int32_t g_textureScale = 1;

// Cleared unless the caller writes every pixel itself.
uint8_t* AllocPixels(uint64_t width, uint64_t height, bool clear = true) {
    if (width == 0 || height == 0 || width * height > kMaxPixels) return nullptr;
    const size_t bytes = size_t(width * height) * 4;
    return static_cast<uint8_t*>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
}

// Whether this thread's decodes keep their lines to themselves (Image_QuietDecodes).
thread_local bool t_quiet = false;
// Whether this thread's last decode failed for want of memory (Image_LastDecodeRanOutOfMemory).
thread_local bool t_outOfMemory = false;

[[gnu::format(printf, 1, 2)]] void Say(const char* format, ...) {
    if (t_quiet) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    DebugConsole.Output("%s", text);
}

void Fail(int32_t* width, int32_t* height) {
    *width = -1;
    *height = -1;
}

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// ---- PNG ----

struct PngSource {
    const uint8_t* data;
    uint32_t length;
    uint32_t at;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->at) png_error(png, "read past the end of the data");
    std::memcpy(out, source->data + source->at, count);
    source->at += uint32_t(count);
}

void PngQuietWarning(png_structp, png_const_charp) {}

// libpng's own handler writes its reason on a line of its own before ours: it is kept for ours.
struct PngReason {
    char text[128] = "";
};

// libpng's reasons when a block of its own could not be had (zlib's too), apart from its limits.
bool PngMemoryReason(const char* text) {
    return Ascii_StartsWithNoCase(text, "out of memory") || Ascii_StartsWithNoCase(text, "insufficient memory");
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp message) {
    if (auto* reason = static_cast<PngReason*>(png_get_error_ptr(png)))
        std::snprintf(reason->text, sizeof reason->text, "%s", message ? message : "");
    png_longjmp(png, 1);
}

// Decodes (or only sizes, when pixels is null and sizeOnly) a PNG. On success with !sizeOnly,
// *pixels is a new block.
bool ReadPng(const uint8_t* data, uint32_t length, bool sizeOnly, uint8_t** pixels, int32_t* width, int32_t* height) {
    t_outOfMemory = false;
    if (!data || length < 8 || png_sig_cmp(data, 0, 8) != 0) {
        Say("Not a PNG\n");
        Say("ReadPNG :: a PNG error occured\n");
        return false;
    }
    PngReason reason;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reason, PngFailed, PngQuietWarning);
    if (!png) {
        t_outOfMemory = true;
        Say("ReadPNG :: a PNG error occured: out of memory\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    PngSource source{data, length, 8};
    uint8_t* volatile block = nullptr;
    png_bytep* volatile rows = nullptr;
    if (!info || !endInfo || setjmp(png_jmpbuf(png))) {
        std::free(block);
        std::free(rows);
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        t_outOfMemory = !reason.text[0] || PngMemoryReason(reason.text);
        if (reason.text[0]) Say("ReadPNG :: a PNG error occured: %s\n", reason.text);
        else Say("ReadPNG :: a PNG error occured: out of memory\n");
        return false;
    }
    png_set_read_fn(png, &source, PngRead);
    png_set_sig_bytes(png, 8);
    // The image data's chunks carry their own CRC, which is checked: the compressed stream's
    // second checksum over the same bytes (a third of the decode) is not worked out again.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    int transparent = 0;
    if (type == PNG_COLOR_TYPE_PALETTE && png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_bytep alpha;
        png_color_16p colour;
        png_get_tRNS(png, info, &alpha, &transparent, &colour);
    }
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
        if (transparent > 0) png_set_tRNS_to_alpha(png);
    }
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB ||
        (type == PNG_COLOR_TYPE_PALETTE && transparent == 0))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Every caller reads 4 bytes a pixel: 16-bit channels are reduced to 8.
    if (depth == 16) png_set_strip_16(png);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_read_update_info(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != png_size_t(w) * 4) png_error(png, "unexpected row size");
    if (!sizeOnly) {
        // Every row is read in whole: a block larger than any texture is none memory refused.
        if (uint64_t(w) * h > kMaxPixels) png_error(png, "more pixels than a texture can hold");
        block = AllocPixels(w, h, false);
        rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
        if (!block || !rows) png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = block + size_t(y) * rowBytes;
        png_read_image(png, rows);
        *pixels = block;
    }
    std::free(rows);
    png_destroy_read_struct(&png, &info, &endInfo);
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

struct CachedPng {
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
};
CachedPng* g_png = nullptr;

// ---- GIF ----

struct GifSource {
    const uint8_t* data;
    uint32_t length;
    uint32_t at;
};

int GifRead(GifFileType* gif, GifByteType* out, int count) {
    auto* source = static_cast<GifSource*>(gif->UserData);
    if (count < 0 || uint32_t(count) > source->length - source->at) return 0;
    std::memcpy(out, source->data + source->at, size_t(count));
    source->at += uint32_t(count);
    return count;
}

// ---- JPEG ----

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) {
    // A fatal error comes back here instead of ending the process; the decode then fails.
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void JpegOutputMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    Say("JPEG_Decode :: %s\n", text);
}

}  // namespace image_decode_cpp

using namespace image_decode_cpp;

ImageBlobKind Image_KindOf(const uint8_t* data, uint32_t length) {
    if (!data || length < 4) return kImageUnknown;
    const uint32_t tag = Le32(data);
    if (tag == 0x474E5089) return kImagePNG;
    if (tag == 0x38464947) return kImageGIF;
    if (tag == 0x716F6966) return kImageQOI;
    if (tag == 0x716F7A32) return kImageQOIBzip2;
    if (tag == 0x20574152) return kImageRaw;
    if ((tag & 0xFFFFFF) == 0xFFD8FF) return kImageJPEG;
    return kImageUnknown;
}

bool Image_LastDecodeRanOutOfMemory() { return t_outOfMemory; }

Image_QuietDecodes::Image_QuietDecodes(bool quiet) : was_(t_quiet) { t_quiet = was_ || quiet; }
Image_QuietDecodes::~Image_QuietDecodes() { t_quiet = was_; }

void Image_SetTextureGlobalScale(int32_t scale) { g_textureScale = scale < 1 ? 1 : scale; }
int32_t Image_GetTextureGlobalScale() { return g_textureScale; }

uint8_t* PNG_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    uint8_t* pixels = nullptr;
    if (!ReadPng(data, length, false, &pixels, width, height)) {
        Fail(width, height);
        return nullptr;
    }
    return pixels;
}

uint8_t* PNG_DecodeRGBA(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height, bool applyScale) {
    if (g_png) {  // not released since the last decode: the previous image again
        *width = g_png->width;
        *height = g_png->height;
        return g_png->pixels;
    }
    uint8_t* pixels = PNG_Decode(data, length, width, height);
    if (!pixels) return nullptr;
    int32_t factor = applyScale ? g_textureScale : 1;
    while (factor >= 2 && *width >= 2 && *height >= 2) {
        auto* texels = reinterpret_cast<uint32_t*>(pixels);
        Image_HalveRGBA(*width / 2, *height / 2, texels, *width, *height, texels);
        *width /= 2;
        *height /= 2;
        factor /= 2;
    }
    g_png = new CachedPng{pixels, *width, *height};
    return pixels;
}

void PNG_FreeDecoder() {
    if (!g_png) return;
    std::free(g_png->pixels);
    delete g_png;
    g_png = nullptr;
}

bool PNG_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    if (!ReadPng(data, length, true, nullptr, width, height)) {
        Fail(width, height);
        return false;
    }
    return true;
}

uint8_t* QOI_Decode(const uint8_t* blob, uint32_t length, int32_t* width, int32_t* height) {
    Fail(width, height);
    t_outOfMemory = false;
    const ImageBlobKind kind = Image_KindOf(blob, length);
    if ((kind != kImageQOI && kind != kImageQOIBzip2) || length < 12) return nullptr;
    const uint32_t w = uint32_t(blob[4]) | uint32_t(blob[5]) << 8, h = uint32_t(blob[6]) | uint32_t(blob[7]) << 8;
    if (w == 0 || h == 0) return nullptr;
    const uint64_t count = uint64_t(w) * h;
    if (count > kMaxPixels) return nullptr;
    const uint8_t* stream = blob;
    uint32_t streamLength = length;
    uint8_t* unpacked = nullptr;
    if (kind == kImageQOIBzip2) {
        // The declared size must be one the pixels could need: never more than 5 bytes a pixel.
        const uint32_t unpackedLength = Le32(blob + 8);
        if (unpackedLength < 12 || unpackedLength > 12 + count * 5) return nullptr;
        unpacked = static_cast<uint8_t*>(std::malloc(unpackedLength));
        if (!unpacked) {
            t_outOfMemory = true;
            return nullptr;
        }
        unsigned int got = unpackedLength;
        const int result = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(unpacked), &got,
                                                      const_cast<char*>(reinterpret_cast<const char*>(blob + 12)),
                                                      length - 12, 1, 0);
        if (result != BZ_OK || got < 12) {
            t_outOfMemory = result == BZ_MEM_ERROR;
            std::free(unpacked);
            return nullptr;
        }
        stream = unpacked;
        streamLength = got;
        // The inner blob must be a plain one of the same size as the block was sized for.
        if (Image_KindOf(stream, streamLength) != kImageQOI ||
            (uint32_t(stream[4]) | uint32_t(stream[5]) << 8) != w || (uint32_t(stream[6]) | uint32_t(stream[7]) << 8) != h) {
            std::free(unpacked);
            return nullptr;
        }
    }
    // The longest run is 8224 pixels in 2 bytes: a stream this short cannot fill a larger image.
    if (count > uint64_t(streamLength - 12) * 4112) {
        std::free(unpacked);
        return nullptr;
    }
    uint8_t* pixels = AllocPixels(w, h);
    if (!pixels) {
        t_outOfMemory = true;  // of a size a texture holds
        std::free(unpacked);
        return nullptr;
    }
    uint8_t table[64][4] = {};
    uint8_t px[4] = {0, 0, 0, 255};
    uint64_t written = 0;
    uint32_t at = 12;
    auto put = [&](uint64_t times) {
        if (times > count - written) times = count - written;
        for (uint64_t i = 0; i < times; ++i) std::memcpy(pixels + (written + i) * 4, px, 4);
        written += times;
    };
    bool truncated = false;
    while (written < count) {
        if (at >= streamLength) {
            truncated = true;
            break;
        }
        const uint8_t b = stream[at++];
        auto need = [&](uint32_t n) { return streamLength - at >= n; };
        if (b < 0x40) {
            std::memcpy(px, table[b], 4);
            put(1);
            continue;
        }
        if (b < 0x60) {
            put(uint64_t(b & 0x1f) + 1);
            continue;
        }
        if (b < 0x80) {
            if (!need(1)) { truncated = true; break; }
            put((uint64_t(b & 0x1f) << 8) + stream[at++] + 32 + 1);
            continue;
        }
        if (b < 0xC0) {
            px[0] = uint8_t(px[0] + (((b >> 4) & 3) ^ 2) - 2);
            px[1] = uint8_t(px[1] + (((b >> 2) & 3) ^ 2) - 2);
            px[2] = uint8_t(px[2] + ((b & 3) ^ 2) - 2);
        } else if (b < 0xE0) {
            if (!need(1)) { truncated = true; break; }
            const uint8_t g = stream[at++];
            px[0] = uint8_t(px[0] + ((b & 0x1f) ^ 0x10) - 0x10);
            px[1] = uint8_t(px[1] + ((g >> 4) ^ 8) - 8);
            px[2] = uint8_t(px[2] + ((g & 15) ^ 8) - 8);
        } else if (b < 0xF0) {
            if (!need(2)) { truncated = true; break; }
            const uint32_t bits = uint32_t(b & 15) << 16 | uint32_t(stream[at]) << 8 | stream[at + 1];
            at += 2;
            for (int c = 0; c < 4; ++c) {
                const int32_t delta = int32_t((bits >> (15 - 5 * c)) & 0x1f);
                px[c] = uint8_t(px[c] + ((delta ^ 0x10) - 0x10));
            }
        } else {
            for (int c = 0; c < 4; ++c)
                if (b & (0x08 >> c)) {
                    if (!need(1)) { truncated = true; break; }
                    px[c] = stream[at++];
                }
            if (truncated) break;
        }
        put(1);
        std::memcpy(table[(px[0] ^ px[1] ^ px[2] ^ px[3]) & 63], px, 4);
    }
    std::free(unpacked);
    if (truncated) {
        // A stream that ends before the image does is refused rather than half drawn.
        std::free(pixels);
        return nullptr;
    }
    *width = int32_t(w);
    *height = int32_t(h);
    return pixels;
}

namespace image_decode_cpp {

// What the first image needs to be placed on the screen.
struct GifPlacement {
    uint8_t* pixels;  // the screen's
    int32_t width, height;
    int transparent;  // the index, or -1
    int32_t left, top, imageWidth, imageHeight;  // where the first image was placed
};

// Skips what is left of an image's compressed data, to the block that ends it.
bool SkipGifData(GifFileType* gif, bool started) {
    GifByteType* block = nullptr;
    if (!started) {
        int codeSize = 0;
        if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    } else if (DGifGetCodeNext(gif, &block) == GIF_ERROR) {
        return false;
    }
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    return true;
}

// Reads every record of the file, and fails where giflib's whole read (DGifSlurp) would on a file
// cut short or out of order, but keeps no image's raster (that read kept every image's, so a few
// bytes of many large frames asked for all of them at once) and decodes only what is drawn: the
// first image's rows, one at a time through one row's buffer, until they fall below the screen;
// the compressed data of the rest is read past. The transparent index is the first image's, from
// the graphic-control blocks before it (the last one wins).
bool WalkGif(GifFileType* gif, GifPlacement* place) {
    std::vector<GifPixelType> row;
    int transparent = -1;
    bool placed = false;
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
            // The first sub-block alone is the control block's own (its length byte first).
            if (block && !placed && code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4 && (block[1] & 1))
                transparent = block[4];
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
            const GifImageDesc& d = gif->Image;
            if (d.Width <= 0 || d.Height <= 0 || d.Width > INT_MAX / d.Height) return false;
            if (placed) {
                if (!SkipGifData(gif, false)) return false;
                continue;
            }
            row.resize(size_t(d.Width));
            const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : d.ColorMap;
            // Rows in the order they come: interlaced images in their four passes.
            static const int kOffsets[] = {0, 4, 2, 1}, kJumps[] = {8, 8, 4, 2};
            const int passes = d.Interlace ? 4 : 1;
            int32_t rowsRead = 0;
            bool below = false;
            for (int pass = 0; pass < passes && !below; ++pass)
                for (int y = d.Interlace ? kOffsets[pass] : 0; y < d.Height; y += d.Interlace ? kJumps[pass] : 1) {
                    const int32_t ty = d.Top + y;
                    if (!d.Interlace && ty >= place->height) {
                        below = true;
                        break;
                    }
                    if (DGifGetLine(gif, row.data(), d.Width) == GIF_ERROR) return false;
                    ++rowsRead;
                    if (!map || ty >= place->height) continue;
                    // Placed at its own position and clipped to the screen; an index past the
                    // colour table leaves its pixel clear.
                    for (int32_t x = 0; x < d.Width; ++x) {
                        const int32_t tx = d.Left + x;
                        if (tx >= place->width) break;
                        const int index = row[size_t(x)];
                        if (index >= map->ColorCount) continue;
                        uint8_t* p = place->pixels + (size_t(ty) * size_t(place->width) + size_t(tx)) * 4;
                        p[0] = map->Colors[index].Red;
                        p[1] = map->Colors[index].Green;
                        p[2] = map->Colors[index].Blue;
                        p[3] = index == transparent ? 0 : 255;
                    }
                }
            // Every row read has read the data to its end already.
            if (rowsRead < d.Height && !SkipGifData(gif, rowsRead > 0)) return false;
            place->transparent = transparent;
            place->left = d.Left, place->top = d.Top, place->imageWidth = d.Width, place->imageHeight = d.Height;
            placed = true;
        }
    } while (type != TERMINATE_RECORD_TYPE);
    return placed;
}

}  // namespace image_decode_cpp

uint8_t* ReadGIF(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height, bool fillEdges) {
    Fail(width, height);
    t_outOfMemory = false;
    if (!data) return nullptr;
    GifSource source{data, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &error);
    if (!gif) {
        t_outOfMemory = error == D_GIF_ERR_NOT_ENOUGH_MEM;
        return nullptr;
    }
    // The screen first: one larger than a texture can hold, or that memory cannot hold, is not
    // read at all.
    const int32_t w = gif->SWidth, h = gif->SHeight;
    GifPlacement place{w > 0 && h > 0 ? AllocPixels(uint64_t(w), uint64_t(h)) : nullptr, w, h, -1, 0, 0, 0, 0};
    t_outOfMemory = !place.pixels && w > 0 && h > 0 && uint64_t(w) * uint64_t(h) <= kMaxPixels;
    bool read = false;
    if (place.pixels) {
        try {
            read = WalkGif(gif, &place);
            t_outOfMemory = !read && gif->Error == D_GIF_ERR_NOT_ENOUGH_MEM;
        } catch (const std::bad_alloc&) {
            read = false;
            t_outOfMemory = true;
        }
    }
    DGifCloseFile(gif, &error);
    if (!read) {
        Image_FreePixels(place.pixels);
        Say("ReadGIF :: a GIF error occured\n");
        return nullptr;
    }
    uint8_t* pixels = place.pixels;
    // Only pixels at most one away from the placed image can have an opaque neighbour: the edge
    // fill looks there alone (a few bytes may name a screen of millions of clear pixels).
    const int32_t fillLeft = std::max(place.left - 1, 0), fillTop = std::max(place.top - 1, 0);
    const int32_t fillRight = int32_t(std::min<int64_t>(int64_t(place.left) + place.imageWidth + 1, w));
    const int32_t fillBottom = int32_t(std::min<int64_t>(int64_t(place.top) + place.imageHeight + 1, h));
    if (fillEdges) {
        for (int32_t y = fillTop; y < fillBottom; ++y)
            for (int32_t x = fillLeft; x < fillRight; ++x) {
                uint8_t* p = pixels + (size_t(y) * size_t(w) + size_t(x)) * 4;
                if (p[3] != 0) continue;
                uint32_t sum[3] = {}, n = 0;
                for (int32_t ny = y - 1; ny <= y + 1; ++ny)
                    for (int32_t nx = x - 1; nx <= x + 1; ++nx) {
                        if (ny < 0 || ny >= h || nx < 0 || nx >= w) continue;
                        const uint8_t* q = pixels + (size_t(ny) * size_t(w) + size_t(nx)) * 4;
                        if (q[3] == 0) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += q[c];
                        ++n;
                    }
                if (n)
                    for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / n);
            }
    }
    *width = w;
    *height = h;
    return pixels;
}

bool GIF_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    Fail(width, height);
    t_outOfMemory = false;
    if (!data) return false;
    GifSource source{data, length, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, GifRead, &error);
    if (!gif) {
        t_outOfMemory = error == D_GIF_ERR_NOT_ENOUGH_MEM;
        return false;
    }
    *width = gif->SWidth;
    *height = gif->SHeight;
    DGifCloseFile(gif, &error);
    return true;
}

namespace image_decode_cpp {

// Both JPEG entry points: the header (and with pixels the image). Every libjpeg failure comes
// back through the jump as a false result, on whatever thread decodes.
bool ReadJpeg(const uint8_t* data, uint32_t length, uint8_t** pixels, int32_t* width, int32_t* height) {
    t_outOfMemory = false;
    if (!data || length == 0) return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.output_message = JpegOutputMessage;
    uint8_t* volatile block = nullptr;
    uint8_t* volatile row = nullptr;
    if (setjmp(error.jump)) {
        t_outOfMemory = error.manager.msg_code == JERR_OUT_OF_MEMORY;
        jpeg_destroy_decompress(&info);
        std::free(block);
        std::free(row);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, length);
    int result;
    do {
        result = jpeg_read_header(&info, FALSE);
    } while (result == JPEG_HEADER_TABLES_ONLY);
    if (result != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!pixels) {
        jpeg_calc_output_dimensions(&info);
        *width = int32_t(info.output_width);
        *height = int32_t(info.output_height);
        jpeg_destroy_decompress(&info);
        return true;
    }
    // The size it claims first: the decompressor's own buffers for a progressive image (its
    // coefficients, a few bytes a pixel) are made and filled as it starts, before any pixel.
    jpeg_calc_output_dimensions(&info);
    if (uint64_t(info.output_width) * info.output_height > kMaxPixels) {
        Say("JPEG_Decode :: an image of %u x %u pixels is more than a texture can hold\n",
                            unsigned(info.output_width), unsigned(info.output_height));
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const uint32_t w = info.output_width, h = info.output_height;
    const int components = info.output_components;
    block = AllocPixels(w, h);
    row = static_cast<uint8_t*>(std::malloc(size_t(w) * size_t(components > 0 ? components : 1)));
    if (!block || !row) {
        t_outOfMemory = true;  // of a size a texture holds
        jpeg_destroy_decompress(&info);
        std::free(block);
        std::free(row);
        return false;
    }
    while (info.output_scanline < h) {
        const uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint8_t* out = block + size_t(y) * w * 4;
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            const uint8_t* in = row + size_t(x) * size_t(components);
            if (components == 1) {
                out[0] = out[1] = out[2] = in[0];
                out[3] = 255;
            } else if (components == 3) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out[3] = 255;
            } else if (components == 4) {
                std::memcpy(out, in, 4);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    *pixels = block;
    *width = int32_t(w);
    *height = int32_t(h);
    return true;
}

}  // namespace image_decode_cpp

uint8_t* JPEG_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    uint8_t* pixels = nullptr;
    if (!ReadJpeg(data, length, &pixels, width, height)) {
        Fail(width, height);
        return nullptr;
    }
    return pixels;
}

bool JPEG_DecodeForTexture(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    if (!ReadJpeg(data, length, nullptr, width, height)) {
        Fail(width, height);
        return false;
    }
    return true;
}

uint8_t* Image_Decode(const uint8_t* data, uint32_t length, int32_t* width, int32_t* height) {
    switch (Image_KindOf(data, length)) {
        case kImagePNG: return PNG_Decode(data, length, width, height);
        case kImageGIF: return ReadGIF(data, length, width, height, false);
        case kImageQOI:
        case kImageQOIBzip2: return QOI_Decode(data, length, width, height);
        case kImageJPEG: return JPEG_Decode(data, length, width, height);
        default: Fail(width, height); return nullptr;
    }
}

bool PNG_Encode(const uint8_t* rgba, int32_t width, int32_t height, uint8_t** out, uint32_t* outLength) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr)) return false;
    auto* buffer = static_cast<uint8_t*>(std::malloc(size));
    if (!buffer) return false;
    if (!png_image_write_to_memory(&image, buffer, &size, 0, rgba, 0, nullptr)) {
        std::free(buffer);
        return false;
    }
    *out = buffer;
    *outLength = uint32_t(size);
    return true;
}
