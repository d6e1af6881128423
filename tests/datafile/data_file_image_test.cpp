// The game file's image in memory: whatever the layout of its chunks (and whether or not the
// chunk headers make sense), the image holds exactly the file's bytes, is writable everywhere, and
// writes to it never reach the file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/platform_test_support.h"
#include "runner/datafile/data_file.h"

namespace data_file_image_test {

using platform_test::TempFolder;

struct Chunk {
    const char* tag;
    uint32_t length;
    uint32_t claimedLength = 0;  // written in the header instead of length when not 0
};

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A container of chunks whose bodies are filled with a pattern that differs from chunk to chunk.
std::vector<uint8_t> Container(const std::vector<Chunk>& chunks) {
    size_t total = 8;
    for (const Chunk& chunk : chunks) total += 8 + chunk.length;
    std::vector<uint8_t> out = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
    out.reserve(total);
    for (size_t c = 0; c < chunks.size(); ++c) {
        out.insert(out.end(), chunks[c].tag, chunks[c].tag + 4);
        Put32(out, chunks[c].claimedLength ? chunks[c].claimedLength : chunks[c].length);
        const size_t at = out.size();
        out.resize(at + chunks[c].length);
        uint8_t* body = out.data() + at;
        for (uint32_t i = 0; i < chunks[c].length; ++i) body[i] = uint8_t(i * 7 + c * 31 + (i >> 12));
    }
    const uint32_t form = uint32_t(out.size() - 8);
    std::memcpy(out.data() + 4, &form, 4);
    return out;
}

std::vector<uint8_t> ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

struct LayoutCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

constexpr uint32_t kMB = 1u << 20;

std::vector<LayoutCase> Layouts() {
    return {
        {"no patched chunk", Container({{"GEN8", 100}, {"AUDO", 100000}})},
        {"small code first", Container({{"CODE", 5000}, {"AUDO", 10000}})},
        {"long code at an odd offset",
         Container({{"GEN8", 100}, {"AUDO", kMB + 13}, {"CODE", 2 * kMB + 515}, {"TXTR", 1000}})},
        {"code and pages far apart",
         Container({{"CODE", 100000}, {"AUDO", 4 * kMB + 5}, {"TPAG", 30001}, {"STRG", 77}})},
        {"pages and code side by side", Container({{"TPAG", 4097}, {"VARI", 999}, {"CODE", 2 * kMB + 1}})},
        {"code is the last chunk", Container({{"GEN8", 10}, {"CODE", 2 * kMB + 300}})},
        {"two code chunks", Container({{"CODE", 70000}, {"AUDO", 5 * kMB / 2}, {"CODE", 9000}})},
        {"empty code", Container({{"GEN8", 10}, {"CODE", 0}, {"TPAG", 0}})},
        {"a chunk runs past the end before the code",
         Container({{"GEN8", 10}, {"AUDO", 100, 0xFFFFFF00u}, {"CODE", 100000}})},
        {"a code chunk that runs past the end", Container({{"GEN8", 10}, {"CODE", 100000, 200000}})},
        {"a header cut off", {'F', 'O', 'R', 'M', 9, 0, 0, 0, 'C', 'O', 'D', 'E', 1}},
        {"not a container", std::vector<uint8_t>(12345, 0xAB)},
        {"fewer bytes than a header", {'F', 'O'}},
    };
}

TEST(DataFileImageTest, HoldsTheFileBytesWritableWithoutTouchingTheFile) {
    TempFolder folder;
    for (const LayoutCase& layout : Layouts()) {
        SCOPED_TRACE(layout.name);
        const std::string path = folder.Dir() + "data.win";
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(layout.bytes.data()), std::streamsize(layout.bytes.size()));
        }
        DataFileImage image;
        ASSERT_TRUE(image.Load(path));
        ASSERT_EQ(image.Size(), layout.bytes.size());
        ASSERT_NE(image.Data(), nullptr);
        EXPECT_EQ(std::memcmp(image.Data(), layout.bytes.data(), layout.bytes.size()), 0);
        // The walks patch in place: every page takes a write, and the file keeps its bytes.
        for (size_t at = 0; at < image.Size(); at += 4096) image.Data()[at] ^= 0xFF;
        image.Data()[image.Size() - 1] ^= 0x0F;
        EXPECT_EQ(image.Data()[0], uint8_t(layout.bytes[0] ^ 0xFF));
        EXPECT_TRUE(ReadBack(path) == layout.bytes);
        // A moved image is the same memory, released once.
        const uint8_t* data = image.Data();
        DataFileImage moved = std::move(image);
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(moved.Data(), data);
        EXPECT_EQ(moved.Size(), layout.bytes.size());
    }
}

TEST(DataFileImageTest, WhatIsNoFileIsRefusedAndAnEmptyFileHoldsNothing) {
    TempFolder folder;
    DataFileImage image;
    EXPECT_FALSE(image.Load(folder.Dir() + "missing.win"));
    EXPECT_FALSE(image.Load(folder.Path()));  // a folder
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_TRUE(image.Load(folder.Write("empty.win", "")));
    EXPECT_EQ(image.Size(), 0u);
    EXPECT_EQ(image.Data(), nullptr);
}

}  // namespace data_file_image_test
