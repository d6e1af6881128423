// The game file's image in memory: whatever the layout of its chunks (and whether or not the
// chunk headers make sense), the image holds exactly the file's bytes, is writable everywhere, and
// writes to it never reach the file; what is no game file is refused with the reason, without
// waiting and without reading it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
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

// A file of `size` bytes that starts with `header` and holds nothing else: a sparse file, so
// that gigabytes cost no disk.
std::string SparseFile(const std::string& path, const std::vector<uint8_t>& header, uint64_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << path;
    EXPECT_EQ(write(fd, header.data(), header.size()), ssize_t(header.size()));
    EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
    close(fd);
    return path;
}

// The pages of the image that are in memory.
size_t ResidentPages(const DataFileImage& image) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((image.Size() + page - 1) / page);
    EXPECT_EQ(mincore(image.Data(), image.Size(), resident.data()), 0);
    size_t count = 0;
    for (unsigned char r : resident) count += r & 1;
    return count;
}

TEST(DataFileImageTest, WhatIsNoFileIsRefusedWithItsReasonAndAnEmptyFileHoldsNothing) {
    TempFolder folder;
    const std::string fifo = folder.Dir() + "fifo.win";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string huge = SparseFile(folder.Dir() + "huge.win", {'F', 'O', 'R', 'M'}, (uint64_t(1) << 32) + 1);
    struct Case {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {folder.Dir() + "missing.win", "cannot be opened: No such file or directory"},
        {folder.Path(), "is a directory, not a file"},
        // Nobody writes to it: opening it must not wait for a writer.
        {fifo, "is a FIFO, not a regular file"},
        {huge, "is 4294967297 bytes, more than the 4294967295 a game file can hold"},
    };
    alarm(60);  // only ends a test that hangs in an open
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        DataFileImage image;
        EXPECT_FALSE(image.Load(c.path));
        EXPECT_EQ(image.Error(), c.error);
        EXPECT_EQ(image.Data(), nullptr);
        EXPECT_EQ(image.Size(), 0u);
    }
    alarm(0);
    DataFileImage image;
    EXPECT_TRUE(image.Load(folder.Write("empty.win", "")));
    EXPECT_EQ(image.Size(), 0u);
    EXPECT_EQ(image.Data(), nullptr);
    EXPECT_EQ(image.Error(), "");
}

TEST(DataFileImageTest, AFileThatIsNoContainerOfItsSizeIsHeldWithoutBeingRead) {
    // 2 GiB that the loader refuses from their first 8 bytes: nothing else of them may be read
    // (a walk of their chunk headers would bring every page in).
    constexpr uint64_t kSize = uint64_t(2) << 30;
    struct Case {
        const char* name;
        std::vector<uint8_t> header;
        const char* message;  // the loader's, with both sizes unsigned
    };
    const Case cases[] = {
        {"zeros", {}, "unexpected size 2147483648 szFORM 0\n"},
        {"a container length one short", {'F', 'O', 'R', 'M', 0xF7, 0xFF, 0xFF, 0x7F},
         "unexpected size 2147483648 szFORM 2147483639\n"},
        {"a container length beyond the file", {'F', 'O', 'R', 'M', 0xFF, 0xFF, 0xFF, 0xFF},
         "unexpected size 2147483648 szFORM 4294967295\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileImage image;
        ASSERT_TRUE(image.Load(SparseFile(folder.Dir() + c.name, c.header, kSize)));
        ASSERT_EQ(image.Size(), kSize);
        EXPECT_LT(ResidentPages(image), kSize / sysconf(_SC_PAGESIZE) / 1000);
        const platform_test::ConsoleCapture console;
        EXPECT_FALSE(LoadGame_PrePass(image.Data(), image.Size()));
        EXPECT_NE(console.Text().find(c.message), std::string::npos) << console.Text();
        EXPECT_LT(ResidentPages(image), kSize / sysconf(_SC_PAGESIZE) / 1000);
    }
}

TEST(DataFileImageTest, ARaisedStopFlagEndsTheReading) {
    TempFolder folder;
    const std::vector<uint8_t> bytes = Container({{"GEN8", 100}, {"CODE", 3 * kMB}});
    const std::string path = folder.Dir() + "data.win";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::atomic<bool> stop{true};

    DataFileImage image;
    EXPECT_FALSE(image.Load(path, &stop));
    EXPECT_EQ(image.Error(), "was not read to its end: a quit was requested");
    EXPECT_EQ(image.Data(), nullptr);
    stop = 0;
    EXPECT_TRUE(image.Load(path, &stop));
    EXPECT_EQ(image.Size(), bytes.size());
}

}  // namespace data_file_image_test
