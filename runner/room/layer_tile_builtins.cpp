// Tiles: the tile words of tilemap cells (pure functions of their arguments) and single tile
// elements with their fields and source region.
#include "runner/room/layer_builtin_support.h"

namespace layer_builtins {

// --- tile words: the index in the low 19 bits, then the mirror, flip and rotate bits ---

constexpr uint32_t kTileIndexBits = 0x7FFFF;
// The exact complement of the index bits: 0x7FFFF | 0xFFF80000 = 0xFFFFFFFF. Masking with one and
// then the other splits a word without losing a bit.
constexpr uint32_t kTileFlagBits = 0xFFF80000u;
// Mirror, flip and rotate are bits 28, 29 and 30, all within kTileFlagBits. That mask also covers
// bits 19 to 27 and bit 31, so these are carried along when the index changes.
constexpr uint32_t kTileMirror = 0x10000000u;
constexpr uint32_t kTileFlip = 0x20000000u;
constexpr uint32_t kTileRotate = 0x40000000u;

// The word goes out as a signed number, so one with bit 31 set is negative: 0x80000001 becomes
// -2147483647. The functions here read words with Int32 and cast them back to unsigned before
// touching bits.
void WordResult(RValue& result, uint32_t word) { result.SetReal(double(int32_t(word))); }

// Clears the index and keeps the upper bits: 0x10000005, a mirrored tile 5, becomes 0x10000000.
BUILTIN(F_TileSetEmpty) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (a.Expect(1, "tile_set_empty")) WordResult(result, uint32_t(a.Int32(0)) & kTileFlagBits);
}
// Keeps the upper bits of the old word and puts the new index beneath them: 0x10000005 with index
// 7 becomes 0x10000007.
BUILTIN(F_TileSetIndex) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (a.Expect(2, "tile_set_index")) WordResult(result, (uint32_t(a.Int32(0)) & kTileFlagBits) | uint32_t(a.Int32(1)));
}

// Shared by the three flag setters, which differ in name and bit. The switch counts as on just
// above 0.5, so 1 sets the bit, while 0.5 and 0 clear it. Mirroring word 5 gives 0x10000005, and
// the other bits keep their values.
void SetBit(RValue& result, const ArgView& a, const char* name, uint32_t bit) {
    result.SetReal(-1);
    if (!a.Expect(2, name)) return;
    const uint32_t word = uint32_t(a.Int32(0));
    WordResult(result, a.Float(1) > 0.5f ? word | bit : word & ~bit);
}
BUILTIN(F_TileSetMirror) { SetBit(result, ArgView(argc, args), "tile_set_mirror", kTileMirror); }
BUILTIN(F_TileSetFlip) { SetBit(result, ArgView(argc, args), "tile_set_flip", kTileFlip); }
BUILTIN(F_TileSetRotate) { SetBit(result, ArgView(argc, args), "tile_set_rotate", kTileRotate); }

// Masks the word, then answers either the masked number or, with asFlag, 1 or 0. For 0x20000003
// the index is 3 and the flip flag is 1. Without asFlag, a flag would come back as its large bit
// value.
void GetBits(RValue& result, const ArgView& a, const char* name, uint32_t mask, bool asFlag) {
    result.SetReal(-1);
    if (!a.Expect(1, name)) return;
    const uint32_t v = uint32_t(a.Int32(0)) & mask;
    result.SetReal(asFlag ? (v ? 1 : 0) : double(v));
}
BUILTIN(F_TileGetEmpty) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // Just the index decides: 0x10000000 has the mirror bit set but index 0, so it still counts as
    // empty.
    if (a.Expect(1, "tilemap_tile_get_empty")) result.SetReal((uint32_t(a.Int32(0)) & kTileIndexBits) == 0 ? 1 : 0);
}
BUILTIN(F_TileGetIndex) { GetBits(result, ArgView(argc, args), "tilemap_tile_get_index", kTileIndexBits, false); }
BUILTIN(F_TileGetFlip) { GetBits(result, ArgView(argc, args), "tilemap_tile_get_flip", kTileFlip, true); }
BUILTIN(F_TileGetMirror) { GetBits(result, ArgView(argc, args), "tilemap_tile_get_mirror", kTileMirror, true); }
BUILTIN(F_TileGetRotate) { GetBits(result, ArgView(argc, args), "tilemap_tile_get_rotate", kTileRotate, true); }

// --- single tile elements ---

// Their counts are reported with the name in quotes.
struct TileTarget : ElementTarget<CLayerTileElement, kElementTile> {
    // Hides the base class's Expect for code that names TileTarget, which is how the field pairs
    // get the quoted message. The functions below that call a.Expect directly use the argument
    // view's own check.
    static bool Expect(const ArgView& a, int32_t count, const char* name) {
        if (a.Count() == count) return true;
        Script_RuntimeError("\"%s\"() - wrong number of arguments", name);
        return false;
    }
};

using TileField = FieldPair<TileTarget>;

// Any value other than zero shows the tile, negative ones included, and the getter answers just 1
// or 0.
constexpr TileField kTileVisible{"layer_tile_visible", "layer_tile_get_visible", 0,
                                 [](CLayerTileElement& e, const ArgView& a) { e.visible = a.Float(1) != 0; },
                                 [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.visible ? 1 : 0); }};
// Changing the sprite leaves left, top, width and height alone, so the same source region then
// applies to the new sprite.
constexpr TileField kTileSprite{"layer_tile_change", "layer_tile_get_sprite", -1,
                                [](CLayerTileElement& e, const ArgView& a) { e.sprite = a.Int32(1); },
                                [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.sprite); }};
constexpr TileField kTileX{"layer_tile_x", "layer_tile_get_x", 0,
                           [](CLayerTileElement& e, const ArgView& a) { e.x = a.Float(1); },
                           [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.x); }};
constexpr TileField kTileY{"layer_tile_y", "layer_tile_get_y", 0,
                           [](CLayerTileElement& e, const ArgView& a) { e.y = a.Float(1); },
                           [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.y); }};
constexpr TileField kTileXscale{"layer_tile_xscale", "layer_tile_get_xscale", 1,
                                [](CLayerTileElement& e, const ArgView& a) { e.xscale = a.Float(1); },
                                [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.xscale); }};
constexpr TileField kTileYscale{"layer_tile_yscale", "layer_tile_get_yscale", 1,
                                [](CLayerTileElement& e, const ArgView& a) { e.yscale = a.Float(1); },
                                [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.yscale); }};
// Read back as unsigned for the same reason as a tile word's bits are: a colour with its top bit
// set would otherwise come out negative.
constexpr TileField kTileBlend{"layer_tile_blend", "layer_tile_get_blend", 0,
                               [](CLayerTileElement& e, const ArgView& a) { e.blend = a.Int32(1); },
                               [](const CLayerTileElement& e, RValue& r) { r.SetReal(uint32_t(e.blend)); }};
constexpr TileField kTileAlpha{"layer_tile_alpha", "layer_tile_get_alpha", 0,
                               [](CLayerTileElement& e, const ArgView& a) { e.alpha = a.Float(1); },
                               [](const CLayerTileElement& e, RValue& r) { r.SetReal(e.alpha); }};

BUILTIN(F_LayerTileCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(8, "layer_tile_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        DebugConsole_Output("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    // The arguments after the layer are x, y, sprite and then the region as left, top, width and
    // height. Scale, blend and alpha aren't set here and keep the pooled element's values.
    auto* e = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
    e->x = a.Float(1);
    e->y = a.Float(2);
    e->sprite = a.Int32(3);
    e->left = a.Int32(4);
    e->top = a.Int32(5);
    e->width = a.Int32(6);
    e->height = a.Int32(7);
    // Set explicitly, so that a new tile shows whatever state the pooled element was in.
    e->visible = true;
    result.SetReal(Place(room, layer, e));
}

BUILTIN(F_LayerTileDestroy) { Destroy(result, ArgView(argc, args), "layer_tile_destroy"); }

BUILTIN(F_LayerTileExists) {
    ArgView a(argc, args);
    result.SetReal(0);
    // With one argument the id is looked up across the room with no type test, so an element of
    // another type also answers 1. With two arguments the shared check is used, and it is given
    // the tile type.
    if (argc == 1) {
        CRoom* room = Layer_GetTargetRoom();
        result.SetReal(room && Layer_FindElementById(room, a.Int32(0)) ? 1 : 0);
    } else if (argc == 2) {
        Exists(result, a, "layer_tile_exists", kElementTile);
    } else {
        Script_RuntimeErrorText("layer_tile_exists() - takes one or two parameters");
    }
}

BUILTIN(F_LayerTileRegion) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(5, "layer_tile_region")) return;
    if (CLayerTileElement* e = TileTarget::Find(a)) {
        // The region is replaced as a whole and stored as given, without comparing it with the
        // sprite's size. The result stays -1 even when the tile is found.
        e->left = a.Int32(1);
        e->top = a.Int32(2);
        e->width = a.Int32(3);
        e->height = a.Int32(4);
    }
}

BUILTIN(F_LayerTileGetRegion) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_tile_get_region")) return;
    // The array has the order that the region setter takes: left, top, width, height. A missing
    // tile leaves the number -1 instead of an array, so a script can tell the two apart.
    if (CLayerTileElement* e = TileTarget::Find(a))
        SetArray(result, {double(e->left), double(e->top), double(e->width), double(e->height)});
}

// The field pairs give their own rows through SetterRow and GetterRow, while the other rows write
// out the name and argument count by hand. The source region has hand-written rows because it
// moves four fields at once.
constexpr BuiltinFunctionEntry kTileRows[] = {
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
    {"layer_tile_exists", F_LayerTileExists, 2},
    {"layer_tile_create", F_LayerTileCreate, 8},
    {"layer_tile_destroy", F_LayerTileDestroy, 1},
    SetterRow<kTileSprite>(),
    SetterRow<kTileXscale>(),
    SetterRow<kTileYscale>(),
    SetterRow<kTileBlend>(),
    SetterRow<kTileAlpha>(),
    SetterRow<kTileX>(),
    SetterRow<kTileY>(),
    {"layer_tile_region", F_LayerTileRegion, 5},
    SetterRow<kTileVisible>(),
    GetterRow<kTileSprite>(),
    GetterRow<kTileXscale>(),
    GetterRow<kTileYscale>(),
    GetterRow<kTileBlend>(),
    GetterRow<kTileAlpha>(),
    GetterRow<kTileX>(),
    GetterRow<kTileY>(),
    {"layer_tile_get_region", F_LayerTileGetRegion, 1},
    GetterRow<kTileVisible>(),
};

std::span<const BuiltinFunctionEntry> LayerRows_Tiles() { return kTileRows; }

}  // namespace layer_builtins
