/*
 * Loads room assets from the game data image into a table indexed by room number, and manages the
 * live rooms that run as copies of them. Room_Load fills the table through LoadRecord, and
 * CopyFrom turns an asset into a working room with its own layers, cameras, tiles and instances.
 * Live rooms borrow code entries from their assets, so they have to be freed first, which
 * Room_FreeAll does. Room_Install puts functions into service tables, through which the instance
 * layer asks about rooms, layers and views.
 */
#include "runner/room/room.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "runner/datafile/data_file.h"
#include "runner/platform/saturate.h"
#include "runner/room/background.h"
#include "runner/room/camera.h"
#include "runner/room/camera_builtins.h"
#include "runner/room/layer_builtins.h"
#include "runner/script/registry/function_registry.h"
#include "runner/room/room_layers.h"
#include "runner/room/tilemap_collision_view.h"
#include "runner/instance/event_dispatch.h"
#include "runner/instance/frame_passes.h"
#include "runner/instance/room_slots.h"
#include "runner/datafile/image_reader.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_services.h"
#include "runner/script/code/code.h"
#include "runner/script/error/error.h"

namespace {

// The vector is built on first use and never destroyed, so no CRoom destructor runs during static
// teardown at exit. An entry is null for a number that has no room, which keeps index and room
// number the same.
std::vector<std::unique_ptr<CRoom>>& Assets() {
    static auto* assets = new std::vector<std::unique_ptr<CRoom>>();
    return *assets;
}
// These are raw owning pointers: RoomArray_SetLength deletes the rooms it cuts off, and a null
// marks a free slot.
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
// Twelve 4-byte words, from x at offset 0 to the pre-create code index at offset 44.
constexpr uint32_t kInstanceRecordSize = 48;

// The result is false in every case, so a loader can report and leave in one statement.
bool Fail(int32_t index, const char* what) {
    DebugConsole_Output("ROOM: room %d: %s\n", index, what);
    return false;
}

// Keeps the order of the remaining instances. The result tells TakeOutInstance whether it still
// has to look in the other list.
bool EraseFrom(std::vector<CInstance*>& list, CInstance* instance) {
    auto it = std::find(list.begin(), list.end(), instance);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// A list of 32-bit offsets: its count, then the offsets (an offset of 0 names no list).
bool ReadOffsets(const ImageReader& image, uint32_t listAt, std::vector<uint32_t>* out) {
    // Clearing first lets LoadRecord reuse one vector for backgrounds, views and tiles without
    // entries leaking from one list to the next.
    out->clear();
    if (listAt == 0) return true;
    uint32_t count = 0;
    // The size is worked out in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass the range check.
    if (!image.U32(listAt, &count) || !image.Has(uint64_t(listAt) + 4, uint64_t(count) * 4)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(uint64_t(listAt) + 4 + 4u * i, &at);
        out->push_back(at);
    }
    return true;
}

// Fills the room from the record at an absolute image offset. On failure the room is left half
// filled, and Room_Load discards it.
bool LoadRecord(const ImageReader& image, uint32_t at, CRoom* room, int32_t index) {
    // This one check covers the fixed-offset reads below up to byte 88, which is why their results
    // are ignored.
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
    // A caption offset of 0 means the room has no caption, whereas the name must be present.
    if (captionAt != 0) {
        const char* caption = image.Text(captionAt);
        if (!caption) return Fail(index, "caption is not a text inside the file");
        room->caption = caption;
    }
    room->persistent = persistent != 0;
    room->showColour = showColour != 0;
    // The low bits are switches and the top 16 bits a signed format level. Bit 2 is inverted: when
    // set, it turns clearing of the display buffer off. Flags of 0x00030001 give views on, no
    // viewport background clearing, display buffer clearing on and format level 3.
    room->enableViews = (room->flags & 1) != 0;
    room->clearViewportBackground = (room->flags & 2) != 0;
    room->clearDisplayBuffer = (room->flags & 4) == 0;
    room->formatLevel = int32_t(int16_t(room->flags >> 16));
    if (DataFile_Header().version >= 6) {
        int32_t physics = 0;
        float gx = 0, gy = 0;
        image.I32(at + 56, &physics);
        image.F32(at + 76, &gx);
        image.F32(at + 80, &gy);
        image.F32(at + 84, &room->physicsPixToMeters);
        room->physicsWorld = physics != 0;
        room->physicsGravityX = Saturate_Int32(gx);
        room->physicsGravityY = Saturate_Int32(gy);
    }
    uint32_t backgroundsAt = 0, viewsAt = 0, tilesAt = 0;
    image.U32(at + 40, &backgroundsAt);
    image.U32(at + 44, &viewsAt);
    image.U32(at + 52, &tilesAt);
    std::vector<uint32_t> entries;
    if (!ReadOffsets(image, backgroundsAt, &entries)) return Fail(index, "background list runs past the end");
    // A room holds eight background slots; entries past the eighth are ignored without being
    // checked.
    for (size_t i = 0; i < entries.size() && i < 8; ++i) {
        if (!image.Has(entries[i], 40)) return Fail(index, "background record runs past the end");
        RoomBackground& b = room->backgrounds[i];
        int32_t w[10] = {};
        for (int k = 0; k < 10; ++k) image.I32(uint64_t(entries[i]) + 4u * uint32_t(k), &w[k]);
        b.visible = w[0] != 0, b.foreground = w[1] != 0, b.index = w[2];
        b.x = float(w[3]), b.y = float(w[4]);
        b.htiled = w[5] != 0, b.vtiled = w[6] != 0;
        b.hspeed = float(w[7]), b.vspeed = float(w[8]);
        b.blend = 0xFFFFFF, b.alpha = 1.0f;
        // A nonzero tenth word stretches the background over the room: a 256-wide image in a
        // 1024-wide room gets xscale 4. The backgrounds must be loaded before the rooms for this
        // to work, and a size of 0 leaves the scale alone rather than dividing by it.
        if (w[9] != 0) {
            if (const CBackground* bg = Background_FromIndex(b.index)) {
                if (bg->width > 0) b.xscale = float(room->width) / float(bg->width);
                if (bg->height > 0) b.yscale = float(room->height) / float(bg->height);
            }
        }
    }
    if (!ReadOffsets(image, viewsAt, &entries)) return Fail(index, "view list runs past the end");
    for (size_t i = 0; i < entries.size() && i < 8; ++i) {
        if (!image.Has(entries[i], 56)) return Fail(index, "view record runs past the end");
        RoomView& v = room->views[i];
        int32_t w[14] = {};
        for (int k = 0; k < 14; ++k) image.I32(uint64_t(entries[i]) + 4u * uint32_t(k), &w[k]);
        v.visible = w[0] != 0;
        v.xview = float(w[1]), v.yview = float(w[2]), v.wview = float(w[3]), v.hview = float(w[4]);
        v.xport = w[5], v.yport = w[6], v.wport = w[7], v.hport = w[8];
        v.angle = 0;
        v.hborder = w[9], v.vborder = w[10], v.hspeed = w[11], v.vspeed = w[12], v.object = w[13];
        // With version 2 data each view read here gets a camera, visible or not, and keeps only
        // its id.
        if (DataFile_Header().version2)
            if (const CCamera* camera = Camera_CreateFromViewData(&v)) v.cameraID = camera->id;
    }
    if (!ReadOffsets(image, tilesAt, &entries)) return Fail(index, "tile list runs past the end");
    // Tiles have no limit of eight. They stay plain records here and become live tiles in
    // CopyFrom.
    for (uint32_t tileAt : entries) {
        if (!image.Has(tileAt, 48)) return Fail(index, "tile record runs past the end");
        RoomTileRecord t;
        image.I32(tileAt, &t.x);
        image.I32(tileAt + 4, &t.y);
        image.I32(tileAt + 8, &t.sprite);
        image.I32(tileAt + 12, &t.left);
        image.I32(tileAt + 16, &t.top);
        image.I32(tileAt + 20, &t.width);
        image.I32(tileAt + 24, &t.height);
        image.I32(tileAt + 28, &t.depth);
        image.I32(tileAt + 32, &t.id);
        image.F32(tileAt + 36, &t.xscale);
        image.F32(tileAt + 40, &t.yscale);
        image.U32(tileAt + 44, &t.colour);
        room->tileRecords.push_back(t);
    }
    // An index of -1 means no creation code. The room that creates the entry owns it; CopyFrom
    // hands the same pointer to copies with ownsCode off.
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
            // As with the room's own code, -1 means none, and the pointer is then left as the
            // record was constructed.
            if (r.creationCodeIndex != -1) r.creationCode = new CCode(r.creationCodeIndex, 0);
            if (r.preCreateCodeIndex != -1) r.preCreateCode = new CCode(r.preCreateCodeIndex, 0);
        }
        room->hasInstanceRecords = count > 0;
    }
    // Levels 2 and 3 each append one word to the record, so the size is checked again before each
    // read: a level 3 record needs 96 bytes, not 88.
    if (room->formatLevel >= 2) {
        uint32_t layersAt = 0;
        if (!image.Has(at, kRoomRecordSize + 4)) return Fail(index, "record runs past the end");
        image.U32(at + 88, &layersAt);
        if (!Layer_BuildFromRoomData(room, image, layersAt)) return Fail(index, "layers are malformed");
    }
    if (room->formatLevel >= 3) {
        uint32_t sequencesAt = 0;
        if (!image.Has(at, kRoomRecordSize + 8)) return Fail(index, "record runs past the end");
        image.U32(at + 92, &sequencesAt);
        int32_t count = 0;
        // The count is read as signed, so a negative one counts as no sequences instead of turning
        // into a huge unsigned number.
        if (sequencesAt != 0 && image.I32(sequencesAt, &count) && count > 0) {
            if (!image.Has(uint64_t(sequencesAt) + 4, uint64_t(count) * 4)) return Fail(index, "sequence list runs past the end");
            for (int32_t i = 0; i < count; ++i) {
                int32_t sequence = -1;
                image.I32(uint64_t(sequencesAt) + 4 + 4u * uint32_t(i), &sequence);
                room->sequenceIds.push_back(sequence);
            }
            // The room's sequences play on a layer of their own at depth 0.
            Layer_InitPools();
            CLayer* layer = Layer_CreateNamed(room, 0, "Sequence");
            // Taking the maximum means this can raise the recorded highest id to cover the new
            // layer but never lower it.
            Layer_SetHighestDataId(std::max(Layer_HighestDataId(), layer->id));
            for (int32_t sequence : room->sequenceIds) {
                // A sequence that is unknown, or cannot be looked up because the service is not
                // installed, gets no element, though its id stays in sequenceIds.
                if (!g_LayerElementServices.sequenceExists || !g_LayerElementServices.sequenceExists(sequence)) continue;
                auto* e = ElementPool_TakeAs<CLayerSequenceElement>(kElementSequence);
                e->sequence = sequence;
                Layer_AddElement(room, layer, e, false);
            }
        }
    }
    return true;
}

}  // namespace

// --- CRoom ---

namespace room_cpp {
int32_t g_lastTileId = 10000000;
}  // namespace room_cpp

// Increments before returning, so after Room_SetLastTileId(500) the next id is 501.
int32_t Room_NextTileId() { return ++room_cpp::g_lastTileId; }
int32_t Room_LastTileId() { return room_cpp::g_lastTileId; }
void Room_SetLastTileId(int32_t id) { room_cpp::g_lastTileId = id; }

CRoom::CRoom() {
    width = 640;
    height = 480;
    colour = 0xC0C0C0;
    showColour = true;
}

// Instances are not freed here. RoomArray_SetLength calls FreeInstances before deleting a room,
// while that room is the current one.
CRoom::~CRoom() {
    if (physics && g_InstanceServices.physicsWorldDelete) g_InstanceServices.physicsWorldDelete(this);
    LayerList_FreeAll(this);
    if (ownsCode) delete creationCode;
    // Records that Room_AssignCopy took over point at the source room's code entries; deleting
    // them here as well would free them twice.
    if (!sharesCode)
        for (RoomInstanceRecord& r : records) {
            delete r.creationCode;
            delete r.preCreateCode;
        }
}

// Returns a room to an empty state so that it can be filled again. The instance records, tile
// records and creation code are left as they are.
void CRoom::ResetToDefaults() {
    caption.clear();
    speed = 30;
    width = 640;
    height = 480;
    persistent = false;
    colour = 0xC0C0C0;
    showColour = true;
    physicsWorld = false;
    for (RoomBackground& b : backgrounds) b = RoomBackground();
    for (RoomView& v : views) {
        // The surface id is saved around the reset, because assigning a fresh RoomView would
        // otherwise lose it.
        const int32_t surface = v.surfaceId;
        v = RoomView();
        v.surfaceId = surface;
    }
    enableViews = clearViewportBackground = clearDisplayBuffer = false;
    // Instances go before the physics world and the layers: their clean-up events still run in a
    // whole room, and each one is taken off a layer that still exists.
    FreeInstances();
    if (physics && g_InstanceServices.physicsWorldDelete) g_InstanceServices.physicsWorldDelete(this);
    creationOrder.clear();
    tiles.clear();
    LayerList_FreeAll(this);
    sequenceElementIds.clear();
}

// Makes this room a working copy of the source. With a null source only the optional reset
// happens. When createInstances is off, no instance is created, and tiles are taken over only by a
// room that does not own its records.
void CRoom::CopyFrom(const CRoom* source, bool reset, bool createInstances) {
    if (reset) ResetToDefaults();
    if (!source) return;
    asset = source;
    name = source->name;
    caption = source->caption;
    width = source->width, height = source->height, speed = source->speed;
    persistent = source->persistent;
    colour = source->colour, showColour = source->showColour, flags = source->flags;
    formatLevel = source->formatLevel;
    creationCodeIndex = source->creationCodeIndex;
    creationCode = source->creationCode;
    // The creation code pointer is borrowed, so the destructor must not delete it, and the source
    // has to outlive its use here.
    ownsCode = false;
    physicsWorld = source->physicsWorld;
    physicsGravityX = source->physicsGravityX;
    physicsGravityY = source->physicsGravityY;
    physicsPixToMeters = source->physicsPixToMeters;
    // The world comes before the instances, which take their bodies in it.
    if (physics && g_InstanceServices.physicsWorldDelete) g_InstanceServices.physicsWorldDelete(this);
    if (g_InstanceServices.physicsWorldStart) g_InstanceServices.physicsWorldStart(this, source);
    for (int i = 0; i < 8; ++i) backgrounds[i] = source->backgrounds[i];
    enableViews = source->enableViews;
    clearViewportBackground = source->clearViewportBackground;
    clearDisplayBuffer = source->clearDisplayBuffer;
    for (int i = 0; i < 8; ++i) {
        // As in the reset, this room's surface id survives the assignment; the source's surface is
        // not taken over.
        const int32_t surface = views[i].surfaceId;
        views[i] = source->views[i];
        views[i].surfaceId = surface;
        // The copied view still names the source's camera, so it is switched to a clone; camera
        // changes in this room then leave the source's view alone. A view without a camera ends up
        // with -1.
        const CCamera* clone = Camera_CloneById(source->views[i].cameraID);
        views[i].cameraID = clone ? clone->id : -1;
    }
    // Layers are copied before any instance is made, because the loop below looks up each
    // instance's layer in this room.
    Layer_CopyRoomLayers(this, source);
    // Rooms made by Room_CreateNew and Room_DuplicateNew carry this flag, since their records can
    // be changed without touching the source.
    if (ownsRecords) {
        // A private copy of the records; the code entries stay the source's.
        records.clear();
        for (const RoomInstanceRecord& r : source->records) {
            RoomInstanceRecord copy = r;
            // The pointers must be null because the destructor deletes record code unless
            // sharesCode is set, and these entries belong to the source.
            copy.creationCode = copy.preCreateCode = nullptr;
            copy.creationCodeIndex = copy.preCreateCodeIndex = -1;
            records.push_back(copy);
        }
        hasInstanceRecords = !records.empty();
        tileRecords = source->tileRecords;
    }
    const std::vector<RoomInstanceRecord>& sourceRecords = ownsRecords ? records : source->records;
    if (createInstances) {
        for (const RoomInstanceRecord& r : sourceRecords) {
            // A carried persistent instance with this id is the one that belongs here.
            if (r.objectIndex < 0) continue;
            // Only positive ids are looked up; a record with an id of 0 or less gets a new
            // instance each time.
            if (r.id > 0 && CInstance::FindById(r.id)) continue;
            CInstance* instance = CInstance::Create(r.objectIndex, float(r.x), float(r.y), r.id);
            instance->SetImageXScale(r.xscale);
            instance->SetImageYScale(r.yscale);
            instance->imageSpeed = r.imageSpeed;
            instance->imageIndex = float(r.imageIndex);
            // The colour word packs alpha in the top byte and the blend colour in the low 24 bits:
            // 0x80FFFFFF gives blend 0xFFFFFF and alpha 128/255, about 0.5.
            instance->imageBlend = r.colour & 0xFFFFFF;
            instance->imageAlpha = float(r.colour >> 24) / 255.0f;
            instance->SetImageAngle(r.angle);
            instance->UpdatePlainDrawFlag();
            AddInstance(instance);
            // The layer the room data names for it, else the automatic layer of its depth.
            instance->layerId = Layer_GetInstanceLayerId(this, instance->id);
            if (CLayer* layer = Layer_FindById(this, instance->layerId)) Layer_AddInstance(this, layer, instance);
            else instance->layerId = -1;
            // Bodies are made last, when position, scale and angle are set and the world started
            // above is there to hold them.
            if (instance->objectType && instance->objectType->usesPhysics && g_InstanceServices.physicsCreateBody)
                g_InstanceServices.physicsCreateBody(instance, this);
            // The entry keeps a pointer into the record list, so it is good only as long as that
            // vector is neither cleared nor grown.
            creationOrder.push_back({instance->id, &r});
        }
        tiles.clear();
        // Live tiles are rebuilt from the records, with the colour word split in the same way as
        // for instances.
        for (const RoomTileRecord& t : source->tileRecords) {
            RoomTile tile;
            tile.x = float(t.x), tile.y = float(t.y), tile.depth = float(t.depth);
            tile.background = t.sprite, tile.left = t.left, tile.top = t.top;
            tile.width = t.width, tile.height = t.height, tile.id = t.id;
            tile.xscale = t.xscale, tile.yscale = t.yscale;
            tile.blend = int32_t(t.colour & 0xFFFFFF);
            tile.alpha = float(t.colour >> 24) / 255.0f;
            tile.visible = true;
            tiles.push_back(tile);
        }
    } else if (!ownsRecords) {
        // Without instances the source's tiles are taken as they currently stand. A room that owns
        // its records has copied the tile records instead.
        tiles = source->tiles;
    }
}

// Detaches the instance without freeing it: it leaves whichever list holds it and its layer, and
// the flag marks it as belonging to no room list.
void CRoom::TakeOutInstance(CInstance* instance) {
    if (!EraseFrom(active, instance)) EraseFrom(deactivated, instance);
    RemoveInstanceFromLayer(instance);
    instance->instanceFlags |= INSTANCE_OUT_OF_ROOM;
}

void CRoom::ApplyActivationChanges() {
    // One pass over each list however many instances changed (a region deactivation may move
    // thousands at once): those no longer flagged deactivated leave the deactivated list for the
    // end of the active one, then those flagged deactivated leave the active list.
    size_t kept = 0;
    // Layer elements are re-sorted only after both lists are final, so the instances that changed
    // sides are collected here.
    std::vector<CInstance*> moved;
    // The list is compacted in place; kept never passes the read position. With A, B, C
    // deactivated and B switched back on, B joins the active list, C moves down to slot 1 and the
    // list shrinks to two.
    for (CInstance* instance : deactivated) {
        if (!(instance->instanceFlags & INSTANCE_DEACTIVATED)) {
            active.push_back(instance);
            instance->instanceFlags &= ~INSTANCE_IN_DEACTIVATED_LIST;
            instance->JoinObjectLists();
            moved.push_back(instance);
        } else {
            deactivated[kept++] = instance;
        }
    }
    deactivated.resize(kept);
    kept = 0;
    // This pass also meets the instances just appended above; their deactivated flag is clear, so
    // they stay.
    for (CInstance* instance : active) {
        const uint32_t state = instance->instanceFlags;
        if ((state & INSTANCE_DEACTIVATED) && !(state & INSTANCE_IN_DEACTIVATED_LIST)) {
            deactivated.push_back(instance);
            instance->LeaveObjectLists();
            instance->instanceFlags |= INSTANCE_IN_DEACTIVATED_LIST;
            moved.push_back(instance);
        } else {
            active[kept++] = instance;
        }
    }
    active.resize(kept);
    // Instance elements keep their order: live ones first, deactivated ones last.
    for (CInstance* instance : moved) Layer_ResortInstanceElement(this, instance);
}

// Runs clean-up for active and deactivated instances alike, then frees them. The room should be
// the current one at that point, because clean-up events run only in a running room.
void CRoom::FreeInstances() {
    // A snapshot is walked because clean-up events run game code, which may change the room's
    // lists during the loop.
    const std::vector<CInstance*> all = [&] {
        std::vector<CInstance*> v = active;
        v.insert(v.end(), deactivated.begin(), deactivated.end());
        return v;
    }();
    // All events run before the first instance is freed, so clean-up code can still reach the
    // others. Instances already destroyed skip the event but are freed below.
    for (CInstance* instance : all)
        if (!(instance->instanceFlags & INSTANCE_DESTROYED))
            PerformEvent(instance, instance, instance->objectIndex, EVENT_CLEANUP, 0);
    // Both lists are emptied before the freeing starts, so neither holds a pointer to a freed
    // instance.
    active.clear();
    deactivated.clear();
    for (CInstance* instance : all) {
        RemoveInstanceFromLayer(instance);
        Instance_Free(instance);
    }
}

CLayer* CRoom::FindLayer(int32_t id) { return Layer_FindById(this, id); }

CLayer* CRoom::FindLayerByName(const std::string& layerName) { return Layer_FindByName(this, layerName.c_str()); }

// An automatic layer ignores the name given. The fractional depth is narrowed to a 32-bit integer
// in both cases.
CLayer* CRoom::CreateLayer(double depth, const std::string& layerName, bool automatic) {
    Layer_InitPools();
    if (automatic) return Layer_CreateAutomatic(this, Saturate_Int32(depth));
    return Layer_CreateNamed(this, Saturate_Int32(depth), layerName.c_str());
}

void CRoom::AddInstanceToLayer(CInstance* instance) {
    Layer_InitPools();
    Layer_AddInstanceAtDepth(this, instance);
}

void CRoom::RemoveInstanceFromLayer(CInstance* instance) { Layer_RemoveInstance(this, instance); }

// Returns a snapshot in linked-list order; layers added or removed afterwards do not show up in
// it.
std::vector<CLayer*> CRoom::Layers() const {
    std::vector<CLayer*> out;
    for (CLayer* layer = layerSet.first; layer; layer = layer->next) out.push_back(layer);
    return out;
}

void CRoom::AddSequenceElementId(int32_t id) { sequenceElementIds.push_back(id); }

// Fills the gap with the last id, which avoids shifting but does not keep the order: removing 5
// from 5, 7, 9 leaves 9, 7. An unknown id is ignored.
void CRoom::RemoveSequenceElementId(int32_t id) {
    auto it = std::find(sequenceElementIds.begin(), sequenceElementIds.end(), id);
    if (it == sequenceElementIds.end()) return;
    *it = sequenceElementIds.back();
    sequenceElementIds.pop_back();
}

// Each id is held once however often it is added, so a single removal is enough to drop it.
void CRoom::AddFxLayerId(int32_t id) {
    if (std::find(fxLayerIds.begin(), fxLayerIds.end(), id) == fxLayerIds.end()) fxLayerIds.push_back(id);
}

void CRoom::RemoveFxLayerId(int32_t id) {
    auto it = std::find(fxLayerIds.begin(), fxLayerIds.end(), id);
    if (it == fxLayerIds.end()) return;
    *it = fxLayerIds.back();
    fxLayerIds.pop_back();
}

// Speeds are distances per call, not per second, and positions are not wrapped at the background's
// size.
void CRoom::ScrollBackgrounds() {
    for (RoomBackground& b : backgrounds) {
        b.x += b.hspeed;
        b.y += b.vspeed;
    }
}

// --- assets ---

bool Room_Load(const uint8_t* body, uint32_t length) {
    // The old rooms go first, so a failed load leaves no assets rather than the previous game's.
    Room_FreeAll();
    const ImageReader image(DataFile_Image(), DataFile_Size());
    uint32_t bodyAt = 0;
    // Turning the body pointer into an image offset lets all later reads go through the reader's
    // range checks.
    if (!image.OffsetOf(body, length, &bodyAt)) {
        DebugConsole_Output("ROOM: chunk body lies outside the game data\n");
        return false;
    }
    uint32_t count = 0;
    // Testing for fewer than 4 bytes first keeps length - 4 from wrapping below zero. A count of 3
    // needs 12 bytes of offsets, so a body of at least 16.
    if (length < 4 || !image.U32(bodyAt, &count) || uint64_t(count) * 4 > length - 4) {
        DebugConsole_Output("ROOM: room count %u does not fit the chunk\n", count);
        return false;
    }
    auto& assets = Assets();
    assets.resize(count);
    Camera_ClearAll();
    // The default camera first, so that it takes the first slot; then the views' cameras.
    if (DataFile_Header().version2) Camera_CreateDefault();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t recordAt = 0;
        image.U32(uint64_t(bodyAt) + 4 + 4u * i, &recordAt);
        // An offset of 0 leaves a null entry, so the rooms after it keep their numbers.
        if (recordAt == 0) continue;
        auto room = std::make_unique<CRoom>();
        // One malformed room fails the whole load, and the rooms already read are freed with it.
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
    Room_SetLastTileId(header.lastTileId);
    // Cameras made from here on take slots after the rooms' own.
    Camera_SetFirstDynamicSlot(std::max(Camera_LastCreatedSlot(), 0));
    return true;
}

void Room_FreeAll() {
    // Live rooms are freed before the assets, because their instances still run clean-up events
    // and their creation code pointers belong to the assets.
    RoomArray_FreeAll();
    Camera_ClearAll();
    Layer_DropScriptSelf();
    Assets().clear();
    Order().clear();
}

int32_t Room_Count() { return int32_t(Assets().size()); }

bool Room_IsDefined(int32_t index) { return Room_FromIndex(index) != nullptr; }

// Null stands both for a number out of range and for a number with no room, so callers need a
// single test.
CRoom* Room_FromIndex(int32_t index) {
    auto& assets = Assets();
    if (index < 0 || size_t(index) >= assets.size()) return nullptr;
    return assets[size_t(index)].get();
}

// The text belongs to the room and lasts until the room is renamed or freed.
const char* Room_GetName(int32_t index) {
    const CRoom* room = Room_FromIndex(index);
    return room ? room->name.c_str() : "<undefined>";
}

// Compares names exactly, including case, and gives the lowest matching number, or -1 for a null
// or unknown name.
int32_t Room_FindByName(const char* roomName) {
    if (!roomName) return -1;
    auto& assets = Assets();
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i] && assets[i]->name == roomName) return int32_t(i);
    return -1;
}

// Replaces and deletes any room already at this index, and fills skipped numbers with null.
// Growing the table moves only the owning pointers, so CRoom pointers to other assets stay good.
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

// Searches from the second-last entry backwards, so a room listed twice continues from its later
// place: in 2, 5, 2, 8 the room after 2 is 8. The last entry has no next room and gives -1 unless
// it also occurs earlier.
int32_t Room_NextInOrder(int32_t room) {
    const auto& order = Order();
    if (order.size() < 2) return -1;
    for (size_t i = order.size() - 1; i-- > 0;)
        if (order[i] == room) return order[i + 1];
    return -1;
}

// Searches forwards from the second entry, so in 2, 5, 2, 8 the room before 2 is 5.
int32_t Room_PreviousInOrder(int32_t room) {
    const auto& order = Order();
    if (order.size() < 2) return -1;
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i] == room) return order[i - 1];
    return -1;
}

// --- the room array ---

int32_t RoomArray_Length() { return int32_t(LiveRooms().size()); }

// Grows the array with null slots, or frees the rooms at and beyond the new length. A negative
// length counts as 0.
void RoomArray_SetLength(int32_t length) {
    auto& rooms = LiveRooms();
    if (length < 0) length = 0;
    // The running room is noted before the loop, because each freed room is made current in turn.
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
    // The earlier room is restored only if it survived. With a new length of 2 and room 3 running,
    // that room has just been deleted, so no room is current afterwards.
    if (running && runningIndex < length) Room_SetCurrent(runningIndex, running);
    else Room_SetCurrent(-1, nullptr);
    rooms.resize(size_t(length), nullptr);
}

CRoom* RoomArray_Get(int32_t index) {
    auto& rooms = LiveRooms();
    return index >= 0 && size_t(index) < rooms.size() ? rooms[size_t(index)] : nullptr;
}

// Stores the pointer without deleting what the slot held, so a caller replacing a room must deal
// with the old one. Negative indices are ignored, and later RoomArray_SetLength deletes the stored
// room.
void RoomArray_Set(int32_t index, CRoom* room) {
    auto& rooms = LiveRooms();
    if (index < 0) return;
    if (size_t(index) >= rooms.size()) rooms.resize(size_t(index) + 1, nullptr);
    rooms[size_t(index)] = room;
}

void RoomArray_FreeAll() { RoomArray_SetLength(0); }

// --- the running room ---

void Room_SetCurrent(int32_t index, CRoom* room) {
    // Index and pointer are written together so that the two globals name the same room.
    g_RunningRoomIndex = index;
    g_RunningRoom = room;
}

// --- the seam of the instance layer ---

namespace {

// Every RoomState the instance layer hands back is a room of this module.
CRoom* Of(RoomState* room) { return static_cast<CRoom*>(room); }

void Describe(const CLayer& layer, LayerRef* out) {
    out->id = layer.id;
    out->depth = layer.depth;
    out->automatic = layer.automatic;
}

// The output is written only when the layer is found; on false it keeps its former contents.
bool LayerWithId(RoomState* room, int32_t id, LayerRef* out) {
    const CLayer* layer = Of(room)->FindLayer(id);
    if (layer) Describe(*layer, out);
    return layer != nullptr;
}

bool LayerNamed(RoomState* room, const char* layerName, LayerRef* out) {
    const CLayer* layer = layerName ? Of(room)->FindLayerByName(layerName) : nullptr;
    if (layer) Describe(*layer, out);
    return layer != nullptr;
}

void PlaceOnLayer(RoomState* room, CInstance* instance) { Of(room)->AddInstanceToLayer(instance); }
void TakeOffLayer(RoomState* room, CInstance* instance) { Of(room)->RemoveInstanceFromLayer(instance); }

RoomState* LiveRoom(int32_t index) { return RoomArray_Get(index); }

// The outside-view and boundary-view events' view k: the room's view, or with the camera system
// its camera (brought up to date first).
bool PassView(int32_t k, PassViewState* state) {
    const CRoom* room = Room_Current();
    // False means there is no visible view k to test against: no room is running, views are off, k
    // is out of range or the view is hidden.
    if (!room || !room->enableViews || k < 0 || k >= kRoomSlotCount || !room->views[k].visible) return false;
    const RoomView& view = room->views[k];
    state->usesCamera = DataFile_Header().version2;
    // In camera mode only the camera fields are filled and the rectangle is left untouched. A
    // missing camera still returns true, so the caller has to look at cameraExists before using
    // the matrix.
    if (state->usesCamera) {
        CCamera* camera = Camera_FindById(view.cameraID);
        state->cameraExists = camera != nullptr;
        if (camera) {
            if (camera->dirty) camera->RebuildView();
            std::memcpy(state->inverseViewProjection, camera->inverseViewProjection, sizeof camera->inverseViewProjection);
        }
        return true;
    }
    state->x = view.xview, state->y = view.yview, state->width = view.wview, state->height = view.hview;
    state->angle = view.angle;
    return true;
}

bool BackgroundSize(int32_t index, int32_t* width, int32_t* height) {
    const CBackground* background = Background_FromIndex(index);
    if (!background) return false;
    *width = background->width, *height = background->height;
    return true;
}

}  // namespace

// Fills the hook tables, so it has to run before other modules call through them.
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
    g_PassViews.view = PassView;
    g_RoomSlotServices.backgroundSize = BackgroundSize;
    TilemapCollision_Install();
    g_ErrorHooks.roomName = Room_GetName;
    // The lambda is only stored here; layer and camera functions are registered when the registrar
    // is called.
    g_Registrar_Layers = [] {
        Layer_RegisterFunctions();
        Camera_RegisterFunctions();
    };
}

// --- room assets made at run time ---

void Room_CollectIds(std::vector<int32_t>& out) {
    auto& assets = Assets();
    for (size_t i = 0; i < assets.size(); ++i)
        if (assets[i]) out.push_back(int32_t(i));
}

// The new room takes the number after the last one and does not fill gaps. With four entries in
// the table it becomes number 4, named "__newroom4".
int32_t Room_CreateNew() {
    const int32_t index = Room_Count();
    const std::string roomName = "__newroom" + std::to_string(index);
    CRoom* room = Room_AddAsset(index, roomName.c_str());
    room->ownsRecords = true;
    return index;
}

// Copies a room's data into a new asset without placing instances, and returns its number, or -1
// if the source is undefined.
int32_t Room_DuplicateNew(int32_t sourceIndex) {
    const CRoom* source = Room_FromIndex(sourceIndex);
    if (!source) return -1;
    const int32_t index = Room_Count();
    const std::string roomName = "__newroom" + std::to_string(index);
    CRoom* room = Room_AddAsset(index, roomName.c_str());
    room->ownsRecords = true;
    room->CopyFrom(source, false, false);
    // CopyFrom has overwritten the name and pointed asset at the source, so both are set after it.
    room->name = roomName;
    room->asset = nullptr;
    return index;
}

bool Room_AssignCopy(int32_t index, int32_t sourceIndex) {
    const CRoom* source = Room_FromIndex(sourceIndex);
    // Assigning a defined room to itself succeeds without doing anything; if either room is
    // undefined the result is false.
    if (!Room_FromIndex(index) || !source || index == sourceIndex) return index == sourceIndex && source;
    auto room = std::make_unique<CRoom>();
    // The copy keeps its own name; it shares the source's records (and code entries).
    const std::string keptName = Room_GetName(index);
    room->CopyFrom(source, false, true);
    // The records are copied with their code pointers, so sharesCode below must be set to leave
    // deletion to the source room.
    room->records = source->records;
    room->hasInstanceRecords = source->hasInstanceRecords;
    room->tileRecords = source->tileRecords;
    room->sharesCode = true;
    room->name = keptName;
    room->asset = nullptr;
    // The old room at this index is destroyed here, so CRoom pointers to it obtained earlier must
    // not be used again.
    Assets()[size_t(index)] = std::move(room);
    return true;
}

// Adds to the room's data, not to its running instances: the object appears when CopyFrom next
// builds instances from these records. Returns the new id, or -1 for a null room.
int32_t Room_AddInstanceRecord(CRoom* room, float x, float y, int32_t object) {
    if (!room) return -1;
    RoomInstanceRecord r;
    // The casts cut towards zero: 10.9 becomes 10 and -3.7 becomes -3.
    r.x = int32_t(x);
    r.y = int32_t(y);
    r.objectIndex = object;
    r.id = Instance_NextId();
    // Recording the id as used keeps the next instance or record from getting it too.
    Instance_SetLastId(r.id);
    // Records added at run time run no code at room start.
    r.creationCodeIndex = r.preCreateCodeIndex = -1;
    room->records.push_back(r);
    room->hasInstanceRecords = true;
    return r.id;
}

void Room_ClearInstanceRecords(CRoom* room) {
    if (!room) return;
    // Follows the destructor's rule: code entries are deleted only by the room that owns them, and
    // before the records that point at them are dropped.
    if (!room->sharesCode)
        for (RoomInstanceRecord& r : room->records) {
            delete r.creationCode;
            delete r.preCreateCode;
        }
    room->records.clear();
    room->hasInstanceRecords = false;
}
