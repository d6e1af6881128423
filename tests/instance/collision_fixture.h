// The world of the collision tests: the built-ins world with fake sprites whose masks are drawn
// in text ('#' a set pixel), per-pixel tests over those masks (unscaled and unturned, which is all
// the tests place), fake ds_lists and tilemaps, and a fresh collision index for each test.
//
// Sprites: 0 a 16x16 box from the origin; 1 a precise 4x4 ring; 2 a 16x16 rotated-box mask with
// its origin at the centre; 3 a precise 4x4 ring of two frames; 4 a 16x16 box with its origin at
// the centre; 5 a precise 2x2 block.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "runner/instance/bbox.h"
#include "runner/instance/collision_builtins.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/collision_lists.h"
#include "runner/instance/collision_pass.h"
#include "runner/instance/collision_queries.h"
#include "runner/instance/spatial_index.h"
#include "tests/instance/builtins_fixture.h"

namespace collision_test {

struct FakeSprite {
    CollisionSpriteInfo info;
    std::vector<std::string> mask;  // rows, '#' set
};

inline std::map<int32_t, FakeSprite>& Sprites() {
    static std::map<int32_t, FakeSprite> sprites;
    return sprites;
}
inline bool& Legacy() {
    static bool legacy = false;
    return legacy;
}

inline FakeSprite BoxSprite(int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t kind, int32_t frames = 1) {
    FakeSprite s;
    s.info.frameCount = frames;
    s.info.left = 0, s.info.top = 0, s.info.right = float(w - 1), s.info.bottom = float(h - 1);
    s.info.xorigin = ox, s.info.yorigin = oy;
    s.info.kind = kind;
    return s;
}
inline FakeSprite MaskSprite(std::vector<std::string> rows, int32_t frames = 1) {
    FakeSprite s = BoxSprite(int32_t(rows[0].size()), int32_t(rows.size()), 0, 0, MASK_KIND_PRECISE, frames);
    s.mask = std::move(rows);
    return s;
}

// Whether the mask of the placed sprite covers the world pixel (wx, wy); a sprite without a drawn
// mask covers its box.
inline bool Covers(const MaskPlacement& m, float wx, float wy) {
    const FakeSprite& s = Sprites().at(m.sprite);
    if (s.mask.empty()) return wx + 0.5f >= m.left && wx + 0.5f < m.right && wy + 0.5f >= m.top && wy + 0.5f < m.bottom;
    const int32_t i = int32_t(std::floor(wx - std::nearbyint(m.x))) + s.info.xorigin;
    const int32_t j = int32_t(std::floor(wy - std::nearbyint(m.y))) + s.info.yorigin;
    if (j < 0 || j >= int32_t(s.mask.size()) || i < 0 || i >= int32_t(s.mask[size_t(j)].size())) return false;
    return s.mask[size_t(j)][size_t(i)] == '#';
}

// Every world pixel the mask may cover.
template <typename Fn>
bool AnyMaskPixel(const MaskPlacement& m, Fn fn) {
    const FakeSprite& s = Sprites().at(m.sprite);
    const float x0 = std::nearbyint(m.x) - float(s.info.xorigin), y0 = std::nearbyint(m.y) - float(s.info.yorigin);
    for (size_t j = 0; j < s.mask.size(); ++j)
        for (size_t i = 0; i < s.mask[j].size(); ++i)
            if (s.mask[j][i] == '#' && fn(x0 + float(i), y0 + float(j))) return true;
    return false;
}

inline void InstallFakeMasks() {
    g_CollisionMasks = CollisionMaskServices{};
    g_CollisionMasks.spriteInfo = [](int32_t sprite, CollisionSpriteInfo* info) {
        auto it = Sprites().find(sprite);
        if (it == Sprites().end()) return false;
        *info = it->second.info;
        return true;
    };
    g_CollisionMasks.legacyBoxes = [] { return Legacy(); };
    g_CollisionMasks.collidePoint = [](const MaskPlacement& m, float px, float py) { return Covers(m, px, py); };
    g_CollisionMasks.collideRectangle = [](const MaskPlacement& m, float x1, float y1, float x2, float y2) {
        return AnyMaskPixel(m, [&](float x, float y) { return x >= x1 && x <= x2 && y >= y1 && y <= y2; });
    };
    g_CollisionMasks.collideEllipse = [](const MaskPlacement& m, float x1, float y1, float x2, float y2) {
        const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
        return AnyMaskPixel(m, [&](float x, float y) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            return dx * dx + dy * dy <= 1;
        });
    };
    g_CollisionMasks.collideLine = [](const MaskPlacement& m, float x1, float y1, float x2, float y2) {
        for (int32_t k = 0; k <= 400; ++k) {
            const float t = float(k) / 400;
            if (Covers(m, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)) return true;
        }
        return false;
    };
    g_CollisionMasks.collideMasks = [](const MaskPlacement& a, const MaskPlacement& b, bool) {
        return AnyMaskPixel(a, [&](float x, float y) { return Covers(b, x, y); });
    };
}

// Fake ds_lists: list n exists when it has an entry.
inline std::map<int32_t, std::vector<uint64_t>>& Lists() {
    static std::map<int32_t, std::vector<uint64_t>> lists;
    return lists;
}

class CollisionWorld : public builtins_test::BuiltinsWorld {
protected:
    void SetUp() override {
        BuiltinsWorld::SetUp();
        savedMasks = g_CollisionMasks;
        savedTilemaps = g_CollisionTilemaps;
        savedLists = g_CollisionResultLists;
        savedCompute = g_InstanceServices.computeBoundingBox;
        g_InstanceServices.computeBoundingBox = [](CInstance* instance) { Compute_BoundingBox(instance, true); };
        Sprites().clear();
        Sprites()[0] = BoxSprite(16, 16, 0, 0, MASK_KIND_BOX);
        Sprites()[1] = MaskSprite({"####", "#..#", "#..#", "####"});
        Sprites()[2] = BoxSprite(16, 16, 8, 8, MASK_KIND_ROTATED_BOX);
        Sprites()[3] = MaskSprite({"####", "#..#", "#..#", "####"}, 2);
        Sprites()[4] = BoxSprite(16, 16, 8, 8, MASK_KIND_BOX);
        Sprites()[5] = MaskSprite({"##", "##"});
        Legacy() = false;
        InstallFakeMasks();
        g_CollisionTilemaps = CollisionTilemapServices{};
        Lists().clear();
        g_CollisionResultLists.exists = [](int32_t list) { return Lists().count(list) != 0; };
        g_CollisionResultLists.append = [](int32_t list, const RValue& value) { Lists()[list].push_back(value.bits); };
        CollisionIndex_Delete();
        g_CollisionAllInstances = false;
        g_CollisionExcludeMask = INSTANCE_DESTROYED | INSTANCE_DEACTIVATED | INSTANCE_BEING_DESTROYED | 0x8000;
    }
    void TearDown() override {
        BuiltinsWorld::TearDown();
        CollisionIndex_Delete();
        g_CollisionAllInstances = false;
        g_CollisionMasks = savedMasks;
        g_CollisionTilemaps = savedTilemaps;
        g_CollisionResultLists = savedLists;
        g_InstanceServices.computeBoundingBox = savedCompute;
        Legacy() = false;
    }

    // An instance of the object with the sprite, its box computed.
    CInstance* Put(int32_t object, int32_t sprite, float x, float y) {
        CInstance* instance = Make(object, x, y);
        instance->SetSpriteIndex(sprite);
        instance->instanceFlags |= INSTANCE_BBOX_DIRTY;
        Compute_BoundingBox(instance, true);
        return instance;
    }
    static void Move(CInstance* instance, float x, float y) {
        instance->xprevious = instance->x;
        instance->yprevious = instance->y;
        instance->SetPosition(x, y);
    }
    static std::vector<float> Box(const CInstance* i) { return {i->bboxLeft, i->bboxTop, i->bboxRight, i->bboxBottom}; }
    // The ids a fake list holds, in order.
    static std::vector<int32_t> ListIds(int32_t list) {
        std::vector<int32_t> ids;
        for (uint64_t bits : Lists()[list]) ids.push_back(int32_t(uint32_t(bits)));
        return ids;
    }

    CollisionMaskServices savedMasks;
    CollisionTilemapServices savedTilemaps;
    CollisionListServices savedLists;
    void (*savedCompute)(CInstance*) = nullptr;
};

}  // namespace collision_test
