/*
 * Tests points, rectangles, ellipses, lines and a placed instance against the cells of a tile map.
 * OpenTilemap fetches the map through the g_TilemapCollision hooks and refuses one it cannot test;
 * CellRange then cuts the shape's extent down to a span of cells, and AnyCell runs a per-cell test
 * on the filled ones until one hits. That test works on the whole tile or, when precise, maps the
 * cell onto its tile in the mask and hands both quads to the g_CollisionMasks functions. The point
 * test goes straight to its one cell.
 */
#include "runner/instance/collision_tilemaps.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "runner/instance/bbox.h"
#include "runner/instance/instance.h"
#include "runner/script/error/error.h"

// Hooks filled in from outside. While find is unset, every function here that needs a map answers
// false; globalMask may stay unset.
TilemapCollisionServices g_TilemapCollision;

namespace collision_tilemaps_cpp {

// The low 19 bits of a cell word select the tile. Bits 28 and 29 mirror and flip it, and the top
// two bits hold its rotation code.
constexpr int32_t kTileIndexMask = 0x7ffff;
constexpr int32_t kTileMirror = 1 << 28;
constexpr int32_t kTileFlip = 1 << 29;

// A map opened for one test. The methods divide by the tile size and index the cells unchecked, so
// they may be used only after OpenTilemap has answered true.
struct TileMapView {
    TilemapCollisionView v;
    int32_t globalMask = 0x7fffffff;

    float Left(int32_t c) const { return v.x + float(c) * float(v.tileWidth); }
    float Top(int32_t r) const { return v.y + float(r) * float(v.tileHeight); }
    // Cells are stored row by row: column 3 of row 2 in a map 10 wide is cell 23. Both masks apply
    // before the tile index or the orientation bits are read. The caller keeps c and r inside the
    // map.
    int32_t Word(int32_t c, int32_t r) const { return v.cells[size_t(r) * size_t(v.width) + size_t(c)] & v.tileMask & globalMask; }
    // The frame tile the word shows in the current frame; 0 is an empty cell. A table too short
    // for the index reads as empty rather than past its end.
    int32_t FrameTile(int32_t word) const {
        const int32_t index = word & kTileIndexMask;
        if (index == 0 || !v.frameTable) return 0;
        // The table holds framesPerTile entries for each tile in turn: tile 5 with 4 frames, in
        // frame 2, reads entry 22. The product is taken in 64 bits so that a large index cannot
        // overflow.
        const int64_t at = int64_t(index) * v.framesPerTile + int64_t(v.frame);
        return at >= 0 && at < v.frameTableLength ? v.frameTable[at] : 0;
    }
    // The frame tile's corners inside the mask; false when the mask holds no whole tile: a mask
    // narrower than one tile gives no frame tile a place in it (and no column count to divide by).
    bool MaskQuad(int32_t word, TileQuad* q) const {
        // Frame tiles fill the mask row by row: with 8 columns, tile 13 lies in row 1, column 5.
        const int32_t columns = v.maskWidth / v.tileWidth;
        if (columns <= 0) return false;
        const int32_t tile = FrameTile(word);
        Tilemap_GetTileQuad(q, tile / columns, tile % columns, v.tileWidth, v.tileHeight, word);
        return true;
    }
    // Corners run top left, top right, bottom right, bottom left, the order Tilemap_GetTileQuad
    // starts from, so corner i here belongs to corner i of the mask quad.
    TileQuad RoomQuad(int32_t c, int32_t r) const {
        const float left = Left(c), top = Top(r);
        const float right = left + float(v.tileWidth), bottom = top + float(v.tileHeight);
        return {{left, right, right, left}, {top, top, bottom, bottom}};
    }
    TileMaskBits Mask() const { return {v.maskBits, v.maskWidth, v.maskHeight}; }
    // Whether the frame tile's mask pixel under world point (wx, wy) of cell (c, r) is set.
    bool MaskBit(int32_t c, int32_t r, int32_t word, float wx, float wy) const {
        TileQuad q;
        if (!v.maskBits || !MaskQuad(word, &q)) return false;
        // Samples the pixel's centre. For a tile 16 wide at mask x 32, a point 3 into the cell
        // reads 32 + 3.5, pixel 35; mirrored it reads 48 - 3.5, pixel 44. Without the half, a
        // mirrored tile's first pixel would read 48, one past the tile.
        const float fx = (wx + 0.5f - Left(c)) / float(v.tileWidth);
        const float fy = (wy + 0.5f - Top(r)) / float(v.tileHeight);
        // Corner 0 is the origin, the edge to corner 1 the cell's x axis and the edge to corner 3
        // its y axis, so mirrored and turned tiles need no case of their own.
        const float mx = std::trunc(q.x[0] + (q.x[1] - q.x[0]) * fx + (q.x[3] - q.x[0]) * fy);
        const float my = std::trunc(q.y[0] + (q.y[1] - q.y[0]) * fx + (q.y[3] - q.y[0]) * fy);
        if (!(mx >= 0 && mx < float(v.maskWidth) && my >= 0 && my < float(v.maskHeight))) return false;
        // One bit per pixel, rows padded to whole bytes, leftmost pixel in the highest bit: a mask
        // 20 wide has 3 bytes a row, and x 10 is bit 0x20 of byte 1.
        const int32_t stride = (v.maskWidth + 7) / 8;
        const int32_t ix = int32_t(mx), iy = int32_t(my);
        return (v.maskBits[size_t(iy) * size_t(stride) + size_t(ix / 8)] & (0x80 >> (ix % 8))) != 0;
    }
};

// The common prologue; false without a message unless the tile set is missing.
bool OpenTilemap(int32_t element, const char* who, TileMapView* map) {
    // The name in who serves only the error message below.
    if (!g_TilemapCollision.find || !g_TilemapCollision.find(element, &map->v)) return false;
    const TilemapCollisionView& v = map->v;
    if (!v.cells || v.width <= 0 || v.height <= 0) return false;
    if (!v.tileSetExists) {
        Script_RuntimeError("%s - could not find tileset for this map", who);
        return false;
    }
    // A tile set without cell size places no tile anywhere.
    if (!v.hasMask || v.tileWidth <= 0 || v.tileHeight <= 0) return false;
    map->globalMask = g_TilemapCollision.globalMask ? g_TilemapCollision.globalMask() : 0x7fffffff;
    return true;
}

// The default far ends of -1 make an empty span, over which the loops of AnyCell do not run.
struct CellSpan {
    int32_t c0 = 0, c1 = -1, r0 = 0, r1 = -1;
};

// The cells a shape's extent covers, clipped to the map; a far edge on a cell boundary includes
// the cell beyond it.
CellSpan CellRange(const TileMapView& m, float xa, float xb, float ya, float yb) {
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    const float tw = float(m.v.tileWidth), th = float(m.v.tileHeight);
    // Only the near end is held to 0 and only the far end to the last cell. An extent wholly left
    // of the map thus ends at -1 or less, and one wholly right of it starts past the last column;
    // both fail the test below and give the empty span.
    const float c0 = std::floor(std::max((xa - m.v.x) / tw, 0.0f));
    const float c1 = std::floor(std::min((xb - m.v.x) / tw, float(m.v.width - 1)));
    const float r0 = std::floor(std::max((ya - m.v.y) / th, 0.0f));
    const float r1 = std::floor(std::min((yb - m.v.y) / th, float(m.v.height - 1)));
    CellSpan range;
    // Written so that a NaN extent covers nothing.
    if (!(c1 >= c0 && r1 >= r0)) return range;
    // Converted only after the test: the values now lie between 0 and the last column or row, so
    // they fit the integers and are valid for Word.
    range = {int32_t(c0), int32_t(c1), int32_t(r0), int32_t(r1)};
    return range;
}

// Columns outside, rows inside; stops when fn answers true.
template <typename Fn>
bool AnyCell(const TileMapView& m, const CellSpan& range, Fn fn) {
    for (int32_t c = range.c0; c <= range.c1; ++c)
        for (int32_t r = range.r0; r <= range.r1; ++r) {
            // Empty cells are passed over here, so fn sees filled cells only and gets the word
            // already masked.
            const int32_t word = m.Word(c, r);
            if (m.FrameTile(word) != 0 && fn(c, r, word)) return true;
        }
    return false;
}

bool CellOverlaps(const TileMapView& m, int32_t c, int32_t r, float mnx, float mny, float mxx, float mxy) {
    const float left = m.Left(c), top = m.Top(r);
    // The near sides are strict and the far sides are not: a cell from 16 to 32 is missed by a
    // shape that starts at 32 but met by one that ends at 16.
    return left + float(m.v.tileWidth) > mnx && left <= mxx && top + float(m.v.tileHeight) > mny && top <= mxy;
}

// The tile tests of the sprite module; a missing one meets the tile, as a plain box would.
bool TileEllipse(const TileQuad& room, float x1, float y1, float x2, float y2) {
    return !g_CollisionMasks.tileEllipse || g_CollisionMasks.tileEllipse(room, x1, y1, x2, y2);
}
bool TileLine(const TileQuad& room, float x1, float y1, float x2, float y2) {
    return !g_CollisionMasks.tileLine || g_CollisionMasks.tileLine(room, x1, y1, x2, y2);
}
bool TileMaskEllipse(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                     float y2) {
    return !g_CollisionMasks.tileMaskEllipse || g_CollisionMasks.tileMaskEllipse(mask, room, q, x1, y1, x2, y2);
}
bool TileMaskRect(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                  float y2) {
    return !g_CollisionMasks.tileMaskRect || g_CollisionMasks.tileMaskRect(mask, room, q, x1, y1, x2, y2);
}
bool TileMaskLine(const TileMaskBits& mask, const TileQuad& room, const TileQuad& q, float x1, float y1, float x2,
                  float y2) {
    return !g_CollisionMasks.tileMaskLine || g_CollisionMasks.tileMaskLine(mask, room, q, x1, y1, x2, y2);
}
bool TileInstance(const MaskPlacement& instance, const TileQuad& room, const TileQuad& q, const TileMaskBits& mask) {
    return !g_CollisionMasks.tileInstance || g_CollisionMasks.tileInstance(instance, room, q, mask);
}

}  // namespace collision_tilemaps_cpp

using namespace collision_tilemaps_cpp;

// Gives a tile's corners in the mask, reordered by the orientation bits of the word: the corners
// stay the same four points, and only which one comes first, second and so on changes. Mirror and
// flip are applied before the rotation, and swapping that order would change the result for a
// quarter turn.
void Tilemap_GetTileQuad(TileQuad* q, int32_t row, int32_t column, int32_t w, int32_t h, int32_t word) {
    const float x0 = float(column) * float(w), y0 = float(row) * float(h);
    *q = {{x0, x0 + float(w), x0 + float(w), x0}, {y0, y0, y0 + float(h), y0 + float(h)}};
    if (!(word & (kTileMirror | kTileFlip | (1 << 30)))) return;
    auto swap = [q](int32_t a, int32_t b) {
        std::swap(q->x[a], q->x[b]);
        std::swap(q->y[a], q->y[b]);
    };
    if (word & kTileMirror) swap(0, 1), swap(2, 3);
    if (word & kTileFlip) swap(0, 3), swap(1, 2);
    // Shifted as unsigned, because a set top bit would otherwise be copied down and make the code
    // negative.
    const int32_t rotation = int32_t(uint32_t(word) >> 30);
    // The loop overwrites the quad while reading it, so it needs a copy to read from.
    const TileQuad old = *q;
    for (int32_t i = 0; i < 4; ++i) {
        // Code 1 takes (P3, P0, P1, P2), code 2 (P2, P3, P0, P1), code 3 (P1, P2, P3, P0).
        const int32_t from = (i + 4 - rotation) % 4;
        q->x[i] = old.x[from];
        q->y[i] = old.y[from];
    }
}

bool Tilemap_PointPlace(float x, float y, int32_t element) {
    TileMapView m;
    if (!OpenTilemap(element, "Tilemap_PointPlace()", &m)) return false;
    const float col = (x - m.v.x) / float(m.v.tileWidth), row = (y - m.v.y) / float(m.v.tileHeight);
    // Checked before the conversion, which cuts towards zero: a point half a cell left of the map,
    // at -0.5, would otherwise land in column 0. NaN fails the test as well.
    if (!(col >= 0 && col < float(m.v.width) && row >= 0 && row < float(m.v.height))) return false;
    const int32_t c = int32_t(col), r = int32_t(row);
    const int32_t word = m.Word(c, r);
    if (m.FrameTile(word) == 0) return false;
    // In a tile set without a precise mask, a filled cell is solid over its whole area.
    return !m.v.precise || m.MaskBit(c, r, word, x, y);
}

bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t element, bool precise) {
    TileMapView m;
    if (!OpenTilemap(element, "Tilemap_CollisionRect()", &m)) return false;
    const float mnx = std::min(x1, x2), mxx = std::max(x1, x2), mny = std::min(y1, y2), mxy = std::max(y1, y2);
    return AnyCell(m, CellRange(m, mnx, mxx, mny, mxy), [&](int32_t c, int32_t r, int32_t word) {
        // Pixels count only if both the tile set and the caller ask for them. Otherwise a filled
        // cell in the span is enough, as the span already comes from the rectangle itself.
        if (!m.v.precise || !precise) return true;
        TileQuad q;
        if (!CellOverlaps(m, c, r, mnx, mny, mxx, mxy) || !m.MaskQuad(word, &q)) return false;
        return TileMaskRect(m.Mask(), m.RoomQuad(c, r), q, mnx, mny, mxx, mxy);
    });
}

bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t element, bool precise) {
    TileMapView m;
    if (!OpenTilemap(element, "Tilemap_CollisionRect()", &m)) return false;
    const float mnx = std::min(x1, x2), mxx = std::max(x1, x2), mny = std::min(y1, y2), mxy = std::max(y1, y2);
    return AnyCell(m, CellRange(m, mnx, mxx, mny, mxy), [&](int32_t c, int32_t r, int32_t word) {
        // The span covers the ellipse's bounding box, whose corners the ellipse does not reach, so
        // even the imprecise form needs a test of its shape against the cell.
        if (!m.v.precise || !precise) return TileEllipse(m.RoomQuad(c, r), mnx, mny, mxx, mxy);
        TileQuad q;
        if (!CellOverlaps(m, c, r, mnx, mny, mxx, mxy) || !m.MaskQuad(word, &q)) return false;
        return TileMaskEllipse(m.Mask(), m.RoomQuad(c, r), q, mnx, mny, mxx, mxy);
    });
}

bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t element, bool precise) {
    TileMapView m;
    if (!OpenTilemap(element, "Tilemap_CollisionLine()", &m)) return false;
    // Both coordinates are swapped together, so it remains the same line but runs from left to
    // right, as the clipping below relies on. The y values may still fall or rise.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return AnyCell(m, CellRange(m, x1, x2, y1, y2), [&](int32_t c, int32_t r, int32_t word) {
        if (!m.v.precise || !precise) return TileLine(m.RoomQuad(c, r), x1, y1, x2, y2);
        TileQuad q;
        if (!CellOverlaps(m, c, r, x1, std::min(y1, y2), x2, std::max(y1, y2)) || !m.MaskQuad(word, &q)) return false;
        float sx = x1, sy = y1, ex = x2, ey = y2;
        // A vertical line has no slope to divide by and goes to the mask test whole.
        if (x2 != x1) {
            // Clipped to the cell's columns; a line wholly above or below the cell misses it.
            const float left = m.Left(c), right = left + float(m.v.tileWidth);
            // For the line (0, 0)-(64, 32) and the column from 16 to 32, the slope 0.5 gives the
            // piece (16, 8)-(32, 16). With tiles 16 high, row 2 starts at 32, below both ends, and
            // is dropped without reading its mask.
            const float slope = (y2 - y1) / (x2 - x1);
            sx = std::max(x1, left);
            sy = y1 + (sx - x1) * slope;
            ex = std::min(x2, right);
            ey = sy + (ex - sx) * slope;
            const float top = m.Top(r), bottom = top + float(m.v.tileHeight);
            if ((sy < top && ey < top) || (sy >= bottom && ey >= bottom)) return false;
        }
        return TileMaskLine(m.Mask(), m.RoomQuad(c, r), q, sx, sy, ex, ey);
    });
}

bool Tilemap_InstancePlace(CInstance* instance, float x, float y, int32_t element, bool precise) {
    if (!instance) return false;
    // The box must be current before it is saved, since the saved one is put back at the end.
    if (instance->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, true);
    const float keptX = instance->x, keptY = instance->y;
    const float box[4] = {instance->bboxLeft, instance->bboxTop, instance->bboxRight, instance->bboxBottom};
    // From here to the restoring lines at the end there must be no return, or the instance would
    // stay at the tested position.
    instance->SetPosition(x, y);
    if (instance->instanceFlags & INSTANCE_BBOX_DIRTY) Compute_BoundingBox(instance, false);
    bool met = false;
    CollisionSpriteInfo info;
    int32_t sprite;
    TileMapView m;
    // The map is opened only for an instance with a collision sprite. If either part fails, met
    // stays false and control still reaches the restoring lines.
    if (Instance_CollisionSprite(instance, &info, &sprite) && OpenTilemap(element, "Tilemap_InstancePlace()", &m)) {
        const float l = instance->bboxLeft, t = instance->bboxTop, rt = instance->bboxRight, b = instance->bboxBottom;
        // One precise side is enough to go by pixels, be it the tile set or the instance's sprite.
        const bool byPixels = precise && (m.v.precise || info.kind == MASK_KIND_PRECISE);
        // Taken after the move, so it describes the instance at (x, y), and once for the whole
        // span of cells.
        const MaskPlacement placed = Instance_MaskPlacement(instance, sprite, false);
        met = AnyCell(m, CellRange(m, l, rt, t, b), [&](int32_t c, int32_t r, int32_t word) {
            if (byPixels) {
                // A tile set without a precise mask is solid over each whole tile: its mask is
                // not read, and any quad over the tile serves.
                TileQuad q;
                if (!m.v.precise) {
                    Tilemap_GetTileQuad(&q, 0, 0, m.v.tileWidth, m.v.tileHeight, 0);
                    return TileInstance(placed, m.RoomQuad(c, r), q, TileMaskBits{});
                }
                return m.MaskQuad(word, &q) && TileInstance(placed, m.RoomQuad(c, r), q, m.Mask());
            }
            const float left = m.Left(c), top = m.Top(r);
            // The overlap is rounded to whole pixels and must not be empty. An instance reaching
            // to 16.3 over a tile starting at 16 gives 16 and 16, no contact; reaching to 16.5
            // gives 16 and 17, a hit. The smaller addend makes a near edge at exactly one half
            // round down while a far edge rounds up. This also drops the extra cell that CellRange
            // includes for an edge on a boundary.
            const float ol = std::floor(std::max(l, left) + 0.49999f);
            const float orr = std::floor(std::min(rt, left + float(m.v.tileWidth)) + 0.5f);
            const float ot = std::floor(std::max(t, top) + 0.49999f);
            const float ob = std::floor(std::min(b, top + float(m.v.tileHeight)) + 0.5f);
            return ol != orr && ot != ob;
        });
    }
    // Compared before the instance goes back, as the positions would be equal afterwards.
    const bool moved = instance->x != keptX || instance->y != keptY;
    instance->SetPosition(keptX, keptY);
    instance->bboxLeft = box[0], instance->bboxTop = box[1], instance->bboxRight = box[2], instance->bboxBottom = box[3];
    if (moved) instance->instanceFlags |= INSTANCE_BBOX_DIRTY;
    return met;
}

bool Tilemap_ElementPosition(int32_t element, float* x, float* y) {
    TilemapCollisionView view;
    // Does without OpenTilemap, so a map whose tile set is missing still has a position. On false,
    // x and y are left untouched.
    if (!g_TilemapCollision.find || !g_TilemapCollision.find(element, &view) || !view.cells) return false;
    *x = view.elementX;
    *y = view.elementY;
    return true;
}
