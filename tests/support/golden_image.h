// Golden images: an RGBA picture compared with a small PNG kept beside the tests, within a
// per-channel tolerance. RUNNER_UPDATE_GOLDEN=1 writes the PNG instead of comparing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/image_decode.h"

namespace test_support {

// pixels: width x height RGBA, top row first. tolerance: the largest difference allowed in any channel.
inline void ExpectGoldenImage(const std::string& folder, const std::string& name, const std::vector<uint8_t>& pixels,
                              int width, int height, int tolerance) {
    const std::string path = folder + "/" + name + ".png";
    if (const char* update = std::getenv("RUNNER_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        uint8_t* png = nullptr;
        uint32_t length = 0;
        ASSERT_TRUE(PNG_Encode(pixels.data(), width, height, &png, &length));
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), length);
        std::free(png);
        return;
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "missing golden image " << path;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int32_t w = 0, h = 0;
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> golden(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h),
                                                        Image_FreePixels);
    ASSERT_NE(golden, nullptr);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    int worst = 0, at = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int diff = std::abs(int(pixels[i]) - int(golden.get()[i]));
        if (diff > worst) worst = diff, at = int(i);
    }
    EXPECT_LE(worst, tolerance) << name << ": pixel " << at / 4 % width << ", " << at / 4 / width << " channel " << at % 4;
}

// A square picture, size x size.
inline void ExpectGoldenImage(const std::string& folder, const std::string& name, const std::vector<uint8_t>& pixels,
                              int size, int tolerance) {
    ExpectGoldenImage(folder, name, pixels, size, size, tolerance);
}

// The picture a run saved (a PNG at path) compared with the golden picture of that name; it must be
// width x height. context: what the failure says beside (a run's output).
inline void ExpectGoldenFile(const std::string& folder, const std::string& name, const std::string& path, int width, int height,
                             int tolerance, const std::string& context = "") {
    SCOPED_TRACE(name);
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "no picture " << path << " was saved\n" << context;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int32_t w = 0, h = 0;
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h), Image_FreePixels);
    ASSERT_NE(pixels, nullptr) << path;
    ASSERT_EQ(w, width) << path;
    ASSERT_EQ(h, height) << path;
    ExpectGoldenImage(folder, name, std::vector<uint8_t>(pixels.get(), pixels.get() + size_t(w) * size_t(h) * 4), width, height, tolerance);
}

}  // namespace test_support
