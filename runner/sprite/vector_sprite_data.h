// A vector sprite's payload: items (triangulated shapes with fill and line styles, bitmaps), a
// timeline of frames placing items as display objects, and run-length coded collision masks.
// Read from a "SPRT" entry's payload or a ".qzs" file; drawn by vector_sprite_draw.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CSprite;

// A 4 x 4 matrix of row vectors (the 2 x 3 part of the stored 3 x 3 in rows 0, 1 and 3).
struct VectorMatrix {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

enum VectorFillType : int32_t { kVectorFillSolid = 1, kVectorFillGradient = 2, kVectorFillBitmap = 3 };

struct VectorFill {
    int32_t type = 0;
    uint32_t colour = 0;  // solid: red in the low byte, alpha in the top
    // Gradient.
    int32_t kind = 0;     // 0 linear, 1 radial
    int32_t entry = -1;   // frame entry holding a ramp, -1: its own
    VectorMatrix matrix;
    std::vector<std::pair<uint8_t, uint32_t>> stops;  // ratio, colour
    int32_t rampPage = -1;
    // Bitmap.
    int32_t bitmapMode = 0;
    int32_t bitmapId = 0;
    int32_t bitmapItem = -1;
};

struct VectorMesh {
    int32_t word0 = 0, fillStyle = -1, lineStyle = -1;
    std::vector<float> fillVertices, lineVertices, fillOffsets, lineOffsets;  // x, y pairs
    std::vector<uint16_t> pairs, fillTriangles, lineTriangles, fillEdges, lineEdges;
};

struct VectorSubShape {
    std::vector<std::unique_ptr<VectorFill>> fills;  // null: an empty slot
    std::vector<uint32_t> lineColours;
    std::vector<VectorMesh> meshes;
};

enum VectorItemType : int32_t { kVectorItemShape = 1, kVectorItemBitmap = 2 };

struct VectorItem {
    int32_t type = 0;
    int32_t id = 0;
    float bounds[4] = {0, 0, 0, 0};
    std::vector<VectorSubShape> subShapes;
    // Bitmap: its texture page (-1 until decoded), or the frame entry holding its image.
    int32_t page = -1;
    int32_t entry = -1;
    int32_t width = 0, height = 0;
};

struct VectorObject {
    int32_t drawn = 0, item = 0, depth = 0, clipDepth = 0;
    int32_t multiplier[4] = {256, 256, 256, 256};  // R, G, B, A in 256ths
    int32_t add[4] = {0, 0, 0, 0};
    int32_t edgeAdd[4] = {0, 0, 0, 0};
    float extra[4] = {0, 0, 0, 0};
    VectorMatrix matrix;
};

struct VectorFrame {
    float bounds[4] = {0, 0, 0, 0};  // left, right, top, bottom
    std::vector<VectorObject> objects;
};

struct VectorTimeline {
    int32_t word0 = 0;
    float bounds[4] = {0, 0, 0, 0};  // left, right, top, bottom
    std::vector<VectorFrame> frames;
};

struct VectorSpriteData {
    int32_t version = 4;
    std::vector<VectorItem> items;
    VectorTimeline timeline;
    ~VectorSpriteData();
};

// Reads the payload into the sprite (its size, box, origin, frame count, masks); false for a null
// payload or one that runs past its length (nothing is kept then).
bool Sprite_LoadVectorData(CSprite& sprite, const uint8_t* payload, size_t length, int32_t xorigin, int32_t yorigin);
// The ramp colour at a ratio 0..255 (bytes R, G, B, A).
uint32_t SWF_SampleGradient(const VectorFill& fill, int32_t ratio);
// Sprite draws of vector sprites: one frame through the batch.
void Sprite_DrawVector(const CSprite& sprite, float frame, float xorigin, float yorigin, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha);
