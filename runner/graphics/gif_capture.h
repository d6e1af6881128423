// Animated GIF capture of surfaces: frames reduced to a fixed 3-3-2 palette or to a palette
// learnt per frame (NeuQuant with three reserved colours), encoded by giflib into a buffer that
// is saved to a file or handed to the script.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/script/code/builtin_kit.h"

// The surfaces frames are read from: the graphics module's surface table, which a test may
// replace with surfaces of its own.
bool GifSurface_Exists(int32_t surface);
const char* GifSurface_FormatName(int32_t surface);
bool GifSurface_ReadPixels(int32_t surface, int32_t* width, int32_t* height, std::vector<uint32_t>& pixels);
struct GifSurfaceServices {
    bool (*exists)(int32_t surface) = GifSurface_Exists;
    // The format's script name ("surface_rgba8unorm" is the one that can be captured).
    const char* (*formatName)(int32_t surface) = GifSurface_FormatName;
    // The whole surface, 4 bytes a pixel with red in the lowest byte; false when the read fails.
    bool (*readPixels)(int32_t surface, int32_t* width, int32_t* height,
                       std::vector<uint32_t>& pixels) = GifSurface_ReadPixels;
};
extern GifSurfaceServices g_GifSurfaceServices;

// The fixed palette's entry of a colour (red, green, blue 0-255).
int32_t Gif_FixedPaletteIndex(int32_t red, int32_t green, int32_t blue);
// The fixed palette's colour of an entry, as red, green, blue.
void Gif_FixedPaletteColour(int32_t index, uint8_t rgb[3]);

// A palette learnt from pixels (32-bit, red in the lowest byte) with the given sample factor
// (1 every pixel ... 30 a thirtieth), and each pixel's index into it. Needs at least 503
// pixels.
struct GifLearntPalette {
    uint8_t rgb[256][3];
    std::vector<uint8_t> indices;
};
void Gif_Quantise(const std::vector<uint32_t>& pixels, int32_t sampleFactor, GifLearntPalette& out);

// Frees every GIF still open (relaunch, tests).
void Gif_Reset();

// gif_open, gif_add_surface, gif_save and gif_save_buffer; the misc family takes them by name.
BUILTIN(F_GifOpen);
BUILTIN(F_GifAddSurface);
BUILTIN(F_GifSave);
BUILTIN(F_GifSaveBuffer);

// The rows, with the counts the misc family registers them with (-1: any number).
extern const BuiltinFunctionEntry kGifBuiltins[4];
