// A texture page for the tests that move pages on and off the device: a 2 x 2 opaque image, made
// from its PNG as a data file's page is; its index in the page table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture_page.h"

namespace test_support {

inline int32_t ImagePage() {
    const std::vector<uint8_t> rgba(2 * 2 * 4, 255);
    uint8_t* png = nullptr;
    uint32_t length = 0;
    EXPECT_TRUE(PNG_Encode(rgba.data(), 2, 2, &png, &length));
    const int32_t page = Texture_CreateFromImage(png, length);
    std::free(png);
    return page;
}

}  // namespace test_support
