// A PNG file of an RGBA image, for texture pages that data-file writers make in code.
#pragma once

#include <cstdint>
#include <vector>

// The PNG bytes of width x height RGBA pixels (8 bits a channel); empty when zlib fails.
std::vector<uint8_t> PngImage(const uint8_t* rgba, int32_t width, int32_t height);
