// Tilemap elements: made on a layer, their fields, their cells by column and row or by pixel,
// their masks, and tilemaps and tiles drawn on demand. The tileset rows sit among them.
#include <algorithm>
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/room/asset_texture_builtins.h"
#include "runner/room/background.h"
#include "runner/room/layer_builtin_support.h"
#include "runner/room/tilemap_draw.h"
#include "runner/room/tileset_builtins.h"

namespace layer_builtins {

// Script functions for tilemap elements: making them, changing their fields, reading and writing
// cells, and drawing. Cells lie row after row in one vector, at column + row * width, so the
// vector's size and the map's width must change together. An empty vector means the map has no
// grid, and this is tested before a cell is touched. Queries by pixel go through PixelToCell,
// which takes the map's and the layer's offsets off the point, and single-cell writes pass
// IndexFits first. Drawing on demand works out a limited depth and hands the rest to the tilemap
// drawing code.
CLayerTilemapElement* TilemapArg(CRoom* room, const ArgView& a, int32_t n) {
    return room ? ElementOf<CLayerTilemapElement>(room, a.Int32(n), kElementTilemap) : nullptr;
}

// Used for the failure value -1 as well as for real ids, so scripts get the same kind of reference
// either way.
void TilemapRef(RValue& result, int32_t id) { SetRef(result, REFTYPE_BACKGROUND, id); }

// Reports a missing map to the console and still returns null, so each caller has to check.
// Functions that call TilemapArg directly don't print this message.
CLayerTilemapElement* FoundOrReport(CRoom* room, const ArgView& a, const char* name) {
    CLayerTilemapElement* map = TilemapArg(room, a, 0);
    if (!map) DebugConsole_Output("%s() - couldn't find specified tilemap\n", name);
    return map;
}

// A forced layer depth wins over the calling instance's own depth. The outcome is held within
// -16000 to 16000, so a depth of 20000 draws at 16000.
float DrawDepth(QZObjectBase* self) {
    const float depth = g_LayerForceDepth ? g_LayerForcedDepth : CInstance::GetDepth(self);
    return std::min(16000.0f, std::max(-16000.0f, depth));
}

BUILTIN(F_LayerTilemapGetId) {
    ArgView a(argc, args);
    TilemapRef(result, -1);
    if (!a.Expect(1, "layer_tilemap_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0);
    if (!layer) {
        DebugConsole_Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    // The walk starts at the end of the list, so on a layer with several tilemaps the last one in
    // the list is returned.
    for (CLayerElement* e = layer->lastElement; e; e = e->prev)
        if (e->type == kElementTilemap) {
            TilemapRef(result, e->id);
            return;
        }
}

BUILTIN(F_LayerTilemapExists) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!a.Expect(2, "layer_tilemap_exists")) return;
    // The layer is looked up first so that a missing one gets its own message. It is not kept,
    // because Exists works from the arguments again.
    if (!LayerArg(Layer_GetTargetRoom(), a, 0)) {
        DebugConsole_Output("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    Exists(result, a, "layer_tilemap_exists", kElementTilemap);
}

BUILTIN(F_LayerTilemapCreate) {
    ArgView a(argc, args);
    TilemapRef(result, -1);
    if (!a.Expect(6, "layer_tilemap_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    const float x = a.Float(1), y = a.Float(2);
    const int32_t tileset = a.Int32(3);
    const int32_t width = a.Int32(4), height = a.Int32(5);
    // Sizes that cannot size a grid (negative, or beyond 2^31 cells) make an empty one.
    const int64_t cells = int64_t(width) * int64_t(height);
    auto* e = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
    e->tileset = tileset;
    e->x = x;
    e->y = y;
    // The product was widened to 64 bits before multiplying, so it can't wrap around. 65536 by
    // 32768 is 2147483648 cells, one more than INT32_MAX, and leaves the grid empty, as does a
    // size of zero. The element is still placed in either case.
    if (width > 0 && height > 0 && cells <= INT32_MAX) {
        e->width = width;
        e->height = height;
        // Every cell starts as word 0. Width and height are set in the same branch, so they agree
        // with the number of cells.
        e->cells.assign(size_t(cells), 0);
    }
    TilemapRef(result, Place(room, layer, e));
}

BUILTIN(F_LayerTilemapDestroy) { Destroy(result, ArgView(argc, args), "layer_tilemap_destroy"); }

// --- fields ---

using TilemapField = FieldPair<ElementTarget<CLayerTilemapElement, kElementTilemap>>;

constexpr TilemapField kTilemapTileset{"tilemap_tileset", "tilemap_get_tileset", -1,
                                       [](CLayerTilemapElement& e, const ArgView& a) { e.tileset = a.Int32(1); },
                                       [](const CLayerTilemapElement& e, RValue& r) { r.SetReal(e.tileset); }};
// The position is relative to the layer: PixelToCell adds the layer's x to it, and the same goes
// for y.
constexpr TilemapField kTilemapX{"tilemap_x", "tilemap_get_x", -1,
                                 [](CLayerTilemapElement& e, const ArgView& a) { e.x = a.Float(1); },
                                 [](const CLayerTilemapElement& e, RValue& r) { r.SetReal(e.x); }};
constexpr TilemapField kTilemapY{"tilemap_y", "tilemap_get_y", -1,
                                 [](CLayerTilemapElement& e, const ArgView& a) { e.y = a.Float(1); },
                                 [](const CLayerTilemapElement& e, RValue& r) { r.SetReal(e.y); }};
// Goes through Tilemap_Resize with the other dimension unchanged, because writing the width alone
// would leave the cell vector laid out for the old row length.
constexpr TilemapField kTilemapWidth{
    "tilemap_set_width", "tilemap_get_width", -1,
    [](CLayerTilemapElement& e, const ArgView& a) { Tilemap_Resize(&e, a.Int32(1), e.height); },
    [](const CLayerTilemapElement& e, RValue& r) { r.SetReal(e.width); }};
constexpr TilemapField kTilemapHeight{
    "tilemap_set_height", "tilemap_get_height", -1,
    [](CLayerTilemapElement& e, const ArgView& a) { Tilemap_Resize(&e, e.width, a.Int32(1)); },
    [](const CLayerTilemapElement& e, RValue& r) { r.SetReal(e.height); }};

// The size comes from the tileset, not from the map, so changing the map's tileset can change the
// answer. A missing map quietly gives -1, while a missing tileset raises a script error.
void TileSize(RValue& result, const ArgView& a, const char* name, bool width) {
    result.SetReal(-1);
    if (!a.Expect(1, name)) return;
    CLayerTilemapElement* map = TilemapArg(Layer_GetTargetRoom(), a, 0);
    if (!map) return;
    const CBackground* tileset = Background_FromIndex(map->tileset);
    if (!tileset) {
        Script_RuntimeError("%s() - could not find tileset for this map", name);
        return;
    }
    result.SetReal(width ? tileset->tileWidth : tileset->tileHeight);
}
BUILTIN(F_TilemapGetTileWidth) { TileSize(result, ArgView(argc, args), "tilemap_get_tile_width", true); }
BUILTIN(F_TilemapGetTileHeight) { TileSize(result, ArgView(argc, args), "tilemap_get_tile_height", false); }

// --- masks and frames ---

BUILTIN(F_TilemapGetFrame) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "tilemap_get_frame")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "tilemap_get_frame"))
        result.SetReal(map->frame);
}
BUILTIN(F_TilemapGetMask) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "tilemap_get_mask")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "tilemap_get_mask"))
        result.SetReal(map->mask);
}
// The mask belongs to one map and is read as unsigned so that all 32 bits can be used. IndexFits
// combines it with the global mask. The result stays -1 on success.
BUILTIN(F_TilemapSetMask) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "tilemap_set_mask")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "tilemap_set_mask"))
        map->mask = a.UInt32(1);
}
BUILTIN(F_TilemapGetGlobalMask) { result.SetReal(g_TileGlobalMask); }
// One value shared by all tilemaps: it takes part in the index check of each of them, on top of
// the map's own mask.
BUILTIN(F_TilemapSetGlobalMask) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "tilemap_set_global_mask")) return;
    g_TileGlobalMask = a.UInt32(0);
}

// --- cells ---

BUILTIN(F_TilemapGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(3, "tilemap_get")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "tilemap_get");
    if (!map) return;
    // A map without a grid is a script error here, while tilemap_set treats the same state as a
    // console message and answers false.
    if (map->cells.empty()) {
        Script_RuntimeErrorText("tilemap_get() - tilemap element corrupted");
        return;
    }
    const int32_t column = a.Int32(1), row = a.Int32(2);
    if (column < 0 || column >= map->width || row < 0 || row >= map->height) return;
    // With a width of 10, column 3 of row 2 is cell 3 + 2 * 10 = 23. The range test above is
    // needed because column 12 of row 2 would otherwise quietly read column 2 of row 3.
    result.SetReal(map->cells[size_t(column) + size_t(row) * size_t(map->width)]);
}

// A word's index checked against the tile count of the map's tileset (when it names one).
bool IndexFits(const CLayerTilemapElement* map, uint32_t word) {
    const CBackground* tileset = Background_FromIndex(map->tileset);
    if (!tileset) return true;
    // The mirror, flip and rotate bits are removed before comparing: with 16 tiles, 0x1000000F
    // passes as index 15 and 0x10000010 fails as 16. A negative tile count is taken as 0, so that
    // it doesn't turn into a huge unsigned limit. The masks serve the test alone, and callers
    // store the word unmasked.
    return (map->mask & g_TileGlobalMask & word & 0x7FFFF) < uint32_t(std::max(tileset->tileCount, 0));
}

BUILTIN(F_TilemapSet) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (!a.ExpectText(4, "tilemap_set() - wrong number of arguments\n")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "tilemap_set");
    if (!map) return;
    if (map->cells.empty()) {
        DebugConsole_Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    const uint32_t word = uint32_t(a.Int32(1));
    const int32_t column = a.Int32(2), row = a.Int32(3);
    // A cell outside the map is ignored without a message. The result turns true just after the
    // word has been stored, so false means that nothing was written.
    if (column < 0 || column >= map->width || row < 0 || row >= map->height) return;
    if (!IndexFits(map, word)) {
        DebugConsole_Output("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    map->cells[size_t(column) + size_t(row) * size_t(map->width)] = word;
    result.SetBool(true);
}

// The cell under a point, after the reports each kind of miss has.
enum class PixelOutcome { kNoMap, kOutside, kInside };
PixelOutcome PixelToCell(CRoom* room, const ArgView& a, const char* name, bool lineBreak, float x, float y,
                         CLayerTilemapElement** outMap, int32_t* column, int32_t* row) {
    // The out parameters are written just for kInside, and callers must not use them otherwise.
    // The lineBreak argument does nothing but choose whether the two script errors end in a line
    // break.
    CLayerTilemapElement* map = TilemapArg(room, a, 0);
    // The map must also be on a layer, since the layer's position is part of the map's origin
    // below.
    if (!map || !map->layer) {
        DebugConsole_Output("%s() - couldn't find specified tilemap\n", name);
        return PixelOutcome::kNoMap;
    }
    if (map->cells.empty()) {
        Script_RuntimeError(lineBreak ? "%s() - tilemap element corrupted\n" : "%s() - tilemap element corrupted", name);
        return PixelOutcome::kNoMap;
    }
    const CBackground* tileset = Background_FromIndex(map->tileset);
    // A background that is no tileset has no tile size to divide by: it holds no point.
    if (!tileset || tileset->tileWidth <= 0 || tileset->tileHeight <= 0) {
        Script_RuntimeError(lineBreak ? "%s() - could not find tileset for this map\n"
                                      : "%s() - could not find tileset for this map",
                            name);
        return PixelOutcome::kNoMap;
    }
    const float left = map->x + map->layer->x, top = map->y + map->layer->y;
    // Widened to 64 bits before multiplying, because tile size times map size can exceed a 32-bit
    // integer on a large map.
    const int64_t pixelWidth = int64_t(tileset->tileWidth) * map->width;
    const int64_t pixelHeight = int64_t(tileset->tileHeight) * map->height;
    const float dx = x - left, dy = y - top;
    // The left and top edges belong to the map, the right and bottom edges don't. Ten columns of
    // 16 pixels span 160: an offset of 159 is inside and 160 is outside. An offset of 35 then
    // gives floor(35 / 16) = 2 as the column.
    if (dx < 0 || dx >= float(pixelWidth) || dy < 0 || dy >= float(pixelHeight)) return PixelOutcome::kOutside;
    *column = int32_t(std::floor((1.0f / float(tileset->tileWidth)) * dx));
    *row = int32_t(std::floor((1.0f / float(tileset->tileHeight)) * dy));
    *outMap = map;
    return PixelOutcome::kInside;
}

// What a pixel query answers: the cell's column, its row, or its word.
enum class PixelAnswer { kColumn, kRow, kWord };
// Serves all three pixel queries, which differ in what they return. A point outside the map and a
// missing map both give -1, but just the second is reported.
void CellAtPixel(RValue& result, const ArgView& a, const char* name, PixelAnswer what) {
    result.SetReal(-1);
    if (!a.Expect(3, name)) return;
    const float x = a.Float(1), y = a.Float(2);
    CLayerTilemapElement* map = nullptr;
    int32_t column = 0, row = 0;
    if (PixelToCell(Layer_GetTargetRoom(), a, name, false, x, y, &map, &column, &row) != PixelOutcome::kInside)
        return;
    if (what == PixelAnswer::kColumn) result.SetReal(column);
    else if (what == PixelAnswer::kRow) result.SetReal(row);
    else {
        // The column came from multiplying by a rounded reciprocal, so near the far edge it can
        // land one past the last cell. The limit keeps the read inside the vector, and the grid is
        // known not to be empty at this point.
        column = std::min(std::max(column, 0), map->width - 1);
        row = std::min(std::max(row, 0), map->height - 1);
        result.SetReal(map->cells[size_t(column) + size_t(row) * size_t(map->width)]);
    }
}
BUILTIN(F_TilemapGetCellXAtPixel) {
    CellAtPixel(result, ArgView(argc, args), "tilemap_get_cell_x_at_pixel", PixelAnswer::kColumn);
}
BUILTIN(F_TilemapGetCellYAtPixel) {
    CellAtPixel(result, ArgView(argc, args), "tilemap_get_cell_y_at_pixel", PixelAnswer::kRow);
}
BUILTIN(F_TilemapGetAtPixel) { CellAtPixel(result, ArgView(argc, args), "tilemap_get_at_pixel", PixelAnswer::kWord); }

BUILTIN(F_TilemapSetAtPixel) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (!a.Expect(4, "tilemap_set_at_pixel")) return;
    // The word is argument 1 here, so the point is in arguments 2 and 3, one place later than in
    // the pixel queries.
    const float x = a.Float(2), y = a.Float(3);
    CLayerTilemapElement* map = nullptr;
    int32_t column = 0, row = 0;
    if (PixelToCell(Layer_GetTargetRoom(), a, "tilemap_set_at_pixel", true, x, y, &map, &column, &row) !=
        PixelOutcome::kInside)
        return;
    const uint32_t word = uint32_t(a.Int32(1));
    if (!IndexFits(map, word)) {
        DebugConsole_Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    // The same limit as in the pixel read, and here it keeps the write inside the vector.
    column = std::min(std::max(column, 0), map->width - 1);
    row = std::min(std::max(row, 0), map->height - 1);
    map->cells[size_t(column) + size_t(row) * size_t(map->width)] = word;
    result.SetBool(true);
}

BUILTIN(F_TilemapClear) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "tilemap_clear")) return;
    // A missing map is passed over without a message, unlike in most of the cell functions.
    CLayerTilemapElement* map = TilemapArg(Layer_GetTargetRoom(), a, 0);
    if (!map || !map->layer) return;
    if (map->cells.empty()) {
        Script_RuntimeErrorText("tilemap_clear() - tilemap element corrupted");
        return;
    }
    const uint32_t word = uint32_t(a.Int32(1));
    // Each cell gets the whole word, flag bits included. The size of the grid stays the same, so
    // clearing to 0 empties the cells without removing them.
    for (uint32_t& cell : map->cells) cell = word;
}

// --- drawing on demand ---

BUILTIN(F_DrawTilemap) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(3, "draw_tilemap")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), a, "draw_tilemap");
    if (!map) return;
    if (map->cells.empty()) {
        Script_RuntimeErrorText("draw_tilemap() - tilemap element corrupted");
        return;
    }
    const float x = a.Float(1), y = a.Float(2);
    // The position comes from the arguments and the depth from the calling instance, unless a
    // depth is forced. The map's own x and y are not changed.
    Tilemap_DrawAt(*map, x, y, DrawDepth(self));
}

BUILTIN(F_DrawTile) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(5, "draw_tile")) return;
    const CBackground* tileset = Background_FromIndex(a.Int32(0));
    if (!tileset) {
        DebugConsole_Output("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t word = uint32_t(a.Int32(1));
    // Just the index is compared with the tile count, while the full word goes to the drawing
    // call, so the flag bits get there. No map is involved, so neither the map mask nor the global
    // mask is applied.
    if ((word & 0x7FFFF) >= uint32_t(std::max(tileset->tileCount, 0))) {
        DebugConsole_Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    const int32_t frame = a.Int32(2);
    const float x = a.Float(3), y = a.Float(4);
    Tile_DrawAt(tileset, word, frame, x, y, DrawDepth(self));
}

// The tileset rows name functions that aren't defined with the tilemap functions above. Reading
// the global mask is the one row that takes no arguments.
constexpr BuiltinFunctionEntry kTilemapRows[] = {
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    SetterRow<kTilemapTileset>(),
    SetterRow<kTilemapX>(),
    SetterRow<kTilemapY>(),
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tileset_get_texture", F_TilesetGetTexture, 1},
    {"tileset_get_uvs", F_TilesetGetUvs, 1},
    {"tileset_get_name", F_TilesetGetName, 1},
    {"tileset_get_info", F_TilesetGetInfo, 1},
    GetterRow<kTilemapTileset>(),
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    GetterRow<kTilemapWidth>(),
    GetterRow<kTilemapHeight>(),
    SetterRow<kTilemapWidth>(),
    SetterRow<kTilemapHeight>(),
    GetterRow<kTilemapX>(),
    GetterRow<kTilemapY>(),
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
};

std::span<const BuiltinFunctionEntry> LayerRows_Tilemaps() { return kTilemapRows; }

}  // namespace layer_builtins
