#include "runner/room/room.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "runner/datafile/data_file.h"
#include "runner/instance/event_dispatch.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/instance.h"
#include "runner/instance/room_services.h"
#include "runner/script/code/code.h"
#include "runner/script/error/error.h"

namespace {

std::vector<std::unique_ptr<CRoom>>& Assets() {
    static auto* assets = new std::vector<std::unique_ptr<CRoom>>();
    return *assets;
}
std::vector<CRoom*>& LiveRooms() {
    static auto* rooms = new std::vector<CRoom*>();
    return *rooms;
}
std::vector<int32_t>& Order() {
    static auto* order = new std::vector<int32_t>();
    return *order;
}

// Bytes of a room record up to its pixels-to-metres word; the layer and sequence words after it
// are read only by the record format levels that have them.
constexpr uint32_t kRoomRecordSize = 88;
constexpr uint32_t kInstanceRecordSize = 48;

bool Fail(int32_t index, const char* what) {
    DebugConsole_Output("ROOM: room %d: %s\n", index, what);
    return false;
}

bool EraseFrom(std::vector<CInstance*>& list, CInstance* instance) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool LoadRecord(const ImageReader& image, uint32_t at, CRoom* room, int32_t index) {
    if (!image.Has(at, kRoomRecordSize)) return Fail(index, "record runs past the end");
    uint32_t nameAt = 0, captionAt = 0, instancesAt = 0;
    int32_t persistent = 0, showColour = 0;
    image.U32(at, &nameAt);
    image.U32(at + 4, &captionAt);
    image.I32(at + 8, &room->width);
    image.I32(at + 12, &room->height);
    image.I32(at + 16, &room->speed);
    image.I32(at + 20, &persistent);
    image.U32(at + 24, &room->colour);
    image.I32(at + 28, &showColour);
    image.I32(at + 32, &room->creationCodeIndex);
    image.U32(at + 36, &room->flags);
    image.U32(at + 48, &instancesAt);
    const char* name = image.Text(nameAt);
    if (!name) return Fail(index, "name is not a text inside the file");
    room->name = name;
    if (captionAt != 0) {
        const char* caption = image.Text(captionAt);
        if (!caption) return Fail(index, "caption is not a text inside the file");
        room->caption = caption;
    }
    room->persistent = persistent != 0;
    room->showColour = showColour != 0;
    if (DataFile_Header().version >= 6) {
        int32_t physics = 0;
        image.I32(at + 56, &physics);
        room->physicsWorld = physics != 0;
    }
    if (room->creationCodeIndex != -1) {
        room->creationCode = new CCode(room->creationCodeIndex, 0);
        room->ownsCode = true;
    }
    if (instancesAt != 0) {
        uint32_t count = 0;
        if (!image.U32(instancesAt, &count) || !image.Has(uint64_t(instancesAt) + 4, uint64_t(count) * 4))
            return Fail(index, "instance list runs past the end");
        room->records.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t recordAt = 0;
            image.U32(uint64_t(instancesAt) + 4 + 4u * i, &recordAt);
            if (!image.Has(recordAt, kInstanceRecordSize)) return Fail(index, "instance record runs past the end");
            RoomInstanceRecord& r = room->records[i];
            image.I32(recordAt, &r.x);
            image.I32(recordAt + 4, &r.y);
            image.I32(recordAt + 8, &r.objectIndex);
            image.I32(recordAt + 12, &r.id);
            image.I32(recordAt + 16, &r.creationCodeIndex);
            image.F32(recordAt + 20, &r.xscale);
            image.F32(recordAt + 24, &r.yscale);
            image.F32(recordAt + 28, &r.imageSpeed);
            image.I32(recordAt + 32, &r.imageIndex);
            image.U32(recordAt + 36, &r.colour);
            image.F32(recordAt + 40, &r.angle);
            image.I32(recordAt + 44, &r.preCreateCodeIndex);
            if (r.creationCodeIndex != -1) r.creationCode = new CCode(r.creationCodeIndex, 0);
            if (r.preCreateCodeIndex != -1) r.preCreateCode = new CCode(r.preCreateCodeIndex, 0);
        }
    }
    return true;
}

}  // namespace

// --- CRoom ---

CRoom::CRoom() = default;

CRoom::~CRoom() {
    if (ownsCode) delete creationCode;
    for (RoomInstanceRecord& r : records) {
        delete r.creationCode;
        delete r.preCreateCode;
    }
}

void CRoom::CopyFrom(const CRoom& source) {
    asset = &source;
    name = source.name;
    caption = source.caption;
    width = source.width, height = source.height, speed = source.speed;
    persistent = source.persistent;
    colour = source.colour, showColour = source.showColour, flags = source.flags;
    physicsWorld = source.physicsWorld;
    creationCodeIndex = source.creationCodeIndex;
    creationCode = source.creationCode;
    ownsCode = false;
    for (const RoomInstanceRecord& r : source.records) {
        // A persistent instance with this id is already alive: it is the one that belongs here.
        if (r.id > 0 && CInstance::FindById(r.id)) continue;
        CInstance* instance = CInstance::Create(r.objectIndex, float(r.x), float(r.y), r.id);
        instance->SetImageXScale(r.xscale);
        instance->SetImageYScale(r.yscale);
        instance->imageSpeed = r.imageSpeed;
        instance->imageIndex = float(r.imageIndex);
        instance->imageBlend = r.colour & 0xFFFFFF;
        instance->imageAlpha = float(r.colour >> 24) / 255.0f;
        instance->SetImageAngle(r.angle);
        instance->UpdatePlainDrawFlag();
        AddInstance(instance);
        AddInstanceToLayer(instance);
        creationOrder.push_back({instance->id, &r});
    }
}

void CRoom::TakeOutInstance(CInstance* instance) {
    if (!EraseFrom(active, instance)) EraseFrom(deactivated, instance);
    RemoveInstanceFromLayer(instance);
    instance->instanceFlags |= INSTANCE_OUT_OF_ROOM;
}

void CRoom::ApplyActivationChanges() {
    // One pass over each list however many instances changed (a region deactivation may move
    // thousands at once): those flagged deactivated leave the active list, in its order, and
    // those no longer flagged leave the deactivated list for the end of the active one.
    size_t kept = 0;
    for (CInstance* instance : active) {
        const uint32_t state = instance->instanceFlags;
        if ((state & INSTANCE_DEACTIVATED) && !(state & INSTANCE_IN_DEACTIVATED_LIST)) {
            deactivated.push_back(instance);
            instance->LeaveObjectLists();
            instance->instanceFlags |= INSTANCE_IN_DEACTIVATED_LIST;
        } else {
            active[kept++] = instance;
        }
    }
    active.resize(kept);
    kept = 0;
    for (CInstance* instance : deactivated) {
        if (!(instance->instanceFlags & INSTANCE_DEACTIVATED)) {
            active.push_back(instance);
            instance->instanceFlags &= ~INSTANCE_IN_DEACTIVATED_LIST;
            instance->JoinObjectLists();
            AddInstanceToLayer(instance);
        } else {
            deactivated[kept++] = instance;
        }
    }
    deactivated.resize(kept);
}

void CRoom::FreeInstances() {
    const std::vector<CInstance*> all = [&] {
        std::vector<CInstance*> v = active;
        v.insert(v.end(), deactivated.begin(), deactivated.end());
        return v;
    }();
    for (CInstance* instance : all)
        if (!(instance->instanceFlags & INSTANCE_DESTROYED))
            PerformEvent(instance, instance, instance->objectIndex, EVENT_CLEANUP, 0);
    active.clear();
    deactivated.clear();
    for (CInstance* instance : all) Instance_Free(instance);
}

RoomLayer* CRoom::FindLayer(int32_t id) {
    for (RoomLayer& layer : layers)
        if (layer.id == id) return &layer;
    return nullptr;
}

RoomLayer* CRoom::FindLayerByName(const std::string& layerName) {
    for (RoomLayer& layer : layers)
        if (!layer.automatic && strcasecmp(layer.name.c_str(), layerName.c_str()) == 0) return &layer;
    return nullptr;
}

RoomLayer* CRoom::CreateLayer(double depth, const std::string& layerName, bool automatic) {
    RoomLayer layer;
    layer.id = nextLayerId++;
    layer.name = layerName;
    layer.depth = depth;
    layer.automatic = automatic;
    // Kept in depth order, the deepest first, as drawing walks them.
    auto at = std::find_if(layers.begin(), layers.end(), [depth](const RoomLayer& l) { return l.depth < depth; });
    return &*layers.insert(at, layer);
}

void CRoom::AddInstanceToLayer(CInstance* instance) {
    RoomLayer* layer = FindLayer(instance->layerId);
    if (!layer) {
        for (RoomLayer& each : layers)
            if (each.automatic && each.depth == instance->depth) {
                layer = &each;
                break;
            }
    }
    if (!layer) layer = CreateLayer(instance->depth, "", true);
    instance->layerId = layer->id;
    instance->instanceFlags |= INSTANCE_ON_LAYER;
}

void CRoom::RemoveInstanceFromLayer(CInstance* instance) { instance->instanceFlags &= ~INSTANCE_ON_LAYER; }

// --- assets ---

bool Room_Load(const uint8_t* body, uint32_t length) {
    Room_FreeAll();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    if (!image.OffsetOf(body, length, &bodyAt)) {
        DebugConsole_Output("ROOM: chunk body lies outside the game data\n");
        return false;
    }
    uint32_t count = 0;
    if (length < 4 || !image.U32(bodyAt, &count) || uint64_t(count) * 4 > length - 4) {
        DebugConsole_Output("ROOM: room count %u does not fit the chunk\n", count);
        return false;
    }
    auto& assets = Assets();
    assets.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t recordAt = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &recordAt);
        if (recordAt == 0) continue;
        auto room = std::make_unique<CRoom>();
        if (!LoadRecord(image, recordAt, room.get(), int32_t(i))) {
            Room_FreeAll();
            return false;
        }
        assets[i] = std::move(room);
    }
    const GameHeader& header = DataFile_Header();
    Room_SetOrder(header.roomOrder);
    // Ids made at run time follow every id the rooms place.
    Instance_SetLastId(std::max(header.lastInstanceId, kFirstInstanceId));
    return true;
}

void Room_FreeAll() {
    RoomArray_FreeAll();
    Assets().clear();
    Order().clear();
}

int32_t Room_Count() { return int32_t(Assets().size()); }

bool Room_IsDefined(int32_t index) { return Room_FromIndex(index) != nullptr; }

CRoom* Room_FromIndex(int32_t index) {
    auto& assets = Assets();
    if (index < 0 || size_t(index) >= assets.size()) return nullptr;
    return assets[size_t(index)].get();
}

const char* Room_GetName(int32_t index) {
    const CRoom* room = Room_FromIndex(index);
    return room ? room->name.c_str() : "<undefined>";
}

int32_t Room_FindByName(const char* roomName) {
    if (!roomName) return -1;
    auto& assets = Assets();
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i] && assets[i]->name == roomName) return int32_t(i);
    return -1;
}

CRoom* Room_AddAsset(int32_t index, const char* roomName) {
    auto& assets = Assets();
    if (index < 0) return nullptr;
    if (size_t(index) >= assets.size()) assets.resize(size_t(index) + 1);
    assets[size_t(index)] = std::make_unique<CRoom>();
    assets[size_t(index)]->name = roomName ? roomName : "";
    return assets[size_t(index)].get();
}

// --- the room order ---

void Room_SetOrder(const std::vector<int32_t>& order) { Order() = order; }
const std::vector<int32_t>& Room_Order() { return Order(); }
int32_t Room_FirstInOrder() { return Order().empty() ? -1 : Order().front(); }
int32_t Room_LastInOrder() { return Order().empty() ? -1 : Order().back(); }

int32_t Room_NextInOrder(int32_t room) {
    const auto& order = Order();
    if (order.size() < 2) return -1;
    for (size_t i = order.size() - 1; i-- > 0;)
        if (order[i] == room) return order[i + 1];
    return -1;
}

int32_t Room_PreviousInOrder(int32_t room) {
    const auto& order = Order();
    if (order.size() < 2) return -1;
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] == room) return order[i - 1];
    return -1;
}

// --- the room array ---

int32_t RoomArray_Length() { return int32_t(LiveRooms().size()); }

void RoomArray_SetLength(int32_t length) {
    auto& rooms = LiveRooms();
    if (length < 0) length = 0;
    CRoom* const running = Room_Current();
    const int32_t runningIndex = Room_CurrentIndex();
    for (size_t i = size_t(length); i < rooms.size(); ++i) {
        if (!rooms[i]) continue;
        // Clean-up events run only in a running room: a parked room runs for the length of its
        // instances' clean-up.
        Room_SetCurrent(int32_t(i), rooms[i]);
        rooms[i]->FreeInstances();
        delete rooms[i];
    }
    if (running && runningIndex < length) Room_SetCurrent(runningIndex, running);
    else Room_SetCurrent(-1, nullptr);
    rooms.resize(size_t(length), nullptr);
}

CRoom* RoomArray_Get(int32_t index) {
    auto& rooms = LiveRooms();
    return index >= 0 && size_t(index) < rooms.size() ? rooms[size_t(index)] : nullptr;
}

void RoomArray_Set(int32_t index, CRoom* room) {
    auto& rooms = LiveRooms();
    if (index < 0) return;
    if (size_t(index) >= rooms.size()) rooms.resize(size_t(index) + 1, nullptr);
    rooms[size_t(index)] = room;
}

void RoomArray_FreeAll() { RoomArray_SetLength(0); }

// --- the running room ---

void Room_SetCurrent(int32_t index, CRoom* room) {
    g_RunningRoomIndex = index;
    g_RunningRoom = room;
}

// --- the seam of the instance layer ---

namespace {

// Every RoomState the instance layer hands back is a room of this module.
CRoom* Of(RoomState* room) { return static_cast<CRoom*>(room); }

void Describe(const RoomLayer& layer, LayerRef* out) {
    out->id = layer.id;
    out->depth = layer.depth;
    out->automatic = layer.automatic;
}

bool LayerWithId(RoomState* room, int32_t id, LayerRef* out) {
    const RoomLayer* layer = Of(room)->FindLayer(id);
    if (layer) Describe(*layer, out);
    return layer != nullptr;
}

bool LayerNamed(RoomState* room, const char* layerName, LayerRef* out) {
    const RoomLayer* layer = layerName ? Of(room)->FindLayerByName(layerName) : nullptr;
    if (layer) Describe(*layer, out);
    return layer != nullptr;
}

void PlaceOnLayer(RoomState* room, CInstance* instance) { Of(room)->AddInstanceToLayer(instance); }
void TakeOffLayer(RoomState* room, CInstance* instance) { Of(room)->RemoveInstanceFromLayer(instance); }

RoomState* LiveRoom(int32_t index) { return RoomArray_Get(index); }

}  // namespace

void Room_Install() {
    RoomServices& s = g_RoomServices;
    s.count = Room_Count;
    s.isDefined = Room_IsDefined;
    s.firstInOrder = Room_FirstInOrder;
    s.lastInOrder = Room_LastInOrder;
    s.nextInOrder = Room_NextInOrder;
    s.previousInOrder = Room_PreviousInOrder;
    s.liveCount = RoomArray_Length;
    s.live = LiveRoom;
    s.layerWithId = LayerWithId;
    s.layerNamed = LayerNamed;
    s.placeOnLayer = PlaceOnLayer;
    s.takeOffLayer = TakeOffLayer;
    g_ErrorHooks.roomName = Room_GetName;
}
