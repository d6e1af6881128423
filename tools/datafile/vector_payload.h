// Builds the payload of a vector sprite (the "SPRT" type 1 payload after its entry list, and the
// whole of a ".qzs" file): items with sub-shapes, fills, meshes and bitmaps, the timeline with its
// frames and display objects, and run-length coded masks. Timeline and object coordinates are
// given in twentieths of a pixel, as stored.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct VectorPayload {
    // 3 x 3 by rows; only m0..m5 matter (x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5).
    using Matrix = std::vector<float>;
    static Matrix Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

    struct Fill {
        int32_t type = 1;  // 1 solid, 2 gradient, 3 bitmap, other: an empty slot
        uint32_t colour = 0xFF0000FF;  // bytes R, G, B, A
        int32_t kind = 0;   // gradient: 0 linear, 1 radial
        int32_t entry = -1; // gradient ramp entry (version 8 and up)
        Matrix matrix = Identity();
        std::vector<std::pair<uint8_t, uint32_t>> stops;
        int32_t bitmapMode = 0, bitmapId = 0;
    };
    struct Mesh {
        int32_t fillStyle = -1, lineStyle = -1;
        std::vector<float> fillVertices, lineVertices, fillOffsets, lineOffsets;
        std::vector<uint16_t> fillTriangles, lineTriangles, fillEdges, lineEdges;
    };
    struct SubShape {
        std::vector<Fill> fills;
        std::vector<uint32_t> lineColours;
        std::vector<Mesh> meshes;
    };
    struct Item {
        int32_t type = 1, id = 0;
        float bounds[4] = {0, 0, 0, 0};
        std::vector<SubShape> subShapes;
        // Bitmaps: kind, size, and (version 8 and up) the entry, else the data.
        int32_t bitmapKind = 6, width = 0, height = 0, entry = -1;
        std::vector<uint8_t> image, alpha, table;
    };
    struct Object {
        int32_t drawn = 1, item = 0, depth = 1, clipDepth = 0;
        int32_t multiplier[4] = {256, 256, 256, 256};  // R, G, B, A
        int32_t add[4] = {0, 0, 0, 0};
        Matrix matrix = Identity();  // translation in twentieths
    };
    struct Frame {
        float bounds[4] = {0, 0, 0, 0};
        std::vector<Object> objects;
    };

    int32_t version = 8;
    std::vector<uint8_t> jpegTables;
    std::vector<Item> items;
    float bounds[4] = {0, 0, 0, 0};  // left, right, top, bottom in twentieths
    std::vector<Frame> frames;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<std::vector<uint8_t>> masks;  // run-length code bytes

    std::vector<uint8_t> Bytes() const;
};
