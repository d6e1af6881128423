// Sprite editing: copying a sprite into another, duplicating, appending the frames of one sprite
// to another, and saving frames as PNG files. Edits work on frame bitmaps; a sprite whose frames
// live only on the game's texture pages is shared, not copied.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/png_write.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_edit.h"

namespace sprite_edit_cpp {

// Into the save area, whole or not at all: the name never holds a half-written file.
bool WritePng(const std::string& name, const uint8_t* rgba, int32_t width, int32_t height) {
    return write_png_file(name.c_str(), rgba, width, height);
}

}  // namespace sprite_edit_cpp

using namespace sprite_edit_cpp;

void CSprite::Assign(const CSprite& source) {
    if (source.spriteType != SPRITE_BITMAP) return;
    const char* keptName = name;
    const int32_t keptIndex = spriteIndex;
    const float keptSpeed = playbackSpeed;
    const int32_t keptSpeedType = playbackSpeedType;
    Free();
    name = keptName, spriteIndex = keptIndex, playbackSpeed = keptSpeed, playbackSpeedType = keptSpeedType;
    width = source.width, height = source.height;
    bboxLeft = source.bboxLeft, bboxTop = source.bboxTop, bboxRight = source.bboxRight, bboxBottom = source.bboxBottom;
    transparent = source.transparent, smooth = source.smooth, preload = source.preload;
    bboxMode = source.bboxMode, collisionKind = source.collisionKind;
    xorigin = source.xorigin, yorigin = source.yorigin;
    frameCount = source.frameCount, radius = source.radius;
    perFrameMasks = source.perFrameMasks;
    // Frames on the game's pages are shared; their masks come along at their own size.
    fileEntries = source.fileEntries;
    chunkMasks = source.chunkMasks;
    chunkMaskCount = source.chunkMaskCount;
    chunkMaskWidth = source.chunkMaskWidth, chunkMaskHeight = source.chunkMaskHeight;
    for (const auto& bitmap : source.frameBitmaps)
        frameBitmaps.push_back(bitmap ? std::make_unique<CBitmap32>(*bitmap) : nullptr);
    CreateTextures();
    if (!source.HasForeignEntries()) BuildFrameEntries();
    BuildMasksFromFrames();
    if (source.nineSlice) SetNineSlice(CNineSliceData::CreateCopy(*source.nineSlice));
}

namespace sprite_edit_cpp {
void TakeFramesFromPages(CSprite* target, const CSprite& source);
}  // namespace sprite_edit_cpp

bool Sprite_Assign(int32_t destination, int32_t source) {
    CSprite* to = Sprite_FromIndex(destination);
    const CSprite* from = Sprite_FromIndex(source);
    if (!to || !from) return false;
    if (to == from) return true;
    to->Assign(*from);
    // A stepwise-loaded source holds its frames only on its own pages: the copy reads them back
    // rather than share pages the source frees with itself.
    if (from->ownsFrameEntries && from->frameBitmaps.empty()) sprite_edit_cpp::TakeFramesFromPages(to, *from);
    return true;
}

namespace sprite_edit_cpp {

// The RGBA8 texels of a page's texture as its CPU side holds them: the image it decodes from, or
// the pixels it was made of. False for any other format or a texture with neither.
bool TexturePixels(const DeviceTexture* t, std::vector<uint8_t>* rgba, int32_t* w, int32_t* h) {
    if (!t || t->format != kTexFormatRGBA8) return false;
    if (t->blob && t->blobSize > 0) {
        const uint32_t size = uint32_t(t->blobSize);
        uint8_t* pixels = nullptr;
        switch (Image_KindOf(t->blob, size)) {
            case kImagePNG: pixels = PNG_Decode(t->blob, size, w, h); break;
            case kImageGIF: pixels = ReadGIF(t->blob, size, w, h, false); break;
            case kImageJPEG: pixels = JPEG_Decode(t->blob, size, w, h); break;
            case kImageQOI:
            case kImageQOIBzip2: pixels = QOI_Decode(t->blob, size, w, h); break;
            case kImageRaw:
                if (uint64_t(size) < 16 + uint64_t(t->width) * uint64_t(t->height) * 4) return false;
                *w = t->width, *h = t->height;
                rgba->assign(t->blob + 16, t->blob + 16 + size_t(*w) * size_t(*h) * 4);
                return true;
            default: break;
        }
        if (!pixels || *w <= 0 || *h <= 0) {
            Image_FreePixels(pixels);
            return false;
        }
        rgba->assign(pixels, pixels + size_t(*w) * size_t(*h) * 4);
        Image_FreePixels(pixels);
        return true;
    }
    if (!t->pixels || t->width <= 0 || t->height <= 0) return false;
    *w = t->width, *h = t->height;
    rgba->assign(t->pixels, t->pixels + size_t(*w) * size_t(*h) * 4);
    return true;
}

}  // namespace sprite_edit_cpp

std::unique_ptr<CBitmap32> GenerateBitmapDataForFrame(const CSprite& sprite, int32_t frame) {
    if (sprite.spriteType != SPRITE_BITMAP || frame < 0 || frame >= sprite.frameCount) return nullptr;
    const SpriteFrameRef ref = sprite.GetFrameTPE(frame);
    if (!ref.entry) return nullptr;
    const TexturePageEntry& e = *ref.entry;
    const TexturePage* page = Texture_Find(e.page);
    std::vector<uint8_t> texels;
    int32_t tw = 0, th = 0;
    if (!page || !sprite_edit_cpp::TexturePixels(page->texture, &texels, &tw, &th)) return nullptr;
    // The entry's source rectangle must lie on the page.
    if (e.width <= 0 || e.height <= 0 || e.x < 0 || e.y < 0 || e.x + e.width > tw || e.y + e.height > th) return nullptr;
    // The frame at its drawn size: the target rectangle at its offset, sampled nearest from the
    // source (a page may store a frame smaller than it is drawn).
    const int32_t W = std::max<int32_t>(e.targetWidth, e.frameWidth > 0 ? e.frameWidth : sprite.width);
    const int32_t H = std::max<int32_t>(e.targetHeight, e.frameHeight > 0 ? e.frameHeight : sprite.height);
    if (W <= 0 || H <= 0) return nullptr;
    const int32_t x0 = std::clamp<int32_t>(e.xOffset, 0, W - e.targetWidth);
    const int32_t y0 = std::clamp<int32_t>(e.yOffset, 0, H - e.targetHeight);
    TBitmap image;
    image.SetFormat(7);
    image.SetWidth(W);
    image.SetHeight(H);
    for (int32_t row = 0; row < H; ++row) {
        uint8_t* line = nullptr;
        int32_t pitch = 0;
        image.Lock(row, &line, &pitch);
        if (!line) continue;
        std::memset(line, 0, size_t(W) * 4);
        if (row < y0 || row >= y0 + e.targetHeight) continue;
        const int32_t sy = std::min<int32_t>(e.height - 1, (row - y0) * e.height / std::max<int32_t>(1, e.targetHeight));
        for (int32_t col = 0; col < e.targetWidth; ++col) {
            const int32_t sx = std::min<int32_t>(e.width - 1, col * e.width / std::max<int32_t>(1, e.targetWidth));
            std::memcpy(line + size_t(x0 + col) * 4, texels.data() + (size_t(e.y + sy) * size_t(tw) + size_t(e.x + sx)) * 4, 4);
        }
    }
    return std::make_unique<CBitmap32>(CBitmap32::FromBitmapKeepAlpha(&image, false, false));
}

namespace sprite_edit_cpp {

// Frames that live only on pages (the game's, or a stepwise load's) read back into the target, so
// that it owns them; when a page cannot be read the target is left as it is.
void TakeFramesFromPages(CSprite* target, const CSprite& source) {
    if (!target->frameBitmaps.empty() || source.spriteType != SPRITE_BITMAP || source.frameCount <= 0) return;
    std::vector<std::unique_ptr<CBitmap32>> frames;
    for (int32_t f = 0; f < source.frameCount; ++f) {
        auto bitmap = GenerateBitmapDataForFrame(source, f);
        if (!bitmap) return;
        frames.push_back(std::move(bitmap));
    }
    target->width = frames[0]->GetWidth(), target->height = frames[0]->GetHeight();
    for (auto& bitmap : frames)
        if (bitmap->GetWidth() != target->width || bitmap->GetHeight() != target->height)
            bitmap->Resize(target->width, target->height);
    target->fileEntries.clear();
    target->chunkMasks.clear();
    target->chunkMaskCount = 0;
    target->frameBitmaps = std::move(frames);
    target->CreateTextures();
    target->BuildFrameEntries();
    target->BuildMasksFromFrames();
}

}  // namespace sprite_edit_cpp

int32_t Sprite_Duplicate(int32_t index) {
    const CSprite* source = Sprite_FromIndex(index);
    if (!source) return -1;
    const int32_t copy = Sprite_AddNew();
    // The table may have moved its slots; look the source up again.
    source = Sprite_FromIndex(index);
    CSprite* target = Sprite_FromIndex(copy);
    target->Assign(*source);
    // The copy owns its frames; when a page cannot be read it keeps sharing the game's entries.
    sprite_edit_cpp::TakeFramesFromPages(target, *source);
    return copy;
}

bool CSprite::AddFromSprite(const CSprite& source) {
    if (frameCount <= 0) width = source.width, height = source.height;
    if (fromDataFile || HasForeignEntries()) {
        Script_RuntimeError("sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
        return false;
    }
    // Frames are appended as bitmaps; a source whose frames live only on the game's pages has
    // none to give, and the frame count stays equal to the frames held.
    if (source.frameBitmaps.empty()) return false;
    for (int32_t j = 0; j < source.frameCount; ++j) {
        const CBitmap32* from = size_t(j) < source.frameBitmaps.size() ? source.frameBitmaps[size_t(j)].get() : nullptr;
        auto bitmap = from ? std::make_unique<CBitmap32>(*from) : nullptr;
        if (bitmap && (bitmap->GetWidth() != width || bitmap->GetHeight() != height)) bitmap->Resize(width, height);
        frameBitmaps.resize(size_t(frameCount));
        frameBitmaps.push_back(std::move(bitmap));
        ++frameCount;
    }
    CreateTextures();
    BuildFrameEntries();
    ComputeBoundingBox();
    BuildMasksFromFrames();
    return true;
}

void CSprite::SetAlphaFromSprite(const CSprite& source) {
    if (source.frameCount <= 0) return;
    if (HasForeignEntries() || frameBitmaps.empty()) {
        Script_RuntimeError("sprite_set_alpha_from_sprite() requires the destination sprite to have been duplicated");
        return;
    }
    if (source.HasForeignEntries() || source.frameBitmaps.empty()) {
        Script_RuntimeError("sprite_set_alpha_from_sprite() requires the source sprite to have been duplicated");
        return;
    }
    for (int32_t i = 0; i < frameCount && size_t(i) < frameBitmaps.size(); ++i) {
        const size_t j = size_t(i % source.frameCount);
        if (frameBitmaps[size_t(i)] && j < source.frameBitmaps.size())
            frameBitmaps[size_t(i)]->ApplyAlphaFromBitmap(source.frameBitmaps[j].get());
    }
    CreateTextures();
    BuildFrameEntries();
}

void CSprite::SetBBoxMode(int32_t mode) {
    if (uint32_t(mode) > 2 || mode == bboxMode) return;
    bboxMode = mode;
    ComputeBoundingBox();
}

bool Sprite_SaveFrame(const CSprite& sprite, int32_t frame, const std::string& name) {
    const CBitmap32* bitmap = frame >= 0 && frame < sprite.frameCount && size_t(frame) < sprite.frameBitmaps.size()
                                  ? sprite.frameBitmaps[size_t(frame)].get()
                                  : nullptr;
    uint8_t* pixels = nullptr;
    if (bitmap) bitmap->GetBuffer(&pixels);
    if (!pixels) {
        DebugConsole.Output("sprite_save() failed - no bitmap data available\n");
        return false;
    }
    return WritePng(name, pixels, bitmap->GetWidth(), bitmap->GetHeight());
}

bool Sprite_SaveStrip(const CSprite& sprite, const std::string& name) {
    if (sprite.frameCount <= 0 || name.empty()) return false;
    const int32_t w = sprite.width, h = sprite.height;
    if (w <= 0 || h <= 0) return false;
    // Opaque black where a frame leaves room.
    std::vector<uint8_t> strip(size_t(w) * size_t(sprite.frameCount) * size_t(h) * 4, 0);
    for (size_t i = 3; i < strip.size(); i += 4) strip[i] = 0xFF;
    const size_t stripRow = size_t(w) * size_t(sprite.frameCount) * 4;
    for (int32_t f = 0; f < sprite.frameCount; ++f) {
        const CBitmap32* bitmap = size_t(f) < sprite.frameBitmaps.size() ? sprite.frameBitmaps[size_t(f)].get() : nullptr;
        uint8_t* pixels = nullptr;
        if (bitmap) bitmap->GetBuffer(&pixels);
        if (!pixels) {
            DebugConsole.Output("sprite_save_strip() failed - Missing bitmap data\n");
            return false;
        }
        // A frame bitmap wider or taller than the sprite is cut to the sprite's cell.
        const int32_t copyW = std::min(w, bitmap->GetWidth()), copyH = std::min(h, bitmap->GetHeight());
        for (int32_t y = 0; y < copyH; ++y)
            std::memcpy(&strip[size_t(y) * stripRow + size_t(f) * size_t(w) * 4],
                        pixels + size_t(y) * size_t(bitmap->GetWidth()) * 4, size_t(copyW) * 4);
    }
    return WritePng(name, strip.data(), w * sprite.frameCount, h);
}

namespace sprite_edit_cpp {

// An image's pixels as its decoder made them, freed with it.
struct DecodedImage {
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    ~DecodedImage() { Release(); }
    void Release() {
        Image_FreePixels(pixels);
        pixels = nullptr;
    }
};

// Decoded by the first bytes: JPEG, GIF or PNG; anything else is no image. False too when the
// strip holds fewer columns than frames, or a frame would be larger than the largest texture the
// device takes (the decoders bound the pixels to its area; a strip may be longer).
bool DecodeImage(const uint8_t* data, uint32_t size, int32_t frames, DecodedImage* image) {
    if (!data || size < 4) return false;
    int32_t& w = image->width;
    int32_t& h = image->height;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) image->pixels = JPEG_Decode(data, size, &w, &h);
    else if (std::memcmp(data, "GIF8", 4) == 0) image->pixels = ReadGIF(data, size, &w, &h, false);
    else if (data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) image->pixels = PNG_Decode(data, size, &w, &h);
    if (!image->pixels || w <= 0 || h <= 0 || w / frames <= 0) return false;
    const int32_t most = GR_MaxTextureSize();
    if (w / frames > most || h > most) {
        DebugConsole.Output("An image of %d x %d pixels makes frames of %d x %d, more than the %d x %d a texture can hold: "
                            "it is not loaded\n",
                            w, h, w / frames, h, most, most);
        return false;
    }
    return true;
}

// The sprite's frames cut from the image, each copy of its pixels let go as soon as the next is
// made. False, with the sprite left empty (its slot and name kept) and one line said, when memory
// cannot hold them.
bool SetFramesFromImage(CSprite& s, DecodedImage& image, int32_t frames, bool removeBack, bool smooth, int32_t xorigin,
                        int32_t yorigin, bool precise) {
    const int32_t w = image.width, h = image.height;
    const int32_t frameWidth = w / frames;
    // The contents are replaced in place: the slot, its name and the sprite's address stay.
    const char* keptName = s.name;
    const int32_t keptIndex = s.spriteIndex;
    try {
        std::unique_ptr<CBitmap32> full;
        {
            TBitmap whole;
            whole.SetFormat(7);
            whole.SetWidth(w);
            whole.SetHeight(h);
            for (int32_t y = 0; y < h; ++y) {
                uint8_t* row = nullptr;
                int32_t pitch = 0;
                if (!whole.Lock(y, &row, &pitch) || !row) throw std::bad_alloc();
                std::memcpy(row, image.pixels + size_t(y) * size_t(w) * 4, size_t(w) * 4);
            }
            image.Release();
            full = std::make_unique<CBitmap32>(CBitmap32::FromBitmap(&whole, removeBack, smooth, !removeBack));
            if (!full->IsValid()) throw std::bad_alloc();
        }
        s.Free();
        s.name = keptName, s.spriteIndex = keptIndex;
        // New frames: masks stored for the old ones no longer apply.
        s.chunkMasks.clear();
        s.chunkMaskCount = 0;
        s.width = frameWidth, s.height = h;
        s.xorigin = xorigin, s.yorigin = yorigin;
        s.transparent = true;
        s.smooth = smooth;
        s.bboxMode = 0;
        s.preload = true;
        s.collisionKind = precise ? 1 : 0;
        s.frameBitmaps.reserve(size_t(frames));
        for (int32_t f = 0; f < frames; ++f) {
            // One frame is the whole strip: it takes the strip's pixels rather than a copy.
            std::unique_ptr<CBitmap32> frame =
                frames == 1 ? std::move(full)
                            : std::make_unique<CBitmap32>(CBitmap32::FromRegion(*full, f * frameWidth, 0, frameWidth, h));
            if (!frame->IsValid()) throw std::bad_alloc();
            s.frameBitmaps.push_back(std::move(frame));
        }
        full.reset();
        s.frameCount = frames;
        s.CreateTextures();
        for (const int32_t page : s.texturePages)
            if (page < 0) throw std::bad_alloc();
        s.BuildFrameEntries();
        s.ComputeBoundingBox();
        s.BuildMasksFromFrames();
    } catch (const std::bad_alloc&) {
        s.Free();
        s.name = keptName, s.spriteIndex = keptIndex;
        DebugConsole.Output("Out of memory for an image of %d x %d pixels: it is not loaded\n", w, h);
        return false;
    }
    return true;
}

}  // namespace sprite_edit_cpp

bool Sprite_LoadImage(CSprite& s, const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                     int32_t xorigin, int32_t yorigin, bool precise) {
    if (frames < 1) frames = 1;
    DecodedImage image;
    if (!DecodeImage(data, size, frames, &image)) return false;
    return SetFramesFromImage(s, image, frames, removeBack, smooth, xorigin, yorigin, precise);
}

int32_t Sprite_AddFromImage(const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                            int32_t xorigin, int32_t yorigin, bool precise) {
    if (frames < 1) frames = 1;
    // Decoded once, before a slot is taken: an image that does not decode takes none.
    DecodedImage image;
    if (!DecodeImage(data, size, frames, &image)) return -1;
    const int32_t index = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(index);
    if (!s || !SetFramesFromImage(*s, image, frames, removeBack, smooth, xorigin, yorigin, precise)) {
        Sprite_Delete(index);
        return -1;
    }
    return index;
}

void CSprite::AddFrameFromBitmap(TBitmap* bitmap, bool removeBack, bool smooth, bool keepAlpha) {
    if (frameCount <= 0) width = bitmap->GetWidth(), height = bitmap->GetHeight();
    ++frameCount;
    frameBitmaps.resize(size_t(frameCount));
    auto frame = std::make_unique<CBitmap32>(keepAlpha ? CBitmap32::FromBitmapKeepAlpha(bitmap, removeBack, smooth)
                                                       : CBitmap32::FromBitmapOpaque(bitmap, removeBack, smooth));
    if (frame->GetWidth() != width || frame->GetHeight() != height) frame->Resize(width, height);
    frameBitmaps.back() = std::move(frame);
    // The entries are remade for the new set of frames.
    ownedEntries.clear();
    ownsFrameEntries = false;
    CreateTextures();
    BuildFrameEntries();
    ComputeBoundingBox();
    BuildMasksFromFrames();
}

int32_t Sprite_DrawDefaultCircle(int32_t index) {
    CSprite* sprite = Sprite_FromIndex(index);
    if (!sprite) return -1;
    const int32_t surface = Surface_Create(64, 64, -1, kTexFormatRGBA8);
    if (surface < 0) return -1;
    if (!Surface_PushTarget(0, surface)) {
        Surface_Free(surface, false);
        return -1;
    }
    Draw_Circle(32, 32, 32, false);
    if (TBitmap* image = GR_Surface_Screenshot_Part(surface, 0, 0, 64, 64)) {
        sprite->SetFromBitmap(image, 1, true, true, false, 0, 0, false);
        delete image;
    }
    Surface_ResetTarget();
    Surface_Free(surface, false);
    return index;
}
