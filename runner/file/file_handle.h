// A file held whole in memory. Opening loads the file at once; reads, writes and seeks work on
// the bytes in memory; closing a handle that may write saves them back in one atomic replace
// (File_WriteAtomic). Names given to Open are full paths the caller has already resolved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RValue;

class FileHandle {
public:
    // The largest file a handle holds: writes that would go past it fail, so a seek to a huge
    // offset followed by a write cannot exhaust memory.
    static constexpr int64_t kMaxSize = int64_t(1) << 31;
    static constexpr int32_t kEnd = -1;  // GetChar at or past the end

    // A new handle, or null for a read-only mode whose file cannot be read. Mode letters: "r",
    // "w", "a", "+" and "t" count, others are ignored.
    static FileHandle* Open(const std::string& path, const char* mode);
    // A read-only handle without a file name over a copy of the bytes.
    static FileHandle* FromBytes(const void* bytes, size_t length);
    // Writes back when needed, then frees the handle. True unless the write-back failed.
    static bool Close(FileHandle* handle);
    // Frees the handle without writing anything back.
    static void Discard(FileHandle* handle) { delete handle; }

    int32_t GetChar();
    // Up to size * count bytes from the position; the number of bytes copied.
    size_t Read(void* destination, size_t size, size_t count);
    // size * count bytes at the position, growing the data (a gap is zero-filled); the number
    // of bytes written (0 when the result would pass kMaxSize).
    size_t Write(const void* source, size_t size, size_t count);
    // Writes text with every LF not following a CR written as CR LF; the bytes written.
    size_t WriteString(const char* text);
    // Skips C white space, then reads one strtod number; 0 (position on the first non-space
    // byte) when there is none.
    void ReadReal(RValue* result);
    // Origin 0 start, 1 position, 2 back from the end; negative results become 0.
    int64_t Seek(int64_t offset, int32_t origin);
    int64_t Tell() const { return position_; }
    int64_t Size() const { return int64_t(data_.size()); }
    bool Eof() const { return position_ >= Size(); }
    bool Eoln() const;

    const std::vector<uint8_t>& Data() const { return data_; }
    const std::string& Path() const { return path_; }
    bool WritesBack() const { return writesBack_; }

private:
    FileHandle() = default;

    std::vector<uint8_t> data_;
    int64_t position_ = 0;
    std::string path_;  // set only for handles that may write
    bool textMode_ = false;
    bool writesBack_ = false;
};
