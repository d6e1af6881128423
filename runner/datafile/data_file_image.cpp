#include "runner/datafile/data_file_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/platform/file_open.h"

namespace {

uint32_t ReadLe32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

// --- the image of the file ---

DataFileImage& DataFileImage::operator=(DataFileImage&& other) noexcept {
    if (this != &other) {
        Release();
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(mapped_, other.mapped_);
        std::swap(error_, other.error_);
    }
    return *this;
}

namespace {

constexpr uint64_t kHugePage = 2u << 20;

uint64_t RoundUp(uint64_t n, uint64_t to) { return (n + to - 1) / to * to; }

struct FileRange {
    uint64_t first, end;  // offsets in the file
};

bool Stopped(const std::atomic<bool>* stop) { return stop && *stop != 0; }

// The ranges of the chunks the walks patch in place ("CODE", "TPAG"), from the chunk headers alone;
// the walk of the headers stops at the first header that does not fit, and when `stop` is raised.
std::vector<FileRange> PatchedRanges(const uint8_t* image, uint64_t size, const std::atomic<bool>* stop) {
    std::vector<FileRange> ranges;
    uint32_t walked = 0;
    for (uint64_t at = 8; at + 8 <= size;) {
        // A file of millions of empty chunks takes a while to walk.
        if ((++walked & 0xFFFFu) == 0 && Stopped(stop)) return {};
        const uint32_t tag = ReadLe32(image + at);
        const uint64_t length = ReadLe32(image + at + 4);
        if (length > size - at - 8) break;
        if (length > 0 && (tag == ChunkTag("CODE") || tag == ChunkTag("TPAG")))
            ranges.push_back({at + 8, at + 8 + length});
        at += 8 + length;
    }
    return ranges;
}

// Reads are cut into slices of this size so that a quit request is seen between them.
constexpr size_t kReadSlice = 8u << 20;

// Reads `length` bytes at `offset` of the file; false (with the reason in `error`) when the file
// cannot be read, is shorter than that, or `stop` is raised.
bool ReadAt(int fd, uint8_t* out, size_t length, uint64_t offset, const std::atomic<bool>* stop,
            std::string* error) {
    for (size_t done = 0; done < length;) {
        if (Stopped(stop)) {
            *error = "was not read to its end: a quit was requested";
            return false;
        }
        const ssize_t n = pread(fd, out + done, std::min(length - done, kReadSlice), off_t(offset + done));
        if (n > 0) {
            done += size_t(n);
        } else if (n == 0) {
            *error = "became shorter while it was read";
            return false;
        } else if (errno != EINTR) {
            *error = std::string("cannot be read: ") + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// The patched ranges widened to whole huge pages of the mapping (huge pages only cover aligned
// stretches; copying the bytes around a range costs less than faulting in small pages), kept
// inside the mapping's pages, joined where they meet.
std::vector<FileRange> HugePageRanges(const std::vector<FileRange>& ranges, uintptr_t base, uint64_t mapped) {
    std::vector<FileRange> out;
    for (const FileRange& range : ranges) {
        const uint64_t first = (base + range.first) / kHugePage * kHugePage;
        const uint64_t end = RoundUp(base + range.end, kHugePage);
        const FileRange widened{std::max<uint64_t>(first, base) - base,
                                std::min<uint64_t>(end, base + mapped) - base};
        if (!out.empty() && widened.first <= out.back().end)
            out.back().end = std::max(out.back().end, widened.end);
        else
            out.push_back(widened);
    }
    return out;
}

// Reads a range of the file into fresh private memory at the same place of the mapping. A first
// write to a page of a private file mapping (or to a fresh small anonymous page) costs a fault of
// its own, and the walks write to nearly every page of the bytecode: memory that is populated in
// huge pages up front takes those writes for a few faults. False when the file cannot be read.
bool ReadIntoPrivateMemory(int fd, uint8_t* map, uint64_t size, const FileRange& range,
                           const std::atomic<bool>* stop, std::string* error) {
    uint8_t* at = map + range.first;
    const size_t length = size_t(range.end - range.first);
    if (mmap(at, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
        return true;  // the file mapping is still there: only slower
    madvise(at, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(at, length, MADV_POPULATE_WRITE);
#endif
    return ReadAt(fd, at, size_t(std::min(range.end, size) - range.first), range.first, stop, error);
}

// Maps the file so that the first patched range starts on a huge-page boundary (the ranges are only
// looked for when `walk` is set). Null when the file cannot be mapped.
uint8_t* MapAligned(int fd, size_t size, uint64_t page, bool walk, const std::atomic<bool>* stop,
                    std::vector<FileRange>* ranges) {
    const int prot = PROT_READ | PROT_WRITE;
    void* map = mmap(nullptr, size, prot, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) return nullptr;
    if (walk) *ranges = PatchedRanges(static_cast<const uint8_t*>(map), size, stop);
    const size_t mapped = size_t(RoundUp(size, page));
    // No huge page fits between the range and the end of the file: the place makes no difference.
    if (ranges->empty() || mapped - (ranges->front().first & ~(page - 1)) < kHugePage)
        return static_cast<uint8_t*>(map);
    const uint64_t lead = (ranges->front().first & ~(page - 1)) % kHugePage;
    if ((reinterpret_cast<uintptr_t>(map) + lead) % kHugePage == 0) return static_cast<uint8_t*>(map);
    // Map again inside a reservation one huge page larger, at the place that aligns the range,
    // and give back the rest of the reservation.
    const size_t reserved = mapped + kHugePage;
    void* room = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return static_cast<uint8_t*>(map);  // unaligned is only slower
    const uintptr_t base = RoundUp(reinterpret_cast<uintptr_t>(room) + lead, kHugePage) - lead;
    if (mmap(reinterpret_cast<void*>(base), size, prot, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED) {
        munmap(room, reserved);
        return static_cast<uint8_t*>(map);
    }
    munmap(map, size);
    const uintptr_t roomStart = reinterpret_cast<uintptr_t>(room), roomEnd = roomStart + reserved;
    if (base > roomStart) munmap(room, base - roomStart);
    if (base + mapped < roomEnd) munmap(reinterpret_cast<void*>(base + mapped), roomEnd - base - mapped);
    return reinterpret_cast<uint8_t*>(base);
}

}  // namespace

bool DataFileImage::Load(const std::string& path, const std::atomic<bool>* stop) {
    Release();
    error_.clear();
    struct stat info;
    const int fd = File_OpenRegularToRead(path, &info, &error_);
    if (fd < 0) return false;
    const bool read = LoadOpen(fd, info, stop);
    close(fd);
    if (!read) Release();
    return read;
}

bool DataFileImage::LoadOpen(int fd, const struct stat& info, const std::atomic<bool>* stop) {
    if (uint64_t(info.st_size) > UINT32_MAX) {
        error_ = "is " + std::to_string(uint64_t(info.st_size)) + " bytes, more than the " +
                 std::to_string(UINT32_MAX) + " a game file can hold";
        return false;
    }
    const size_t size = size_t(info.st_size);
    if (size == 0) return true;

    // The container's length is checked before anything else is read: a file that is no container
    // of its own size is refused by the loader from its first 8 bytes, so nothing more of it may
    // be read here (a file of gigabytes of zeros would otherwise be walked chunk header by chunk
    // header).
    bool container = false;
    if (size >= 8) {
        uint8_t header[8];
        if (!ReadAt(fd, header, 8, 0, stop, &error_)) return false;
        container = uint64_t(ReadLe32(header + 4)) + 8 == size;
    }

    // Pages come in as the game touches them: most of a big file (texture and audio data) is
    // read long after start-up or never, so copying it all up front only slows the start. The
    // chunks the walks patch all over are read up front into private memory instead.
    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    std::vector<FileRange> ranges;
    if (uint8_t* map = MapAligned(fd, size, page, container, stop, &ranges)) {
        data_ = map;
        size_ = uint32_t(size);
        mapped_ = true;
        if (!container) return true;
        madvise(map, size, MADV_WILLNEED);
        for (const FileRange& range : HugePageRanges(ranges, reinterpret_cast<uintptr_t>(map), RoundUp(size, page)))
            if (!ReadIntoPrivateMemory(fd, map, size, range, stop, &error_)) return false;
    } else {
        data_ = static_cast<uint8_t*>(std::malloc(size));
        if (!data_) {
            error_ = "does not fit in memory";
            return false;
        }
        size_ = uint32_t(size);
        if (!ReadAt(fd, data_, size, 0, stop, &error_)) return false;
    }
    return true;
}

void DataFileImage::Release() {
    if (data_) {
        if (mapped_)
            munmap(data_, size_);
        else
            std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}
