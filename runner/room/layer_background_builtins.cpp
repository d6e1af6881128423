// Background elements: made on a layer, found by their layer's name, and their fields (a
// background without its data keeps none).
#include <cmath>

#include "runner/platform/ascii.h"
#include "runner/room/layer_builtin_support.h"
#include "runner/sprite/sprite.h"

namespace layer_builtins {

// The data of a background element: the target of the background fields.
struct BackgroundTarget : ElementTarget<CLayerBackgroundElement, kElementBackground> {
    using Target = CLayerBackgroundData;
    static CLayerBackgroundData* Find(const ArgView& a) {
        CLayerBackgroundElement* e = ElementTarget::Find(a);
        return e ? e->data.get() : nullptr;
    }
};

float WrapFloat(float a, float b) {
    if (b <= 0 || (a >= 0 && a < b)) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}

// 0 for no sprite.
int32_t SpriteFrames(int32_t sprite) {
    const CSprite* s = Sprite_FromIndex(sprite);
    return s ? s->frameCount : 0;
}

BUILTIN(F_LayerBackgroundGetId) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_background_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0);
    if (!layer || layer->name.empty()) return;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (Ascii_EqualNoCase(e->name.c_str(), layer->name.c_str())) {
            if (e->type == kElementBackground) result.SetReal(e->id);
            return;
        }
}

BUILTIN(F_LayerBackgroundExists) { Exists(result, ArgView(argc, args), "layer_background_exists", kElementBackground); }

BUILTIN(F_LayerBackgroundCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_background_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_background_create() - could not find specified layer in current room");
        return;
    }
    auto* e = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    e->data = std::make_unique<CLayerBackgroundData>();
    CLayerBackgroundData& d = *e->data;
    d.visible = true;
    d.blend = int32_t(0xFFFFFFFF);
    d.alpha = 1.0f;
    d.imageSpeed = 1.0f;
    d.sprite = a.Int32(1);
    result.SetReal(Place(room, layer, e));
}

BUILTIN(F_LayerBackgroundDestroy) { Destroy(result, ArgView(argc, args), "layer_background_destroy"); }

using BackgroundField = FieldPair<BackgroundTarget>;

constexpr BackgroundField kBackgroundVisible{"layer_background_visible", "layer_background_get_visible", 1,
                                             [](CLayerBackgroundData& d, const ArgView& a) { d.visible = a.Bool(1); },
                                             [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.visible ? 1 : 0); }};
constexpr BackgroundField kBackgroundSprite{"layer_background_sprite", "layer_background_get_sprite", -1,
                                            [](CLayerBackgroundData& d, const ArgView& a) { d.sprite = a.Int32(1); },
                                            [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.sprite); }};
constexpr BackgroundField kBackgroundHtiled{"layer_background_htiled", "layer_background_get_htiled", 0,
                                            [](CLayerBackgroundData& d, const ArgView& a) { d.htiled = a.Bool(1); },
                                            [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.htiled ? 1 : 0); }};
constexpr BackgroundField kBackgroundVtiled{"layer_background_vtiled", "layer_background_get_vtiled", 0,
                                            [](CLayerBackgroundData& d, const ArgView& a) { d.vtiled = a.Bool(1); },
                                            [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.vtiled ? 1 : 0); }};
constexpr BackgroundField kBackgroundStretch{"layer_background_stretch", "layer_background_get_stretch", 0,
                                             [](CLayerBackgroundData& d, const ArgView& a) { d.stretch = a.Bool(1); },
                                             [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.stretch ? 1 : 0); }};
constexpr BackgroundField kBackgroundXscale{"layer_background_xscale", "layer_background_get_xscale", 1,
                                            [](CLayerBackgroundData& d, const ArgView& a) { d.xscale = a.Float(1); },
                                            [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.xscale); }};
constexpr BackgroundField kBackgroundYscale{"layer_background_yscale", "layer_background_get_yscale", 1,
                                            [](CLayerBackgroundData& d, const ArgView& a) { d.yscale = a.Float(1); },
                                            [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.yscale); }};
constexpr BackgroundField kBackgroundBlend{"layer_background_blend", "layer_background_get_blend", 0,
                                           [](CLayerBackgroundData& d, const ArgView& a) { d.blend = a.Int32(1); },
                                           [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(uint32_t(d.blend)); }};
constexpr BackgroundField kBackgroundAlpha{"layer_background_alpha", "layer_background_get_alpha", 0,
                                           [](CLayerBackgroundData& d, const ArgView& a) { d.alpha = a.Float(1); },
                                           [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.alpha); }};
// The index wraps into the sprite's frames (a sprite without frames keeps it as given).
constexpr BackgroundField kBackgroundIndex{
    "layer_background_index", "layer_background_get_index", -1,
    [](CLayerBackgroundData& d, const ArgView& a) { d.imageIndex = WrapFloat(a.Float(1), float(SpriteFrames(d.sprite))); },
    [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.imageIndex); }};
constexpr BackgroundField kBackgroundSpeed{"layer_background_speed", "layer_background_get_speed", 0,
                                           [](CLayerBackgroundData& d, const ArgView& a) { d.imageSpeed = a.Float(1); },
                                           [](const CLayerBackgroundData& d, RValue& r) { r.SetReal(d.imageSpeed); }};

constexpr BuiltinFunctionEntry kBackgroundRows[] = {
    {"layer_background_get_id", F_LayerBackgroundGetId, 1},
    {"layer_background_exists", F_LayerBackgroundExists, 2},
    {"layer_background_create", F_LayerBackgroundCreate, 2},
    {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    SetterRow<kBackgroundVisible>(),
    SetterRow<kBackgroundHtiled>(),
    SetterRow<kBackgroundVtiled>(),
    SetterRow<kBackgroundXscale>(),
    SetterRow<kBackgroundYscale>(),
    SetterRow<kBackgroundStretch>(),
    SetterRow<kBackgroundBlend>(),
    SetterRow<kBackgroundAlpha>(),
    SetterRow<kBackgroundIndex>(),
    SetterRow<kBackgroundSpeed>(),
    SetterRow<kBackgroundSprite>(),
    {"layer_background_change", Field_Set<kBackgroundSprite>, 2},
    GetterRow<kBackgroundVisible>(),
    GetterRow<kBackgroundSprite>(),
    GetterRow<kBackgroundHtiled>(),
    GetterRow<kBackgroundVtiled>(),
    GetterRow<kBackgroundXscale>(),
    GetterRow<kBackgroundYscale>(),
    GetterRow<kBackgroundStretch>(),
    GetterRow<kBackgroundBlend>(),
    GetterRow<kBackgroundAlpha>(),
    GetterRow<kBackgroundIndex>(),
    GetterRow<kBackgroundSpeed>(),
};

std::span<const BuiltinFunctionEntry> LayerRows_Backgrounds() { return kBackgroundRows; }

}  // namespace layer_builtins
