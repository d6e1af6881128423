// Sprite editing: copying a sprite into another, duplicating, appending the frames of one sprite
// to another, and saving frames as PNG files. Edits work on frame bitmaps; a sprite whose frames
// live only on the game's texture pages is shared, not copied.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "runner/graphics/image_decode.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_edit.h"

namespace sprite_edit_cpp {

bool WritePng(const std::string& path, const uint8_t* rgba, int32_t width, int32_t height) {
    uint8_t* png = nullptr;
    uint32_t length = 0;
    if (!PNG_Encode(rgba, width, height, &png, &length)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png), std::streamsize(length));
    std::free(png);
    return bool(file);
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

bool Sprite_Assign(int32_t destination, int32_t source) {
    CSprite* to = Sprite_FromIndex(destination);
    const CSprite* from = Sprite_FromIndex(source);
    if (!to || !from) return false;
    if (to == from) return true;
    to->Assign(*from);
    return true;
}

int32_t Sprite_Duplicate(int32_t index) {
    const CSprite* source = Sprite_FromIndex(index);
    if (!source) return -1;
    const int32_t copy = Sprite_AddNew();
    // The table may have moved its slots; look the source up again.
    Sprite_FromIndex(copy)->Assign(*Sprite_FromIndex(index));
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

bool Sprite_SaveFrame(const CSprite& sprite, int32_t frame, const std::string& path) {
    const CBitmap32* bitmap = frame >= 0 && frame < sprite.frameCount && size_t(frame) < sprite.frameBitmaps.size()
                                  ? sprite.frameBitmaps[size_t(frame)].get()
                                  : nullptr;
    uint8_t* pixels = nullptr;
    if (bitmap) bitmap->GetBuffer(&pixels);
    if (!pixels) {
        DebugConsole.Output("sprite_save() failed - no bitmap data available\n");
        return false;
    }
    return WritePng(path, pixels, bitmap->GetWidth(), bitmap->GetHeight());
}

bool Sprite_SaveStrip(const CSprite& sprite, const std::string& path) {
    if (sprite.frameCount <= 0 || path.empty()) return false;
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
    return WritePng(path, strip.data(), w * sprite.frameCount, h);
}

namespace sprite_edit_cpp {

// Decoded by the first bytes: JPEG, GIF or PNG; anything else is no image.
uint8_t* DecodeImage(const uint8_t* data, uint32_t size, int32_t* w, int32_t* h) {
    if (!data || size < 4) return nullptr;
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return JPEG_Decode(data, size, w, h);
    if (std::memcmp(data, "GIF8", 4) == 0) return ReadGIF(data, size, w, h, false);
    if (data[0] == 0x89 && std::memcmp(data + 1, "PNG", 3) == 0) return PNG_Decode(data, size, w, h);
    return nullptr;
}

}  // namespace sprite_edit_cpp

bool Sprite_LoadImage(CSprite& s, const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                     int32_t xorigin, int32_t yorigin) {
    int32_t w = 0, h = 0;
    uint8_t* pixels = sprite_edit_cpp::DecodeImage(data, size, &w, &h);
    if (frames < 1) frames = 1;
    if (!pixels || w <= 0 || h <= 0 || w / frames <= 0) {
        Image_FreePixels(pixels);
        return false;
    }
    const int32_t frameWidth = w / frames;
    TBitmap whole;
    whole.SetFormat(7);
    whole.SetWidth(w);
    whole.SetHeight(h);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = nullptr;
        int32_t pitch = 0;
        whole.Lock(y, &row, &pitch);
        if (row) std::memcpy(row, pixels + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    }
    Image_FreePixels(pixels);
    const CBitmap32 full = CBitmap32::FromBitmap(&whole, removeBack, smooth, !removeBack);
    // The contents are replaced in place: the slot, its name and the sprite's address stay.
    const char* keptName = s.name;
    const int32_t keptIndex = s.spriteIndex;
    s.Free();
    s.name = keptName, s.spriteIndex = keptIndex;
    // New frames: masks stored for the old ones no longer apply.
    s.chunkMasks.clear();
    s.chunkMaskCount = 0;
    s.width = frameWidth, s.height = h;
    s.xorigin = xorigin, s.yorigin = yorigin;
    s.transparent = true;
    s.smooth = smooth;
    s.frameCount = frames;
    for (int32_t f = 0; f < frames; ++f)
        s.frameBitmaps.push_back(std::make_unique<CBitmap32>(CBitmap32::FromRegion(full, f * frameWidth, 0, frameWidth, h)));
    s.CreateTextures();
    s.BuildFrameEntries();
    s.ComputeBoundingBox();
    s.BuildMasksFromFrames();
    return true;
}

int32_t Sprite_AddFromImage(const uint8_t* data, uint32_t size, int32_t frames, bool removeBack, bool smooth,
                            int32_t xorigin, int32_t yorigin) {
    CSprite loaded;
    if (!Sprite_LoadImage(loaded, data, size, frames, removeBack, smooth, xorigin, yorigin)) return -1;
    const int32_t index = Sprite_AddNew();
    CSprite* s = Sprite_FromIndex(index);
    if (!Sprite_LoadImage(*s, data, size, frames, removeBack, smooth, xorigin, yorigin)) return -1;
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
