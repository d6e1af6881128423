#include "runner/graphics/png_write.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "runner/script/error/console.h"

PngWriteServices g_PngWriteServices;

namespace png_write_cpp {

void PngAppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    if (out) out->append(reinterpret_cast<const char*>(data), length);
}

void PngFlushNothing(png_structp) {}

// libpng reports through a long jump; the message is kept for the stage's log line.
void PngOnError(png_structp png, png_const_charp message) {
    DebugConsole.Output("%s\n", message ? message : "libpng error");
    png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp) {}

// One libpng stage under its own return point; false (with the stage's message logged) when
// libpng failed inside it. Nothing with a destructor lives in the stage's frame.
template <class Stage>
bool PngRunStage(png_structp png, const char* failure, Stage stage) {
    if (setjmp(png_jmpbuf(png))) {
        DebugConsole.Output("%s", failure);
        return false;
    }
    stage();
    return true;
}

}  // namespace png_write_cpp

bool PNG_EncodeRGBA(const uint8_t* pixels, int32_t width, int32_t height, std::string& out) {
    using namespace png_write_cpp;
    out.clear();
    if (!pixels || width <= 0 || height <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngOnError, PngOnWarning);
    if (!png) {
        DebugConsole.Output("[write_png_file] png_create_write_struct failed\n");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        DebugConsole.Output("[write_png_file] png_create_info_struct failed\n");
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int32_t i = 0; i < height; ++i)
        rows[size_t(i)] = const_cast<png_bytep>(pixels + size_t(i) * size_t(width) * 4);
    const bool ok =
        PngRunStage(png, "[write_png_file] Error during init_io\n",
                 [&] { png_set_write_fn(png, &out, PngAppendBytes, PngFlushNothing); }) &&
        PngRunStage(png, "[write_png_file] Error during writing header\n",
                 [&] {
                     png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                     png_write_info(png, info);
                 }) &&
        PngRunStage(png, "[write_png_file] Error during writing bytes", [&] { png_write_image(png, rows.data()); }) &&
        PngRunStage(png, "[write_png_file] Error during end of write", [&] { png_write_end(png, nullptr); });
    png_destroy_write_struct(&png, &info);
    if (!ok) out.clear();
    return ok;
}

bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height) {
    if (!name || !*name || !g_PngWriteServices.savePath || !g_PngWriteServices.writeAtomic) return false;
    const std::string path = g_PngWriteServices.savePath(name);
    if (path.empty()) return false;
    std::string bytes;
    if (!PNG_EncodeRGBA(pixels, width, height, bytes)) return false;
    return g_PngWriteServices.writeAtomic(path, bytes.data(), bytes.size());
}
