// The images the content builder draws (sprites' frames, glyph sheets, texture pages) and the
// PNG bytes a texture page is stored as.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlaceholderImage {
    PlaceholderImage(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    int32_t width, height;
    std::vector<uint32_t> pixels;  // 0xAABBGGRR, row by row

    void Set(int32_t x, int32_t y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * size_t(width) + size_t(x)] = colour;
    }
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void Blit(const PlaceholderImage& from, int32_t x, int32_t y);
};

// An 8-bit RGBA PNG of the image.
std::vector<uint8_t> EncodePng(const PlaceholderImage& image);
