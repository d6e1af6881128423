// How elements enter and leave layers, start and stop, how instances are put on layers and follow
// their depth, how a layer's depth changes (merging automatic layers) and how layers are deleted.
#include <cstdlib>

#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/platform/saturate.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"

namespace layer_elements_cpp {

// An instance element counts as live only once it is bound to an instance that is not deactivated.
// An element still waiting for its instance fails the test, so in Layer_InsertElement it ends the
// leading run of live instances just as a background or tile would.
bool IsLiveInstanceElement(const CLayerElement* e) {
    if (e->type != kElementInstance) return false;
    const CInstance* instance = static_cast<const CLayerInstanceElement*>(e)->instance;
    return instance && !(instance->instanceFlags & INSTANCE_DEACTIVATED);
}

// Bound means the element holds an instance pointer, whatever that instance's activation state.
// The cast is reached only after the type test, since other element kinds have no such field.
bool IsBoundInstanceElement(const CLayerElement* e) {
    return e->type == kElementInstance && static_cast<const CLayerInstanceElement*>(e)->instance;
}

// This tests INSTANCE_IN_DEACTIVATED_LIST, not the INSTANCE_DEACTIVATED flag IsLiveInstanceElement
// reads, so an element can be neither live nor in the deactivated list.
bool InDeactivatedList(const CLayerElement* e) {
    return IsBoundInstanceElement(e) &&
           (static_cast<const CLayerInstanceElement*>(e)->instance->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST);
}

// Must run before an element goes back to its pool, or the room's cached pointer would still name
// an element that may since have been reused.
void ForgetCache(CRoom* room, CLayerElement* element) {
    if (room && room->layerSet.elementCache == element) room->layerSet.elementCache = nullptr;
}

// Frees the owned parts of an element before it goes back to its pool.
void ReleaseParts(CRoom* room, CLayerElement* element, bool destroyInstance) {
    switch (element->type) {
        case kElementBackground: static_cast<CLayerBackgroundElement*>(element)->data.reset(); break;
        case kElementInstance: {
            auto* e = static_cast<CLayerInstanceElement*>(element);
            // The map may name another element of the instance by now (a takeover at start).
            if (room && room->layerSet.instanceElementMap.Find(e->instanceId) == e)
                room->layerSet.instanceElementMap.Remove(e->instanceId);
            // For a started element Layer_StopElement has already cleared e->instance along with
            // the instance's flag and layer id, so this branch is then passed over.
            if (e->instance) {
                e->instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
                e->instance->layerId = -1;
            }
            // The instance is looked up by id because the pointer may already be null. By now the
            // map entry is gone and a started instance's on-layer flag is cleared, so a
            // Layer_RemoveInstance call made during the destruction returns at its first test. Id
            // -14 is left out of the lookup.
            if (destroyInstance && e->instanceId != -14) {
                if (CInstance* instance = CInstance::FindById(e->instanceId); instance && !instance->IsGone())
                    Command_InstanceDestroy(instance);
            }
            break;
        }
        default: break;
    }
}

// The links inside the chain must already be set; only its two ends and their neighbours are
// written here. The element count is left to the caller. With target A, B and chain X, Y placed
// before B, the result is A, X, Y, B.
void Splice(CLayer* target, CLayerElement* first, CLayerElement* last, CLayerElement* before) {
    // Links the chain first..last before `before` (at the end when null).
    CLayerElement* after = before ? before->prev : target->lastElement;
    first->prev = after;
    last->next = before;
    if (after) after->next = first;
    else target->firstElement = first;
    if (before) before->prev = last;
    else target->lastElement = last;
}

// Moves all elements of one layer into another, then unlinks the emptied layer and returns it to
// the pool, so the caller must not touch the moving layer afterwards. The elements keep their ids
// and addresses, which is why the element maps need no update.
void MergeInto(CRoom* room, CLayer* moving, CLayer* target) {
    // Three runs of the moving layer: i (live-list instances at the front), f (other elements),
    // e (from the first deactivated-list instance to the end).
    std::vector<CLayerElement*> runI, runF, runE;
    bool inE = false;
    for (CLayerElement* e = moving->firstElement; e; e = e->next) {
        e->layer = target;
        if (IsBoundInstanceElement(e)) static_cast<CLayerInstanceElement*>(e)->instance->layerId = target->id;
        // Once the first deactivated-list instance is met, everything after it joins the same run
        // whatever its kind, so the tail keeps its order.
        if (!inE && InDeactivatedList(e)) inE = true;
        if (inE) runE.push_back(e);
        else if (IsBoundInstanceElement(e) && runF.empty()) runI.push_back(e);
        else runF.push_back(e);
    }
    const int32_t moved = moving->elementCount;
    // Where the runs go in the target: g its first deactivated-list instance element, h the last
    // live instance element before g.
    CLayerElement* g = nullptr;
    CLayerElement* h = nullptr;
    // The scan stops at the first deactivated-list instance, so h can only lie in front of g.
    // Either may stay null: without h the other elements go before the old first element, and
    // without g the tail goes to the end.
    for (CLayerElement* e = target->firstElement; e; e = e->next) {
        if (InDeactivatedList(e)) {
            g = e;
            break;
        }
        if (IsBoundInstanceElement(e)) h = e;
    }
    CLayerElement* const oldFirst = target->firstElement;
    // Rebuilds the links inside a run from the vector, since neighbours in a run may not have been
    // neighbours in the moving layer. An empty run changes nothing.
    auto link = [&](std::vector<CLayerElement*>& run, CLayerElement* before) {
        for (size_t k = 0; k < run.size(); ++k) {
            run[k]->prev = k ? run[k - 1] : nullptr;
            run[k]->next = k + 1 < run.size() ? run[k + 1] : nullptr;
        }
        if (!run.empty()) Splice(target, run.front(), run.back(), before);
    };
    // The order of these three calls matters when insertion points coincide, for each run lands
    // directly before its point and so behind the runs placed earlier. Example: target a1, bg, d1
    // and moving a2, s, d2, with d1 and d2 in the deactivated list. The steps give a2, a1, bg, d1,
    // then a2, a1, s, bg, d1, then a2, a1, s, bg, d2, d1.
    link(runI, oldFirst);
    link(runF, h ? h->next : oldFirst);
    link(runE, g);
    target->elementCount += moved;
    moving->firstElement = moving->lastElement = nullptr;
    moving->elementCount = 0;
    LayerList_Unlink(room->layerSet, moving);
    room->layerSet.layerMap.Remove(moving->id);
    LayerPool_Return(moving);
}

}  // namespace layer_elements_cpp

using namespace layer_elements_cpp;

// Places an element by kind: instances go to the front, other kinds behind the leading run of live
// instances, and anything to the end when append is set. The element needs its id, and an instance
// element its instanceId, beforehand, because the maps are keyed by them.
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* element, bool append) {
    if (append) {
        ElementList_PushBack(layer, element);
    } else if (element->type == kElementInstance) {
        ElementList_PushFront(layer, element);
    } else {
        // Stays null when the layer is empty or does not begin with a live instance. For a1, a2,
        // bg it ends at a2, so the new element lands between a2 and bg.
        CLayerElement* lastLive = nullptr;
        for (CLayerElement* e = layer->firstElement; e && IsLiveInstanceElement(e); e = e->next) lastLive = e;
        ElementList_InsertAfter(layer, lastLive, element);
    }
    ++layer->elementCount;
    element->layer = layer;
    // Without a room only the layer's list and count change, and the element cannot be found by
    // id.
    if (!room) return;
    room->layerSet.elementMap.Insert(element->id, element);
    if (element->type == kElementInstance) {
        auto* e = static_cast<CLayerInstanceElement*>(element);
        room->layerSet.instanceElementMap.Insert(e->instanceId, e);
    }
}

// Gives the element a fresh id, links it and optionally starts it. The id is returned even if the
// start did not succeed; -1 means that nothing was added.
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool start) {
    if (!room || !layer || !element) return -1;
    element->id = Layer_NextElementId();
    Layer_InsertElement(room, layer, element, false);
    if (start) Layer_StartElement(room, layer, element);
    return element->id;
}

// A missing layer is created only when an automatic one was asked for; otherwise the call returns
// -1 and the element stays with the caller.
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool start, bool automaticLayer) {
    if (!room || !element) return -1;
    CLayer* layer = Layer_FindAtDepth(room, depth, automaticLayer);
    if (!layer) {
        if (!automaticLayer) return -1;
        layer = Layer_CreateAutomatic(room, depth);
    }
    return Layer_AddElement(room, layer, element, start);
}

// Brings an element to life once; a second call returns at the started flag. The paths that return
// early (no such instance, a refused sequence, an unknown type) leave the flag false, so a later
// call can try again.
void Layer_StartElement(CRoom* room, CLayer* layer, CLayerElement* element) {
    if (!room || !layer || !element || element->started) return;
    switch (element->type) {
        case kElementInstance: {
            auto* e = static_cast<CLayerInstanceElement*>(element);
            CInstance* instance = e->instanceId >= 0 ? CInstance::FindById(e->instanceId) : nullptr;
            if (!instance) return;
            if ((instance->instanceFlags & INSTANCE_ON_LAYER) && instance->layerId != -1) {
                // The instance is bound elsewhere: that element goes, this one takes it over.
                if (CLayer* old = Layer_FindById(room, instance->layerId)) {
                    for (CLayerElement* o = old->firstElement; o; o = o->next) {
                        // The element being started may itself sit on the old layer and must not
                        // be removed by its own takeover. The loop ends right after the removal,
                        // so the pooled element's next pointer is never read.
                        if (o == element || o->type != kElementInstance) continue;
                        auto* other = static_cast<CLayerInstanceElement*>(o);
                        if (other->instance != instance) continue;
                        ElementList_Remove(old, other);
                        room->layerSet.elementMap.Remove(other->id);
                        ForgetCache(room, other);
                        ElementPool_Return(other);
                        break;
                    }
                }
            }
            e->instance = instance;
            instance->instanceFlags |= INSTANCE_ON_LAYER;
            instance->layerId = layer->id;
            // The instance-element map names this element from now on.
            room->layerSet.instanceElementMap.Insert(e->instanceId, e);
            break;
        }
        case kElementLegacyTiles:
            Layer_BuildLegacyTileBlocks(room, layer, static_cast<CLayerLegacyTilesElement*>(element));
            break;
        case kElementParticleSystem: {
            auto* e = static_cast<CLayerParticleElement*>(element);
            // An element that already has a system, or has no asset, is not handed to the service
            // but still counts as started.
            if (e->asset != -1 && e->systemId == -1 && g_LayerElementServices.particleStart)
                g_LayerElementServices.particleStart(layer, e);
            break;
        }
        case kElementSequence: {
            auto* e = static_cast<CLayerSequenceElement*>(element);
            if (g_LayerElementServices.sequenceStart) {
                const int32_t id = g_LayerElementServices.sequenceStart(e);
                if (id < 0) {
                    DebugConsole_Output("Couldn't create new sequence instance for layer element\n");
                    return;
                }
                e->instanceId = id;
            }
            // Registered even when no sequence service is set; Layer_StopElement takes the same id
            // out again.
            room->AddSequenceElementId(e->id);
            break;
        }
        case kElementBackground:
        case kElementSprite:
        case kElementTilemap:
        case kElementTile: break;
        default: return;
    }
    element->started = true;
}

// Rebuilds the drawing blocks from the tile records, discarding earlier blocks, so it can be
// called again after the records change. It marks the element started itself, which also covers
// calls that do not come through Layer_StartElement.
void Layer_BuildLegacyTileBlocks(CRoom*, CLayer*, CLayerLegacyTilesElement* element) {
    const int32_t n = int32_t(element->tiles.size());
    element->tileCount = n;
    element->blocks.clear();
    for (int32_t i = 0; i < n; ++i) {
        // A new block opens at every 32nd tile, and no block is made for an empty list. With 70
        // tiles the blocks open at i = 0, 32 and 64, and tile 33 goes to slot 1 of the second
        // block.
        if (i % 32 == 0) element->blocks.push_back(std::make_unique<LegacyTileBlock>());
        const LegacyTileRecord& t = element->tiles[size_t(i)];
        LegacyTileBlock& block = *element->blocks.back();
        LegacyTileSlot& s = block.slots[i % 32];
        s.x = float(t.x);
        s.y = float(t.y);
        s.depth = float(t.depth);
        s.sprite = t.sprite;
        s.left = t.left;
        s.top = t.top;
        s.width = t.width;
        s.height = t.height;
        s.id = t.id;
        s.xscale = t.xscale;
        s.yscale = t.yscale;
        // The low 24 bits carry the blend colour and the top 8 bits the alpha. A colour of
        // 0x40112233 gives blend 0x112233 and alpha 64 / 255, about 0.25.
        s.blend = int32_t(t.colour & 0xFFFFFF);
        s.alpha = float(t.colour >> 24) / 255.0f;
        s.visible = true;
        ++block.used;
    }
    element->started = true;
}

// Undoes a start but leaves the element linked on its layer and in the room's maps, so it can be
// started again. For an instance element this means Layer_AddInstance can later find it by
// instance id and bind it anew.
void Layer_StopElement(CRoom* room, CLayerElement* element) {
    if (!element || !element->started) return;
    switch (element->type) {
        case kElementInstance: {
            auto* e = static_cast<CLayerInstanceElement*>(element);
            if (e->instanceId >= 0) {
                // The instance is looked up by id rather than through e->instance, so one that can
                // no longer be found is simply skipped.
                if (CInstance* instance = CInstance::FindById(e->instanceId)) {
                    instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
                    instance->layerId = -1;
                }
            }
            e->instance = nullptr;
            break;
        }
        case kElementLegacyTiles: static_cast<CLayerLegacyTilesElement*>(element)->blocks.clear(); break;
        case kElementSequence: {
            auto* e = static_cast<CLayerSequenceElement*>(element);
            if (room) room->RemoveSequenceElementId(e->id);
            if (g_LayerElementServices.sequenceStop) g_LayerElementServices.sequenceStop(e);
            e->instanceId = -1;
            break;
        }
        default: break;
    }
    element->started = false;
}

// Stopping unlinks nothing, so both lists can be walked directly. Layers and elements stay in
// place.
void Layer_StopAllElements(CRoom* room) {
    if (!room) return;
    for (CLayer* layer = room->layerSet.first; layer; layer = layer->next)
        for (CLayerElement* e = layer->firstElement; e; e = e->next) Layer_StopElement(room, e);
    Layer_DropScriptSelf();
}

// Takes an element off its layer for good: out of the maps and cache, stopped, unlinked, its parts
// released and finally pooled. The element pointer is dead on return. With destroyInstance false
// the instance itself lives on without a layer.
void Layer_RemoveElement(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance) {
    if (!layer || !element) return;
    if (room) room->layerSet.elementMap.Remove(element->id);
    ForgetCache(room, element);
    Layer_StopElement(room, element);
    if (element->type < 1 || element->type > 8) return;
    // Unlinked before an instance is destroyed: its destroy event may walk this layer.
    ElementList_Remove(layer, element);
    element->layer = nullptr;
    ReleaseParts(room, element, destroyInstance);
    ElementPool_Return(element);
}

void Layer_DeleteElementById(CRoom* room, int32_t id, bool deleteEmptyAutomatic, bool destroyInstance) {
    CLayer* layer = nullptr;
    CLayerElement* element = Layer_FindElementById(room, id, &layer);
    if (!element || !layer) return;
    Layer_RemoveElement(room, layer, element, destroyInstance);
    // Only an automatic layer is dropped when its last element goes; other layers remain even when
    // empty. The caller's layer pointer may therefore be dead after this call.
    if (deleteEmptyAutomatic && layer->automatic && layer->elementCount == 0) Layer_Delete(room, layer->id);
}

// --- instances ---

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* instance) {
    // An instance sits on one layer at a time, so one already flagged as on a layer is left where
    // it is.
    if (!room || !layer || !instance || (instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    // An element may already wait for this instance, unbound, for example after Layer_StopElement.
    // It is then bound in place instead of a second one being made.
    CLayerInstanceElement* element = room->layerSet.instanceElementMap.Find(instance->id);
    const bool reused = element != nullptr;
    if (element && element->instance) {
        DebugConsole_Output("Attempting to add instance %d multiple times to a layer\n", instance->id);
        return;
    }
    if (!element) {
        element = ElementPool_TakeAs<CLayerInstanceElement>(kElementInstance);
        element->id = Layer_NextElementId();
        element->instanceId = instance->id;
    }
    element->instance = instance;
    instance->instanceFlags |= INSTANCE_ON_LAYER;
    instance->layerId = layer->id;
    // The layer's whole-number depth overwrites the instance's own, so an instance placed with
    // depth 12.5 loses its fraction here.
    instance->depth = float(layer->depth);
    // The binding above is what Layer_StartElement would do for an instance, so the flag is set
    // directly and a later start does nothing.
    element->started = true;
    if (!reused) {
        Layer_InsertElement(room, layer, element, (instance->instanceFlags & INSTANCE_IN_DEACTIVATED_LIST) != 0);
    } else if ((instance->instanceFlags & INSTANCE_DEACTIVATED) && element->layer) {
        // A reused element is already in the maps and on a layer, so it is only moved to the back,
        // behind the active ones. The push does not count the element, hence the increment, as in
        // Layer_InsertElement.
        CLayer* on = element->layer;
        ElementList_Remove(on, element);
        ElementList_PushBack(on, element);
        ++on->elementCount;
    }
}

void Layer_AddInstanceAtDepth(CRoom* room, CInstance* instance) {
    if (!room || !instance || (instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    // A layer id the instance already carries wins over its depth. Depth decides only when the id
    // is -1 or names no layer of this room, and then only automatic layers are considered.
    CLayer* layer = instance->layerId != -1 ? Layer_FindById(room, instance->layerId) : nullptr;
    if (!layer) {
        const int32_t depth = Saturate_Int32(instance->depth);
        layer = Layer_FindAtDepth(room, depth, true);
        if (!layer) layer = Layer_CreateAutomatic(room, depth);
    }
    Layer_AddInstance(room, layer, instance);
}

void Layer_RemoveInstance(CRoom* room, CInstance* instance) {
    if (!instance || !(instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    if (CLayer* layer = Layer_FindById(room, instance->layerId)) {
        Layer_RemoveInstanceElement(room, layer, instance);
    } else {
        // The layer no longer exists, so only the instance's own record of it is left to clear.
        instance->layerId = -1;
        instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    }
}

// Detaches the instance without destroying it. An automatic layer left empty is deleted as well,
// so callers must not use the layer pointer afterwards.
void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, CInstance* instance) {
    if (!room || !layer || !instance || !(instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayerInstanceElement* element = room->layerSet.instanceElementMap.Find(instance->id);
    if (!element || !element->layer) return;
    if (element->layer != layer) {
        DebugConsole_Output("Layer system integrity compromised, instance %d not on layer %d\n", instance->id, layer->id);
        return;
    }
    room->layerSet.elementMap.Remove(element->id);
    room->layerSet.instanceElementMap.Remove(instance->id);
    ElementList_Remove(layer, element);
    ForgetCache(room, element);
    ElementPool_Return(element);
    instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    instance->layerId = -1;
    if (layer->automatic && layer->elementCount == 0) Layer_Delete(room, layer->id);
}

// Call after the instance's depth has changed. Either the layer moves along with the instance or
// the instance moves to another layer. If the depth converts to the same integer as the layer's,
// nothing moves.
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance) {
    if (!room || !instance || !(instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    CLayer* layer = Layer_FindById(room, instance->layerId);
    if (!layer) return;
    const int32_t d = Saturate_Int32(instance->depth);
    if (d == layer->depth) return;
    // On an automatic layer at 100 holding one element, a new depth of 115 shifts the layer
    // itself, while 120 or more moves the instance to another layer, because the limit of 20 is
    // exclusive. The difference is taken in double, so a large integer depth is not first rounded
    // to float.
    if (std::abs(double(instance->depth) - double(layer->depth)) < 20.0 && layer->automatic &&
        layer->elementCount == 1) {
        // Alone on its automatic layer: the layer follows the instance (merging on the way).
        const CLayerInstanceElement* mine = room->layerSet.instanceElementMap.Find(instance->id);
        // The single element must be this instance's own. The layer may be merged into another and
        // pooled by this call, so it is not used again.
        if (mine && layer->firstElement == mine) Layer_SetDepth(room, layer, d, true);
        return;
    }
    Layer_RemoveInstanceElement(room, layer, instance);
    // The removal can return early without clearing these two. Left set, the flag would make
    // Layer_AddInstanceAtDepth do nothing, and the old layer id would send the instance straight
    // back to its former layer.
    instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
    instance->layerId = -1;
    Layer_AddInstanceAtDepth(room, instance);
}

// Moves the instance's element to the end of its layer that matches its state: front when active,
// back when deactivated. The flag is read here, so it has to be updated before the call.
void Layer_ResortInstanceElement(CRoom* room, CInstance* instance) {
    if (!room || !instance || !(instance->instanceFlags & INSTANCE_ON_LAYER)) return;
    if (!Layer_FindById(room, instance->layerId)) return;
    CLayerInstanceElement* element = room->layerSet.instanceElementMap.Find(instance->id);
    if (!element || !element->layer) return;
    CLayer* layer = element->layer;
    ElementList_Remove(layer, element);
    if (instance->instanceFlags & INSTANCE_DEACTIVATED) ElementList_PushBack(layer, element);
    else ElementList_PushFront(layer, element);
    ++layer->elementCount;
}

// --- layers ---

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mergeAutomatic) {
    // Layers are kept in ascending depth from first to last, and the layer is moved only as far as
    // needed to keep that order. With merging allowed, an automatic layer that meets another
    // automatic one at the new depth is dissolved into it, so the layer pointer may be dead on
    // return.
    if (!room || !layer || depth == layer->depth) return;
    const bool smaller = depth < layer->depth;
    layer->depth = depth;
    const bool canMerge = layer->automatic && mergeAutomatic;
    RoomLayers& list = room->layerSet;
    if (smaller) {
        // Walks towards the front for the first layer of smaller depth. With layers at 0, 100, 200
        // and 300, setting the last to 50 passes 200 and 100, stops at 0 and inserts the layer
        // behind it. Layers of equal depth that cannot merge are passed too, so the moved layer
        // ends up in front of them.
        for (CLayer* at = layer->prev;; at = at->prev) {
            if (!at) {
                LayerList_Unlink(list, layer);
                LayerList_PushFront(list, layer);
                return;
            }
            if (at->depth < depth) {
                if (layer->prev == at) return;
                LayerList_Unlink(list, layer);
                LayerList_InsertAfter(list, at, layer);
                return;
            }
            if (at->depth == depth && at->automatic && canMerge) {
                MergeInto(room, layer, at);
                return;
            }
        }
    }
    // The mirror walk towards the back: the layer goes before the first deeper one, and behind any
    // of equal depth that it cannot merge with.
    for (CLayer* at = layer->next;; at = at->next) {
        if (!at) {
            LayerList_Unlink(list, layer);
            LayerList_PushBack(list, layer);
            return;
        }
        if (at->depth > depth) {
            if (layer->next == at) return;
            LayerList_Unlink(list, layer);
            // at->prev cannot be null here: when the neighbour was not the stopping point, the
            // walk has passed at least one other layer, which still precedes at after the unlink.
            LayerList_InsertAfter(list, at->prev, layer);
            return;
        }
        if (at->depth == depth && at->automatic && canMerge) {
            MergeInto(room, layer, at);
            return;
        }
    }
}

// Destroys the instances on the layer too, unlike LayerList_FreeAll.
void Layer_Delete(CRoom* room, int32_t layerId) {
    CLayer* layer = Layer_FindById(room, layerId);
    if (!layer || layer->deleting) return;
    // Set before the elements go, because a destroy event can empty an automatic layer through
    // Layer_RemoveInstanceElement, which would call back here. The nested call then returns, and
    // the layer is unlinked and pooled once.
    layer->deleting = true;
    // Destroy events of the instances may remove further elements: always take the current first.
    while (layer->firstElement) Layer_RemoveElement(room, layer, layer->firstElement, true);
    LayerList_Unlink(room->layerSet, layer);
    room->layerSet.layerMap.Remove(layer->id);
    LayerPool_Return(layer);
}

// Releases all layers and elements of the room while leaving the instances undestroyed. The maps
// are emptied in one go at the end instead of layer by layer.
void LayerList_FreeAll(CRoom* room) {
    if (!room) return;
    RoomLayers& list = room->layerSet;
    while (CLayer* layer = list.first) {
        while (layer->firstElement) Layer_RemoveElement(room, layer, layer->firstElement, false);
        LayerList_Unlink(list, layer);
        LayerPool_Return(layer);
    }
    list.layerMap.Reset();
    list.elementMap.Reset();
    list.instanceElementMap.Reset();
    list.elementCache = nullptr;
}

// Works in passes whose order matters: start the existing elements, place instances that still
// have no layer, then drop elements that found no instance and move deactivated ones to the back.
// Dropping sooner would lose elements that the placing pass can still bind.
void Room_StartLayers(CRoom* room) {
    if (!room) return;
    // The next pointer is read only after the start, so a neighbour removed by a takeover is no
    // longer visited.
    for (CLayer* layer = room->layerSet.first; layer; layer = layer->next)
        for (CLayerElement* e = layer->firstElement; e; e = e->next) Layer_StartElement(room, layer, e);
    // Every instance of the room on no layer goes on its depth's automatic layer.
    for (std::vector<CInstance*>* instances : {&room->active, &room->deactivated})
        for (CInstance* instance : *instances)
            if (!(instance->instanceFlags & INSTANCE_ON_LAYER)) Layer_AddInstanceAtDepth(room, instance);
    for (CLayer* layer = room->layerSet.first; layer;) {
        // Read ahead because deleting the last unbound element of an automatic layer deletes the
        // layer too.
        CLayer* nextLayer = layer->next;
        for (CLayerElement* e = layer->firstElement; e;) {
            CLayerElement* following = e->next;
            if (e->type == kElementInstance && !static_cast<CLayerInstanceElement*>(e)->instance)
                Layer_DeleteElementById(room, e->id, true, false);
            e = following;
        }
        // The layer may be gone now (an automatic layer left empty).
        if (Layer_FindById(room, layer->id) == layer) {
            // Walking backwards with the previous element saved means an element pushed to the end
            // is not met again. The deactivated ones come out in reverse order: a, D1, b, D2
            // becomes a, b, D2, D1.
            for (CLayerElement* e = layer->lastElement; e;) {
                CLayerElement* previous = e->prev;
                if (IsBoundInstanceElement(e) &&
                    (static_cast<CLayerInstanceElement*>(e)->instance->instanceFlags & INSTANCE_DEACTIVATED)) {
                    ElementList_Remove(layer, e);
                    ElementList_PushBack(layer, e);
                    ++layer->elementCount;
                }
                e = previous;
            }
        }
        layer = nextLayer;
    }
}
