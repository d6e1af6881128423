// Reads little-endian words at offsets of the loaded game data image, refusing any read that would
// leave it. The chunk readers of objects and rooms follow offsets through it.
#pragma once

#include <cstdint>
#include <cstring>

class ImageReader {
public:
    ImageReader(const uint8_t* image, uint32_t size) : image_(image), size_(size) {}

    bool Has(uint64_t offset, uint64_t length) const {
        return image_ && offset <= size_ && length <= size_ - offset;
    }
    bool U32(uint64_t offset, uint32_t* out) const {
        if (!Has(offset, 4)) return false;
        *out = uint32_t(image_[offset]) | uint32_t(image_[offset + 1]) << 8 | uint32_t(image_[offset + 2]) << 16 |
               uint32_t(image_[offset + 3]) << 24;
        return true;
    }
    bool I32(uint64_t offset, int32_t* out) const {
        uint32_t v;
        if (!U32(offset, &v)) return false;
        *out = int32_t(v);
        return true;
    }
    bool F32(uint64_t offset, float* out) const {
        uint32_t v;
        if (!U32(offset, &v)) return false;
        std::memcpy(out, &v, 4);
        return true;
    }
    // A NUL-terminated text inside the image; null for offset 0 or a text that runs off the end.
    const char* Text(uint32_t offset) const {
        if (offset == 0 || offset >= size_) return nullptr;
        const void* end = std::memchr(image_ + offset, 0, size_ - offset);
        return end ? reinterpret_cast<const char*>(image_ + offset) : nullptr;
    }
    // The offset of a chunk body that lies inside the image (the readers get a pointer to it).
    bool OffsetOf(const uint8_t* body, uint32_t length, uint32_t* offset) const {
        if (!image_ || body < image_ || body > image_ + size_) return false;
        const uint64_t at = uint64_t(body - image_);
        if (!Has(at, length)) return false;
        *offset = uint32_t(at);
        return true;
    }
    uint32_t Size() const { return size_; }

private:
    const uint8_t* image_;
    uint32_t size_;
};
