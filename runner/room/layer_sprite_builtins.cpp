// Sprite elements: made on a layer, found by name, and their fields.

#include "runner/room/layer_builtin_support.h"
#include "runner/platform/ascii.h"
#include "runner/sequence/sprite_sequence.h"

namespace layer_builtins {

// Script functions that make sprite elements on a layer, find them by name and read or write their
// fields. Creation takes an element from the pool, fills it and hands it to Place, whose return
// value becomes the script's result. Most fields need no function of their own: each is a
// FieldPair constant with the two script names, a number and a writing and a reading lambda.
// SetterRow and GetterRow turn those constants into table rows. Both lambdas work directly on the
// element, so a written value is what the next read gives.
BUILTIN(F_LayerSpriteGetId) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_sprite_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0);
    const char* name = a.String(1);
    if (!layer || !name) return;
    // Unnamed elements are skipped, and the comparison ignores case. The first element with the
    // name ends the search whatever its type: if a tile named "Door" comes before a sprite named
    // "door", the answer stays -1.
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (!e->name.empty() && Ascii_EqualNoCase(e->name.c_str(), name)) {
            if (e->type == kElementSprite) result.SetReal(e->id);
            return;
        }
}

BUILTIN(F_LayerSpriteExists) { Exists(result, ArgView(argc, args), "layer_sprite_exists", kElementSprite); }

BUILTIN(F_LayerSpriteCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(4, "layer_sprite_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    // The element is taken once the layer is known, so the error path above has nothing to return
    // to the pool. Just position and sprite are set here; scale, angle, blend and alpha keep what
    // the pooled element comes with.
    auto* e = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
    e->x = a.Float(1);
    e->y = a.Float(2);
    e->sprite = a.Int32(3);
    result.SetReal(Place(room, layer, e));
}

BUILTIN(F_LayerSpriteDestroy) { Destroy(result, ArgView(argc, args), "layer_sprite_destroy"); }

using SpriteField = FieldPair<ElementTarget<CLayerSpriteElement, kElementSprite>>;

// In this pair and those below, the writing lambda reads argument 1, because argument 0 names the
// element. Changing the sprite leaves imageIndex and sequencePos as they were.
constexpr SpriteField kSpriteSprite{"layer_sprite_change", "layer_sprite_get_sprite", -1,
                                    [](CLayerSpriteElement& e, const ArgView& a) { e.sprite = a.Int32(1); },
                                    [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.sprite); }};
constexpr SpriteField kSpriteIndex{"layer_sprite_index", "layer_sprite_get_index", -1,
                                   [](CLayerSpriteElement& e, const ArgView& a) {
                                       // A frame-sequence sprite's head goes to the keyframe the
                                       // index names.
                                       float wrapped = 0, position = 0;
                                       // When the lookup succeeds, the sequence position and the
                                       // image index are written together, so the two keep naming
                                       // the same frame. The index stored is the wrapped one, so
                                       // the getter may return a different number from the one
                                       // passed in.
                                       if (SpriteSequence_PositionOfIndex(e.sprite, a.Float(1), &wrapped, &position)) {
                                           e.sequencePos = position;
                                           e.imageIndex = wrapped;
                                       } else {
                                           // Without a matching position the index is stored just
                                           // as passed, and sequencePos is left alone.
                                           e.imageIndex = a.Float(1);
                                       }
                                   },
                                   [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.imageIndex); }};
constexpr SpriteField kSpriteSpeed{"layer_sprite_speed", "layer_sprite_get_speed", 0,
                                   [](CLayerSpriteElement& e, const ArgView& a) { e.imageSpeed = a.Float(1); },
                                   [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.imageSpeed); }};
// The horizontal and vertical scales are separate pairs, and each write touches one of them.
// Negative and zero values are stored unchanged.
constexpr SpriteField kSpriteXscale{"layer_sprite_xscale", "layer_sprite_get_xscale", 1,
                                    [](CLayerSpriteElement& e, const ArgView& a) { e.xscale = a.Float(1); },
                                    [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.xscale); }};
constexpr SpriteField kSpriteYscale{"layer_sprite_yscale", "layer_sprite_get_yscale", 1,
                                    [](CLayerSpriteElement& e, const ArgView& a) { e.yscale = a.Float(1); },
                                    [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.yscale); }};
constexpr SpriteField kSpriteAngle{"layer_sprite_angle", "layer_sprite_get_angle", 0,
                                   [](CLayerSpriteElement& e, const ArgView& a) { e.angle = a.Float(1); },
                                   [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.angle); }};
// The colour is kept as a signed 32-bit number but read back as unsigned, so a word with its top
// bit set comes out positive: a stored -1 reads as 4294967295.
constexpr SpriteField kSpriteBlend{"layer_sprite_blend", "layer_sprite_get_blend", 0,
                                   [](CLayerSpriteElement& e, const ArgView& a) { e.blend = a.Int32(1); },
                                   [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(uint32_t(e.blend)); }};
// Alpha isn't limited on the way in: writing 2 stores 2, and the getter returns 2.
constexpr SpriteField kSpriteAlpha{"layer_sprite_alpha", "layer_sprite_get_alpha", 0,
                                   [](CLayerSpriteElement& e, const ArgView& a) { e.alpha = a.Float(1); },
                                   [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.alpha); }};
constexpr SpriteField kSpriteX{"layer_sprite_x", "layer_sprite_get_x", 0,
                               [](CLayerSpriteElement& e, const ArgView& a) { e.x = a.Float(1); },
                               [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.x); }};
constexpr SpriteField kSpriteY{"layer_sprite_y", "layer_sprite_get_y", 0,
                               [](CLayerSpriteElement& e, const ArgView& a) { e.y = a.Float(1); },
                               [](const CLayerSpriteElement& e, RValue& r) { r.SetReal(e.y); }};

// A field becomes callable through its rows here, one for the setter and one for the getter. A new
// FieldPair constant without them compiles but has no script name in this table.
constexpr BuiltinFunctionEntry kSpriteRows[] = {
    {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
    {"layer_sprite_exists", F_LayerSpriteExists, 2},
    {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1},
    SetterRow<kSpriteSprite>(),
    SetterRow<kSpriteIndex>(),
    SetterRow<kSpriteSpeed>(),
    SetterRow<kSpriteXscale>(),
    SetterRow<kSpriteYscale>(),
    SetterRow<kSpriteAngle>(),
    SetterRow<kSpriteBlend>(),
    SetterRow<kSpriteAlpha>(),
    SetterRow<kSpriteX>(),
    SetterRow<kSpriteY>(),
    GetterRow<kSpriteSprite>(),
    GetterRow<kSpriteIndex>(),
    GetterRow<kSpriteSpeed>(),
    GetterRow<kSpriteXscale>(),
    GetterRow<kSpriteYscale>(),
    GetterRow<kSpriteAngle>(),
    GetterRow<kSpriteBlend>(),
    GetterRow<kSpriteAlpha>(),
    GetterRow<kSpriteX>(),
    GetterRow<kSpriteY>(),
};

// The span points at a constant table with static storage, so it stays valid for the whole run and
// callers need no copy.
std::span<const BuiltinFunctionEntry> LayerRows_Sprites() { return kSpriteRows; }

}  // namespace layer_builtins
