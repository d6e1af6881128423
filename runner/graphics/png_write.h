// PNG files of 32-bit RGBA pixels: screenshots, saved surfaces and sprites. The file goes to the
// save area only (or where the file rules allow a name as it is), through the host's resolver;
// it is written whole to a temporary file and renamed into place, so the name always holds the
// old file or the complete new one.
#pragma once

#include <cstdint>
#include <string>

// Filled by the host at start-up; without them nothing is written.
struct PngWriteServices {
    // The save-area path of a script's file name; empty when the name is refused.
    std::string (*savePath)(const char* name) = nullptr;
    // Writes the bytes to a temporary file beside path, then renames it over path (missing
    // directories made first); false with the old file untouched when any step fails.
    bool (*writeAtomic)(const std::string& path, const void* bytes, size_t length) = nullptr;
};
extern PngWriteServices g_PngWriteServices;

// pixels: height rows from the top, width * 4 bytes each (red, green, blue, alpha), alpha kept as
// given. True when the whole file was written.
bool write_png_file(const char* name, const uint8_t* pixels, int32_t width, int32_t height);
// The PNG bytes of the pixels as write_png_file writes them; false (logged) when libpng fails.
bool PNG_EncodeRGBA(const uint8_t* pixels, int32_t width, int32_t height, std::string& out);
