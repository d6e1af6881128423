/*
 * Supplies the records a room's layers are built from and the primitives that link, find and fill
 * them. A new layer is taken from a pool, given its id and depth, and only then linked into the
 * room's depth-ordered list and entered in the layer map, because both steps read those fields.
 * Elements come from one pool per type and go back reset to defaults. Id counters, pools and the
 * instance that layer scripts run on are process-wide state shared by all rooms. Script and effect
 * values are written through one helper, which keeps the garbage collector informed of the objects
 * a layer holds.
 */
#include "runner/room/layer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/platform/ascii.h"
#include "runner/room/held_values_proxy.h"
#include "runner/room/room.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/object_base.h"

uint32_t g_TileGlobalMask = 0x7FFFFFFF;
int32_t g_LayerTargetRoom = -1;
bool g_LayerForceDepth = false;
float g_LayerForcedDepth = 0;
LayerElementServices g_LayerElementServices;

// What the collector proxy marks.
static std::array<RValue*, 3> HeldValues(CLayer* l) { return {&l->beginScript, &l->endScript, &l->effect}; }

namespace layer_cpp {

int32_t g_elementIdCounter = 0;
int32_t g_highestDataId = 0;
int32_t g_highestRuntimeId = 0;
bool g_poolsExist = false;
// Null until Layer_EnsureScriptSelf makes it; slot 0 of g_GCScratchInstances is set and cleared
// together with it.
CInstance* g_scriptSelf = nullptr;

using LayerGCProxy = HeldValuesProxy<CLayer>;

void DetachProxy(CLayer* layer) { LayerGCProxy::Detach(layer); }

// Per-type free lists, last in first out; a pool grows by its growth count, which then doubles.
struct Pool {
    // Element pools hold pointers converted from CLayerElement*, and the layer pool from CLayer*.
    // The type is lost in void*, so a record must be cast back to exactly the type it was pushed
    // as.
    std::vector<void*> free;
    int32_t growth = 32;
};
// Kept for the life of the process (records are never freed while the runner runs).
struct Pools {
    Pool layers;
    Pool elements[9];
};
Pools& AllPools() {
    static auto* pools = new Pools();
    return *pools;
}

// Indexed by LayerElementType; entry 0 stands for kElementUndefined, which has no pool in use.
// These are the first growth counts, so the first tile taken makes 1024 records at once.
constexpr int32_t kInitialSizes[9] = {0, 32, 256, 32, 64, 32, 32, 1024, 32};

CLayerElement* NewElement(int32_t type) {
    switch (type) {
        case kElementBackground: return new CLayerBackgroundElement();
        case kElementInstance: return new CLayerInstanceElement();
        case kElementLegacyTiles: return new CLayerLegacyTilesElement();
        case kElementSprite: return new CLayerSpriteElement();
        case kElementTilemap: return new CLayerTilemapElement();
        case kElementParticleSystem: return new CLayerParticleElement();
        case kElementTile: return new CLayerTileElement();
        case kElementSequence: return new CLayerSequenceElement();
        default: return nullptr;
    }
}

// The defaults of the element's type, over the record in place.
void ResetElement(CLayerElement* element) {
    // The cast trusts the type field, so type must never change after construction. The assignment
    // also clears the links, the layer pointer and the id (back to -1), and releases whatever the
    // record owned.
    switch (element->type) {
        case kElementBackground: *static_cast<CLayerBackgroundElement*>(element) = CLayerBackgroundElement(); break;
        case kElementInstance: *static_cast<CLayerInstanceElement*>(element) = CLayerInstanceElement(); break;
        case kElementLegacyTiles: *static_cast<CLayerLegacyTilesElement*>(element) = CLayerLegacyTilesElement(); break;
        case kElementSprite: *static_cast<CLayerSpriteElement*>(element) = CLayerSpriteElement(); break;
        case kElementTilemap: *static_cast<CLayerTilemapElement*>(element) = CLayerTilemapElement(); break;
        case kElementParticleSystem: *static_cast<CLayerParticleElement*>(element) = CLayerParticleElement(); break;
        case kElementTile: *static_cast<CLayerTileElement*>(element) = CLayerTileElement(); break;
        case kElementSequence: *static_cast<CLayerSequenceElement*>(element) = CLayerSequenceElement(); break;
        default: break;
    }
}

// Tells whether a value has a form that can name a script, not whether it names one: -1 passes
// here and is turned down by HasScript. An object counts only when it is a method.
bool IsScriptKind(const RValue& value) {
    switch (value.Kind()) {
        case VALUE_REAL:
        case VALUE_INT32:
        case VALUE_INT64:
        case VALUE_BOOL: return true;
        case VALUE_OBJECT: return value.obj && value.obj->objectKind == OBJECT_KIND_METHOD;
        default: return false;
    }
}

// Numbers name a script from 0 up, so the initial real -1 reads as none. A method object has no
// index and is accepted before the numeric test.
bool HasScript(const RValue& value) {
    if (value.Kind() == VALUE_OBJECT) return value.obj && value.obj->objectKind == OBJECT_KIND_METHOD;
    if (!IsScriptKind(value)) return false;
    return value.AsInt32() >= 0;
}

// Stores a copy of value in slot, with the layer's proxy as the owner the write is reported for.
void StoreValue(CLayer* layer, RValue& slot, const RValue& value) {
    // The proxy is made only when the first object value arrives, so layers that hold just numbers
    // cost the collector nothing. Once made, it stays for later writes of plain values too.
    if (value.Kind() == VALUE_OBJECT && !layer->proxy) layer->proxy = new LayerGCProxy(layer);
    if (layer->proxy) {
        GCOwnerScope owner(layer->proxy);
        slot.Assign(value);
        // A newly stored object is reported to the collector, so that a proxy it has already dealt
        // with does not hide the new reference.
        if (value.Kind() == VALUE_OBJECT && value.obj) GC_WriteBarrier(layer->proxy, value.obj);
    } else {
        slot.Assign(value);
    }
}

}  // namespace layer_cpp

using namespace layer_cpp;

std::unique_ptr<char[]> LayerText_Copy(const char* text) {
    if (!text) return nullptr;
    // The length includes the terminator, so an empty text still gets a block of one byte and
    // stays distinct from null.
    const size_t n = std::strlen(text) + 1;
    std::unique_ptr<char[]> copy(new char[n]);
    std::memcpy(copy.get(), text, n);
    return copy;
}

// --- effect descriptions ---

LayerEffectInfo::LayerEffectInfo(const LayerEffectInfo& source)
    : effectName(LayerText_Copy(source.effectName.get())),
      paramCount(source.paramCount),
      appliesToLayer(source.appliesToLayer) {
    // Sized from the vector and not from paramCount, which is copied separately as a plain number.
    params.resize(source.params.size());
    for (size_t i = 0; i < source.params.size(); ++i) {
        const LayerEffectParam& from = source.params[i];
        LayerEffectParam& to = params[i];
        to.name = LayerText_Copy(from.name.get());
        to.kind = from.kind;
        to.count = from.count;
        // A parameter without values keeps its name and kind, and its value lists stay empty.
        if (from.count <= 0) continue;
        switch (from.kind) {
            case LayerEffectParam::kReal: to.reals = from.reals; break;
            case LayerEffectParam::kInt: to.ints = from.ints; break;
            case LayerEffectParam::kBool: to.bools = from.bools; break;
            case LayerEffectParam::kText:
                // Each text gets its own block, and a null entry stays null so that the positions
                // of the others hold.
                for (const auto& text : from.texts) to.texts.push_back(LayerText_Copy(text.get()));
                break;
            default: break;
        }
    }
}

// --- layers ---

CLayer::CLayer() {
    beginScript.InitReal(-1);
    endScript.InitReal(-1);
    effect.InitUndefined();
}

CLayer::~CLayer() {
    // The proxy reaches the three values through this layer, so it is cut off before they are
    // freed and before the record goes away.
    DetachProxy(this);
    beginScript.Free();
    endScript.Free();
    effect.Free();
}

// --- pools ---

void Layer_InitPools() {
    g_TileGlobalMask = 0x7FFFFFFF;
    // Everything below runs once per process. Running it again would set the growth counts back
    // while the free lists are still in use.
    if (g_poolsExist) return;
    g_poolsExist = true;
    Layer_DropScriptSelf();
    AllPools().layers.growth = 32;
    for (int32_t t = 1; t <= 8; ++t) AllPools().elements[t].growth = kInitialSizes[t];
}

CLayer* LayerPool_Take() {
    Pool& pool = AllPools().layers;
    if (pool.free.empty()) {
        // With the starting growth of 32, the first take makes 32 records, hands out one and
        // leaves 31 free; the next time the list runs dry, 64 are made.
        for (int32_t i = 0; i < pool.growth; ++i) pool.free.push_back(new CLayer());
        pool.growth *= 2;
    }
    auto* layer = static_cast<CLayer*>(pool.free.back());
    pool.free.pop_back();
    return layer;
}

// The caller must have unlinked the layer and taken it out of the layer map first, since the
// record is handed out again by the next take.
void LayerPool_Return(CLayer* layer) {
    if (!layer) return;
    // A record back in the pool holds nothing: its elements were removed by the caller.
    layer->~CLayer();
    // CLayer forbids assignment, so the record is destroyed and built again at the same address
    // rather than overwritten with defaults.
    new (layer) CLayer();
    AllPools().layers.free.push_back(layer);
}

// Returns null for a type outside 1 to 8. The record comes with its type's defaults, on no layer
// and with id -1; the caller gives it an id.
CLayerElement* ElementPool_Take(int32_t type) {
    if (type < 1 || type > 8) return nullptr;
    Pool& pool = AllPools().elements[type];
    if (pool.growth <= 0) pool.growth = kInitialSizes[type];
    if (pool.free.empty()) {
        for (int32_t i = 0; i < pool.growth; ++i) pool.free.push_back(NewElement(type));
        pool.growth *= 2;
    }
    auto* element = static_cast<CLayerElement*>(pool.free.back());
    pool.free.pop_back();
    return element;
}

void ElementPool_Return(CLayerElement* element) {
    if (!element || element->type < 1 || element->type > 8) return;
    // The reset leaves type as it was, which the next line relies on to choose the pool.
    ResetElement(element);
    AllPools().elements[element->type].free.push_back(element);
}

int32_t LayerPool_FreeCount() { return int32_t(AllPools().layers.free.size()); }
int32_t ElementPool_FreeCount(int32_t type) {
    return type >= 1 && type <= 8 ? int32_t(AllPools().elements[type].free.size()) : 0;
}

// --- ids ---

int32_t Layer_NextElementId() { return g_elementIdCounter++; }
int32_t Layer_PeekElementId() { return g_elementIdCounter; }
void Layer_SetHighestDataId(int32_t id) { g_highestDataId = id; }
int32_t Layer_HighestDataId() { return g_highestDataId; }
int32_t Layer_HighestRuntimeId() { return g_highestRuntimeId; }

int32_t Layer_NewRuntimeId() {
    // Run-time ids start above both counters: with a highest data id of 5 and no run-time ids yet,
    // the first new layer gets 6 and the next 7.
    const int32_t highest = std::max(g_highestDataId, g_highestRuntimeId);
    // A data file can name the last id there is; past it every new layer shares that id rather
    // than wrapping into the negative ids that mean "no layer".
    if (highest == INT32_MAX) {
        DebugConsole_Output("layer ids used up: a new layer takes id %d again\n", INT32_MAX);
        return g_highestRuntimeId = INT32_MAX;
    }
    g_highestRuntimeId = highest + 1;
    return g_highestRuntimeId;
}

// Only counters and global settings are reset; the pools and the script instance stay. Layers
// still alive keep their ids, which new layers could then repeat.
void Layer_ResetGlobals() {
    g_elementIdCounter = 0;
    g_highestDataId = 0;
    g_highestRuntimeId = 0;
    g_LayerTargetRoom = -1;
    g_LayerForceDepth = false;
    g_LayerForcedDepth = 0;
    g_TileGlobalMask = 0x7FFFFFFF;
}

// --- lists ---

void LayerList_PushFront(RoomLayers& list, CLayer* layer) {
    // Neither push looks at depth or touches the layer map. The caller must keep the ascending
    // order, because Layer_FindAtDepth stops at the first deeper layer.
    layer->prev = nullptr;
    layer->next = list.first;
    if (list.first) list.first->prev = layer;
    else list.last = layer;
    list.first = layer;
    ++list.count;
}

void LayerList_PushBack(RoomLayers& list, CLayer* layer) {
    layer->next = nullptr;
    layer->prev = list.last;
    if (list.last) list.last->next = layer;
    else list.first = layer;
    list.last = layer;
    ++list.count;
}

void LayerList_InsertAfter(RoomLayers& list, CLayer* after, CLayer* layer) {
    // A null predecessor means the front of the list, which lets LayerList_InsertByDepth pass
    // at->prev without a special case.
    if (!after) {
        LayerList_PushFront(list, layer);
        return;
    }
    layer->prev = after;
    layer->next = after->next;
    if (after->next) after->next->prev = layer;
    else list.last = layer;
    after->next = layer;
    ++list.count;
}

// The layer must be on this list, since the count drops whatever the links say. Its entry in the
// layer map is left for the caller to remove.
void LayerList_Unlink(RoomLayers& list, CLayer* layer) {
    if (layer->prev) layer->prev->next = layer->next;
    else if (list.first == layer) list.first = layer->next;
    if (layer->next) layer->next->prev = layer->prev;
    else if (list.last == layer) list.last = layer->prev;
    layer->next = layer->prev = nullptr;
    --list.count;
}

void LayerList_InsertByDepth(RoomLayers& list, CLayer* layer) {
    CLayer* at = list.first;
    while (at && at->depth <= layer->depth) at = at->next;
    // Here at is the first layer with a greater depth. Adding depth 100 to 0, 100, 200 stops at
    // 200 and links the new layer after the existing 100, so equal depths keep their order of
    // insertion.
    if (at) LayerList_InsertAfter(list, at->prev, layer);
    else LayerList_PushBack(list, layer);
    // The id must be final by now. If two layers share an id, the map keeps the later one, while
    // both remain in the list.
    list.layerMap.Insert(layer->id, layer);
}

// Linking does not change elementCount or the element's layer pointer; both are up to the caller.
void ElementList_PushFront(CLayer* layer, CLayerElement* element) {
    element->prev = nullptr;
    element->next = layer->firstElement;
    if (layer->firstElement) layer->firstElement->prev = element;
    else layer->lastElement = element;
    layer->firstElement = element;
}

void ElementList_PushBack(CLayer* layer, CLayerElement* element) {
    element->next = nullptr;
    element->prev = layer->lastElement;
    if (layer->lastElement) layer->lastElement->next = element;
    else layer->firstElement = element;
    layer->lastElement = element;
}

void ElementList_InsertAfter(CLayer* layer, CLayerElement* after, CLayerElement* element) {
    if (!after) {
        ElementList_PushFront(layer, element);
        return;
    }
    element->prev = after;
    element->next = after->next;
    if (after->next) after->next->prev = element;
    else layer->lastElement = element;
    after->next = element;
}

void ElementList_InsertBefore(CLayer* layer, CLayerElement* before, CLayerElement* element) {
    // Null means the end of the list here, whereas in ElementList_InsertAfter it means the front.
    if (!before) {
        ElementList_PushBack(layer, element);
        return;
    }
    ElementList_InsertAfter(layer, before->prev, element);
}

// Unlike the linking functions, this one does adjust elementCount, so the element must be on the
// layer and already counted. Its layer pointer and the room's id maps are left alone.
void ElementList_Remove(CLayer* layer, CLayerElement* element) {
    if (element->prev) element->prev->next = element->next;
    else if (layer->firstElement == element) layer->firstElement = element->next;
    if (element->next) element->next->prev = element->prev;
    else if (layer->lastElement == element) layer->lastElement = element->prev;
    element->next = element->prev = nullptr;
    --layer->elementCount;
}

// --- lookups ---

CLayer* Layer_FindById(CRoom* room, int32_t id) { return room ? room->layerSet.layerMap.Find(id) : nullptr; }

// Gives the first match in depth order, ignoring ASCII case. Nameless layers are passed over, so
// an empty name finds nothing.
CLayer* Layer_FindByName(CRoom* room, const char* name) {
    if (!room || !name) return nullptr;
    for (CLayer* layer = room->layerSet.first; layer; layer = layer->next)
        if (!layer->name.empty() && Ascii_EqualNoCase(layer->name.c_str(), name)) return layer;
    return nullptr;
}

CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool automaticOnly) {
    if (!room) return nullptr;
    // The ascending order lets the search end as soon as a layer lies deeper than the one wanted.
    for (CLayer* layer = room->layerSet.first; layer && layer->depth <= depth; layer = layer->next)
        if (layer->depth == depth && (!automaticOnly || layer->automatic)) return layer;
    return nullptr;
}

CLayerElement* Layer_FindElementById(CRoom* room, int32_t id, CLayer** outLayer) {
    if (!room) return nullptr;
    RoomLayers& set = room->layerSet;
    // Repeated lookups of one element skip the map. The cached pointer is read before its id is
    // compared, so it must point at a live record; pooled records qualify because they are never
    // freed.
    CLayerElement* element = set.elementCache && set.elementCache->id == id ? set.elementCache : nullptr;
    if (!element) {
        element = set.elementMap.Find(id);
        if (element) set.elementCache = element;
    }
    // When nothing is found, outLayer is not written, so the caller should set it beforehand or
    // test the result.
    if (element && outLayer) *outLayer = element->layer;
    return element;
}

// Gives -1 for a null room, an instance without an element, and an element on no layer alike.
int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId) {
    if (!room) return -1;
    const CLayerInstanceElement* element = room->layerSet.instanceElementMap.Find(instanceId);
    return element && element->layer ? element->layer->id : -1;
}

// --- creation ---

CLayer* Layer_CreateAutomatic(CRoom* room, int32_t depth) {
    CLayer* layer = LayerPool_Take();
    layer->id = Layer_NewRuntimeId();
    layer->depth = depth;
    layer->automatic = true;
    // Without a room the layer is on no list and in no map, and the caller alone holds it.
    if (room) LayerList_InsertByDepth(room->layerSet, layer);
    return layer;
}

// The layer keeps automatic at false, so a Layer_FindAtDepth search limited to automatic layers
// does not return it. A null name leaves it nameless.
CLayer* Layer_CreateNamed(CRoom* room, int32_t depth, const char* name) {
    CLayer* layer = LayerPool_Take();
    layer->id = Layer_NewRuntimeId();
    layer->depth = depth;
    if (name) layer->name = name;
    if (room) LayerList_InsertByDepth(room->layerSet, layer);
    return layer;
}

// --- scripts ---

bool Layer_CheckScriptArg(const RValue& value, const char* name) {
    if (IsScriptKind(value)) return true;
    Script_RuntimeError("%s :: invalid script reference", name);
    return false;
}

void CLayer_SetBeginScript(CLayer* layer, const RValue& value) {
    Layer_CheckScriptArg(value, "layer_script_begin");
    StoreValue(layer, layer->beginScript, value);
}

void CLayer_SetEndScript(CLayer* layer, const RValue& value) {
    Layer_CheckScriptArg(value, "layer_script_end");
    StoreValue(layer, layer->endScript, value);
}

bool CLayer_HasBeginScript(const CLayer* layer) { return HasScript(layer->beginScript); }
bool CLayer_HasEndScript(const CLayer* layer) { return HasScript(layer->endScript); }

void CLayer_SetEffect(CLayer* layer, const RValue& value) { StoreValue(layer, layer->effect, value); }

CInstance* Instance_MakeScriptSelf() {
    const int32_t lastId = Instance_NextId() - 1;
    // The counter is written back before and after the creation, so the instance uses up no id. If
    // Instance_NextId gives 100, 99 is stored both times and the next ordinary instance is
    // numbered as if this one had never been made.
    Instance_SetLastId(lastId);
    CInstance* self = CInstance::Create(Object_InternalIndex(), 0, 0);
    Instance_SetLastId(lastId);
    if (!self) return nullptr;
    self->LeaveObjectLists();
    // The instance leaves the id map while it still has the id it was created with; only
    // afterwards does the id become 0.
    Instance_Unregister(self);
    self->id = 0;
    return self;
}

CInstance* Layer_ScriptSelf() { return g_scriptSelf; }

void Layer_EnsureScriptSelf() {
    if (g_scriptSelf) return;
    // An instance of the runner's internal object that belongs to no room and no id.
    g_scriptSelf = Instance_MakeScriptSelf();
    // If the creation failed, both pointers are null and the next call tries again.
    g_GCScratchInstances[0] = g_scriptSelf;
}

void Layer_DropScriptSelf() {
    if (!g_scriptSelf) return;
    // Both references are cleared before the instance is freed, so code reached from Instance_Free
    // cannot find it through them.
    g_GCScratchInstances[0] = nullptr;
    CInstance* self = g_scriptSelf;
    g_scriptSelf = nullptr;
    Instance_Free(self);
}

// --- tilemaps ---

void Tilemap_Resize(CLayerTilemapElement* element, int32_t width, int32_t height) {
    if (!element || (width == element->width && height == element->height)) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // New cells start at 0, which is what the area outside the old grid keeps. The factors are
    // widened before multiplying, so the product is not computed in 32-bit int.
    std::vector<uint32_t> cells(size_t(width) * size_t(height), 0);
    const int32_t rows = std::min(height, element->height);
    const int32_t columns = std::min(width, element->width);
    // The row stride differs between the grids, so cells are copied one by one: going from 3 x 2
    // to 2 x 4, the cell at row 1, column 1 moves from index 4 to index 3. An element without
    // cells just gets a zeroed grid.
    if (!element->cells.empty())
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < columns; ++c)
                cells[size_t(r) * size_t(width) + size_t(c)] = element->cells[size_t(r) * size_t(element->width) + size_t(c)];
    // The old width is the stride of the old cells, so the size fields change only after the copy
    // is done.
    element->cells = std::move(cells);
    element->width = width;
    element->height = height;
}
