// Sprites made in memory for the mask and collision tests: frames drawn from rows of text ('#'
// solid, anything else clear) and masks built from them.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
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

// The placements the reference knows exactly: scale 1, 2 and -1, and quarter and half turns.
struct Pose {
    const char* name;
    float xscale, yscale, angle;
    // Room pixel (i, j) relative to the position -> frame pixel (before adding the origin).
    std::function<void(int32_t di, int32_t dj, int32_t* u, int32_t* v)> map;
};

inline int32_t FloorDiv(int32_t a, int32_t b) { return int32_t(std::floor(double(a) / b)); }

inline const Pose kPoses[] = {
    {"plain", 1, 1, 0, [](int32_t i, int32_t j, int32_t* u, int32_t* v) { *u = i, *v = j; }},
    {"scale 2", 2, 2, 0,
     [](int32_t i, int32_t j, int32_t* u, int32_t* v) { *u = FloorDiv(i, 2), *v = FloorDiv(j, 2); }},
    {"mirrored", -1, 1, 0, [](int32_t i, int32_t j, int32_t* u, int32_t* v) { *u = -i - 1, *v = j; }},
    // A quarter turn anticlockwise on screen: the frame's right goes up.
    {"quarter turn", 1, 1, 90, [](int32_t i, int32_t j, int32_t* u, int32_t* v) { *u = -j - 1, *v = i; }},
    {"half turn", 1, 1, 180, [](int32_t i, int32_t j, int32_t* u, int32_t* v) { *u = -i - 1, *v = -j - 1; }},
};

struct World {
    const CSprite& sprite;
    const Pose& pose;
    int32_t x, y;

    bool Solid(int32_t i, int32_t j) const {
        int32_t u, v;
        pose.map(i - x, j - y, &u, &v);
        u += sprite.xorigin, v += sprite.yorigin;
        if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) return false;
        return MaskPixel(sprite, 0, u, v);
    }
    SpritePlacement Placement() const {
        SpritePlacement p;
        p.x = float(x), p.y = float(y);
        p.xscale = pose.xscale, p.yscale = pose.yscale, p.angle = pose.angle;
        // The instance's box: every room pixel that falls inside the frame, far edges exclusive.
        int32_t minI = INT32_MAX, maxI = INT32_MIN, minJ = INT32_MAX, maxJ = INT32_MIN;
        for (int32_t j = y - 20; j <= y + 20; ++j)
            for (int32_t i = x - 20; i <= x + 20; ++i) {
                int32_t u, v;
                pose.map(i - x, j - y, &u, &v);
                u += sprite.xorigin, v += sprite.yorigin;
                if (u < 0 || v < 0 || u >= sprite.width || v >= sprite.height) continue;
                minI = std::min(minI, i), maxI = std::max(maxI, i);
                minJ = std::min(minJ, j), maxJ = std::max(maxJ, j);
            }
        p.left = float(minI), p.top = float(minJ), p.right = float(maxI + 1), p.bottom = float(maxJ + 1);
        return p;
    }
};

}  // namespace sprite_test
