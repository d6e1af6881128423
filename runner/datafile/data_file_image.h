// The game data file's bytes in memory, and the tag of a chunk.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

struct stat;

constexpr uint32_t ChunkTag(const char (&tag)[5]) {
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}

// The game file in memory for the whole run. Mapped privately: pages are read when first touched
// and stay shared with the page cache until something writes to them, except the chunks the walks
// patch all over (the bytecode and the texture page entries), which are read up front into private
// memory (in huge pages where the system has them). Read into a buffer where mapping fails. The
// file must not be truncated in place while the game runs (replacing it by a rename is safe).
//
// Only a file whose container length matches its size is walked for those chunks: any other file is
// held mapped and untouched, so that the loader can refuse it at the cost of reading its first page.
class DataFileImage {
public:
    DataFileImage() = default;
    ~DataFileImage() { Release(); }
    DataFileImage(DataFileImage&& other) noexcept { *this = std::move(other); }
    DataFileImage& operator=(DataFileImage&& other) noexcept;
    DataFileImage(const DataFileImage&) = delete;
    DataFileImage& operator=(const DataFileImage&) = delete;

    // False (and nothing held, and Error() says why) when the file cannot be opened or read, is not
    // a regular file, is 4 GB or more, or `stop` turned non-zero while it was read (a quit request:
    // the reading stops between slices instead of finishing a file of hundreds of megabytes).
    bool Load(const std::string& path, const std::atomic<bool>* stop = nullptr);
    void Release();
    uint8_t* Data() const { return data_; }
    uint32_t Size() const { return size_; }
    // Why the last Load failed, as what is said of the file ("is a directory", "cannot be opened:
    // Permission denied"); empty after a Load that succeeded.
    const std::string& Error() const { return error_; }

private:
    bool LoadOpen(int fd, const struct stat& info, const std::atomic<bool>* stop);

    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    bool mapped_ = false;
    std::string error_;
};
