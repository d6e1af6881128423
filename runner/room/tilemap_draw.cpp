/*
 * Draws tilemaps and single tiles in one of two ways, which ResolveSource picks on each call. When
 * the texture holds the whole tile set image, WriteTile puts two triangles a tile into the vertex
 * batch; a trimmed image goes tile by tile through DrawPart. Either way ShownTile turns the word's
 * index into the tile of the current frame, and the mirror, flip and rotate bits of the same word
 * set its orientation. No state is kept here between calls, and a texture that cannot be had means
 * that call draws nothing.
 */
#include "runner/room/tilemap_draw.h"

#include <algorithm>
#include <cmath>

#include "runner/graphics/device.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/layer_builtins.h"


namespace tilemap_draw {
namespace {

constexpr uint32_t kIndexMask = 0x7FFFF;
// The three orientation bits lie above the 19 index bits, so masking out the index never disturbs
// them and one word can carry both.
constexpr uint32_t kMirrorBit = 1u << 28, kFlipBit = 1u << 29, kRotateBit = 1u << 30;

// How a tileset's image is reached this frame.
struct TileSource {
    bool batched = false;
    DeviceTexture* texture = nullptr;
    // Texture coordinates of the tile grid: the near edge of tile 0, the size of one tile, and the
    // step from one tile to the next, for columns (u) and rows (v).
    float u0 = 0, uw = 0, ustride = 0, v0 = 0, vh = 0, vstride = 0;
    TexturePageEntry* entry = nullptr;  // the per-tile path
    float sx = 1, sy = 1;
};

// False: nothing can be drawn this frame.
bool ResolveSource(const CBackground& set, TileSource* out) {
    const int32_t handle = Background_GetTextureHandle(set);
    if (handle < 0) return false;
    // The handle is first tried as a texture page of its own; only when that fails is it read as a
    // page entry, whose page must then load.
    if (Texture_RequestLoad(handle, false, false, false, true)) {
        TexturePage* page = Texture_Resolve(handle, false, false, false, true);
        if (!page || !page->texture || set.width <= 0 || set.height <= 0) return false;
        out->batched = true;
        out->texture = page->texture;
        const float w = float(set.width), h = float(set.height);
        out->u0 = float(set.tileHSeparator) / w;
        out->uw = float(set.tileWidth) / w;
        // Each tile has a separator on both sides, hence twice the separator per step. With a 256
        // wide image, 32 wide tiles and a separator of 2, u0 is 2/256 and the step 36/256, so
        // column 1 starts at 38/256.
        out->ustride = 2 * out->u0 + out->uw;
        out->v0 = float(set.tileVSeparator) / h;
        out->vh = float(set.tileHeight) / h;
        out->vstride = 2 * out->v0 + out->vh;
        return true;
    }
    TexturePageEntry* entry = TPE_FromHandle(handle);
    if (!entry || entry->frameWidth <= 0 || entry->frameHeight <= 0) return false;
    if (!Texture_RequestLoad(entry->page, false, false, false, true)) return false;
    TexturePage* page = Texture_Resolve(entry->page, false, false, false, true);
    if (!page || !page->texture) return false;
    out->sx = float(entry->width) / float(entry->frameWidth);
    out->sy = float(entry->height) / float(entry->frameHeight);
    const bool untrimmed = entry->xOffset == 0 && entry->yOffset == 0 && entry->targetWidth == entry->frameWidth &&
                           entry->targetHeight == entry->frameHeight;
    if (!untrimmed) {
        // A trimmed image is narrower than its frame because its border was cut away, not because
        // it was scaled: its scale is the stored size over the size it stands for (1 unless the
        // page was scaled), or every tile but the first would be read from the wrong place.
        if (entry->targetWidth <= 0 || entry->targetHeight <= 0) return false;
        out->sx = float(entry->width) / float(entry->targetWidth);
        out->sy = float(entry->height) / float(entry->targetHeight);
        out->entry = entry;
        return true;
    }
    out->batched = true;
    out->texture = page->texture;
    const float tu = page->texelWidth, tv = page->texelHeight;
    // Tile set pixels become page texels through sx and then texture coordinates through the texel
    // size. On a page stored at half size sx is 0.5, so a 32 pixel tile spans 16 texels; entry->x
    // is already in page texels and is not scaled.
    out->uw = float(set.tileWidth) * tu * out->sx;
    out->u0 = float(entry->x) * tu + float(set.tileHSeparator) * tu * out->sx;
    out->ustride = 2 * float(set.tileHSeparator) * tu * out->sx + out->uw;
    out->vh = float(set.tileHeight) * tv * out->sy;
    out->v0 = float(entry->y) * tv + float(set.tileVSeparator) * tv * out->sy;
    out->vstride = 2 * float(set.tileVSeparator) * tv * out->sy + out->vh;
    return true;
}

// The tile shown for a word at an animation frame; 0 for an empty cell, an index beyond the
// tileset (cleared maps and swapped tilesets leave such words) or an animation gap.
int32_t ShownTile(const CBackground& set, uint32_t word, int32_t frame) {
    const uint32_t index = word & kIndexMask;
    if (index == 0) return 0;
    return set.TileAt(index, double(frame));
}

// Fills exactly six vertices, two triangles sharing the top right and bottom left corners. The
// orientation bits only reassign texture corners; the quad stays w by h at (x, y). tileColumns
// must not be 0, as it divides: with 8 columns, id 10 is column 2 of row 1.
void WriteTile(VertexTextured* v, const TileSource& s, const CBackground& set, int32_t id, uint32_t word, float x,
               float y, float w, float h, uint32_t colour, float z) {
    const uint32_t tile = uint32_t(id);
    const uint32_t perRow = uint32_t(set.tileColumns);
    const float uL = float(tile % perRow) * s.ustride + s.u0, uR = uL + s.uw;
    const float vT = float(tile / perRow) * s.vstride + s.v0, vB = vT + s.vh;
    float a = uL, b = uR, c = vT, d = vB;
    if (word & kMirrorBit) std::swap(a, b);
    if (word & kFlipBit) std::swap(c, d);
    float tl[2] = {a, c}, tr[2] = {b, c}, bl[2] = {a, d}, br[2] = {b, d};
    if (word & kRotateBit) {
        // A quarter turn clockwise after mirror and flip.
        tl[0] = a, tl[1] = d;
        // The image's top left corner now shows at the top right and its bottom right corner at
        // the bottom left, which is what makes the turn clockwise.
        tr[0] = a, tr[1] = c;
        bl[0] = b, bl[1] = d;
        br[0] = b, br[1] = c;
    }
    v[0] = {tl[0], tl[1], colour, x, y, z};
    v[1] = {tr[0], tr[1], colour, x + w, y, z};
    v[2] = {bl[0], bl[1], colour, x, y + h, z};
    v[3] = v[2];
    v[4] = v[1];
    v[5] = {br[0], br[1], colour, x + w, y + h, z};
}

// The per-tile path: a trimmed image drawn through the textured-quad routine.
void DrawPart(const TileSource& s, const CBackground& set, int32_t id, uint32_t word, float x, float y,
              uint32_t colour, float alpha) {
    const int32_t ts = set.tileWidth, tt = set.tileHeight;
    const float hw = float(ts / 2), hh = float(tt / 2);
    const float mx = (word & kMirrorBit) ? -1.0f : 1.0f, my = (word & kFlipBit) ? -1.0f : 1.0f;
    const bool rotate = (word & kRotateBit) != 0;
    // A negative scale or a turn draws away from the origin, so the origin moves to the corner
    // that keeps the tile inside its cell. For a 32 by 32 tile: plain (0, 0), mirrored (32, 0),
    // flipped (0, 32), rotated (32, 0), rotated and mirrored (32, 32).
    const float ox = rotate ? hh + my * hh : hw - mx * hw;
    const float oy = rotate ? hw - mx * hw : hh - my * hh;
    const int32_t column = id % set.tileColumns, row = id / set.tileColumns;
    const float left = float(column) * (2 * float(set.tileHSeparator) * s.sx + float(ts) * s.sx) +
                       float(set.tileHSeparator) * s.sx;
    const float top = float(row) * (2 * float(set.tileVSeparator) * s.sy + float(tt) * s.sy) +
                      float(set.tileVSeparator) * s.sy;
    const float angle = rotate ? -90.0f * 3.14159265358979f / 180.0f : 0.0f;
    // The part is measured in stored texels and the scale undoes that: at sx 0.5 a 32 pixel tile
    // is a 16 texel part drawn at scale 2. The sign of mx and my does the mirroring and flipping.
    TPE_DrawGeneral(s.entry, left, top, float(ts) * s.sx, float(tt) * s.sy, x + ox, y + oy, mx / s.sx, my / s.sy,
                    angle, colour, colour, colour, colour, alpha);
}

// Cells are stored row after row. A position past the end of the words reads as 0, the empty cell,
// so a map with too few words draws gaps.
uint32_t CellWord(const CLayerTilemapElement& map, int32_t column, int32_t row) {
    const size_t at = size_t(row) * size_t(map.width) + size_t(column);
    return at < map.cells.size() ? map.cells[at] : 0;
}

}  // namespace
}  // namespace tilemap_draw

using namespace tilemap_draw;

int32_t Background_GetTextureHandle(const CBackground& background) { return background.GetTexture(); }

// With a layer, the x, y and depth passed in are replaced; they count only when layer is null.
void Tilemap_Draw(const RoomCullRect& cull, const CLayer* layer, const CLayerTilemapElement& map, float x, float y,
                  float depth) {
    const CBackground* set = Background_FromIndex(map.tileset);
    if (!set || !set->IsTileset() || map.width <= 0 || map.height <= 0) return;
    TileSource s;
    if (!ResolveSource(*set, &s)) return;
    if (layer) {
        x = map.x + layer->x;
        y = map.y + layer->y;
        depth = GR_GetDepth();
    }
    // Both masks are applied before the word is split, so they can hide orientation bits as well
    // as change the index.
    const uint32_t mask = map.mask & g_TileGlobalMask;
    const int32_t frame = int32_t(map.frame);
    const int32_t tw = set->tileWidth, th = set->tileHeight;
    if (!s.batched) {
        // The cull rectangle is not used on this path: each cell that shows a tile goes to
        // DrawPart.
        for (int32_t row = 0; row < map.height; ++row)
            for (int32_t column = 0; column < map.width; ++column) {
                const uint32_t word = CellWord(map, column, row) & mask;
                const int32_t id = ShownTile(*set, word, frame);
                if (id <= 0) continue;
                DrawPart(s, *set, id, word, x + float(column * tw), y + float(row * th), 0xFFFFFFFF, 1.0f);
            }
        return;
    }
    // The visible range comes from the whole-pixel origin; tiles are placed from the exact one.
    const float ox = std::trunc(x), oy = std::trunc(y);
    // The end is one past the last visible column. With 32 wide tiles at origin 0 and a cull from
    // 100 to 740, the range is 3 up to 24, and column 23 covers 736 to 768. The clamps keep it
    // inside the map when the view reaches past an edge.
    const int32_t firstColumn = std::max(0, int32_t((cull.left - ox) / float(tw)));
    const int32_t endColumn = std::min(map.width, int32_t((cull.right - ox + float(tw)) / float(tw)));
    const int32_t firstRow = std::max(0, int32_t((cull.top - oy) / float(th)));
    const int32_t endRow = std::min(map.height, int32_t((cull.bottom - oy + float(th)) / float(th)));
    if (firstColumn >= endColumn || firstRow >= endRow) return;
    const int32_t visible = (endColumn - firstColumn) * (endRow - firstRow);
    const int32_t chunkTiles = VertexBuilder_GetMaxVerts() / 6;
    int32_t visited = 0, left = 0;
    VertexTextured* out = nullptr;
    for (int32_t row = firstRow; row < endRow; ++row)
        for (int32_t column = firstColumn; column < endColumn; ++column, ++visited) {
            const uint32_t word = CellWord(map, column, row) & mask;
            const int32_t id = ShownTile(*set, word, frame);
            if (id <= 0) continue;
            if (left == 0) {
                // The cells not yet visited, this one included, bound what can still be drawn, so
                // the chunk cannot overflow: with 40 visible cells and the first 5 empty, at most
                // 35 tiles are asked for. Allocating at the first shown tile means an empty area
                // takes no vertices.
                const int32_t n = std::min(visible - visited, chunkTiles);
                out = static_cast<VertexTextured*>(
                    VertexBuilder_AllocVerts(kPrimTriangleList, s.texture, kFormatTextured, 6 * n));
                if (!out) return;
                left = n;
            }
            WriteTile(out, s, *set, id, word, x + float(column * tw), y + float(row * th), float(tw), float(th),
                      0xFFFFFFFF, depth);
            out += 6;
            --left;
        }
    // Empty cells met after the allocation leave its tail unwritten, and those vertices must go
    // back or the batch would hold garbage triangles. Only the last chunk can have any left, since
    // a new one is taken when left reaches 0.
    if (left > 0) VertexBuilder_ReleaseVerts(6 * left);
}

void Tile_DrawOne(const RoomCullRect&, const CBackground* tileset, uint32_t word, int32_t frame, float x, float y,
                  float depth) {
    if (!tileset || !tileset->IsTileset()) return;
    TileSource s;
    if (!ResolveSource(*tileset, &s)) return;
    // The draw colour word: colour and alpha byte.
    const uint32_t colour = Draw_GetColour();
    // DrawPart wants colour and alpha apart, with alpha from 0 to 1, so a byte of 128 becomes
    // about 0.5; the batched path stores the whole word in each vertex.
    const uint32_t rgb = colour & 0xFFFFFF, alphaByte = colour >> 24;
    if (!s.batched) {
        word &= g_TileGlobalMask;
        const int32_t id = ShownTile(*tileset, word, frame);
        if (id > 0) DrawPart(s, *tileset, id, word, x, y, rgb, float(alphaByte) / 255.0f);
        return;
    }
    const int32_t id = ShownTile(*tileset, word, frame);
    if (id <= 0) return;
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, s.texture, kFormatTextured, 6));
    if (!v) return;
    WriteTile(v, s, *tileset, id, word, x, y, float(tileset->tileWidth), float(tileset->tileHeight), colour, depth);
}

void Tilemap_DrawAt(const CLayerTilemapElement& map, float x, float y, float depth) {
    const auto c = Graphics_GetCullRect();
    Tilemap_Draw(RoomCullRect{c[0], c[1], c[2], c[3]}, nullptr, map, x, y, depth);
}

void Tile_DrawAt(const CBackground* tileset, uint32_t word, int32_t frame, float x, float y, float depth) {
    const auto c = Graphics_GetCullRect();
    Tile_DrawOne(RoomCullRect{c[0], c[1], c[2], c[3]}, tileset, word, frame, x, y, depth);
}
