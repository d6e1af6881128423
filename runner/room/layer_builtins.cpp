#include "runner/room/layer_builtins.h"
#include "runner/room/tileset_builtins.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

LayerDrawServices g_LayerDrawServices;

CRoom* Layer_GetTargetRoom() {
    const int32_t target = g_LayerTargetRoom;
    if (target == -1) return Room_Current();
    if (CRoom* live = RoomArray_Get(target); live && live->persistent) return live;
    if (CRoom* asset = Room_FromIndex(target)) return asset;
    return Room_Current();
}

namespace layer_builtins_cpp {

#define LAYER_BUILTIN(fn) \
    void fn([[maybe_unused]] RValue& result, [[maybe_unused]] QZObjectBase* self, [[maybe_unused]] QZObjectBase* other, \
            [[maybe_unused]] int32_t argc, [[maybe_unused]] RValue* args)

bool Count(int32_t argc, int32_t want, const char* name) {
    if (argc == want) return true;
    Script_RuntimeError("%s() - wrong number of arguments", name);
    return false;
}

bool CountText(int32_t argc, int32_t want, const char* message) {
    if (argc == want) return true;
    Script_RuntimeErrorText(message);
    return false;
}

CLayer* LayerArg(CRoom* room, RValue* args, int32_t n) {
    if (args[n].Kind() == VALUE_STRING) return room ? Layer_FindByName(room, Arg_GetString(args, n)) : nullptr;
    const int32_t id = Arg_GetInt32(args, n);
    return room ? Layer_FindById(room, id) : nullptr;
}

template <typename T>
T* ElementOf(CRoom* room, int32_t id, int32_t type) {
    CLayerElement* e = Layer_FindElementById(room, id);
    return e && e->type == type ? static_cast<T*>(e) : nullptr;
}

void SetArray(RValue& result, const std::vector<double>& values) {
    RefArray* array = RefArray_NewSized(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) array->elements[i].real = values[i];
    result.Free();
    RValue_InitArray(&result, array);
}

void SetString(RValue& result, const std::string& text) {
    result.Free();
    RValue_InitString(&result, text.c_str());
}

void SetRef(RValue& result, uint32_t type, int32_t index) {
    result.Free();
    result.InitRef(type, uint32_t(index));
}

// The element built-ins of one field: a setter taking (element, value) and a getter taking
// (element) with its default; the element must be of the family's type.
template <typename T, int32_t Type>
struct Field {
    template <typename Apply>
    static void Set(RValue& result, int32_t argc, RValue* args, const char* name, Apply apply) {
        result.SetReal(-1);
        if (!Count(argc, 2, name)) return;
        CRoom* room = Layer_GetTargetRoom();
        if (T* e = room ? ElementOf<T>(room, Arg_GetInt32(args, 0), Type) : nullptr) apply(e, args);
    }
    template <typename Read>
    static void Get(RValue& result, int32_t argc, RValue* args, const char* name, double fallback, Read read) {
        result.SetReal(-1);
        if (!Count(argc, 1, name)) return;
        result.SetReal(fallback);
        CRoom* room = Layer_GetTargetRoom();
        if (T* e = room ? ElementOf<T>(room, Arg_GetInt32(args, 0), Type) : nullptr) result.SetReal(read(e));
    }
};

// Rule of creation: the next element id, inserted (not appended), started in the running room.
int32_t Place(CRoom* room, CLayer* layer, CLayerElement* element) {
    element->id = Layer_NextElementId();
    Layer_InsertElement(room, layer, element, false);
    if (room == Room_Current()) Layer_StartElement(room, layer, element);
    return element->id;
}

void Destroy(RValue& result, int32_t argc, RValue* args, const char* name) {
    result.SetReal(-1);
    if (!Count(argc, 1, name)) return;
    CRoom* room = Layer_GetTargetRoom();
    if (room) Layer_DeleteElementById(room, Arg_GetInt32(args, 0), true, true);
}

// 1 when the first element of that id on the layer is of the type, 0 otherwise.
void Exists(RValue& result, int32_t argc, RValue* args, const char* name, int32_t type) {
    result.SetReal(-1);
    if (!Count(argc, 2, name)) return;
    result.SetReal(0);
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    const int32_t id = Arg_GetInt32(args, 1);
    if (!layer) return;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->id == id) {
            result.SetReal(e->type == type ? 1 : 0);
            return;
        }
}

using BG = Field<CLayerBackgroundElement, kElementBackground>;
using SP = Field<CLayerSpriteElement, kElementSprite>;
using TM = Field<CLayerTilemapElement, kElementTilemap>;
using TL = Field<CLayerTileElement, kElementTile>;

float WrapFloat(float a, float b) {
    if (b <= 0 || (a >= 0 && a < b)) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}

int32_t SpriteFrames(int32_t sprite) {
    return g_LayerElementServices.spriteFrameCount ? g_LayerElementServices.spriteFrameCount(sprite) : 0;
}

float DrawDepth(QZObjectBase* self) {
    const float depth = g_LayerForceDepth ? g_LayerForcedDepth : CInstance::GetDepth(self);
    return std::min(16000.0f, std::max(-16000.0f, depth));
}

// ---------------------------------------------------------------------------------------------
// layers

LAYER_BUILTIN(F_LayerGetId) {
    result.SetReal(-1);
    if (!Count(argc, 1, "layer_get_id")) return;
    const char* name = Arg_GetString(args, 0);
    if (CLayer* layer = Layer_FindByName(Layer_GetTargetRoom(), name)) result.SetReal(layer->id);
}

LAYER_BUILTIN(F_LayerGetIdAtDepth) {
    std::vector<double> ids;
    if (argc == 1) {
        const int32_t depth = Arg_GetInt32(args, 0);
        if (CRoom* room = Layer_GetTargetRoom())
            for (CLayer* l = room->layerSet.first; l; l = l->next)
                if (!l->automatic && l->depth == depth) ids.push_back(l->id);
    } else {
        Script_RuntimeErrorText("layer_get_id_at_depth() - takes a single argument");
    }
    if (ids.empty()) ids.push_back(-1);
    SetArray(result, ids);
}

LAYER_BUILTIN(F_LayerGetDepth) {
    result.SetReal(-1);
    if (!Count(argc, 1, "layer_get_depth")) return;
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0)) result.SetReal(layer->depth);
    else DebugConsole_Output("layer_get_depth() - layer not found in current room\n");
}

LAYER_BUILTIN(F_LayerCreate) {
    result.SetReal(-1);
    if (argc < 1) {
        Script_RuntimeErrorText("layer_create() - must have at least 1 argument");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, 0);
    std::string name = argc > 1 ? Arg_GetString(args, 1) : "";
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

LAYER_BUILTIN(F_LayerDestroy) {
    result.SetReal(-1);
    if (!Count(argc, 1, "layer_destroy")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (CLayer* layer = LayerArg(room, args, 0)) Layer_Delete(room, layer->id);
    else DebugConsole_Output("layer_destroy() - layer not found in current room\n");
}

LAYER_BUILTIN(F_LayerDestroyInstances) {
    result.SetReal(-1);
    if (!CountText(argc, 1, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        DebugConsole_Output("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    for (CLayerElement* e = layer->firstElement; e;) {
        if (e->type != kElementInstance) {
            e = e->next;
            continue;
        }
        CLayerElement* before = e->prev;
        Layer_DeleteElementById(room, e->id, false, true);
        e = before ? before->next : layer->firstElement;
    }
}

LAYER_BUILTIN(F_LayerAddInstance) {
    result.SetReal(-1);
    if (!Count(argc, 2, "layer_add_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    const int32_t id = Arg_GetInt32(args, 1);
    if (room == Room_Current()) {
        CInstance* instance = CInstance::FindById(id);
        if (!instance) {
            Script_RuntimeErrorText("layer_add_instance() - could not find specified instance");
            return;
        }
        Layer_RemoveInstance(room, instance);
        Layer_AddInstance(room, layer, instance);
        return;
    }
    // Another room: an unbound element, bound when that room starts.
    if (CLayerInstanceElement* old = room->layerSet.instanceElementMap.Find(id); old && old->layer) {
        if (Layer_FindById(room, old->layer->id)) {
            CLayer* on = old->layer;
            room->layerSet.elementMap.Remove(old->id);
            room->layerSet.instanceElementMap.Remove(id);
            if (room->layerSet.elementCache == old) room->layerSet.elementCache = nullptr;
            ElementList_Remove(on, old);
            ElementPool_Return(old);
        }
    }
    auto* e = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
    e->instanceId = id;
    e->id = Layer_NextElementId();
    Layer_InsertElement(room, layer, e, false);
}

LAYER_BUILTIN(F_LayerHasInstance) {
    result.SetBool(false);
    if (!Count(argc, 2, "layer_has_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        DebugConsole_Output("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int32_t target = Arg_GetInt32(args, 1);
    if (target > 99999) {
        CInstance* instance = CInstance::FindById(target);
        if (!instance) {
            DebugConsole_Output("layer_has_instance() - could not find specified instance\n");
            return;
        }
        result.SetBool((instance->instanceFlags & INSTANCE_ON_LAYER) && instance->layerId == layer->id);
        return;
    }
    for (CLayerElement* e = layer->firstElement; e; e = e->next) {
        if (e->type != kElementInstance) continue;
        const CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
        if (!instance) continue;
        const CObjectType* type = Object_Find(instance->objectIndex);
        if (instance->objectIndex == target || (type && type->InheritsFrom(target))) {
            result.SetBool(true);
            return;
        }
    }
}

template <typename Read>
void LayerGet(RValue& result, int32_t argc, RValue* args, const char* name, double fallback, Read read,
              const char* missing = nullptr) {
    result.SetReal(-1);
    if (!Count(argc, 1, name)) return;
    result.SetReal(fallback);
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0)) read(layer, result);
    else if (missing) DebugConsole_Output("%s", missing);
}

template <typename Apply>
void LayerSet(RValue& result, int32_t argc, RValue* args, const char* name, Apply apply, const char* missing = nullptr) {
    result.SetReal(-1);
    if (!Count(argc, 2, name)) return;
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0)) apply(layer, args);
    else if (missing) DebugConsole_Output("%s", missing);
}

LAYER_BUILTIN(F_LayerSetVisible) {
    LayerSet(result, argc, args, "layer_set_visible", [](CLayer* l, RValue* a) { l->visible = Arg_GetBool(a, 1); },
             "layer_set_visible() - could not find specified layer in current room\n");
}
LAYER_BUILTIN(F_LayerGetVisible) {
    LayerGet(result, argc, args, "layer_get_visible", 0, [](CLayer* l, RValue& r) { r.SetReal(l->visible); },
             "layer_get_visible() - could not find specified layer in current room\n");
}
LAYER_BUILTIN(F_LayerExists) {
    LayerGet(result, argc, args, "layer_exists", 0, [](CLayer*, RValue& r) { r.SetReal(1); });
}
LAYER_BUILTIN(F_LayerX) {
    LayerSet(result, argc, args, "layer_x", [](CLayer* l, RValue* a) { l->x = Arg_GetFloat(a, 1); });
}
LAYER_BUILTIN(F_LayerY) {
    LayerSet(result, argc, args, "layer_y", [](CLayer* l, RValue* a) { l->y = Arg_GetFloat(a, 1); });
}
LAYER_BUILTIN(F_LayerGetX) {
    LayerGet(result, argc, args, "layer_get_x", 0, [](CLayer* l, RValue& r) { r.SetReal(l->x); });
}
LAYER_BUILTIN(F_LayerGetY) {
    LayerGet(result, argc, args, "layer_get_y", 0, [](CLayer* l, RValue& r) { r.SetReal(l->y); });
}
LAYER_BUILTIN(F_LayerHspeed) {
    LayerSet(result, argc, args, "layer_hspeed", [](CLayer* l, RValue* a) { l->hspeed = Arg_GetFloat(a, 1); });
}
LAYER_BUILTIN(F_LayerVspeed) {
    LayerSet(result, argc, args, "layer_vspeed", [](CLayer* l, RValue* a) { l->vspeed = Arg_GetFloat(a, 1); });
}
LAYER_BUILTIN(F_LayerGetHspeed) {
    LayerGet(result, argc, args, "layer_get_hspeed", 0, [](CLayer* l, RValue& r) { r.SetReal(l->hspeed); });
}
LAYER_BUILTIN(F_LayerGetVspeed) {
    LayerGet(result, argc, args, "layer_get_vspeed", 0, [](CLayer* l, RValue& r) { r.SetReal(l->vspeed); });
}
LAYER_BUILTIN(F_LayerScriptBegin) {
    LayerSet(result, argc, args, "layer_script_begin", [](CLayer* l, RValue* a) {
        CLayer_SetBeginScript(l, a[1]);
        if (CLayer_HasBeginScript(l)) Layer_EnsureScriptSelf();
    });
}
LAYER_BUILTIN(F_LayerScriptEnd) {
    LayerSet(result, argc, args, "layer_script_end", [](CLayer* l, RValue* a) {
        CLayer_SetEndScript(l, a[1]);
        if (CLayer_HasEndScript(l)) Layer_EnsureScriptSelf();
    });
}
LAYER_BUILTIN(F_LayerShader) {
    LayerSet(result, argc, args, "layer_shader", [](CLayer* l, RValue* a) { l->shader = Arg_GetInt32(a, 1); });
}
LAYER_BUILTIN(F_LayerGetScriptBegin) {
    LayerGet(result, argc, args, "layer_get_script_begin", -1, [](CLayer* l, RValue& r) { r.Assign(l->beginScript); });
}
LAYER_BUILTIN(F_LayerGetScriptEnd) {
    LayerGet(result, argc, args, "layer_get_script_end", -1, [](CLayer* l, RValue& r) { r.Assign(l->endScript); });
}
LAYER_BUILTIN(F_LayerGetShader) {
    LayerGet(result, argc, args, "layer_get_shader", -1, [](CLayer* l, RValue& r) { r.SetReal(l->shader); });
}

LAYER_BUILTIN(F_LayerGetName) {
    result.SetReal(-1);
    if (!CountText(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
    if (CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0)) SetString(result, layer->name);
}

LAYER_BUILTIN(F_LayerDepth) {
    result.SetReal(-1);
    if (!CountText(argc, 2, "layer_depth() - wrong number of parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        DebugConsole_Output("layer_depth() - can't find specified layer\n");
        return;
    }
    const int32_t depth = Arg_GetInt32(args, 1);
    if (depth == layer->depth) return;
    Layer_SetDepth(room, layer, depth, false);
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (e->type == kElementInstance)
            if (CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance) instance->SetDepth(float(depth));
}

LAYER_BUILTIN(F_LayerSetTargetRoom) { g_LayerTargetRoom = Arg_GetInt32(args, 0); (void)argc; }
LAYER_BUILTIN(F_LayerGetTargetRoom) { result.SetReal(g_LayerTargetRoom); }
LAYER_BUILTIN(F_LayerResetTargetRoom) { g_LayerTargetRoom = -1; }

LAYER_BUILTIN(F_LayerGetAll) {
    result.SetReal(-1);
    if (!CountText(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    std::vector<double> ids;
    for (CLayer* l = room->layerSet.first; l; l = l->next)
        if (!l->automatic) ids.push_back(l->id);
    SetArray(result, ids);
}

LAYER_BUILTIN(F_LayerGetAllElements) {
    result.SetReal(-1);
    if (!CountText(argc, 1, "layer_get_all_elements() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, args, 0);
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

LAYER_BUILTIN(F_LayerGetElementLayer) {
    result.SetReal(-1);
    if (!CountText(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_get_element_layer() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElementById(room, Arg_GetInt32(args, 0));
    if (!e) DebugConsole_Output("layer_get_element_layer() - can't find specified element\n");
    else if (!e->layer) DebugConsole_Output("layer_get_element_layer() - element is not on a valid layer\n");
    else result.SetReal(e->layer->id);
}

LAYER_BUILTIN(F_LayerGetElementType) {
    result.SetReal(-1);
    if (!CountText(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_get_element_type() - room is invalid\n");
        return;
    }
    if (CLayerElement* e = Layer_FindElementById(room, Arg_GetInt32(args, 0))) result.SetReal(e->type);
    else DebugConsole_Output("layer_get_element_type() - can't find specified element\n");
}

LAYER_BUILTIN(F_LayerInstanceGetInstance) {
    result.SetReal(-4);
    if (!Count(argc, 1, "layer_instance_get_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    if (auto* e = ElementOf<CLayerInstanceElement>(room, Arg_GetInt32(args, 0), kElementInstance))
        SetRef(result, REFTYPE_INSTANCE, e->instanceId);
}

LAYER_BUILTIN(F_LayerElementMove) {
    result.SetReal(-1);
    if (!CountText(argc, 2, "layer_element_move() - takes two parameters")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) {
        DebugConsole_Output("layer_element_move() - room is invalid\n");
        return;
    }
    CLayerElement* e = Layer_FindElementById(room, Arg_GetInt32(args, 0));
    if (!e) {
        DebugConsole_Output("layer_element_move() - can't find specified element\n");
        return;
    }
    CLayer* target = Layer_FindById(room, Arg_GetInt32(args, 1));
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

LAYER_BUILTIN(F_LayerForceDrawDepth) {
    if (!CountText(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
    g_LayerForceDepth = Arg_GetBool(args, 0);
    g_LayerForcedDepth = std::min(16000.0f, std::max(-16000.0f, float(Arg_GetInt32(args, 1))));
}
LAYER_BUILTIN(F_LayerIsDrawDepthForced) { result.SetReal(g_LayerForceDepth ? 1 : 0); }
LAYER_BUILTIN(F_LayerGetForcedDepth) { result.SetReal(g_LayerForcedDepth); }

void ActivateLayer(RValue& result, int32_t argc, RValue* args, bool activate) {
    result.SetReal(0);
    if (!Count(argc, 1, activate ? "instance_activate_layer" : "instance_deactivate_layer")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) return;
    // Deactivated instance elements sit at the end of the list, live ones at the front.
    if (activate) {
        for (CLayerElement* e = layer->lastElement; e; e = e->prev) {
            if (e->type != kElementInstance) continue;
            CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (!(instance->instanceFlags & INSTANCE_DEACTIVATED)) break;
            instance->SetDeactivated(false);
        }
    } else {
        for (CLayerElement* e = layer->firstElement; e; e = e->next) {
            if (e->type != kElementInstance) continue;
            CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (instance->instanceFlags & INSTANCE_DEACTIVATED) break;
            instance->SetDeactivated(true);
        }
    }
}
LAYER_BUILTIN(F_InstanceActivateLayer) { ActivateLayer(result, argc, args, true); }
LAYER_BUILTIN(F_InstanceDeactivateLayer) { ActivateLayer(result, argc, args, false); }

// ---------------------------------------------------------------------------------------------
// backgrounds

LAYER_BUILTIN(F_LayerBackgroundGetId) {
    result.SetReal(-1);
    if (!Count(argc, 1, "layer_background_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!layer || layer->name.empty()) return;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (strcasecmp(e->name.c_str(), layer->name.c_str()) == 0) {
            if (e->type == kElementBackground) result.SetReal(e->id);
            return;
        }
}
LAYER_BUILTIN(F_LayerBackgroundExists) { Exists(result, argc, args, "layer_background_exists", kElementBackground); }
LAYER_BUILTIN(F_LayerBackgroundCreate) {
    result.SetReal(-1);
    if (!Count(argc, 2, "layer_background_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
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
    d.sprite = Arg_GetInt32(args, 1);
    result.SetReal(Place(room, layer, e));
}
LAYER_BUILTIN(F_LayerBackgroundDestroy) { Destroy(result, argc, args, "layer_background_destroy"); }

// The background fields: setter and getter names with how the value is read and returned.
template <typename Apply, typename Read>
void BgPair(bool set, RValue& result, int32_t argc, RValue* args, const char* setName, const char* getName,
            double fallback, Apply apply, Read read) {
    if (set)
        BG::Set(result, argc, args, setName, [&](CLayerBackgroundElement* e, RValue* a) {
            if (e->data) apply(*e->data, a);
        });
    else
        Field<CLayerBackgroundElement, kElementBackground>::Get(result, argc, args, getName, fallback,
                                                                [&](CLayerBackgroundElement* e) {
                                                                    return e->data ? read(*e->data) : fallback;
                                                                });
}

#define BG_FIELD(Set, Get, setName, getName, fallback, applyExpr, readExpr)                                    \
    LAYER_BUILTIN(Set) {                                                                                       \
        BgPair(true, result, argc, args, setName, getName, fallback,                                           \
               [](CLayerBackgroundData& d, RValue* a) { applyExpr; }, [](CLayerBackgroundData&) { return 0.0; }); \
    }                                                                                                          \
    LAYER_BUILTIN(Get) {                                                                                       \
        BgPair(false, result, argc, args, setName, getName, fallback, [](CLayerBackgroundData&, RValue*) {},   \
               [](CLayerBackgroundData& d) { return double(readExpr); });                                      \
    }

BG_FIELD(F_LayerBackgroundVisible, F_LayerBackgroundGetVisible, "layer_background_visible",
         "layer_background_get_visible", 1, d.visible = Arg_GetBool(a, 1), d.visible ? 1 : 0)
BG_FIELD(F_LayerBackgroundSprite, F_LayerBackgroundGetSprite, "layer_background_sprite", "layer_background_get_sprite",
         -1, d.sprite = Arg_GetInt32(a, 1), d.sprite)
BG_FIELD(F_LayerBackgroundHtiled, F_LayerBackgroundGetHtiled, "layer_background_htiled",
         "layer_background_get_htiled", 0, d.htiled = Arg_GetBool(a, 1), d.htiled ? 1 : 0)
BG_FIELD(F_LayerBackgroundVtiled, F_LayerBackgroundGetVtiled, "layer_background_vtiled",
         "layer_background_get_vtiled", 0, d.vtiled = Arg_GetBool(a, 1), d.vtiled ? 1 : 0)
BG_FIELD(F_LayerBackgroundStretch, F_LayerBackgroundGetStretch, "layer_background_stretch",
         "layer_background_get_stretch", 0, d.stretch = Arg_GetBool(a, 1), d.stretch ? 1 : 0)
BG_FIELD(F_LayerBackgroundXscale, F_LayerBackgroundGetXscale, "layer_background_xscale",
         "layer_background_get_xscale", 1, d.xscale = Arg_GetFloat(a, 1), d.xscale)
BG_FIELD(F_LayerBackgroundYscale, F_LayerBackgroundGetYscale, "layer_background_yscale",
         "layer_background_get_yscale", 1, d.yscale = Arg_GetFloat(a, 1), d.yscale)
BG_FIELD(F_LayerBackgroundBlend, F_LayerBackgroundGetBlend, "layer_background_blend", "layer_background_get_blend",
         0, d.blend = Arg_GetInt32(a, 1), uint32_t(d.blend))
BG_FIELD(F_LayerBackgroundAlpha, F_LayerBackgroundGetAlpha, "layer_background_alpha", "layer_background_get_alpha",
         0, d.alpha = Arg_GetFloat(a, 1), d.alpha)
BG_FIELD(F_LayerBackgroundIndex, F_LayerBackgroundGetIndex, "layer_background_index", "layer_background_get_index",
         -1, d.imageIndex = WrapFloat(Arg_GetFloat(a, 1), float(SpriteFrames(d.sprite))), d.imageIndex)
BG_FIELD(F_LayerBackgroundSpeed, F_LayerBackgroundGetSpeed, "layer_background_speed", "layer_background_get_speed",
         0, d.imageSpeed = Arg_GetFloat(a, 1), d.imageSpeed)
#undef BG_FIELD

// ---------------------------------------------------------------------------------------------
// sprites

LAYER_BUILTIN(F_LayerSpriteGetId) {
    result.SetReal(-1);
    if (!Count(argc, 2, "layer_sprite_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    const char* name = Arg_GetString(args, 1);
    if (!layer || !name) return;
    for (CLayerElement* e = layer->firstElement; e; e = e->next)
        if (!e->name.empty() && strcasecmp(e->name.c_str(), name) == 0) {
            if (e->type == kElementSprite) result.SetReal(e->id);
            return;
        }
}
LAYER_BUILTIN(F_LayerSpriteExists) { Exists(result, argc, args, "layer_sprite_exists", kElementSprite); }
LAYER_BUILTIN(F_LayerSpriteCreate) {
    result.SetReal(-1);
    if (!Count(argc, 4, "layer_sprite_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_sprite_create() - could not find specified layer in current room\n");
        return;
    }
    auto* e = ElementPool_TakeAs<CLayerSpriteElement>(kElementSprite);
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    result.SetReal(Place(room, layer, e));
}
LAYER_BUILTIN(F_LayerSpriteDestroy) { Destroy(result, argc, args, "layer_sprite_destroy"); }

#define SP_FIELD(SetFn, GetFn, setName, getName, fallback, applyExpr, readExpr)                                  \
    LAYER_BUILTIN(SetFn) {                                                                                     \
        SP::Set(result, argc, args, setName, [](CLayerSpriteElement* e, RValue* a) { applyExpr; });          \
    }                                                                                                        \
    LAYER_BUILTIN(GetFn) {                                                                                     \
        SP::Get(result, argc, args, getName, fallback, [](CLayerSpriteElement* e) { return double(readExpr); }); \
    }
SP_FIELD(F_LayerSpriteChange, F_LayerSpriteGetSprite, "layer_sprite_change", "layer_sprite_get_sprite", -1,
         e->sprite = Arg_GetInt32(a, 1), e->sprite)
SP_FIELD(F_LayerSpriteIndex, F_LayerSpriteGetIndex, "layer_sprite_index", "layer_sprite_get_index", -1,
         e->imageIndex = Arg_GetFloat(a, 1), e->imageIndex)
SP_FIELD(F_LayerSpriteSpeed, F_LayerSpriteGetSpeed, "layer_sprite_speed", "layer_sprite_get_speed", 0,
         e->imageSpeed = Arg_GetFloat(a, 1), e->imageSpeed)
SP_FIELD(F_LayerSpriteXscale, F_LayerSpriteGetXscale, "layer_sprite_xscale", "layer_sprite_get_xscale", 1,
         e->xscale = Arg_GetFloat(a, 1), e->xscale)
SP_FIELD(F_LayerSpriteYscale, F_LayerSpriteGetYscale, "layer_sprite_yscale", "layer_sprite_get_yscale", 1,
         e->yscale = Arg_GetFloat(a, 1), e->yscale)
SP_FIELD(F_LayerSpriteAngle, F_LayerSpriteGetAngle, "layer_sprite_angle", "layer_sprite_get_angle", 0,
         e->angle = Arg_GetFloat(a, 1), e->angle)
SP_FIELD(F_LayerSpriteBlend, F_LayerSpriteGetBlend, "layer_sprite_blend", "layer_sprite_get_blend", 0,
         e->blend = Arg_GetInt32(a, 1), uint32_t(e->blend))
SP_FIELD(F_LayerSpriteAlpha, F_LayerSpriteGetAlpha, "layer_sprite_alpha", "layer_sprite_get_alpha", 0,
         e->alpha = Arg_GetFloat(a, 1), e->alpha)
SP_FIELD(F_LayerSpriteX, F_LayerSpriteGetX, "layer_sprite_x", "layer_sprite_get_x", 0, e->x = Arg_GetFloat(a, 1), e->x)
SP_FIELD(F_LayerSpriteY, F_LayerSpriteGetY, "layer_sprite_y", "layer_sprite_get_y", 0, e->y = Arg_GetFloat(a, 1), e->y)
#undef SP_FIELD

// ---------------------------------------------------------------------------------------------
// tilemaps

CLayerTilemapElement* TilemapArg(CRoom* room, RValue* args, int32_t n) {
    return room ? ElementOf<CLayerTilemapElement>(room, Arg_GetInt32(args, n), kElementTilemap) : nullptr;
}

void TilemapRef(RValue& result, int32_t id) { SetRef(result, REFTYPE_BACKGROUND, id); }

LAYER_BUILTIN(F_LayerTilemapGetId) {
    TilemapRef(result, -1);
    if (!Count(argc, 1, "layer_tilemap_get_id")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), args, 0);
    if (!layer) {
        DebugConsole_Output("layer_tilemap_get_id() - specified tilemap not found\n");
        return;
    }
    for (CLayerElement* e = layer->lastElement; e; e = e->prev)
        if (e->type == kElementTilemap) {
            TilemapRef(result, e->id);
            return;
        }
}

LAYER_BUILTIN(F_LayerTilemapExists) {
    result.SetReal(0);
    if (!Count(argc, 2, "layer_tilemap_exists")) return;
    if (!LayerArg(Layer_GetTargetRoom(), args, 0)) {
        DebugConsole_Output("layer_tilemap_exists() - specified tilemap not found\n");
        return;
    }
    Exists(result, argc, args, "layer_tilemap_exists", kElementTilemap);
}

LAYER_BUILTIN(F_LayerTilemapCreate) {
    TilemapRef(result, -1);
    if (!Count(argc, 6, "layer_tilemap_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_tilemap_create() - could not find specified layer in current room\n");
        return;
    }
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const int32_t tileset = Arg_GetInt32(args, 3);
    const int32_t width = Arg_GetInt32(args, 4), height = Arg_GetInt32(args, 5);
    // Sizes that cannot size a grid (negative, or beyond 2^31 cells) make an empty one.
    const int64_t cells = int64_t(width) * int64_t(height);
    auto* e = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
    e->tileset = tileset;
    e->x = x;
    e->y = y;
    if (width > 0 && height > 0 && cells <= INT32_MAX) {
        e->width = width;
        e->height = height;
        e->cells.assign(size_t(cells), 0);
    }
    TilemapRef(result, Place(room, layer, e));
}

LAYER_BUILTIN(F_LayerTilemapDestroy) { Destroy(result, argc, args, "layer_tilemap_destroy"); }

#define TM_SET(fn, name, applyExpr) \
    LAYER_BUILTIN(fn) { TM::Set(result, argc, args, name, [](CLayerTilemapElement* e, RValue* a) { applyExpr; }); }
#define TM_GET(fn, name, readExpr) \
    LAYER_BUILTIN(fn) { TM::Get(result, argc, args, name, -1, [](CLayerTilemapElement* e) { return double(readExpr); }); }
TM_SET(F_TilemapTileset, "tilemap_tileset", e->tileset = Arg_GetInt32(a, 1))
TM_SET(F_TilemapX, "tilemap_x", e->x = Arg_GetFloat(a, 1))
TM_SET(F_TilemapY, "tilemap_y", e->y = Arg_GetFloat(a, 1))
TM_SET(F_TilemapSetWidth, "tilemap_set_width", Tilemap_Resize(e, Arg_GetInt32(a, 1), e->height))
TM_SET(F_TilemapSetHeight, "tilemap_set_height", Tilemap_Resize(e, e->width, Arg_GetInt32(a, 1)))
TM_GET(F_TilemapGetTileset, "tilemap_get_tileset", e->tileset)
TM_GET(F_TilemapGetX, "tilemap_get_x", e->x)
TM_GET(F_TilemapGetY, "tilemap_get_y", e->y)
TM_GET(F_TilemapGetWidth, "tilemap_get_width", e->width)
TM_GET(F_TilemapGetHeight, "tilemap_get_height", e->height)
#undef TM_SET
#undef TM_GET

void TileSize(RValue& result, int32_t argc, RValue* args, const char* name, bool width) {
    result.SetReal(-1);
    if (!Count(argc, 1, name)) return;
    CLayerTilemapElement* map = TilemapArg(Layer_GetTargetRoom(), args, 0);
    if (!map) return;
    const CBackground* tileset = Background_FromIndex(map->tileset);
    if (!tileset) {
        Script_RuntimeError("%s() - could not find tileset for this map", name);
        return;
    }
    result.SetReal(width ? tileset->tileWidth : tileset->tileHeight);
}
LAYER_BUILTIN(F_TilemapGetTileWidth) { TileSize(result, argc, args, "tilemap_get_tile_width", true); }
LAYER_BUILTIN(F_TilemapGetTileHeight) { TileSize(result, argc, args, "tilemap_get_tile_height", false); }

CLayerTilemapElement* FoundOrReport(CRoom* room, RValue* args, const char* name) {
    CLayerTilemapElement* map = TilemapArg(room, args, 0);
    if (!map) DebugConsole_Output("%s() - couldn't find specified tilemap\n", name);
    return map;
}

LAYER_BUILTIN(F_TilemapGetFrame) {
    result.SetReal(-1);
    if (!Count(argc, 1, "tilemap_get_frame")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "tilemap_get_frame"))
        result.SetReal(map->frame);
}
LAYER_BUILTIN(F_TilemapGetMask) {
    result.SetReal(-1);
    if (!Count(argc, 1, "tilemap_get_mask")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "tilemap_get_mask"))
        result.SetReal(map->mask);
}
LAYER_BUILTIN(F_TilemapSetMask) {
    result.SetReal(-1);
    if (!Count(argc, 2, "tilemap_set_mask")) return;
    if (CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "tilemap_set_mask"))
        map->mask = Arg_GetUInt32(args, 1);
}
LAYER_BUILTIN(F_TilemapGetGlobalMask) { result.SetReal(g_TileGlobalMask); }
LAYER_BUILTIN(F_TilemapSetGlobalMask) {
    result.SetReal(-1);
    if (!Count(argc, 1, "tilemap_set_global_mask")) return;
    g_TileGlobalMask = Arg_GetUInt32(args, 0);
}

LAYER_BUILTIN(F_TilemapGet) {
    result.SetReal(-1);
    if (!Count(argc, 3, "tilemap_get")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "tilemap_get");
    if (!map) return;
    if (map->cells.empty()) {
        Script_RuntimeErrorText("tilemap_get() - tilemap element corrupted");
        return;
    }
    const int32_t column = Arg_GetInt32(args, 1), row = Arg_GetInt32(args, 2);
    if (column < 0 || column >= map->width || row < 0 || row >= map->height) return;
    result.SetReal(map->cells[size_t(column) + size_t(row) * size_t(map->width)]);
}

// A word's index checked against the tile count of the map's tileset (when it names one).
bool IndexFits(const CLayerTilemapElement* map, uint32_t word) {
    const CBackground* tileset = Background_FromIndex(map->tileset);
    if (!tileset) return true;
    return (map->mask & g_TileGlobalMask & word & 0x7FFFF) < uint32_t(std::max(tileset->tileCount, 0));
}

LAYER_BUILTIN(F_TilemapSet) {
    result.SetBool(false);
    if (!CountText(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "tilemap_set");
    if (!map) return;
    if (map->cells.empty()) {
        DebugConsole_Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
        return;
    }
    const uint32_t word = uint32_t(Arg_GetInt32(args, 1));
    const int32_t column = Arg_GetInt32(args, 2), row = Arg_GetInt32(args, 3);
    if (column < 0 || column >= map->width || row < 0 || row >= map->height) return;
    if (!IndexFits(map, word)) {
        DebugConsole_Output("tilemap_set() - tile index outside tile set size\n");
        return;
    }
    map->cells[size_t(column) + size_t(row) * size_t(map->width)] = word;
    result.SetBool(true);
}

// The cell under a point; false (after the reports the member has) when there is none.
enum class PixelOutcome { kNoMap, kOutside, kInside };
PixelOutcome PixelToCell(CRoom* room, RValue* args, const char* name, bool lineBreak, float x, float y,
                         CLayerTilemapElement** outMap, int32_t* column, int32_t* row) {
    CLayerTilemapElement* map = TilemapArg(room, args, 0);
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
    const int64_t pixelWidth = int64_t(tileset->tileWidth) * map->width;
    const int64_t pixelHeight = int64_t(tileset->tileHeight) * map->height;
    const float dx = x - left, dy = y - top;
    if (dx < 0 || dx >= float(pixelWidth) || dy < 0 || dy >= float(pixelHeight)) return PixelOutcome::kOutside;
    *column = int32_t(std::floor((1.0f / float(tileset->tileWidth)) * dx));
    *row = int32_t(std::floor((1.0f / float(tileset->tileHeight)) * dy));
    *outMap = map;
    return PixelOutcome::kInside;
}

void CellAtPixel(RValue& result, int32_t argc, RValue* args, const char* name, int what) {
    result.SetReal(-1);
    if (!Count(argc, 3, name)) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    CLayerTilemapElement* map = nullptr;
    int32_t column = 0, row = 0;
    if (PixelToCell(Layer_GetTargetRoom(), args, name, false, x, y, &map, &column, &row) != PixelOutcome::kInside)
        return;
    if (what == 0) result.SetReal(column);
    else if (what == 1) result.SetReal(row);
    else {
        column = std::min(std::max(column, 0), map->width - 1);
        row = std::min(std::max(row, 0), map->height - 1);
        result.SetReal(map->cells[size_t(column) + size_t(row) * size_t(map->width)]);
    }
}
LAYER_BUILTIN(F_TilemapGetCellXAtPixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_x_at_pixel", 0); }
LAYER_BUILTIN(F_TilemapGetCellYAtPixel) { CellAtPixel(result, argc, args, "tilemap_get_cell_y_at_pixel", 1); }
LAYER_BUILTIN(F_TilemapGetAtPixel) { CellAtPixel(result, argc, args, "tilemap_get_at_pixel", 2); }

LAYER_BUILTIN(F_TilemapSetAtPixel) {
    result.SetBool(false);
    if (!Count(argc, 4, "tilemap_set_at_pixel")) return;
    const float x = Arg_GetFloat(args, 2), y = Arg_GetFloat(args, 3);
    CLayerTilemapElement* map = nullptr;
    int32_t column = 0, row = 0;
    if (PixelToCell(Layer_GetTargetRoom(), args, "tilemap_set_at_pixel", true, x, y, &map, &column, &row) !=
        PixelOutcome::kInside)
        return;
    const uint32_t word = uint32_t(Arg_GetInt32(args, 1));
    if (!IndexFits(map, word)) {
        DebugConsole_Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
        return;
    }
    column = std::min(std::max(column, 0), map->width - 1);
    row = std::min(std::max(row, 0), map->height - 1);
    map->cells[size_t(column) + size_t(row) * size_t(map->width)] = word;
    result.SetBool(true);
}

LAYER_BUILTIN(F_TilemapClear) {
    result.SetReal(-1);
    if (!Count(argc, 2, "tilemap_clear")) return;
    CLayerTilemapElement* map = TilemapArg(Layer_GetTargetRoom(), args, 0);
    if (!map || !map->layer) return;
    if (map->cells.empty()) {
        Script_RuntimeErrorText("tilemap_clear() - tilemap element corrupted");
        return;
    }
    const uint32_t word = uint32_t(Arg_GetInt32(args, 1));
    for (uint32_t& cell : map->cells) cell = word;
}

LAYER_BUILTIN(F_DrawTilemap) {
    result.SetReal(-1);
    if (!Count(argc, 3, "draw_tilemap")) return;
    CLayerTilemapElement* map = FoundOrReport(Layer_GetTargetRoom(), args, "draw_tilemap");
    if (!map) return;
    if (map->cells.empty()) {
        Script_RuntimeErrorText("draw_tilemap() - tilemap element corrupted");
        return;
    }
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    if (g_LayerDrawServices.drawTilemap) g_LayerDrawServices.drawTilemap(map, x, y, DrawDepth(self));
    (void)other;
}

LAYER_BUILTIN(F_DrawTile) {
    result.SetReal(-1);
    if (!Count(argc, 5, "draw_tile")) return;
    const CBackground* tileset = Background_FromIndex(Arg_GetInt32(args, 0));
    if (!tileset) {
        DebugConsole_Output("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t word = uint32_t(Arg_GetInt32(args, 1));
    if ((word & 0x7FFFF) >= uint32_t(std::max(tileset->tileCount, 0))) {
        DebugConsole_Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    const int32_t frame = Arg_GetInt32(args, 2);
    const float x = Arg_GetFloat(args, 3), y = Arg_GetFloat(args, 4);
    if (g_LayerDrawServices.drawTile) g_LayerDrawServices.drawTile(tileset, word, frame, x, y, DrawDepth(self));
    (void)other;
}

// Tile words: pure functions of their arguments.
bool Flag(RValue* args, int32_t n) { return Arg_GetFloat(args, n) > 0.5f; }
void WordResult(RValue& result, uint32_t word) { result.SetReal(double(int32_t(word))); }
LAYER_BUILTIN(F_TileSetEmpty) {
    result.SetReal(-1);
    if (Count(argc, 1, "tile_set_empty")) WordResult(result, uint32_t(Arg_GetInt32(args, 0)) & 0xFFF80000u);
}
LAYER_BUILTIN(F_TileSetIndex) {
    result.SetReal(-1);
    if (Count(argc, 2, "tile_set_index"))
        WordResult(result, (uint32_t(Arg_GetInt32(args, 0)) & 0xFFF80000u) | uint32_t(Arg_GetInt32(args, 1)));
}
void SetBit(RValue& result, int32_t argc, RValue* args, const char* name, uint32_t bit) {
    result.SetReal(-1);
    if (!Count(argc, 2, name)) return;
    const uint32_t word = uint32_t(Arg_GetInt32(args, 0));
    WordResult(result, Flag(args, 1) ? word | bit : word & ~bit);
}
LAYER_BUILTIN(F_TileSetMirror) { SetBit(result, argc, args, "tile_set_mirror", 0x10000000u); }
LAYER_BUILTIN(F_TileSetFlip) { SetBit(result, argc, args, "tile_set_flip", 0x20000000u); }
LAYER_BUILTIN(F_TileSetRotate) { SetBit(result, argc, args, "tile_set_rotate", 0x40000000u); }
void GetBits(RValue& result, int32_t argc, RValue* args, const char* name, uint32_t mask, bool asFlag) {
    result.SetReal(-1);
    if (!Count(argc, 1, name)) return;
    const uint32_t v = uint32_t(Arg_GetInt32(args, 0)) & mask;
    result.SetReal(asFlag ? (v ? 1 : 0) : double(v));
}
LAYER_BUILTIN(F_TileGetEmpty) {
    result.SetReal(-1);
    if (Count(argc, 1, "tilemap_tile_get_empty")) result.SetReal((uint32_t(Arg_GetInt32(args, 0)) & 0x7FFFF) == 0 ? 1 : 0);
}
LAYER_BUILTIN(F_TileGetIndex) { GetBits(result, argc, args, "tilemap_tile_get_index", 0x7FFFF, false); }
LAYER_BUILTIN(F_TileGetFlip) { GetBits(result, argc, args, "tilemap_tile_get_flip", 0x20000000u, true); }
LAYER_BUILTIN(F_TileGetMirror) { GetBits(result, argc, args, "tilemap_tile_get_mirror", 0x10000000u, true); }
LAYER_BUILTIN(F_TileGetRotate) { GetBits(result, argc, args, "tilemap_tile_get_rotate", 0x40000000u, true); }

// ---------------------------------------------------------------------------------------------
// single legacy tiles

bool QuotedCount(int32_t argc, int32_t want, const char* name) {
    if (argc == want) return true;
    Script_RuntimeError("\"%s\"() - wrong number of arguments", name);
    return false;
}

template <typename Apply>
void TileSet(RValue& result, int32_t argc, RValue* args, const char* name, Apply apply) {
    result.SetReal(-1);
    if (!QuotedCount(argc, 2, name)) return;
    CRoom* room = Layer_GetTargetRoom();
    if (auto* e = room ? ElementOf<CLayerTileElement>(room, Arg_GetInt32(args, 0), kElementTile) : nullptr) apply(e, args);
}
template <typename Read>
void TileGet(RValue& result, int32_t argc, RValue* args, const char* name, double fallback, Read read) {
    result.SetReal(-1);
    if (!QuotedCount(argc, 1, name)) return;
    result.SetReal(fallback);
    CRoom* room = Layer_GetTargetRoom();
    if (auto* e = room ? ElementOf<CLayerTileElement>(room, Arg_GetInt32(args, 0), kElementTile) : nullptr)
        result.SetReal(read(e));
}
#define TL_FIELD(SetFn, GetFn, setName, getName, fallback, applyExpr, readExpr)                                       \
    LAYER_BUILTIN(SetFn) { TileSet(result, argc, args, setName, [](CLayerTileElement* e, RValue* a) { applyExpr; }); } \
    LAYER_BUILTIN(GetFn) {                                                                                          \
        TileGet(result, argc, args, getName, fallback, [](CLayerTileElement* e) { return double(readExpr); });   \
    }
TL_FIELD(F_LayerTileVisible, F_LayerTileGetVisible, "layer_tile_visible", "layer_tile_get_visible", 0,
         e->visible = Arg_GetFloat(a, 1) != 0, e->visible ? 1 : 0)
TL_FIELD(F_LayerTileChange, F_LayerTileGetSprite, "layer_tile_change", "layer_tile_get_sprite", -1,
         e->sprite = Arg_GetInt32(a, 1), e->sprite)
TL_FIELD(F_LayerTileX, F_LayerTileGetX, "layer_tile_x", "layer_tile_get_x", 0, e->x = Arg_GetFloat(a, 1), e->x)
TL_FIELD(F_LayerTileY, F_LayerTileGetY, "layer_tile_y", "layer_tile_get_y", 0, e->y = Arg_GetFloat(a, 1), e->y)
TL_FIELD(F_LayerTileXscale, F_LayerTileGetXscale, "layer_tile_xscale", "layer_tile_get_xscale", 1,
         e->xscale = Arg_GetFloat(a, 1), e->xscale)
TL_FIELD(F_LayerTileYscale, F_LayerTileGetYscale, "layer_tile_yscale", "layer_tile_get_yscale", 1,
         e->yscale = Arg_GetFloat(a, 1), e->yscale)
TL_FIELD(F_LayerTileBlend, F_LayerTileGetBlend, "layer_tile_blend", "layer_tile_get_blend", 0,
         e->blend = Arg_GetInt32(a, 1), uint32_t(e->blend))
TL_FIELD(F_LayerTileAlpha, F_LayerTileGetAlpha, "layer_tile_alpha", "layer_tile_get_alpha", 0,
         e->alpha = Arg_GetFloat(a, 1), e->alpha)
#undef TL_FIELD

LAYER_BUILTIN(F_LayerTileCreate) {
    result.SetReal(-1);
    if (!Count(argc, 8, "layer_tile_create")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, args, 0);
    if (!layer) {
        DebugConsole_Output("layer_tile_create() - could not find specified layer in current room\n");
        return;
    }
    auto* e = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
    e->x = Arg_GetFloat(args, 1);
    e->y = Arg_GetFloat(args, 2);
    e->sprite = Arg_GetInt32(args, 3);
    e->left = Arg_GetInt32(args, 4);
    e->top = Arg_GetInt32(args, 5);
    e->width = Arg_GetInt32(args, 6);
    e->height = Arg_GetInt32(args, 7);
    e->visible = true;
    result.SetReal(Place(room, layer, e));
}
LAYER_BUILTIN(F_LayerTileDestroy) { Destroy(result, argc, args, "layer_tile_destroy"); }
LAYER_BUILTIN(F_LayerTileExists) {
    result.SetReal(0);
    if (argc == 1) {
        CRoom* room = Layer_GetTargetRoom();
        result.SetReal(room && Layer_FindElementById(room, Arg_GetInt32(args, 0)) ? 1 : 0);
    } else if (argc == 2) {
        Exists(result, argc, args, "layer_tile_exists", kElementTile);
    } else {
        Script_RuntimeErrorText("layer_tile_exists() - takes one or two parameters");
    }
}
LAYER_BUILTIN(F_LayerTileRegion) {
    result.SetReal(-1);
    if (!Count(argc, 5, "layer_tile_region")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (auto* e = room ? ElementOf<CLayerTileElement>(room, Arg_GetInt32(args, 0), kElementTile) : nullptr) {
        e->left = Arg_GetInt32(args, 1);
        e->top = Arg_GetInt32(args, 2);
        e->width = Arg_GetInt32(args, 3);
        e->height = Arg_GetInt32(args, 4);
    }
}
LAYER_BUILTIN(F_LayerTileGetRegion) {
    result.SetReal(-1);
    if (!Count(argc, 1, "layer_tile_get_region")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (auto* e = room ? ElementOf<CLayerTileElement>(room, Arg_GetInt32(args, 0), kElementTile) : nullptr)
        SetArray(result, {double(e->left), double(e->top), double(e->width), double(e->height)});
}

struct Row {
    const char* name;
    BuiltinRoutine routine;
    int32_t count;
};

// In registration order.
const Row kRows[] = {
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHspeed, 2},
    {"layer_vspeed", F_LayerVspeed, 2},
    {"layer_get_hspeed", F_LayerGetHspeed, 1},
    {"layer_get_vspeed", F_LayerGetVspeed, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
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
    {"layer_background_get_id", F_LayerBackgroundGetId, 1},
    {"layer_background_exists", F_LayerBackgroundExists, 2},
    {"layer_background_create", F_LayerBackgroundCreate, 2},
    {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
    {"layer_background_visible", F_LayerBackgroundVisible, 2},
    {"layer_background_htiled", F_LayerBackgroundHtiled, 2},
    {"layer_background_vtiled", F_LayerBackgroundVtiled, 2},
    {"layer_background_xscale", F_LayerBackgroundXscale, 2},
    {"layer_background_yscale", F_LayerBackgroundYscale, 2},
    {"layer_background_stretch", F_LayerBackgroundStretch, 2},
    {"layer_background_blend", F_LayerBackgroundBlend, 2},
    {"layer_background_alpha", F_LayerBackgroundAlpha, 2},
    {"layer_background_index", F_LayerBackgroundIndex, 2},
    {"layer_background_speed", F_LayerBackgroundSpeed, 2},
    {"layer_background_sprite", F_LayerBackgroundSprite, 2},
    {"layer_background_change", F_LayerBackgroundSprite, 2},
    {"layer_background_get_visible", F_LayerBackgroundGetVisible, 1},
    {"layer_background_get_sprite", F_LayerBackgroundGetSprite, 1},
    {"layer_background_get_htiled", F_LayerBackgroundGetHtiled, 1},
    {"layer_background_get_vtiled", F_LayerBackgroundGetVtiled, 1},
    {"layer_background_get_xscale", F_LayerBackgroundGetXscale, 1},
    {"layer_background_get_yscale", F_LayerBackgroundGetYscale, 1},
    {"layer_background_get_stretch", F_LayerBackgroundGetStretch, 1},
    {"layer_background_get_blend", F_LayerBackgroundGetBlend, 1},
    {"layer_background_get_alpha", F_LayerBackgroundGetAlpha, 1},
    {"layer_background_get_index", F_LayerBackgroundGetIndex, 1},
    {"layer_background_get_speed", F_LayerBackgroundGetSpeed, 1},
    {"layer_sprite_get_id", F_LayerSpriteGetId, 2},
    {"layer_sprite_exists", F_LayerSpriteExists, 2},
    {"layer_sprite_create", F_LayerSpriteCreate, 4},
    {"layer_sprite_destroy", F_LayerSpriteDestroy, 1},
    {"layer_sprite_change", F_LayerSpriteChange, 2},
    {"layer_sprite_index", F_LayerSpriteIndex, 2},
    {"layer_sprite_speed", F_LayerSpriteSpeed, 2},
    {"layer_sprite_xscale", F_LayerSpriteXscale, 2},
    {"layer_sprite_yscale", F_LayerSpriteYscale, 2},
    {"layer_sprite_angle", F_LayerSpriteAngle, 2},
    {"layer_sprite_blend", F_LayerSpriteBlend, 2},
    {"layer_sprite_alpha", F_LayerSpriteAlpha, 2},
    {"layer_sprite_x", F_LayerSpriteX, 2},
    {"layer_sprite_y", F_LayerSpriteY, 2},
    {"layer_sprite_get_sprite", F_LayerSpriteGetSprite, 1},
    {"layer_sprite_get_index", F_LayerSpriteGetIndex, 1},
    {"layer_sprite_get_speed", F_LayerSpriteGetSpeed, 1},
    {"layer_sprite_get_xscale", F_LayerSpriteGetXscale, 1},
    {"layer_sprite_get_yscale", F_LayerSpriteGetYscale, 1},
    {"layer_sprite_get_angle", F_LayerSpriteGetAngle, 1},
    {"layer_sprite_get_blend", F_LayerSpriteGetBlend, 1},
    {"layer_sprite_get_alpha", F_LayerSpriteGetAlpha, 1},
    {"layer_sprite_get_x", F_LayerSpriteGetX, 1},
    {"layer_sprite_get_y", F_LayerSpriteGetY, 1},
    {"layer_tilemap_get_id", F_LayerTilemapGetId, 1},
    {"layer_tilemap_exists", F_LayerTilemapExists, 2},
    {"layer_tilemap_create", F_LayerTilemapCreate, 6},
    {"layer_tilemap_destroy", F_LayerTilemapDestroy, 1},
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    {"tileset_get_name", F_TilesetGetName, 1},
    {"tileset_get_info", F_TilesetGetInfo, 1},
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 2},
    {"tilemap_set_height", F_TilemapSetHeight, 2},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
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
    {"layer_tile_change", F_LayerTileChange, 2},
    {"layer_tile_xscale", F_LayerTileXscale, 2},
    {"layer_tile_yscale", F_LayerTileYscale, 2},
    {"layer_tile_blend", F_LayerTileBlend, 2},
    {"layer_tile_alpha", F_LayerTileAlpha, 2},
    {"layer_tile_x", F_LayerTileX, 2},
    {"layer_tile_y", F_LayerTileY, 2},
    {"layer_tile_region", F_LayerTileRegion, 5},
    {"layer_tile_visible", F_LayerTileVisible, 2},
    {"layer_tile_get_sprite", F_LayerTileGetSprite, 1},
    {"layer_tile_get_xscale", F_LayerTileGetXscale, 1},
    {"layer_tile_get_yscale", F_LayerTileGetYscale, 1},
    {"layer_tile_get_blend", F_LayerTileGetBlend, 1},
    {"layer_tile_get_alpha", F_LayerTileGetAlpha, 1},
    {"layer_tile_get_x", F_LayerTileGetX, 1},
    {"layer_tile_get_y", F_LayerTileGetY, 1},
    {"layer_tile_get_region", F_LayerTileGetRegion, 1},
    {"layer_tile_get_visible", F_LayerTileGetVisible, 1},
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

}  // namespace layer_builtins_cpp

void Layer_RegisterFunctions() {
    using namespace layer_builtins_cpp;
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
