// Instances on layers: added to a layer (bound now in the running room, or when another room
// starts), looked for, destroyed, activated and deactivated by layer, and the instance of an
// instance element.
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/layer_builtin_support.h"
#include "runner/room/room.h"

namespace layer_builtins {

// Script functions that tie instances to layers through instance elements, which hang in a layer's
// doubly linked element list. Each call resolves the target room, finds a layer or an element in
// it, and then walks or changes that list. The result gets its default value first, so an early
// return leaves that value in place. Adding takes one of two paths: in the running room the
// instance is looked up and attached at once, while in another room a new element carries just the
// instance id. The tables at the end tie script names to these functions and are handed out as
// spans.
BUILTIN(F_LayerDestroyInstances) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.ExpectText(1, "layer_destroy_instances() - takes one argument")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        DebugConsole_Output("layer_destroy_instances() - can't find specified layer\n");
        return;
    }
    for (CLayerElement* e = layer->firstElement; e;) {
        if (e->type != kElementInstance) {
            e = e->next;
            continue;
        }
        // The deletion takes e away, so its previous neighbour is saved first and the walk goes on
        // from there. In a list A, B, C, deleting B leaves before at A, and A->next is then C.
        // With no previous neighbour the walk restarts at the layer's new first element.
        CLayerElement* before = e->prev;
        Layer_DeleteElementById(room, e->id, false, true);
        e = before ? before->next : layer->firstElement;
    }
}

BUILTIN(F_LayerAddInstance) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Expect(2, "layer_add_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        Script_RuntimeErrorText("layer_add_instance() - could not find specified layer in current room");
        return;
    }
    const int32_t id = a.Int32(1);
    // In the running room the id must belong to an existing instance, and a miss raises a script
    // error. The other path below takes the id unchecked, because it doesn't need the instance to
    // exist yet.
    if (room == Room_Current()) {
        CInstance* instance = CInstance::FindById(id);
        if (!instance) {
            Script_RuntimeErrorText("layer_add_instance() - could not find specified instance");
            return;
        }
        // Removal comes before the add so that an instance already on a layer is moved, not listed
        // on two layers.
        Layer_RemoveInstance(room, instance);
        Layer_AddInstance(room, layer, instance);
        return;
    }
    // Another room: an unbound element, bound when that room starts.
    if (CLayerInstanceElement* old = room->layerSet.instanceElementMap.Find(id); old && old->layer) {
        // An earlier element for the same instance id is dropped just when its layer is found in
        // this room. Otherwise the element is left alone and a new one is made beside it.
        if (Layer_FindById(room, old->layer->id)) {
            CLayer* on = old->layer;
            room->layerSet.elementMap.Remove(old->id);
            room->layerSet.instanceElementMap.Remove(id);
            // The cache may still point at this element. It is cleared before the element goes
            // back to the pool, or a later lookup could hit a recycled one. The return to the pool
            // comes last, since the steps before it still read the element.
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

BUILTIN(F_LayerHasInstance) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (!a.Expect(2, "layer_has_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    CLayer* layer = LayerArg(room, a, 0);
    if (!layer) {
        DebugConsole_Output("layer_has_instance() - could not find specified layer in current room\n");
        return;
    }
    const int32_t target = a.Int32(1);
    // The size of the number decides its meaning: 100000 and up is an instance id, 99999 and below
    // is an object index. An instance id is answered from the instance's own flag and layerId,
    // without walking the layer.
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
        // An object index matches instances of that object and of objects that inherit from it.
        // The first match ends the walk, and elements with no bound instance are passed over
        // above.
        if (instance->objectIndex == target || (type && type->InheritsFrom(target))) {
            result.SetBool(true);
            return;
        }
    }
}

// Deactivated instance elements sit at the end of the list, live ones at the front.
void ActivateLayer(RValue& result, const ArgView& a, bool activate) {
    result.SetReal(0);
    if (!a.Expect(1, activate ? "instance_activate_layer" : "instance_deactivate_layer")) return;
    CLayer* layer = LayerArg(Layer_GetTargetRoom(), a, 0);
    if (!layer) return;
    if (activate) {
        // Activation starts at the tail, where the deactivated elements sit, and stops at the
        // first live instance. This relies on the ordering of the list. Other element types and
        // unbound instance elements are skipped and don't end the walk.
        for (CLayerElement* e = layer->lastElement; e; e = e->prev) {
            if (e->type != kElementInstance) continue;
            CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (!(instance->instanceFlags & INSTANCE_DEACTIVATED)) break;
            instance->SetDeactivated(false);
        }
    } else {
        // The mirror case: live instances sit at the front, so the walk ends at the first one that
        // is already deactivated.
        for (CLayerElement* e = layer->firstElement; e; e = e->next) {
            if (e->type != kElementInstance) continue;
            CInstance* instance = static_cast<CLayerInstanceElement*>(e)->instance;
            if (!instance) continue;
            if (instance->instanceFlags & INSTANCE_DEACTIVATED) break;
            instance->SetDeactivated(true);
        }
    }
}
BUILTIN(F_InstanceActivateLayer) { ActivateLayer(result, ArgView(argc, args), true); }
BUILTIN(F_InstanceDeactivateLayer) { ActivateLayer(result, ArgView(argc, args), false); }

BUILTIN(F_LayerInstanceGetInstance) {
    ArgView a(argc, args);
    result.SetReal(-4);
    if (!a.Expect(1, "layer_instance_get_instance")) return;
    CRoom* room = Layer_GetTargetRoom();
    if (!room) return;
    // The answer is built from the element's stored id, not from its instance pointer, so an
    // element that isn't bound yet still gives its instance. An unknown element leaves -4.
    if (auto* e = ElementOf<CLayerInstanceElement>(room, a.Int32(0), kElementInstance))
        SetRef(result, REFTYPE_INSTANCE, e->instanceId);
}

constexpr BuiltinFunctionEntry kLayerInstanceRows[] = {
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
};

constexpr BuiltinFunctionEntry kLayerActivationRows[] = {
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
};

std::span<const BuiltinFunctionEntry> LayerRows_Instances() { return kLayerInstanceRows; }
std::span<const BuiltinFunctionEntry> LayerRows_Activation() { return kLayerActivationRows; }

}  // namespace layer_builtins
