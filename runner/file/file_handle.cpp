/*
 * Moves one position over a byte vector for reads, writes and seeks, and touches the disk at two
 * moments: the load in Open and the atomic replace in Close. Open turns the mode letters into a
 * load, a write-back, or both, and Close acts on the write-back flag and the path alone. The
 * position may stand past the end after a seek: reads then give nothing, and a write fills the
 * gap. Handles are made with new and end in Close or Discard.
 */
#include "runner/file/file_handle.h"

#include <cstdlib>
#include <cstring>

#include "runner/file/file_areas.h"
#include "runner/platform/number_text.h"
#include "runner/script/value/rvalue.h"

namespace file_handle_cpp {

bool IsCSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace file_handle_cpp

FileHandle* FileHandle::Open(const std::string& path, const char* mode) {
    const char* m = mode ? mode : "";
    const bool read = std::strpbrk(m, "ra") != nullptr;
    // "a" sets both flags, since appending needs the old bytes and writes them back. "r+" sets
    // both too, while "w" and "w+" only write and so start empty.
    const bool write = std::strpbrk(m, "wa+") != nullptr;
    FileHandle* handle = nullptr;
    if (read) {
        std::vector<uint8_t> bytes;
        if (File_ReadWholeOrRefuse(path, bytes)) {
            handle = new FileHandle;
            handle->data_ = std::move(bytes);
            const auto& d = handle->data_;
            // The mark is skipped, not removed, so a handle that writes back keeps it in the file.
            if (std::strchr(m, 't') && d.size() > 2 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) handle->position_ = 3;
        }
    }
    if (write) {
        // Appending to a file, or changing one, that is there but could not be read (too large for
        // its kind, not readable, no file) would write it back whole without what it held: refused.
        if (!handle && read && FileArea_IsTaken(path)) return nullptr;
        if (!handle) {
            // Reached by "w", or by "a" and "r+" when nothing stands under the path. Close then
            // writes the file even if no byte was added.
            handle = new FileHandle;
        } else if (std::strchr(m, 'a')) {
            // The end is only the starting point: after a seek, writes land elsewhere, unlike in
            // C's append mode.
            handle->position_ = handle->Size();
        }
        handle->path_ = path;
        handle->writesBack_ = true;
    }
    if (handle) handle->textMode_ = std::strchr(m, 't') != nullptr;
    return handle;
}

FileHandle* FileHandle::FromBytes(const void* bytes, size_t length) {
    auto* handle = new FileHandle;
    const auto* b = static_cast<const uint8_t*>(bytes);
    if (length > 0) handle->data_.assign(b, b + length);
    return handle;
}

bool FileHandle::Close(FileHandle* handle) {
    if (!handle) return true;
    bool ok = true;
    if (handle->writesBack_ && !handle->path_.empty())
        ok = File_WriteAtomic(handle->path_, handle->data_.data(), handle->data_.size());
    // The handle is freed even when the write-back failed, so the caller cannot try again with it.
    delete handle;
    return ok;
}

int32_t FileHandle::GetChar() {
    const int64_t at = position_;
    if (position_ < kMaxSize) ++position_;
    return at < Size() ? data_[size_t(at)] : kEnd;
}

size_t FileHandle::Read(void* destination, size_t size, size_t count) {
    if (position_ >= Size() || size == 0 || count == 0) return 0;
    size_t wanted = 0;
    // An overflowing product is clamped, and the bytes available then bound it. With 10 bytes
    // left, size 4 and count 3 copy 10, ending inside an item.
    if (__builtin_mul_overflow(size, count, &wanted)) wanted = SIZE_MAX;
    const size_t available = size_t(Size() - position_);
    const size_t n = wanted < available ? wanted : available;
    std::memcpy(destination, data_.data() + position_, n);
    position_ += int64_t(n);
    return n;
}

size_t FileHandle::Write(const void* source, size_t size, size_t count) {
    size_t n = 0;
    // Bounding n first keeps kMaxSize - n from going negative in the check below.
    if (__builtin_mul_overflow(size, count, &n) || n > size_t(kMaxSize)) return 0;
    if (n == 0) return 0;
    // The position may be anywhere a seek put it: compare before adding.
    if (position_ > kMaxSize - int64_t(n)) return 0;
    const int64_t end = position_ + int64_t(n);
    // With 2 bytes held and the position at 5, writing 3 grows the data to 8 and leaves bytes 2 to
    // 4 zero.
    if (end > Size()) data_.resize(size_t(end), 0);
    std::memcpy(data_.data() + position_, source, n);
    position_ = end;
    return n;
}

size_t FileHandle::WriteString(const char* text) {
    if (!text) return 0;
    std::string converted;
    char previous = '\0';
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && previous != '\r') converted += '\r';
        converted += *p;
        previous = *p;
    }
    return Write(converted.data(), 1, converted.size());
}

void FileHandle::ReadReal(RValue* result) {
    while (position_ < Size() && file_handle_cpp::IsCSpace(data_[size_t(position_)])) ++position_;
    double value = 0;
    if (position_ < Size()) {
        // A number holds no white space: its text ends at the first one, or at the data's end.
        size_t end = size_t(position_);
        while (end < data_.size() && data_[end] != 0 && !file_handle_cpp::IsCSpace(data_[end])) ++end;
        const std::string text(reinterpret_cast<const char*>(data_.data()) + position_, end - size_t(position_));
        char* stop = nullptr;
        value = NumberText_ToDouble(text.c_str(), &stop);
        // Advances by what the parser took: "12abc" moves 2 and stops on the "a".
        position_ += stop - text.c_str();
    }
    result->Free();
    result->InitReal(value);
}

int64_t FileHandle::Seek(int64_t offset, int32_t origin) {
    int64_t target = position_;
    if (origin == 0) {
        target = offset;
    } else if (origin == 1) {
        if (__builtin_add_overflow(position_, offset, &target)) target = offset < 0 ? 0 : INT64_MAX;
    } else if (origin == 2) {
        // The offset counts backwards: with size 10, offset 3 gives 7, a negative one gives 10 and
        // one of 20 gives 0.
        const int64_t back = offset < 0 ? 0 : (offset > Size() ? Size() : offset);
        target = Size() - back;
    }
    position_ = target < 0 ? 0 : target;
    return position_;
}

bool FileHandle::Eoln() const {
    // The end counts as a line end, and testing it first keeps the index below in range.
    if (Eof()) return true;
    const uint8_t c = data_[size_t(position_)];
    return c == '\r' || c == '\n';
}
