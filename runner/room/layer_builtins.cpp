// The layers as wholes: made, found, listed, moved and given scripts; the target room and the
// forced draw depth; and the registration of every layer family in its fixed order.
#include "runner/room/layer_builtins.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/room/layer_builtin_support.h"
#include "runner/room/room.h"

CRoom* Layer_GetTargetRoom() {
    const int32_t target = g_LayerTargetRoom;
    if (target == -1) return Room_Current();
    if (CRoom* live = RoomArray_Get(target); live && live->persistent) return live;
    if (CRoom* asset = Room_FromIndex(target)) return asset;
    return Room_Current();
}

namespace layer_builtins {

// --- making and finding layers ---

BUILTIN(F_LayerGetId) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_get_id")) return;
    const char* name = a.String(0);
    if (CLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), name)) result.SetReal(layer->id);
}

BUILTIN(F_LayerGetIdAtDepth) {
    ArgView a(argc, args);
    std::vector<double> ids;
    if (argc == 1) {
        const int32_t depth = a.Int32(0);
        if (CRoom* room = Layer_GetTargetRoom())
            for (CLayer* l = room->layerSet.first; l; l = l->next)
                if (!l->automatic && l->depth == depth) ids.push_back(l->id);
    } else {
        Script_RuntimeErrorText("layer_get_id_at_depth() - takes a single argument");
    }
    if (ids.empty()) ids.push_back(-1);
    SetArray(result, ids);
}

BUILTIN(F_LayerGetDepth) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_get_depth")) return;
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0)) result.SetReal(layer->depth);
    else DebugConsole_Output("layer_get_depth() - layer not found in current room\n");
}

BUILTIN(F_LayerCreate) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (argc < 1) {
        Script_RuntimeErrorText("layer_create() - must have at least 1 argument");
        return;
    }
    const int32_t depth = a.Int32(0);
    std::string name = argc > 1 ? a.String(1) : "";
    Layer_InitPools();
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        // Without a room there is nothing to hold the layer: its record goes back to the pool.
        return;
    }
    CLayer* layer = LayerPool_Take();
    layer->id = Layer_NewRuntimeId();
    layer->depth = depth;
    if (argc > 1) {
        layer->name = name;
    } else {
        char text[16];
        std::snprintf(text, sizeof text, "%s_%x", "_layer", unsigned(layer->id));
        layer->name = text;
    }
    LayerList_InsertByDepth(room->layerSet, layer);
    result.SetReal(layer->id);
}

BUILTIN(F_LayerDestroy) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(1, "layer_destroy")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (CLayer* layer = LayerArg(room, a, 0)) Layer_Delete(room, layer->id);
    else DebugConsole_Output("layer_destroy() - layer not found in current room\n");
}

// --- fields ---

using LayerField = FieldPair<LayerTarget>;

constexpr LayerField kLayerVisible{
    "layer_set_visible", "layer_get_visible", 0, [](CLayer& l, const ArgView& a) { l.visible = a.Bool(1); },
    [](const CLayer& l, RValue& r) { r.SetReal(l.visible); }, true};
constexpr LayerField kLayerExists{nullptr, "layer_exists", 0, nullptr, [](const CLayer&, RValue& r) { r.SetReal(1); }};
constexpr LayerField kLayerX{"layer_x", "layer_get_x", 0, [](CLayer& l, const ArgView& a) { l.x = a.Float(1); },
                             [](const CLayer& l, RValue& r) { r.SetReal(l.x); }};
constexpr LayerField kLayerY{"layer_y", "layer_get_y", 0, [](CLayer& l, const ArgView& a) { l.y = a.Float(1); },
                             [](const CLayer& l, RValue& r) { r.SetReal(l.y); }};
constexpr LayerField kLayerHspeed{"layer_hspeed", "layer_get_hspeed", 0,
                                  [](CLayer& l, const ArgView& a) { l.hspeed = a.Float(1); },
                                  [](const CLayer& l, RValue& r) { r.SetReal(l.hspeed); }};
constexpr LayerField kLayerVspeed{"layer_vspeed", "layer_get_vspeed", 0,
                                  [](CLayer& l, const ArgView& a) { l.vspeed = a.Float(1); },
                                  [](const CLayer& l, RValue& r) { r.SetReal(l.vspeed); }};
constexpr LayerField kLayerScriptBegin{"layer_script_begin", "layer_get_script_begin", -1,
                                       [](CLayer& l, const ArgView& a) {
                                           CLayer_SetBeginScript(&l, a[1]);
                                           if (CLayer_HasBeginScript(&l)) Layer_EnsureScriptSelf();
                                       },
                                       [](const CLayer& l, RValue& r) { r.Assign(l.beginScript); }};
constexpr LayerField kLayerScriptEnd{"layer_script_end", "layer_get_script_end", -1,
                                     [](CLayer& l, const ArgView& a) {
                                         CLayer_SetEndScript(&l, a[1]);
                                         if (CLayer_HasEndScript(&l)) Layer_EnsureScriptSelf();
                                     },
                                     [](const CLayer& l, RValue& r) { r.Assign(l.endScript); }};
constexpr LayerField kLayerShader{"layer_shader", "layer_get_shader", -1,
                                  [](CLayer& l, const ArgView& a) { l.shader = a.Int32(1); },
                                  [](const CLayer& l, RValue& r) { r.SetReal(l.shader); }};

BUILTIN(F_LayerGetName) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_get_name() - takes a layer name or ID")) return;
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0)) {
        result.Free();
        RValue_InitString(&result, layer->name.c_str());
    }
}

BUILTIN(F_LayerDepth) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        DebugConsole_Output("layer_depth() - can't find specified layer\n");
        return;
    }
    const int32_t depth = a.Int32(1);
    if (depth == layer->depth) return;
    Layer_SetDepth(room, layer, depth, false);
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->type == kElementInstance)
            if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) instance->SetDepth(float(depth));
}

// --- the target room ---

BUILTIN(F_LayerSetTargetRoom) { g_LayerTargetRoom = ArgView(argc, args).Int32(0); }
BUILTIN(F_LayerGetTargetRoom) { result.SetReal(g_LayerTargetRoom); }
BUILTIN(F_LayerResetTargetRoom) { g_LayerTargetRoom = -1; }

// --- listing layers and elements ---

BUILTIN(F_LayerGetAll) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(0, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<double> ids;
    for (CLayer* l = room->layerSet.first; l; l = l->next)
        if (!l->automatic) ids.push_back(l->id);
    SetArray(result, ids);
}

BUILTIN(F_LayerGetAllElements) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_get_all_elements() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        DebugConsole_Output("layer_get_all_elements() - can't find specified layer\n");
        return;
    }
    std::vector<double> ids;
    for (CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type == kElementInstance) {
            const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (instance && (instance->instanceFlags & (INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED))) continue;
        }
        ids.push_back(e->id);
    }
    SetArray(result, ids);
}

BUILTIN(F_LayerGetElementLayer) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_get_element_layer() - takes a single parameter")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_get_element_layer() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElementById(room, a.Int32(0));
    if (!e) DebugConsole_Output("layer_get_element_layer() - can't find specified element\n");
    else if (!e->layer) DebugConsole_Output("layer_get_element_layer() - element is not on a valid layer\n");
    else result.SetReal(e->layer->id);
}

BUILTIN(F_LayerGetElementType) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_get_element_type() - takes a single parameter")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_get_element_type() - room is invalid\n");
        return;
    }
    if (CLayerElement* e = Layer_FindElementById(room, a.Int32(0))) result.SetReal(e->type);
    else DebugConsole_Output("layer_get_element_type() - can't find specified element\n");
}

BUILTIN(F_LayerElementMove) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(2, "layer_element_move() - takes two parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElementById(room, a.Int32(0));
    if (!e) {
        DebugConsole_Output("layer_element_move() - can't find specified element\n");
        return;
    }
    CLayer* target = Layer_FindById(room, a.Int32(1));
    if (!target) {
        DebugConsole_Output("layer_element_move() - can't find target layer\n");
        return;
    }
    if (e->layer == target) return;
    if (e->layer) ElementList_Remove(e->layer, e);
    CInstance* instance = e->type == kElementInstance ? static_cast<CLayerInstanceElement*>(e)->instance : nullptr;
    if (instance) {
        instance->layerId = target->id;
        instance->instanceFlags |= INSTANCE_ON_LAYER;
    }
    Layer_InsertElement(room, target, e, false);
    if (instance) Layer_ResortInstanceElement(room, instance);
}

// --- the forced draw depth ---

BUILTIN(F_LayerForceDrawDepth) {
    ArgView a(argc, args);
    if (!a.ExpectText(2, "layer_force_draw_depth() - takes two parameters")) return;
    g_LayerForceDepth = a.Bool(0);
    g_LayerForcedDepth = std::min(16000.0f, std::max(-16000.0f, float(a.Int32(1))));
}
BUILTIN(F_LayerIsDrawDepthForced) { result.SetReal(g_LayerForceDepth ? 1 : 0); }
BUILTIN(F_LayerGetForcedDepth) { result.SetReal(g_LayerForcedDepth); }

constexpr BuiltinFunctionEntry kLayerMakingRows[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
};

constexpr BuiltinFunctionEntry kLayerFieldRows[] = {
    SetterRow<kLayerVisible>(),
    GetterRow<kLayerVisible>(),
    GetterRow<kLayerExists>(),
    SetterRow<kLayerX>(),
    SetterRow<kLayerY>(),
    GetterRow<kLayerX>(),
    GetterRow<kLayerY>(),
    SetterRow<kLayerHspeed>(),
    SetterRow<kLayerVspeed>(),
    GetterRow<kLayerHspeed>(),
    GetterRow<kLayerVspeed>(),
    SetterRow<kLayerScriptBegin>(),
    SetterRow<kLayerScriptEnd>(),
    SetterRow<kLayerShader>(),
    GetterRow<kLayerScriptBegin>(),
    GetterRow<kLayerScriptEnd>(),
    GetterRow<kLayerShader>(),
    {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0},
    {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1},
    {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
};

std::span<const BuiltinFunctionEntry> LayerRows_Making() { return kLayerMakingRows; }
std::span<const BuiltinFunctionEntry> LayerRows_Fields() { return kLayerFieldRows; }

}  // namespace layer_builtins

void Layer_RegisterFunctions() {
    using namespace layer_builtins;
    // Compiled code calls built-ins by position: the runs go in this order, never another.
    for (std::span<const BuiltinFunctionEntry> rows :
         {LayerRows_Making(), LayerRows_Instances(), LayerRows_Fields(), LayerRows_Backgrounds(), LayerRows_Sprites(),
          LayerRows_Tilemaps(), LayerRows_Tiles(), LayerRows_Activation(), LayerRows_Sequences()})
        Builtins_Register(rows);
}
