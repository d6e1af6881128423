// A skeleton of our own making for the skeleton tests: four bones (root, body, arm on the body,
// tail turned back and taking only its parent's position), five slots (a clipping slot that
// ends after the tail, a mesh tail, a region body, an additive arm, a bounding box), the default skin and two arm skins ("red" a region,
// "blue" a mesh), and two animations ("wave" turns the arm and keys an event, "walk" moves the
// body and fades its colour). One 64 x 64 atlas page holds the images. The tail's triangles wind
// clockwise in the data's y-up space, the winding the slot search takes as inside.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/sprite/skeleton_sprite_data.h"
#include "runner/sprite/sprite.h"

namespace skeleton_fixture {

inline const char* kAtlas =
    "\n"
    "skel.png\n"
    "size: 64, 64\n"
    "format: RGBA8888\n"
    "filter: Nearest, Nearest\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 16, 32\n"
    "  orig: 16, 32\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "arm_red\n"
    "  xy: 16, 0\n"
    "  size: 8, 16\n"
    "arm_blue\n"
    "  xy: 24, 0\n"
    "  size: 8, 16\n"
    "tail\n"
    "  xy: 32, 0\n"
    "  size: 32, 32\n";

inline const char* kJson = R"({
 "bones": [
  {"name": "root"},
  {"name": "body", "parent": "root", "y": 20, "length": 40},
  {"name": "arm", "parent": "body", "x": 10, "y": 30, "rotation": 90, "length": 20},
  {"name": "tail", "parent": "root", "x": -10, "rotation": 180, "transform": "onlyTranslation"}
 ],
 "slots": [
  {"name": "clip", "bone": "root", "attachment": "clip"},
  {"name": "tail", "bone": "tail", "attachment": "tail"},
  {"name": "body", "bone": "body", "attachment": "body"},
  {"name": "arm", "bone": "arm", "attachment": "arm", "blend": "additive"},
  {"name": "hitbox", "bone": "body", "attachment": "hitbox"}
 ],
 "skins": [
  {"name": "default", "attachments": {
   "clip": {"clip": {"type": "clipping", "end": "tail", "vertices": [-20, -20, 0, -20, 0, 60, -20, 60]}},
   "tail": {"tail": {"type": "mesh", "vertices": [0, -8, 16, -8, 16, 8, 0, 8], "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
                     "triangles": [0, 3, 2, 2, 1, 0]}},
   "body": {"body": {"y": 16, "width": 16, "height": 32}},
   "hitbox": {"hitbox": {"type": "boundingbox", "vertices": [-8, -20, 8, -20, 8, 32, -8, 32]}}
  }},
  {"name": "red", "attachments": {"arm": {"arm": {"path": "arm_red", "x": 10, "rotation": -90, "width": 8, "height": 16}}}},
  {"name": "blue", "attachments": {"arm": {"arm": {"type": "mesh", "path": "arm_blue",
    "vertices": [0, -4, 20, -4, 20, 4, 0, 4], "uvs": [0, 1, 0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2, 2, 3, 0]}}}}
 ],
 "events": {"step": {"int": 1, "float": 0.5, "string": "data"}},
 "animations": {
  "wave": {"bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}},
           "events": [{"time": 0.5, "name": "step", "int": 7, "float": 0.25, "string": "left"}]},
  "walk": {"bones": {"body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 20, "y": 0}]}},
           "slots": {"body": {"rgba": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ff000080"}]}},
           "events": [{"time": 0.25, "name": "step"}]}
 }
})";

// The skeleton data read the way a "SPRT" block gives it: scrambled texts and one page record
// whose entry is given (null: the page has no texture).
inline std::unique_ptr<SkeletonSpriteData> ChunkData(TexturePageEntry* entry = nullptr) {
    std::vector<uint8_t> json(kJson, kJson + std::char_traits<char>::length(kJson));
    std::vector<uint8_t> atlas(kAtlas, kAtlas + std::char_traits<char>::length(kAtlas));
    Skeleton_Scramble(json.data(), json.size());
    Skeleton_Scramble(atlas.data(), atlas.size());
    auto data = std::make_unique<SkeletonSpriteData>();
    data->CreateFromChunk(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()), {{entry, 64, 64, 0}});
    return data;
}

// A skeleton sprite over that data, its frames counted per second at 30.
inline void MakeSprite(CSprite& sprite, TexturePageEntry* entry = nullptr) {
    sprite.name = "sSkeleton";
    sprite.spriteType = SPRITE_SKELETON;
    sprite.frameCount = 2147483647;
    sprite.collisionKind = 3;
    sprite.playbackSpeed = 30;
    sprite.playbackSpeedType = 0;
    sprite.skeleton = ChunkData(entry);
}

}  // namespace skeleton_fixture
