// The game data file's bytes in memory, and the tag of a chunk.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

constexpr uint32_t ChunkTag(const char (&tag)[5]) {
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}

// The game file in memory for the whole run. Mapped privately: pages are read when first touched
// and stay shared with the page cache until something writes to them, except the chunks the walks
// patch all over (the bytecode and the texture page entries), which are read up front into private
// memory (in huge pages where the system has them). Read into a buffer where mapping fails. The
// file must not be truncated in place while the game runs (replacing it by a rename is safe).
class DataFileImage {
public:
    DataFileImage() = default;
    ~DataFileImage() { Release(); }
    DataFileImage(DataFileImage&& other) noexcept { *this = std::move(other); }
    DataFileImage& operator=(DataFileImage&& other) noexcept;
    DataFileImage(const DataFileImage&) = delete;
    DataFileImage& operator=(const DataFileImage&) = delete;

    // False (and nothing held) when the file cannot be opened or read, or is 4 GB or more.
    bool Load(const std::string& path);
    void Release();
    uint8_t* Data() const { return data_; }
    uint32_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    bool mapped_ = false;
};
