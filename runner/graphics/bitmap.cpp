/*
 * Moves pixels between heap blocks that start with a 52-byte header and flat arrays of four bytes
 * a pixel. A TBitmap gets its block from Lock, Attach or CopyFrom; a BitmapLoader keeps one block
 * and attaches a copy of it to each bitmap it makes. The static From functions lock a bitmap and
 * copy its rows into a CBitmap32, cutting out the background on request, and ToTBitmap goes the
 * other way. Pixel buffers come from malloc or calloc and are released with free, so delete must
 * not be used on them. A conversion to CBitmap32 that fails returns an invalid bitmap.
 */
#include "runner/graphics/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bitmap_cpp {

// Writes byte by byte, so the header is little-endian on every host and the address needs no
// alignment.
void PutU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* at) { return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24; }

// Fills the fields that CopyFrom and Attach read back: row offset at 8, width at 16, height at 20,
// bits at 26. Bytes 0 to 7 are left as they are, and the 40-byte part that starts at 12 ends at
// 52, where the rows begin.
void WriteHeader(uint8_t* block, int32_t width, int32_t height, uint16_t bits) {
    PutU32(block + 8, kBitmapHeaderSize);
    PutU32(block + 12, 40);
    PutU32(block + 16, uint32_t(width));
    PutU32(block + 20, uint32_t(height));
    block[24] = 1;
    block[25] = 0;
    block[26] = uint8_t(bits);
    block[27] = uint8_t(bits >> 8);
    PutU32(block + 28, 0);
}

// Maps a header's bit count to the format numbers of Bitmap_Pitch. A count not listed, 32
// included, becomes format 7.
int32_t FormatOfBits(int32_t bits) {
    switch (bits) {
        case 1: return 1;
        case 4: return 2;
        case 8: return 3;
        case 15: return 4;
        case 16: return 5;
        case 24: return 6;
        default: return 7;
    }
}

}  // namespace bitmap_cpp

using namespace bitmap_cpp;

// Rows are packed without padding to a four-byte boundary: format 6 at width 5 gives 15 bytes, not
// 16.
int32_t Bitmap_Pitch(int32_t format, int32_t width) {
    switch (format) {
        case 1: return width / 8;
        case 2: return width / 2;
        case 3: return width;
        case 4: case 5: return width * 2;
        case 6: return width * 3;
        default: return width * 4;
    }
}

TBitmap* TBitmap_Create() { return new TBitmap; }

TBitmap::~TBitmap() { std::free(block_); }

void TBitmap::Repitch() { pitch_ = Bitmap_Pitch(format_, width_); }

// Only the fields change here. Lock sizes the block when it first allocates, so set width, height
// and format before that, or call FreePixels first to get a block of the new size.
void TBitmap::SetWidth(int32_t width) {
    ++counter_;
    width_ = width;
    Repitch();
}

void TBitmap::SetHeight(int32_t height) {
    ++counter_;
    height_ = height;
    Repitch();
}

void TBitmap::SetFormat(int32_t format) {
    ++counter_;
    format_ = format;
    Repitch();
}

// Allocates on first use, zero-filled, with negative sizes counted as 0; later calls reuse the
// block. The return value is the first row whatever row is asked for, and null means the
// allocation failed.
uint8_t* TBitmap::Lock(int32_t row, uint8_t** rowPointer, int32_t* pitch) {
    if (!block_) {
        const uint64_t size = uint64_t(std::max(pitch_, 0)) * uint64_t(std::max(height_, 0)) + kBitmapHeaderSize;
        block_ = static_cast<uint8_t*>(std::calloc(size_t(size), 1));
        if (!block_) return nullptr;
        blockSize_ = uint32_t(size);
        // CopyFrom finds the rows through this offset, so it has to be set even though the rest of
        // the header stays zero.
        PutU32(block_ + 8, kBitmapHeaderSize);
        rows_ = block_ + kBitmapHeaderSize;
    }
    if (rowPointer) *rowPointer = rows_ + size_t(row) * size_t(pitch_);
    if (pitch) *pitch = pitch_;
    return rows_;
}

void TBitmap::CopyFrom(IBitmap* other) {
    std::free(block_);
    block_ = rows_ = nullptr;
    blockSize_ = 0;
    width_ = other->GetWidth();
    height_ = other->GetHeight();
    // Pixels can be copied only from another TBitmap that has a block; from any other source just
    // the width and height are taken.
    auto* source = dynamic_cast<TBitmap*>(other);
    if (source && source->block_) {
        block_ = static_cast<uint8_t*>(std::malloc(source->blockSize_));
        if (block_) {
            std::memcpy(block_, source->block_, source->blockSize_);
            blockSize_ = source->blockSize_;
            // The row pointer must be worked out from the new block, since the source's pointer
            // leads into memory this object does not own.
            rows_ = block_ + GetU32(block_ + 8);
            width_ = int32_t(GetU32(block_ + 16));
            height_ = int32_t(GetU32(block_ + 20));
            format_ = FormatOfBits(block_[26] | block_[27] << 8);
        }
    }
    // The pitch is derived, so it is computed last, once width and format are final.
    Repitch();
    ++counter_;
}

void TBitmap::FreePixels() {
    std::free(block_);
    block_ = rows_ = nullptr;
    blockSize_ = 0;
    ++counter_;
}

// Takes ownership: the block is later released with free, so it must come from malloc or calloc.
// The rows are taken as 32-bit without looking at the header's bit count.
void TBitmap::Attach(uint8_t* block, uint32_t size) {
    std::free(block_);
    block_ = block;
    blockSize_ = size;
    rows_ = block + GetU32(block + 8);
    width_ = int32_t(GetU32(block + 16));
    height_ = int32_t(GetU32(block + 20));
    format_ = 7;
    pitch_ = width_ * 4;
}

BitmapLoader::BitmapLoader(const uint8_t* pixels, int32_t width, int32_t height) {
    const uint64_t bytes = uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)) * 4;
    size_ = uint32_t(bytes + kBitmapHeaderSize);
    block_ = static_cast<uint8_t*>(std::calloc(size_, 1));
    // Leaves the frame count at 0, which makes CreateBitmap return null instead of copying from a
    // null block.
    if (!block_) return;
    WriteHeader(block_, width, height, 32);
    if (pixels && bytes) std::memcpy(block_ + kBitmapHeaderSize, pixels, size_t(bytes));
    frames_ = 1;
}

BitmapLoader::~BitmapLoader() { std::free(block_); }

// Each call returns a bitmap with its own copy of the block, so it can outlive the loader; the
// caller deletes it.
IBitmap* BitmapLoader::CreateBitmap(int32_t frame) {
    if (frame < 0 || frame >= frames_) return nullptr;
    auto* copy = static_cast<uint8_t*>(std::malloc(size_));
    if (!copy) return nullptr;
    std::memcpy(copy, block_, size_);
    auto* bitmap = new TBitmap;
    bitmap->Attach(copy, size_);
    return bitmap;
}

BitmapLoader* BitmapLoader_Create(const uint8_t* pixels, int32_t width, int32_t height) {
    return new BitmapLoader(pixels, width, height);
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    byteSize_ = width_ * height_ * 4;
    pixels_ = static_cast<uint8_t*>(std::malloc(size_t(byteSize_)));
    valid_ = pixels_ != nullptr;
    if (!pixels_) return;
    for (int32_t i = 0; i < width_ * height_; ++i) {
        // Bits 16-23 first, then 8-15 and 0-7; the alpha is always opaque.
        pixels_[4 * i + 0] = uint8_t(colour >> 16);
        pixels_[4 * i + 1] = uint8_t(colour >> 8);
        pixels_[4 * i + 2] = uint8_t(colour);
        pixels_[4 * i + 3] = 255;
    }
}

CBitmap32::CBitmap32(const CBitmap32& other) { Assign(other); }

// Takes over the buffer and clears the source's pointer, so that only one destructor frees the
// pixels. The source keeps its width and height but is no longer valid.
CBitmap32::CBitmap32(CBitmap32&& other) noexcept
    : valid_(other.valid_), width_(other.width_), height_(other.height_), byteSize_(other.byteSize_), pixels_(other.pixels_) {
    other.valid_ = false;
    other.pixels_ = nullptr;
    other.byteSize_ = 0;
}

CBitmap32::~CBitmap32() {
    std::free(pixels_);
    pixels_ = nullptr;
    valid_ = false;
    byteSize_ = 0;
}

void CBitmap32::Assign(const CBitmap32& other) {
    // Without this check, assigning a bitmap to itself would free the pixels it is about to copy.
    if (&other == this) return;
    std::free(pixels_);
    pixels_ = nullptr;
    valid_ = other.valid_;
    width_ = other.width_;
    height_ = other.height_;
    byteSize_ = 0;
    if (other.valid_ && other.pixels_) {
        pixels_ = static_cast<uint8_t*>(std::malloc(size_t(other.byteSize_)));
        if (pixels_) {
            std::memcpy(pixels_, other.pixels_, size_t(other.byteSize_));
            byteSize_ = other.byteSize_;
        } else {
            // A failed copy keeps the size but turns invalid, so users of the pixels must check
            // validity and not the width.
            valid_ = false;
        }
    }
}

// The bottom-left pixel gives the background colour, and each pixel with the same three colour
// bytes becomes transparent, whatever its alpha was. Needs pixels and a size of at least 1 by 1,
// which the callers ensure.
void CBitmap32::RemoveBack(bool smooth) {
    const int32_t w = width_, h = height_;
    auto at = [&](int32_t x, int32_t y) { return pixels_ + (size_t(y) * size_t(w) + size_t(x)) * 4; };
    const uint8_t* key = at(0, h - 1);
    const uint8_t k0 = key[0], k1 = key[1], k2 = key[2];
    for (int32_t i = 0; i < w * h; ++i)
        if (pixels_[4 * i] == k0 && pixels_[4 * i + 1] == k1 && pixels_[4 * i + 2] == k2) pixels_[4 * i + 3] = 0;
    // Gives each transparent pixel the colour of its first visible neighbour, tried left, right,
    // up, down, so that blending at the edges does not pull in the background colour. Alpha stays
    // 0, so a pixel filled here never serves as a source for the next one.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = at(x, y);
            if (p[3] != 0) continue;
            const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int n = 0; n < 4; ++n) {
                if (nx[n] < 0 || nx[n] >= w || ny[n] < 0 || ny[n] >= h) continue;
                const uint8_t* q = at(nx[n], ny[n]);
                if (q[3] == 0) continue;
                std::memcpy(p, q, 3);
                break;
            }
        }
    if (!smooth) return;
    // Softens edges: each transparent pixel takes 32 from the alpha of the visible pixels around
    // it, diagonals included. An opaque pixel with three transparent neighbours ends at 255 - 96 =
    // 159; with eight it stops at 31, because values below 32 are left alone.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (at(x, y)[3] != 0) continue;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    uint8_t* q = at(nx, ny);
                    if (q[3] >= 32) q[3] = uint8_t(q[3] - 32);
                }
        }
}

// Accepts formats 6 and 7 only. The three colour bytes keep their order and a fourth source byte
// is ignored.
CBitmap32 CBitmap32::FromBitmapOpaque(TBitmap* bitmap, bool removeBack, bool smooth) {
    CBitmap32 out;
    if (!bitmap || (bitmap->format_ != 6 && bitmap->format_ != 7) || bitmap->width_ <= 0 || bitmap->height_ <= 0)
        return out;
    const int32_t step = bitmap->format_ == 6 ? 3 : 4;
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    if (!bitmap->Lock(0, &row, &pitch)) return out;
    out.width_ = bitmap->width_;
    out.height_ = bitmap->height_;
    out.byteSize_ = out.width_ * out.height_ * 4;
    out.pixels_ = static_cast<uint8_t*>(std::malloc(size_t(out.byteSize_)));
    // Returns a fresh object because the size fields of this one are already set.
    if (!out.pixels_) return CBitmap32();
    out.valid_ = true;
    for (int32_t y = 0; y < out.height_; ++y, row += pitch)
        for (int32_t x = 0; x < out.width_; ++x) {
            uint8_t* p = out.pixels_ + (size_t(y) * size_t(out.width_) + size_t(x)) * 4;
            std::memcpy(p, row + size_t(x) * size_t(step), 3);
            p[3] = 255;
        }
    bitmap->Unlock();
    if (removeBack) out.RemoveBack(smooth);
    return out;
}

// Takes format 7 only, as the other formats have no alpha byte to keep; a 24-bit bitmap gives an
// invalid result here.
CBitmap32 CBitmap32::FromBitmapKeepAlpha(TBitmap* bitmap, bool removeBack, bool smooth) {
    CBitmap32 out;
    if (!bitmap || bitmap->format_ != 7 || bitmap->width_ <= 0 || bitmap->height_ <= 0) return out;
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    if (!bitmap->Lock(0, &row, &pitch)) return out;
    out.width_ = bitmap->width_;
    out.height_ = bitmap->height_;
    out.byteSize_ = out.width_ * out.height_ * 4;
    out.pixels_ = static_cast<uint8_t*>(std::malloc(size_t(out.byteSize_)));
    if (!out.pixels_) return CBitmap32();
    out.valid_ = true;
    // Source rows advance by the pitch reported by Lock, while the destination is tightly packed.
    for (int32_t y = 0; y < out.height_; ++y, row += pitch)
        std::memcpy(out.pixels_ + size_t(y) * size_t(out.width_) * 4, row, size_t(out.width_) * 4);
    bitmap->Unlock();
    if (removeBack) out.RemoveBack(smooth);
    return out;
}

CBitmap32 CBitmap32::FromBitmap(TBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha) {
    return keepAlpha ? FromBitmapKeepAlpha(bitmap, removeBack, smooth) : FromBitmapOpaque(bitmap, removeBack, smooth);
}

// The region must lie wholly inside the source; it is not clipped. With a source 10 wide, x 8 and
// width 3 reach 11, so the result is invalid.
CBitmap32 CBitmap32::FromRegion(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    CBitmap32 out;
    if (!source.valid_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > source.width_ ||
        y + height > source.height_)
        return out;
    out.width_ = width;
    out.height_ = height;
    out.byteSize_ = width * height * 4;
    out.pixels_ = static_cast<uint8_t*>(std::malloc(size_t(out.byteSize_)));
    if (!out.pixels_) return CBitmap32();
    out.valid_ = true;
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(out.pixels_ + size_t(r) * size_t(width) * 4,
                    source.pixels_ + (size_t(y + r) * size_t(source.width_) + size_t(x)) * 4, size_t(width) * 4);
    return out;
}

// Edges are inclusive: a single visible pixel at (2, 3) gives {2, 3, 2, 3}. With no visible pixel
// the starting values remain, so an 8 by 8 bitmap gives {7, 7, 0, 0}, with right less than left.
BitmapRect CBitmap32::GetOpaqueBounds() const {
    if (!valid_ || !pixels_ || width_ <= 0 || height_ <= 0) return {0, 0, 0, 0};
    int32_t left = width_ - 1, top = height_ - 1, right = 0, bottom = 0;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            if (pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4 + 3] > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return {float(left), float(top), float(right), float(bottom)};
}

TBitmap* CBitmap32::ToTBitmap() const {
    if (!valid_ || !pixels_) return nullptr;
    auto* bitmap = new TBitmap;
    // Format and size must be set before Lock, which allocates from them.
    bitmap->SetFormat(7);
    bitmap->SetWidth(width_);
    bitmap->SetHeight(height_);
    uint8_t* row = nullptr;
    int32_t pitch = 0;
    if (!bitmap->Lock(0, &row, &pitch)) {
        delete bitmap;
        return nullptr;
    }
    for (int32_t y = 0; y < height_; ++y, row += pitch)
        std::memcpy(row, pixels_ + size_t(y) * size_t(width_) * 4, size_t(width_) * 4);
    bitmap->Unlock();
    return bitmap;
}

// Uses the mask's brightness, not its alpha, and can only lower alpha: mask bytes 90, 120, 150
// average 120, so alpha 200 becomes 120 and 50 stays. Pixels beyond the mask's size are unchanged.
void CBitmap32::ApplyAlphaFromBitmap(const CBitmap32* mask) {
    if (!valid_ || !mask || !mask->valid_) return;
    const int32_t w = std::min(width_, mask->width_), h = std::min(height_, mask->height_);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = pixels_ + (size_t(y) * size_t(width_) + size_t(x)) * 4;
            const uint8_t* m = mask->pixels_ + (size_t(y) * size_t(mask->width_) + size_t(x)) * 4;
            const uint8_t grey = uint8_t((m[0] + m[1] + m[2]) / 3);
            p[3] = std::min(p[3], grey);
        }
}

// Picks the nearest source pixel, rounding down, without blending: going from 4 wide to 2 keeps
// columns 0 and 2. Bad sizes or a failed allocation leave the bitmap as it was.
void CBitmap32::Resize(int32_t width, int32_t height) {
    if (!valid_ || (width == width_ && height == height_) || width <= 0 || height <= 0) return;
    auto* resized = static_cast<uint8_t*>(std::calloc(size_t(width) * size_t(height), 4));
    if (!resized) return;
    for (int32_t i = 0; i < height; ++i)
        for (int32_t j = 0; j < width; ++j) {
            const int32_t sx = j * width_ / width, sy = i * height_ / height;
            if (sx < width_ && sy < height_)
                std::memcpy(resized + (size_t(i) * size_t(width) + size_t(j)) * 4,
                            pixels_ + (size_t(sy) * size_t(width_) + size_t(sx)) * 4, 4);
        }
    // The old pixels are freed only after the loop has read them; pointers obtained earlier from
    // GetBuffer are invalid from here on.
    std::free(pixels_);
    pixels_ = resized;
    width_ = width;
    height_ = height;
    byteSize_ = width * height * 4;
}
