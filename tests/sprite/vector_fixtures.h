// Vector sprite payloads for the tests, made with the builder's VectorPayload: squares filled
// solid, by a linear gradient and by a bitmap, a stroke, and a clipping object; and a square
// filled by a radial gradient.
#pragma once

#include "tools/datafile/vector_payload.h"

namespace vector_fixtures {

// A square of side `side` twentieths at the shape's origin, with outward anti-aliasing offsets.
inline VectorPayload::Mesh Square(float side, int32_t fill, int32_t line = -1) {
    VectorPayload::Mesh m;
    m.fillStyle = fill;
    m.lineStyle = line;
    m.fillVertices = {0, 0, side, 0, side, side, 0, side};
    m.fillTriangles = {0, 1, 2, 2, 3, 0};
    m.fillEdges = {0, 1, 1, 2, 2, 3, 3, 0};
    m.fillOffsets = {-0.7f, -0.7f, 0.7f, -0.7f, 0.7f, 0.7f, -0.7f, 0.7f};
    if (line >= 0) {
        // A bar along the top edge, 2 pixels thick.
        m.lineVertices = {0, -20, side, -20, side, 20, 0, 20};
        m.lineTriangles = {0, 1, 2, 2, 3, 0};
    }
    return m;
}

inline VectorPayload::Item Shape(int32_t id, VectorPayload::Fill fill, float side, uint32_t lineColour = 0) {
    VectorPayload::Item item;
    item.type = 1;
    item.id = id;
    VectorPayload::SubShape sub;
    sub.fills.push_back(fill);
    if (lineColour) sub.lineColours.push_back(lineColour);
    sub.meshes.push_back(Square(side, 0, lineColour ? 0 : -1));
    item.subShapes.push_back(sub);
    return item;
}

inline VectorPayload::Fill Solid(uint32_t rgba) {
    VectorPayload::Fill f;
    f.type = 1;
    f.colour = rgba;
    return f;
}

inline VectorPayload::Object Place(int32_t item, float x, float y, int32_t depth, int32_t clipDepth = 0) {
    VectorPayload::Object o;
    o.item = item;
    o.depth = depth;
    o.clipDepth = clipDepth;
    o.matrix = {1, 0, x * 20, 0, 1, y * 20, 0, 0, 1};
    return o;
}

// Items: 0 red square (10 px) with a white top stroke, 1 gradient square (20 px) red to blue left
// to right, 2 a 2 x 2 direct-colour bitmap, 3 a square filled with that bitmap (12 px, clamped),
// 4 a clipping square (8 px). Frame 0 places 0 and 1; frame 1 clips 1 by 4 and draws 3.
inline VectorPayload Scene() {
    VectorPayload p;
    p.version = 7;  // bitmaps carry their own data
    p.items.push_back(Shape(1, Solid(0xFF0000FF), 200, 0xFFFFFFFF));
    VectorPayload::Fill gradient;
    gradient.type = 2;
    gradient.kind = 0;
    // Gradient space -16384 .. 16384 across the square's 400 twentieths.
    gradient.matrix = {32768.0f / 400, 0, -16384, 0, 32768.0f / 400, -16384, 0, 0, 1};
    gradient.stops = {{0, 0xFF0000FF}, {255, 0xFFFF0000}};
    p.items.push_back(Shape(2, gradient, 400));
    VectorPayload::Item bitmap;
    bitmap.type = 2;
    bitmap.id = 9;
    bitmap.bitmapKind = 6;
    bitmap.width = bitmap.height = 2;
    // B, G, R, A: green, yellow / blue, white.
    bitmap.image = {0, 255, 0, 255, 0, 255, 255, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    p.items.push_back(bitmap);
    VectorPayload::Fill bitmapFill;
    bitmapFill.type = 3;
    bitmapFill.bitmapMode = 1;
    bitmapFill.bitmapId = 9;
    // Bitmap space: 2 texels over 240 twentieths.
    bitmapFill.matrix = {2.0f / 240, 0, 0, 0, 2.0f / 240, 0, 0, 0, 1};
    p.items.push_back(Shape(3, bitmapFill, 240));
    p.items.push_back(Shape(4, Solid(0xFF00FF00), 160));
    p.bounds[0] = 0, p.bounds[1] = 64 * 20, p.bounds[2] = 0, p.bounds[3] = 48 * 20;
    VectorPayload::Frame first;
    first.objects = {Place(0, 2, 4, 1), Place(1, 20, 2, 2)};
    VectorPayload::Frame second;
    second.objects = {Place(4, 4, 4, 1, 5), Place(1, 2, 2, 3), Place(3, 30, 20, 7)};
    p.frames = {first, second};
    return p;
}

// One 40 px square filled by a radial gradient, white at its centre to blue at the circle that
// touches its sides (and beyond, in its corners), placed at (10, 10).
inline VectorPayload RadialScene() {
    VectorPayload p;
    p.version = 7;
    VectorPayload::Fill radial;
    radial.type = 2;
    radial.kind = 1;
    radial.matrix = {32768.0f / 800, 0, -16384, 0, 32768.0f / 800, -16384, 0, 0, 1};
    radial.stops = {{0, 0xFFFFFFFF}, {255, 0xFFFF0000}};
    p.items.push_back(Shape(1, radial, 800));
    p.bounds[0] = 0, p.bounds[1] = 64 * 20, p.bounds[2] = 0, p.bounds[3] = 64 * 20;
    VectorPayload::Frame frame;
    frame.objects = {Place(0, 10, 10, 1)};
    p.frames = {frame};
    return p;
}

}  // namespace vector_fixtures
