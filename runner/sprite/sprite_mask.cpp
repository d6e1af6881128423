// Collision masks and boxes: the mask lookups, the mask builders, the automatic box, the radius
// and the box scaled for an instance.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/platform/saturate.h"
#include "runner/sprite/sprite.h"

namespace sprite_mask_cpp {

constexpr float kFloatMax = 3.4028235e38f;

// Copied bytewise because the buffer need not be aligned for 32-bit reads. The callers take the
// word's top byte as alpha. Nothing is range-checked here, so x and y must lie inside the bitmap.
uint32_t PixelWord(const uint8_t* pixels, int32_t width, int32_t x, int32_t y) {
    uint32_t v;
    std::memcpy(&v, pixels + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
    return v;
}

// C++ keeps the dividend's sign in a remainder: frame -1 of 4 leaves -1, which becomes 3. The
// count must be above zero, and GetMaskData checks that before calling.
int32_t WrapIndex(int32_t frame, int32_t count) {
    int32_t i = frame % count;
    return i < 0 ? i + count : i;
}

}  // namespace sprite_mask_cpp

using namespace sprite_mask_cpp;

// Rows are padded to whole bytes and the leftmost pixel is the highest bit. With width 10 the
// stride is 2, so x 9, y 1 reads byte 3 and shifts it by 6. No mask at all counts as solid; the
// caller keeps x and y inside the frame.
bool CSprite::MaskBitSet(int32_t x, int32_t y, const uint8_t* bits, int32_t width) {
    if (!bits) return true;
    const int32_t stride = (width + 7) >> 3;
    return (bits[size_t(y) * size_t(stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

// Masks built at run time win over the chunk's. The pointer leads into this sprite's own vectors,
// so it must not be kept across a rebuild. Null means no mask, which MaskBitSet reads as solid.
const uint8_t* CSprite::GetMaskData(int32_t frame) const {
    if (masksBuilt && !builtMasks.empty()) {
        if (!perFrameMasks) return builtMasks[0].data();
        return builtMasks[size_t(WrapIndex(frame, int32_t(builtMasks.size())))].data();
    }
    // Chunk masks fit only the frame size they were stored with; after the frames were replaced by
    // frames of another size they are not read.
    if (chunkMaskCount > 0 && chunkMaskWidth == width && chunkMaskHeight == height) {
        if (!perFrameMasks) return chunkMasks.data();
        // Chunk masks lie back to back in one block, so a frame's mask starts at its wrapped index
        // times the bytes of one mask.
        const size_t one = size_t(height) * size_t(RowBytes());
        return chunkMasks.data() + size_t(WrapIndex(frame, chunkMaskCount)) * one;
    }
    return nullptr;
}

// The mask must have room for RowBytes() times height bytes. The precise kind reads the bitmap;
// ellipse and diamond ignore it and are fitted to the current box, which therefore has to be set
// first.
void CSprite::BuildFrameMask(const uint8_t* accumulator, uint8_t* mask, const CBitmap32* bitmap, int32_t kind) const {
    const int32_t stride = RowBytes();
    const size_t size = size_t(stride) * size_t(std::max(height, 0));
    std::memset(mask, 0, size);
    if (kind == MASKSHAPE_PRECISE) {
        uint8_t* pixels = nullptr;
        if (bitmap) bitmap->GetBuffer(&pixels);
        if (pixels) {
            // A bitmap may differ in size from the sprite. Only the shared area is read, and the
            // rest of the mask stays clear.
            const int32_t w = std::min(width, bitmap->GetWidth());
            const int32_t h = std::min(height, bitmap->GetHeight());
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    if (PixelWord(pixels, bitmap->GetWidth(), x, y) > 0x00FFFFFFu)
                        mask[size_t(y) * size_t(stride) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
        }
    } else {
        // The extra half pixel keeps the box's outermost pixels within reach of the strict tests
        // below. For a box of 0 to 3, cx is 1.5 and rx is 2, so columns 0 and 3 give a dx of -0.75
        // and 0.75.
        const float cx = (bboxLeft + bboxRight) / 2, rx = cx - bboxLeft + 0.5f;
        const float cy = (bboxTop + bboxBottom) / 2, ry = cy - bboxTop + 0.5f;
        // A box turned inside out by a pixel or more gives a radius of zero or less; this keeps it
        // out of the divisions.
        if (rx > 0 && ry > 0) {
            for (int32_t y = int32_t(bboxTop); y <= int32_t(bboxBottom); ++y) {
                for (int32_t x = int32_t(bboxLeft); x <= int32_t(bboxRight); ++x) {
                    const float dx = (float(x) - cx) / rx, dy = (float(y) - cy) / ry;
                    bool set = false;
                    if (kind == MASKSHAPE_ELLIPSE) set = dx * dx + dy * dy < 1;
                    else if (kind == MASKSHAPE_DIAMOND) set = std::fabs(dx) + std::fabs(dy) < 1;
                    // The box may reach past the frame. Without the width test a pixel too far
                    // right would land in the row's padding or in the next row; the byte test
                    // below stops rows past the bottom.
                    if (!set || x < 0 || y < 0 || x >= width) continue;
                    const size_t byte = size_t(y) * size_t(stride) + size_t(x >> 3);
                    if (byte < size) mask[byte] |= uint8_t(0x80 >> (x & 7));
                }
            }
        }
    }
    if (accumulator)
        for (size_t i = 0; i < size; ++i) mask[i] |= accumulator[i];
}

// The box is settled first and the masks after it, since ellipse and diamond are shaped by the
// box. A mode other than 0, 1 or 2 is stored but leaves the box as it was.
void CSprite::SetCollisionMask(bool separate, int32_t mode, const float rect[4], int32_t kind, uint32_t tolerance) {
    if (spriteType != SPRITE_BITMAP) return;
    FreeBuiltMasks();
    // A sprite with foreign entries leaves here with its mode and box unchanged.
    if (HasForeignEntries()) return;
    bboxMode = mode;
    if (mode == 1) {
        bboxLeft = bboxTop = 0;
        bboxRight = float(width - 1);
        bboxBottom = float(height - 1);
    } else if (mode == 2) {
        // On a sprite 32 wide, -5 becomes 0 and 40 becomes 31. Each edge is clamped by itself;
        // left and right are not put in order.
        const auto clamp = [](float v, int32_t limit) { return v < 0 ? 0.0f : (v > float(limit) ? float(limit) : v); };
        bboxLeft = clamp(rect[0], width - 1);
        bboxTop = clamp(rect[1], height - 1);
        bboxRight = clamp(rect[2], width - 1);
        bboxBottom = clamp(rect[3], height - 1);
    } else if (mode == 0) {
        // Starts inside out, so the first pixel that counts sets all four edges. If left still
        // holds the start value after the loop, no pixel counted and the box becomes zero.
        float left = kFloatMax, top = kFloatMax, right = -kFloatMax, bottom = -kFloatMax;
        for (int32_t i = 0; i < frameCount; ++i) {
            if (size_t(i) >= frameBitmaps.size() || !frameBitmaps[size_t(i)]) continue;
            const CBitmap32& bitmap = *frameBitmaps[size_t(i)];
            uint8_t* pixels = nullptr;
            bitmap.GetBuffer(&pixels);
            if (!pixels) continue;
            int32_t minX = INT32_MAX, maxX = -1, minY = INT32_MAX, maxY = -1;
            for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
                for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
                    const uint32_t word = PixelWord(pixels, bitmap.GetWidth(), x, y);
                    if ((word & 0xFF000000u) > tolerance) {
                        left = std::min(left, float(x));
                        right = std::max(right, float(x));
                        top = std::min(top, float(y));
                        bottom = std::max(bottom, float(y));
                    }
                    // The trim of the drawn area takes in each pixel with any alpha, whatever the
                    // tolerance, so faint pixels left out of the box are still drawn.
                    if ((word >> 24) > 0) {
                        minX = std::min(minX, x), maxX = std::max(maxX, x);
                        minY = std::min(minY, y), maxY = std::max(maxY, y);
                    }
                }
            }
            if (ownsFrameEntries && size_t(i) < ownedEntries.size()) {
                // Trimmed from the untrimmed frame each time, so a second call gives the same entry.
                TexturePageEntry& e = ownedEntries[size_t(i)];
                e.x = 0, e.y = 0;
                // No visible pixel was found: the target shrinks to a single pixel at the frame's
                // corner.
                if (maxX < 0) {
                    e.xOffset = e.yOffset = 0;
                    e.targetWidth = e.targetHeight = 1;
                } else {
                    // With visible columns 4 to 9, x and xOffset become 4 and both widths 6.
                    // Moving the offset along with the source keeps the remaining pixels where
                    // they were drawn before.
                    e.x = int16_t(minX), e.xOffset = int16_t(minX);
                    e.width = e.targetWidth = int16_t(maxX - minX + 1);
                    e.y = int16_t(minY), e.yOffset = int16_t(minY);
                    e.height = e.targetHeight = int16_t(maxY - minY + 1);
                }
            }
        }
        if (left == kFloatMax || frameCount <= 0) left = top = right = bottom = 0;
        bboxLeft = left, bboxTop = top, bboxRight = right, bboxBottom = bottom;
    }
    // A rectangle is described by its box alone, so masksBuilt is not set for it.
    if (kind == MASKSHAPE_RECTANGLE) return;
    const size_t size = size_t(RowBytes()) * size_t(std::max(height, 0));
    builtMasks.assign(size_t(std::max(frameCount, 0)), std::vector<uint8_t>(size, 0));
    for (int32_t i = 0; i < frameCount; ++i) {
        const CBitmap32* bitmap = size_t(i) < frameBitmaps.size() ? frameBitmaps[size_t(i)].get() : nullptr;
        const uint8_t* accumulator = (!separate && i > 0) ? builtMasks[0].data() : nullptr;
        BuildFrameMask(accumulator, builtMasks[size_t(i)].data(), bitmap, kind);
    }
    // Set last, because GetMaskData relies on this flag to hand out the built masks.
    masksBuilt = true;
}

// Builds one precise mask for each frame, without merging them. It needs width, height,
// transparent and collisionKind to be final, so callers run it after setting those and filling
// frameBitmaps. When a condition fails, lookups are left to the chunk masks or to none.
void CSprite::BuildMasksFromFrames() {
    FreeBuiltMasks();
    if (collisionKind != 1 || !transparent || frameCount <= 0 || spriteType != SPRITE_BITMAP ||
        frameBitmaps.empty() || HasForeignEntries())
        return;
    const size_t size = size_t(RowBytes()) * size_t(std::max(height, 0));
    builtMasks.assign(size_t(frameCount), std::vector<uint8_t>(size, 0));
    for (int32_t i = 0; i < frameCount; ++i) {
        const CBitmap32* bitmap = size_t(i) < frameBitmaps.size() ? frameBitmaps[size_t(i)].get() : nullptr;
        BuildFrameMask(nullptr, builtMasks[size_t(i)].data(), bitmap, MASKSHAPE_PRECISE);
    }
    masksBuilt = true;
}

// The distance from the origin to the farthest corner, rounded up. A 30 by 40 sprite gives 50 with
// its origin at 0, 0 and 25 with it at 15, 20. An origin outside the frame works too.
void CSprite::ComputeRadius() {
    float best = 0;
    for (const float cx : {0.0f, float(width)})
        for (const float cy : {0.0f, float(height)}) {
            const float dx = cx - float(xorigin), dy = cy - float(yorigin);
            best = std::max(best, std::ceil(std::sqrt(dx * dx + dy * dy)));
        }
    radius = Saturate_Int32(best);  // a size and origin from a file may reach past the range
}

void CSprite::ComputeBoundingBox() {
    // Done before the returns below, because the radius depends on size and origin even when the
    // box is given by hand in mode 2.
    ComputeRadius();
    if (bboxMode == 2) return;
    if (!transparent || bboxMode == 1) {
        bboxLeft = bboxTop = 0;
        bboxRight = float(width - 1);
        bboxBottom = float(height - 1);
    }
    if (frameCount <= 0) bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
    if (bboxMode != 0) return;
    // Sprites whose frames live only on texture pages keep the box they were given: reading the
    // pages back is the graphics device's work and only run-time sprites recompute here.
    if (frameBitmaps.empty()) return;
    // The box starts inside out and grows to the union of the frames. At width 32 it starts with
    // left 31 and right 0; frames opaque over columns 4 to 9 and 2 to 7 bring it to 2 and 9.
    bboxLeft = float(width - 1), bboxTop = float(height - 1), bboxRight = 0, bboxBottom = 0;
    for (const auto& bitmap : frameBitmaps) {
        if (!bitmap) continue;
        const BitmapRect r = bitmap->GetOpaqueBounds();
        // Bounds that come back inside out cover no pixel and must not stretch the box.
        if (r.right < r.left || r.bottom < r.top) continue;
        bboxLeft = std::min(bboxLeft, r.left);
        bboxTop = std::min(bboxTop, r.top);
        bboxRight = std::max(bboxRight, r.right);
        bboxBottom = std::max(bboxBottom, r.bottom);
    }
}

// Writes left, top, right and bottom relative to the origin, without position or rotation. Right
// and bottom are taken one past the last pixel so that whole pixels scale; legacy takes that one
// off again at the end. Columns 0 to 15 with origin 8 and scale 2 give -16 to 16, or -16 to 15 in
// legacy.
void CSprite::GetScaledBBox(float out[4], float xscale, float yscale, bool legacy) const {
    const float e = legacy ? 1.0f : 0.0f;
    const float ax = std::fabs(xscale), ay = std::fabs(yscale);
    float left = bboxLeft, top = bboxTop, R = bboxRight + 1, B = bboxBottom + 1;
    if (nineSlice && nineSlice->enabled) {
        if (left == 0 && top == 0 && int32_t(R) == int32_t(float(width) - 1 + e) &&
            int32_t(B) == int32_t(float(height) - 1 + e)) {
            R *= ax;
            B *= ay;
        } else {
            // Maps an edge from the unscaled sprite to the nine-slice one: borders keep their size
            // and the middle stretches. Size 32 with borders of 8, scaled to 64, has a centre of
            // 48, so 4 stays 4, 16 becomes 32 and 28 becomes 60.
            const auto map = [](float m, float size, float scaled, float lb, float rb) {
                float centre, first;
                // When the scaled size cannot hold both borders, the centre falls to 0; when it
                // cannot hold even the first, that border is cut to the scaled size.
                if (lb > scaled) {
                    centre = 0, first = scaled;
                } else {
                    first = lb;
                    centre = scaled < rb + lb ? 0 : scaled - (rb + lb);
                }
                if (m <= lb) return m;
                if (m >= size - rb) return m - (size - rb) + centre + first;
                const float middle = size - rb - lb;
                // Borders that meet leave no middle to stretch.
                return middle > 0 ? (m - lb) / middle * centre + first : first;
            };
            const float SW = float(width) * ax, SH = float(height) * ay;
            const auto& s = *nineSlice;
            // An edge inside the first border comes back unscaled and may lie past a very small
            // sprite: 7 on a scaled width of 5 is cut to 5.
            left = std::min(map(left, float(width), SW, float(s.left), float(s.right)), SW);
            R = std::min(map(R, float(width), SW, float(s.left), float(s.right)), SW);
            top = std::min(map(top, float(height), SH, float(s.top), float(s.bottom)), SH);
            B = std::min(map(B, float(height), SH, float(s.top), float(s.bottom)), SH);
        }
        // The origin follows the plain scale, not the nine-slice mapping, so it is taken off only
        // after the edges are mapped.
        left -= float(xorigin) * ax, R -= float(xorigin) * ax;
        top -= float(yorigin) * ay, B -= float(yorigin) * ay;
    } else {
        left = (left - float(xorigin)) * ax, R = (R - float(xorigin)) * ax;
        top = (top - float(yorigin)) * ay, B = (B - float(yorigin)) * ay;
    }
    // The work above uses absolute scales, and a negative one mirrors the result about the origin
    // here. Edges -4 and 12 turn into 4 and -12, which the swaps put back in order as -12 and 4.
    if (xscale < 0) left = -left, R = -R;
    if (yscale < 0) top = -top, B = -B;
    if (left > R) std::swap(left, R);
    if (top > B) std::swap(top, B);
    out[0] = left, out[1] = top, out[2] = R - e, out[3] = B - e;
}

// Replaces the contents by a single frame while the sprite keeps its name and index. A null bitmap
// gives a size of 1 by 1. A kind of 1 together with transparentBack leads to a per-pixel mask.
void CSprite::SetFromBitmap(TBitmap* bitmap, int32_t kind, bool transparentBack, bool smoothEdges, bool preloadPages,
                            int32_t xo, int32_t yo, bool keepAlpha) {
    const char* keptName = name;
    const int32_t keptIndex = spriteIndex;
    Free();
    name = keptName;
    spriteIndex = keptIndex;
    frameCount = 1;
    width = bitmap ? bitmap->GetWidth() : 1;
    height = bitmap ? bitmap->GetHeight() : 1;
    bboxMode = 0;
    transparent = transparentBack, smooth = smoothEdges, preload = preloadPages;
    collisionKind = kind;
    xorigin = xo, yorigin = yo;
    frameBitmaps.clear();
    frameBitmaps.push_back(std::make_unique<CBitmap32>(CBitmap32::FromBitmap(bitmap, transparentBack, smoothEdges, keepAlpha)));
    // The fields above must be set by now: the box and radius read size, origin and mode, and the
    // masks read size, transparent and collisionKind.
    CreateTextures();
    BuildFrameEntries();
    ComputeBoundingBox();
    BuildMasksFromFrames();
}
