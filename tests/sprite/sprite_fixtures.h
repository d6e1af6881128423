// Sprites made in memory for the mask and collision tests: frames drawn from rows of text ('#'
// solid, anything else clear) and masks built from them.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/file/file_areas.h"
#include "runner/graphics/png_write.h"
#include "runner/sprite/sprite.h"

namespace sprite_test {

// PNG files go to this folder as the save area: names climbing out of it are refused.
inline void PngSaveAreaAt(const std::string& folder) {
    static std::string area;
    area = folder;
    g_PngWriteServices.savePath = [](const char* name) {
        return std::string(name).find("..") == std::string::npos ? area + "/" + name : std::string();
    };
    g_PngWriteServices.writeAtomic = File_WriteAtomic;
}

// One RGBA frame whose pixels have the alpha given per character ('#' 255, '.' 0, digits d: d * 25).
inline std::unique_ptr<CBitmap32> FrameFromRows(const std::vector<std::string>& rows) {
    const int32_t h = int32_t(rows.size()), w = int32_t(rows[0].size());
    auto bitmap = std::make_unique<CBitmap32>(w, h, 0xFFFFFF);
    uint8_t* pixels = nullptr;
    bitmap->GetBuffer(&pixels);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] =
                c == '#' ? 255 : (c >= '0' && c <= '9' ? uint8_t((c - '0') * 25) : 0);
        }
    return bitmap;
}

// A run-time sprite holding the frames, with precise masks built from them and the full box.
inline std::unique_ptr<CSprite> SpriteFromFrames(const std::vector<std::vector<std::string>>& frames,
                                                 int32_t xorigin = 0, int32_t yorigin = 0) {
    auto s = std::make_unique<CSprite>();
    s->width = int32_t(frames[0][0].size());
    s->height = int32_t(frames[0].size());
    s->xorigin = xorigin;
    s->yorigin = yorigin;
    s->frameCount = int32_t(frames.size());
    for (const auto& rows : frames) s->frameBitmaps.push_back(FrameFromRows(rows));
    s->bboxLeft = 0, s->bboxTop = 0, s->bboxRight = float(s->width - 1), s->bboxBottom = float(s->height - 1);
    s->BuildMasksFromFrames();
    return s;
}

inline bool MaskPixel(const CSprite& s, int32_t frame, int32_t x, int32_t y) {
    return CSprite::MaskBitSet(x, y, s.GetMaskData(frame), s.width);
}

}  // namespace sprite_test
