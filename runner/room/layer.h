// Layers and their elements: a room's visual content in depth order. A layer holds an ordered list
// of elements of eight kinds (backgrounds, instances, legacy tiles, sprites, tilemaps, particle
// systems, single tiles, sequences); every room keeps its layers in ascending depth with three id
// maps (layer id, element id, instance id). Records come from per-type pools and go back to them,
// last in first out. Layers the room data does not name are made on demand at a depth
// ("automatic" layers).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/room/int_hash_map.h"
#include "runner/script/value/rvalue.h"

class CInstance;
class CRoom;
class QZObjectBase;
struct CLayer;

enum LayerElementType : int32_t {
    kElementUndefined = 0,
    kElementBackground = 1,
    kElementInstance = 2,
    kElementLegacyTiles = 3,
    kElementSprite = 4,
    kElementTilemap = 5,
    kElementParticleSystem = 6,
    kElementTile = 7,
    kElementSequence = 8,
};

// One parameter of a layer's effect description: a name and its values, packed by kind.
struct LayerEffectParam {
    enum Kind : int32_t { kNone = 0, kReal = 1, kInt = 2, kBool = 3, kText = 4 };
    std::unique_ptr<char[]> name;  // null: sets nothing
    int32_t kind = kNone;
    int32_t count = 0;
    // kReal: count floats; kInt: count int32; kBool: count bytes; kText: count owned texts.
    std::vector<float> reals;
    std::vector<int32_t> ints;
    std::vector<uint8_t> bools;
    std::vector<std::unique_ptr<char[]>> texts;  // an entry may be null
};

// The effect a layer carries from the room data: the effect type and its parameters, applied in
// order. Copies share nothing with their source.
struct LayerEffectInfo {
    LayerEffectInfo() = default;
    LayerEffectInfo(const LayerEffectInfo& source);
    LayerEffectInfo& operator=(const LayerEffectInfo&) = delete;

    std::unique_ptr<char[]> effectName;  // may be null
    int32_t paramCount = 0;
    std::vector<LayerEffectParam> params;
    bool appliesToLayer = true;  // false for an effect layer's own description
};

// A copy of a text in an owned block (null stays null).
std::unique_ptr<char[]> LayerText_Copy(const char* text);

// --- elements ---

struct CLayerElement {
    explicit CLayerElement(int32_t t) : type(t) {}
    virtual ~CLayerElement() = default;
    int32_t type;
    int32_t id = -1;
    bool started = false;
    std::string name;  // empty: no name
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* prev = nullptr;
};

struct CLayerBackgroundData {
    bool visible = false, foreground = false;
    int32_t sprite = 0;
    bool htiled = false, vtiled = false;
    float xscale = 1.0f, yscale = 1.0f;
    bool stretch = false;
    int32_t blend = 0;
    float alpha = 0;
    float imageIndex = 0, imageSpeed = 0;
    int32_t speedType = 0;  // 1: frames per game frame; else frames per second
};

struct CLayerBackgroundElement : CLayerElement {
    CLayerBackgroundElement() : CLayerElement(kElementBackground) {}
    std::unique_ptr<CLayerBackgroundData> data;  // null: not drawn, not copied
};

struct CLayerInstanceElement : CLayerElement {
    CLayerInstanceElement() : CLayerElement(kElementInstance) {}
    int32_t instanceId = -1;
    CInstance* instance = nullptr;  // null: unbound
};

// A legacy tile as the room data gives it.
struct LegacyTileRecord {
    int32_t x = 0, y = 0, sprite = -1, left = 0, top = 0, width = 0, height = 0, depth = 0, id = 0;
    float xscale = 1, yscale = 1;
    uint32_t colour = 0xFFFFFFFF;
};

// A placed legacy tile in a block of 32.
struct LegacyTileSlot {
    float x = 0, y = 0;
    int32_t sprite = 0, left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float xscale = 0, yscale = 0;
    int32_t blend = 0;
    float alpha = 0;
    bool visible = false;
};

struct LegacyTileBlock {
    LegacyTileSlot slots[32];
    int32_t used = 0;
};

struct CLayerLegacyTilesElement : CLayerElement {
    CLayerLegacyTilesElement() : CLayerElement(kElementLegacyTiles) {}
    std::vector<LegacyTileRecord> tiles;
    bool hasTileList = false;
    int32_t tileCount = 0;
    std::vector<std::unique_ptr<LegacyTileBlock>> blocks;
};

struct CLayerSpriteElement : CLayerElement {
    CLayerSpriteElement() : CLayerElement(kElementSprite) {}
    int32_t sprite = -1;
    float sequencePos = 0;
    float sequenceFactor = 1.0f;
    float sequenceDirection = 1.0f;  // turned by a ping-pong frame sequence
    float imageIndex = 0;
    float imageSpeed = 1.0f;
    int32_t speedType = 0;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    int32_t blend = -1;
    float alpha = 1.0f;
    float x = 0, y = 0;
};

struct CLayerTilemapElement : CLayerElement {
    CLayerTilemapElement() : CLayerElement(kElementTilemap) {}
    int32_t tileset = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float frame = 0;
    std::vector<uint32_t> cells;  // width x height tile words, row by row; empty: no cells
    uint32_t mask = 0x7FFFFFFF;
};

struct CLayerParticleElement : CLayerElement {
    CLayerParticleElement() : CLayerElement(kElementParticleSystem) {}
    int32_t systemId = -1;
    int32_t asset = -1;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    int32_t blend = 0xFFFFFF;
    float alpha = 1.0f;
    float x = 0, y = 0;
};

struct CLayerTileElement : CLayerElement {
    CLayerTileElement() : CLayerElement(kElementTile) {}
    bool visible = false;
    int32_t sprite = -1;
    float x = 0, y = 0;
    int32_t width = 0, height = 0;
    float xscale = 1.0f, yscale = 1.0f;
    float reserved = 0;
    int32_t blend = -1;
    float alpha = 1.0f;
    int32_t left = 0, top = 0;
};

struct CLayerSequenceElement : CLayerElement {
    CLayerSequenceElement() : CLayerElement(kElementSequence) {}
    int32_t sequence = -1;
    int32_t instanceId = -1;
    float speedScale = 1.0f;
    int32_t speedType = 0;
    float xscale = 1.0f, yscale = 1.0f;
    float angle = 0;
    int32_t blend = -1;
    float alpha = 1.0f;
    float x = 0, y = 0;
    float headPosition = 0;
    uint64_t changeFlags = 0;
};

// --- layers ---

struct CLayer {
    CLayer();
    ~CLayer();
    CLayer(const CLayer&) = delete;
    CLayer& operator=(const CLayer&) = delete;

    int32_t id = -1;
    int32_t depth = 0;
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    bool visible = true;
    bool deleting = false;
    bool automatic = false;
    std::string name;  // empty: no name
    RValue beginScript;  // real -1: none
    RValue endScript;
    bool effectActive = true;
    bool effectRequested = true;
    RValue effect;  // undefined: none
    std::unique_ptr<LayerEffectInfo> effectInfo;
    int32_t shader = -1;
    int32_t effectSystem = -1;
    CLayerElement* firstElement = nullptr;
    CLayerElement* lastElement = nullptr;
    int32_t elementCount = 0;
    CLayer* next = nullptr;
    CLayer* prev = nullptr;
    QZObjectBase* proxy = nullptr;  // keeps object values of the scripts and effect reachable
};

// A room's layers: the depth-ordered list and the three id maps.
struct RoomLayers {
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    int32_t count = 0;
    IntHashMap<CLayer> layerMap;
    IntHashMap<CLayerElement> elementMap;
    CLayerElement* elementCache = nullptr;  // the last element found by id
    IntHashMap<CLayerInstanceElement> instanceElementMap;
};

// --- pools ---
// Creates the pools once (later calls only reset the global tile mask).
void Layer_InitPools();
CLayer* LayerPool_Take();
void LayerPool_Return(CLayer* layer);
CLayerElement* ElementPool_Take(int32_t type);
template <typename T>
T* ElementPool_TakeAs(int32_t type) {
    return static_cast<T*>(ElementPool_Take(type));
}
// Resets an element to its type's defaults and pools it (it must be on no list).
void ElementPool_Return(CLayerElement* element);
// How many records a pool holds unused (tests).
int32_t LayerPool_FreeCount();
int32_t ElementPool_FreeCount(int32_t type);

// --- ids ---
int32_t Layer_NextElementId();
int32_t Layer_PeekElementId();
void Layer_SetHighestDataId(int32_t id);
int32_t Layer_HighestDataId();
int32_t Layer_HighestRuntimeId();
// max(highest data id, highest run-time id) + 1, which becomes the highest run-time id.
int32_t Layer_NewRuntimeId();
// The global tile mask (0x7FFFFFFF at start).
extern uint32_t g_TileGlobalMask;
// The layer built-ins' target room (-1 none) and the forced draw depth.
extern int32_t g_LayerTargetRoom;
extern bool g_LayerForceDepth;
extern float g_LayerForcedDepth;
// Forgets every id counter and the target room (a new game data load in tests).
void Layer_ResetGlobals();

// --- the list of a room ---
void LayerList_PushFront(RoomLayers& list, CLayer* layer);
void LayerList_PushBack(RoomLayers& list, CLayer* layer);
void LayerList_InsertAfter(RoomLayers& list, CLayer* after, CLayer* layer);
void LayerList_Unlink(RoomLayers& list, CLayer* layer);
// Links the layer after every layer of equal or smaller depth and enters it in the layer map.
void LayerList_InsertByDepth(RoomLayers& list, CLayer* layer);

void ElementList_PushFront(CLayer* layer, CLayerElement* element);
void ElementList_PushBack(CLayer* layer, CLayerElement* element);
void ElementList_InsertAfter(CLayer* layer, CLayerElement* after, CLayerElement* element);
void ElementList_InsertBefore(CLayer* layer, CLayerElement* before, CLayerElement* element);
void ElementList_Remove(CLayer* layer, CLayerElement* element);

// --- lookups (null for a null room) ---
CLayer* Layer_FindById(CRoom* room, int32_t id);
CLayer* Layer_FindByName(CRoom* room, const char* name);
CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool automaticOnly);
CLayerElement* Layer_FindElementById(CRoom* room, int32_t id, CLayer** outLayer = nullptr);
int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId);

// --- creation ---
CLayer* Layer_CreateAutomatic(CRoom* room, int32_t depth);
CLayer* Layer_CreateNamed(CRoom* room, int32_t depth, const char* name);

// --- layer scripts ---
// Reports "%s :: invalid script reference" unless the value is a number, int32, int64, bool or a
// method. True when it passed.
bool Layer_CheckScriptArg(const RValue& value, const char* name);
void CLayer_SetBeginScript(CLayer* layer, const RValue& value);
void CLayer_SetEndScript(CLayer* layer, const RValue& value);
bool CLayer_HasBeginScript(const CLayer* layer);
bool CLayer_HasEndScript(const CLayer* layer);
// Stores a copy of an effect value (no check).
void CLayer_SetEffect(CLayer* layer, const RValue& value);
// The instance layer scripts run on: made when a script is set, dropped at room end.
CInstance* Layer_ScriptSelf();
void Layer_EnsureScriptSelf();
void Layer_DropScriptSelf();

// An instance of the runner's internal object at (0, 0) with id 0, in no room, no object list
// and not in the id map: the self of layer and camera scripts. It takes no id from the counter.
CInstance* Instance_MakeScriptSelf();

// Resizes a tilemap's grid keeping the overlap; sizes below 1 become 1.
void Tilemap_Resize(CLayerTilemapElement* element, int32_t width, int32_t height);

// --- element life (layer_elements.cpp) ---
void Layer_InsertElement(CRoom* room, CLayer* layer, CLayerElement* element, bool append);
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool start);
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element, bool start, bool automaticLayer);
void Layer_StartElement(CRoom* room, CLayer* layer, CLayerElement* element);
void Layer_StopElement(CRoom* room, CLayerElement* element);
void Layer_StopAllElements(CRoom* room);
void Layer_BuildLegacyTileBlocks(CRoom* room, CLayer* layer, CLayerLegacyTilesElement* element);
void Layer_RemoveElement(CRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_DeleteElementById(CRoom* room, int32_t id, bool deleteEmptyAutomatic, bool destroyInstance);

void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_AddInstanceAtDepth(CRoom* room, CInstance* instance);
void Layer_RemoveInstance(CRoom* room, CInstance* instance);
void Layer_RemoveInstanceElement(CRoom* room, CLayer* layer, CInstance* instance);
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance);
void Layer_ResortInstanceElement(CRoom* room, CInstance* instance);

void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool mergeAutomatic);
void Layer_Delete(CRoom* room, int32_t layerId);
void LayerList_FreeAll(CRoom* room);
void Room_StartLayers(CRoom* room);

// The seam of elements whose run-time part lives in a module above: sequences (the room's sequence
// wiring fills the sequence entries) and particle systems (the particle module fills
// particleStart); each is called when an element of theirs starts or stops. Null: nothing is made
// and the element starts all the same (a sequence element then has no instance). Sprites are read
// from the sprite table directly.
struct LayerElementServices {
    // Makes the sequence instance of a starting element; its id, or -1 when none could be made.
    int32_t (*sequenceStart)(CLayerSequenceElement* element) = nullptr;
    // Whether a sequence asset of that index exists (null: none does).
    bool (*sequenceExists)(int32_t sequence) = nullptr;
    void (*sequenceStop)(CLayerSequenceElement* element) = nullptr;
    // Makes the particle system of a starting element on its layer; stores its id in systemId.
    void (*particleStart)(CLayer* layer, CLayerParticleElement* element) = nullptr;
};
extern LayerElementServices g_LayerElementServices;
