/*
 * Implements the script functions that look up, report on, change, copy and create rooms, and
 * registers them by name. Handlers that work on a room turn their first argument into a CRoom
 * through RoomArg; the setters write straight into that object and do nothing when there is none.
 * The report of F_RoomGetInfo is built top-down: it calls ViewInfo, LayerInfo and InstanceInfo,
 * and LayerInfo goes on to EffectInfo and ElementInfo. Each of these returns a finished struct
 * object, which ObjectValue wraps when it has to go into a list of the parent. The key strings are
 * what scripts read, so renaming one changes the script interface.
 */
#include "runner/room/room_info_builtins.h"

#include "runner/builtin/method_builtins.h"
#include "runner/instance/object_type.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/struct_builder.h"

namespace room_info_builtins_cpp {

// The room argument inside the asset table's range (an empty slot passes): its index.
int32_t RoomIndexArg(const ArgView& a, int32_t n) { return a.RefBounded(n, REFTYPE_ROOM, Room_Count(), nullptr); }
// Its asset or null.
CRoom* RoomArg(const ArgView& a, int32_t n = 0) { return Room_FromIndex(RoomIndexArg(a, n)); }

// A view number addresses a view only from 0 to 7 (negatives compare as large).
RoomView* RoomViewOf(CRoom* room, int32_t view) {
    // The null test comes first, so callers pass RoomArg's result unchecked and test only the view
    // they get back. The pointer leads into the room's own views, so a write through it changes
    // the room.
    return room && uint32_t(view) < uint32_t(kRoomSlotCount) ? &room->views[view] : nullptr;
}

// --- building the information struct ---

RValue ObjectValue(QZObjectBase* object) {
    // Wraps a finished struct as a value, since the lists given to StructBuilder::List are vectors
    // of RValue.
    RValue v;
    v.InitObject(object);
    return v;
}

// The function a callable value runs, or -1.
double FunctionIndexOf(const RValue& value) {
    // An object that is not a method gives -1 as well, so a layer without a script and one holding
    // some other object read the same.
    QZObjectBase* object = value.AsObject();
    return object && object->IsMethod() ? double(Method_GetFunctionIndex(object)) : -1.0;
}

// Code indices are reported shifted by 100000, and a negative index becomes -1. Index 0 reads
// 100000 and index 25 reads 100025, so the first code entry can't be mistaken for "no code".
double CodeId(int32_t codeIndex) { return codeIndex >= 0 ? double(codeIndex) + 100000.0 : -1.0; }

// Values go out as the room stores them. "object" is the stored number here, whereas InstanceInfo
// reports its object type by name.
QZObjectBase* ViewInfo(const RoomView& v) {
    StructBuilder b;
    b.Flag("visible", v.visible);
    b.Number("xview", v.xview), b.Number("yview", v.yview), b.Number("wview", v.wview), b.Number("hview", v.hview);
    b.Number("xport", v.xport), b.Number("yport", v.yport), b.Number("wport", v.wport), b.Number("hport", v.hport);
    b.Number("hborder", v.hborder), b.Number("vborder", v.vborder);
    b.Number("hspeed", v.hspeed), b.Number("vspeed", v.vspeed);
    b.Number("object", v.object);
    b.Number("cameraID", v.cameraID);
    return b.Object();
}

// Describes a layer's effect and its parameters. Each parameter becomes a struct with a name and a
// "values" list, and the list is a list even when the parameter has a single value.
QZObjectBase* EffectInfo(const LayerEffectInfo& info) {
    StructBuilder b;
    b.Text("name", info.effectName.get());
    b.Flag("singleLayerOnly", info.appliesToLayer);
    std::vector<RValue> params;
    for (const LayerEffectParam& p : info.params) {
        StructBuilder pb;
        pb.Text("name", p.name.get());
        std::vector<RValue> values;
        // The declared count sets the length of the list, not the size of the array behind it.
        // With count 4 and two stored reals 1.5 and 2, the list reads 1.5, 2, 0, 0.
        for (int32_t i = 0; i < p.count; ++i) {
            RValue v;
            // Starting from real 0 gives a kind not handled in the switch a defined value, so the
            // list still has count entries.
            v.InitReal(0);
            const size_t k = size_t(i);
            switch (p.kind) {
                case LayerEffectParam::kReal: v.InitReal(k < p.reals.size() ? p.reals[k] : 0); break;
                case LayerEffectParam::kInt: v.InitReal(k < p.ints.size() ? p.ints[k] : 0); break;
                case LayerEffectParam::kBool: v.InitBool(k < p.bools.size() && p.bools[k] != 0); break;
                case LayerEffectParam::kText:
                    // Both a missing entry and a null text read as an empty string; the pointer is
                    // tested before get() is used.
                    RValue_SetString(&v, k < p.texts.size() && p.texts[k] ? p.texts[k].get() : "");
                    break;
                default: break;
            }
            values.push_back(v);
        }
        pb.List("values", values);
        params.push_back(ObjectValue(pb.Object()));
    }
    b.List("effectParams", params);
    return b.Object();
}

// Every element gets its id and type, then the keys of its kind. The "name" key is left out when
// the name is empty, so a script has to check for it before reading it.
QZObjectBase* ElementInfo(const CLayerElement& e, bool tilemapData) {
    StructBuilder b;
    if (!e.name.empty()) b.Text("name", e.name.c_str());
    b.Number("id", e.id);
    b.Number("type", e.type);
    // The type number alone decides the static_cast in each case, with no check at run time. An
    // element's type must therefore match its real class, and a new kind needs its own case; until
    // it has one, only the common keys are reported.
    switch (e.type) {
        case kElementBackground: {
            // A background element may have no data yet. It then reports the defaults of
            // CLayerBackgroundData, so the keys are the same either way.
            const CLayerBackgroundData defaults;
            const auto& el = static_cast<const CLayerBackgroundElement&>(e);
            const CLayerBackgroundData& d = el.data ? *el.data : defaults;
            b.Flag("visible", d.visible);
            b.Number("sprite_index", d.sprite);
            b.Flag("htiled", d.htiled), b.Flag("vtiled", d.vtiled);
            b.Number("xscale", d.xscale), b.Number("yscale", d.yscale);
            b.Flag("stretch", d.stretch);
            b.Number("blendColour", d.blend), b.Number("blendAlpha", d.alpha);
            b.Number("image_index", d.imageIndex), b.Number("image_speed", d.imageSpeed);
            b.Number("speed_type", d.speedType);
            break;
        }
        case kElementInstance: b.Number("inst_id", static_cast<const CLayerInstanceElement&>(e).instanceId); break;
        case kElementSprite: {
            const auto& s = static_cast<const CLayerSpriteElement&>(e);
            b.Number("sprite_index", s.sprite);
            b.Number("image_index", s.imageIndex), b.Number("image_speed", s.imageSpeed);
            b.Number("speed_type", s.speedType);
            b.Number("image_xscale", s.xscale), b.Number("image_yscale", s.yscale);
            b.Number("image_angle", s.angle);
            b.Number("image_blend", s.blend), b.Number("image_alpha", s.alpha);
            b.Number("x", s.x), b.Number("y", s.y);
            break;
        }
        case kElementTilemap: {
            const auto& t = static_cast<const CLayerTilemapElement&>(e);
            b.Number("x", t.x), b.Number("y", t.y);
            b.Number("width", t.width), b.Number("height", t.height);
            // Going through int32_t makes the mask signed: with all 32 bits set it reads -1, not
            // 4294967295.
            b.Number("data_mask", double(int32_t(t.mask)));
            b.Number("background_index", t.tileset);
            // Cell data can be by far the largest part of the report, so it can be left out on its
            // own; the map's size, place and tileset are still given.
            if (tilemapData) {
                std::vector<RValue> tiles(t.cells.size());
                // Cells go out as 64-bit integers, unlike the other numbers here, in the order in
                // which the element stores them.
                for (size_t k = 0; k < t.cells.size(); ++k) tiles[k].InitInt64(int64_t(t.cells[k]));
                b.List("tiles", tiles);
            }
            break;
        }
        case kElementParticleSystem: {
            const auto& p = static_cast<const CLayerParticleElement&>(e);
            b.Number("x", p.x), b.Number("y", p.y);
            b.Number("ps", p.systemId);
            b.Number("xscale", p.xscale), b.Number("yscale", p.yscale), b.Number("angle", p.angle);
            b.Number("blend", p.blend), b.Number("alpha", p.alpha);
            break;
        }
        case kElementTile: {
            const auto& t = static_cast<const CLayerTileElement&>(e);
            b.Flag("visible", t.visible);
            b.Number("sprite_index", t.sprite);
            b.Number("x", t.x), b.Number("y", t.y);
            b.Number("width", t.width), b.Number("height", t.height);
            b.Number("image_xscale", t.xscale), b.Number("image_yscale", t.yscale);
            b.Number("image_angle", t.reserved);
            b.Number("image_blend", t.blend);
            b.Number("image_alpha", double(int32_t(t.alpha)));  // truncated: 0.75 reads 0
            b.Number("xo", t.left), b.Number("yo", t.top);
            break;
        }
        case kElementSequence: {
            const auto& s = static_cast<const CLayerSequenceElement&>(e);
            b.Number("seq_id", s.sequence);
            b.Number("image_speed", s.speedScale);
            b.Number("speedType", s.speedType);
            b.Number("image_xscale", s.xscale), b.Number("image_yscale", s.yscale);
            b.Number("image_angle", s.angle);
            b.Number("image_blend", s.blend);
            b.Number("image_alpha", double(int32_t(s.alpha)));
            // The casts drop any fraction toward zero, so 12.9 reads 12 and -3.7 reads -3. The
            // sprite and particle cases pass their positions on without this cast.
            b.Number("x", double(int32_t(s.x))), b.Number("y", double(int32_t(s.y)));
            b.Number("head_position", double(int32_t(s.headPosition)));
            break;
        }
        default: break;
    }
    return b.Object();
}

// The two flags nest: tilemapData only matters while elements is on, because it is just handed to
// ElementInfo. With elements off there is no "elements" key at all, while a layer with no elements
// gives an empty list.
QZObjectBase* LayerInfo(const CLayer& layer, bool elements, bool tilemapData) {
    StructBuilder b;
    b.Number("id", layer.id);
    b.Text("name", layer.name.c_str());
    b.Number("depth", layer.depth);
    b.Number("xoffset", layer.x), b.Number("yoffset", layer.y);
    b.Number("hspeed", layer.hspeed), b.Number("vspeed", layer.vspeed);
    b.Flag("visible", layer.visible);
    b.Number("beginScript", FunctionIndexOf(layer.beginScript));
    b.Number("endScript", FunctionIndexOf(layer.endScript));
    b.Number("effect", FunctionIndexOf(layer.effect));
    b.Flag("effectEnabled", layer.effectActive);
    b.Flag("effectToBeEnabled", layer.effectRequested);
    b.Number("shaderID", layer.shader);
    // The key exists only when the layer has effect information; "effect" above is always there
    // and reads -1 without a method.
    if (layer.effectInfo) b.Struct("effectInfo", EffectInfo(*layer.effectInfo));
    if (elements) {
        std::vector<RValue> list;
        for (const CLayerElement* e = layer.firstElement; e; e = e->next)
            list.push_back(ObjectValue(ElementInfo(*e, tilemapData)));
        b.List("elements", list);
    }
    return b.Object();
}

// Describes an instance as the room's records hold it, not a live instance, so changes made to a
// running instance are not looked up here.
QZObjectBase* InstanceInfo(const RoomInstanceRecord& r) {
    StructBuilder b;
    b.Number("x", r.x), b.Number("y", r.y);
    // A record naming no object type has no name to give: undefined.
    if (const CObjectType* type = Object_Find(r.objectIndex); type && type->hasName) {
        // Despite its key, this is the object type's name as text, not its index.
        b.Text("object_index", type->name.c_str());
    } else {
        RValue undefined;
        undefined.InitUndefined();
        b.Value("object_index", undefined);
    }
    b.Number("id", r.id);
    b.Number("creation_code", CodeId(r.creationCodeIndex));
    b.Number("pre_creation_code", CodeId(r.preCreateCodeIndex));
    b.Number("xscale", r.xscale), b.Number("yscale", r.yscale);
    b.Number("image_speed", r.imageSpeed);
    b.Number("image_index", r.imageIndex);
    // Signed like the other colours cast this way: a record colour of 0xFFFFFFFF reads -1.
    b.Number("colour", double(int32_t(r.colour)));
    b.Number("angle", r.angle);
    return b.Object();
}

}  // namespace room_info_builtins_cpp
using namespace room_info_builtins_cpp;

// Uses Ref directly instead of RoomIndexArg, so no Room_Count bound is applied here and
// Room_IsDefined decides. The answer is a real 1 or 0, not a boolean.
BUILTIN(F_RoomExists) {
    result.SetReal(Room_IsDefined(ArgView(argc, args).Ref(0, REFTYPE_ROOM, true)) ? 1 : 0);
}

BUILTIN(F_RoomGetName) {
    RValue_SetString(&result, Room_GetName(ArgView(argc, args).Ref(0, REFTYPE_ROOM)));
}

// Builds the whole report as a new struct on each call, so it is a snapshot: later changes to the
// room don't show in it.
BUILTIN(F_RoomGetInfo) {
    ArgView a(argc, args);
    const CRoom* room = RoomArg(a);
    // The optional parts, each on unless given as false.
    bool part[5] = {true, true, true, true, true};
    // Flag i is argument i + 1, as argument 0 is the room. With argc 3 only views and instances
    // are read, and layers, elements and tilemapData stay on. To turn off a later part, a script
    // must give the ones before it too.
    for (int32_t i = 0; i < 5 && i + 1 < argc; ++i) part[i] = a.Bool(i + 1);
    const bool views = part[0], instances = part[1], layers = part[2], elements = part[3], tilemapData = part[4];
    // Without a room the result is left as it came in. The flags have been read by then, so their
    // conversion happens in either case.
    if (!room) return;

    StructBuilder b;
    b.Number("width", room->width), b.Number("height", room->height);
    b.Flag("persistent", room->persistent);
    b.Number("colour", double(int32_t(room->colour)));
    b.Number("creationCode", CodeId(room->creationCodeIndex));
    b.Flag("physicsWorld", room->physicsWorld);
    b.Number("physicsGravityX", room->physicsGravityX), b.Number("physicsGravityY", room->physicsGravityY);
    b.Number("physicsPixToMeters", room->physicsPixToMeters);
    b.Flag("enableViews", room->enableViews);
    b.Flag("clearDisplayBuffer", room->clearDisplayBuffer);
    b.Flag("clearViewportBackground", room->clearViewportBackground);
    if (views) {
        std::vector<RValue> list;
        // Hidden views are listed too, so a position in the list is the view number that the
        // viewport and camera functions take.
        for (const RoomView& v : room->views) list.push_back(ObjectValue(ViewInfo(v)));
        b.List("views", list);
    }
    if (layers) {
        std::vector<RValue> list;
        // Follows the room's own chain of layers, so the list keeps that order; nothing is sorted
        // by depth here.
        for (const CLayer* layer = room->layerSet.first; layer; layer = layer->next)
            list.push_back(ObjectValue(LayerInfo(*layer, elements, tilemapData)));
        b.List("layers", list);
    }
    if (instances) {
        std::vector<RValue> list;
        for (const RoomInstanceRecord& r : room->records) list.push_back(ObjectValue(InstanceInfo(r)));
        b.List("instances", list);
    }
    // Whatever the result held is released before the new object is put in its place.
    result.Free();
    result.InitObject(b.Object());
}

BUILTIN(F_RoomSetWidth) {
    ArgView a(argc, args);
    if (CRoom* room = RoomArg(a)) room->width = a.Int32(1);
}

BUILTIN(F_RoomSetHeight) {
    ArgView a(argc, args);
    if (CRoom* room = RoomArg(a)) room->height = a.Int32(1);
}

BUILTIN(F_RoomSetPersistent) {
    ArgView a(argc, args);
    if (CRoom* room = RoomArg(a)) room->persistent = a.Bool(1);
}

// The colour's bits are kept unchanged in the unsigned field, and F_RoomGetInfo casts them back,
// so -1 is stored as 0xFFFFFFFF and reads -1 again. The third argument decides showColour, which
// the report does not include.
BUILTIN(F_RoomSetBackgroundColour) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    if (!room) return;
    room->colour = uint32_t(a.Int32(1));
    room->showColour = a.Bool(2);
}

BUILTIN(F_RoomSetViewEnabled) {
    ArgView a(argc, args);
    if (CRoom* room = RoomArg(a)) room->enableViews = a.Bool(1);
}

// Changes only the visibility and the port of a view; its place in the room (xview to hview) stays
// as it was. Without a room, or with a view number outside 0 to 7, nothing is written.
BUILTIN(F_RoomSetViewport) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    RoomView* v = RoomViewOf(room, a.Int32(1));
    if (!v) return;
    v->visible = a.Bool(2);
    v->xport = a.Int32(3), v->yport = a.Int32(4);
    v->wport = a.Int32(5), v->hport = a.Int32(6);
}

// Element i matches argument i + 2 of F_RoomSetViewport: wport is element 3 here and argument 5
// there. An array of five is returned even when there is no such view, its elements then staying
// as RefArray_NewSized made them.
BUILTIN(F_RoomGetViewport) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    const RoomView* v = RoomViewOf(room, a.Int32(1));
    RefArray* array = RefArray_NewSized(5);
    if (v) {
        const double values[5] = {v->visible ? 1.0 : 0.0, double(v->xport), double(v->yport), double(v->wport),
                                  double(v->hport)};
        for (int32_t i = 0; i < 5; ++i) array->elements[i].InitReal(values[i]);
    }
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_RoomSetCamera) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    if (RoomView* v = RoomViewOf(room, a.Int32(1))) v->cameraID = a.Int32(2);
}

BUILTIN(F_RoomGetCamera) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    const RoomView* v = RoomViewOf(room, a.Int32(1));
    // -1 stands for no room or no such view, and a view whose cameraID is itself -1 reads the
    // same.
    result.SetReal(v ? double(v->cameraID) : -1);
}

BUILTIN(F_RoomAdd) { result.SetReal(Room_CreateNew()); }

BUILTIN(F_RoomDuplicate) {
    ArgView a(argc, args);
    const int32_t index = RoomIndexArg(a, 0);
    // The source is checked before Room_DuplicateNew is called, so an undefined room gives -1 and
    // no copy is attempted.
    result.SetReal(Room_IsDefined(index) ? Room_DuplicateNew(index) : -1);
}

// The first argument is the room overwritten and the second the one copied from. This is the one
// handler here that raises a script error itself, when Room_AssignCopy reports failure.
BUILTIN(F_RoomAssign) {
    ArgView a(argc, args);
    const int32_t target = RoomIndexArg(a, 0);
    const int32_t source = RoomIndexArg(a, 1);
    if (!Room_AssignCopy(target, source)) Script_RuntimeError("Error assigning a room.");
}

BUILTIN(F_RoomInstanceAdd) {
    ArgView a(argc, args);
    CRoom* room = RoomArg(a);
    // Positions are narrowed to float, so whole numbers are exact only up to 16777216; 16777217 is
    // stored as 16777216.
    const float x = a.Float(1), y = a.Float(2);
    const int32_t object = a.Int32(3);
    const int32_t id = room ? Room_AddInstanceRecord(room, x, y, object) : -1;
    result.Free();
    // The result is a reference in every case. Without a room the id -1 goes into it as
    // 0xFFFFFFFF.
    result.InitRef(0x4000001u, uint32_t(id));
}

BUILTIN(F_RoomInstanceClear) {
    ArgView a(argc, args);
    if (CRoom* room = RoomArg(a)) Room_ClearInstanceRecords(room);
}

namespace room_info_builtins_cpp {

// The number in a row is how many arguments its handler reads. room_get_info is the exception: its
// row says 1, and the handler looks at argc for up to five more. Both spellings of the colour
// function share one handler.
constexpr BuiltinFunctionEntry kRoomRows[] = {
    {"room_exists", F_RoomExists, 1},
    {"room_get_name", F_RoomGetName, 1},
    {"room_get_info", F_RoomGetInfo, 1},
    {"room_set_width", F_RoomSetWidth, 2},
    {"room_set_height", F_RoomSetHeight, 2},
    {"room_set_persistent", F_RoomSetPersistent, 2},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3},
};
// Version-2 data only.
constexpr BuiltinFunctionEntry kRoomViewportRows[] = {
    {"room_set_viewport", F_RoomSetViewport, 7},
    {"room_get_viewport", F_RoomGetViewport, 2},
};
constexpr BuiltinFunctionEntry kRoomEditRows[] = {
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2},
    {"room_add", F_RoomAdd, 0},
    {"room_duplicate", F_RoomDuplicate, 1},
    {"room_assign", F_RoomAssign, 2},
    {"room_instance_add", F_RoomInstanceAdd, 4},
    {"room_instance_clear", F_RoomInstanceClear, 1},
};
// Version-2 data only.
constexpr BuiltinFunctionEntry kRoomCameraRows[] = {
    {"room_get_camera", F_RoomGetCamera, 2},
    {"room_set_camera", F_RoomSetCamera, 3},
};

}  // namespace room_info_builtins_cpp

// Registration takes whole tables, so the functions limited to version-2 data have tables of their
// own. Without version2, 14 names are registered, and with it 18; a function added to the wrong
// table would appear for, or be missing from, the other kind of data.
void RoomInfo_RegisterFunctions(bool version2) {
    Builtins_Register(kRoomRows);
    if (version2) Builtins_Register(kRoomViewportRows);
    Builtins_Register(kRoomEditRows);
    if (version2) Builtins_Register(kRoomCameraRows);
}
