// The room record of a game save: settings, legacy backgrounds, views, legacy tiles, layers and the
// instance lists. A record is read into a new room that is handed over only when it read whole.
#include <memory>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_layers.h"
#include "runner/room/save_io.h"
#include "runner/script/error/error.h"

namespace room_save_cpp {

// Limits of a saved room: more records than these is no save of ours.
constexpr int32_t kMaxTiles = 1 << 20;
constexpr int32_t kMaxLayers = 1 << 16;
constexpr int32_t kMaxInstances = 1 << 22;

// Frees instances that were read but never given to a room, and empties the list so that no freed
// pointer stays in it.
void Discard(std::vector<CInstance*>& instances) {
    for (CInstance* instance : instances) Instance_Free(instance);
    instances.clear();
}

}  // namespace room_save_cpp

using namespace room_save_cpp;

// The order of these writes is the format, and Room_Deserialise has to read in the same order. A
// room with a physics world is refused before the first write, so the buffer gains nothing from
// it.
bool Room_Serialise(const CRoom* room, IBuffer* b) {
    using namespace save_io;
    if (room->physicsWorld) {
        Script_RuntimeError("ERROR: game_save unavailable for rooms using physics");
        return false;
    }
    Text(b, room->caption);
    S32(b, room->width);
    S32(b, room->height);
    S32(b, room->speed);
    S32(b, room->persistent);
    U32(b, room->colour);
    S32(b, room->showColour);
    Text(b, "");  // the creation-code marker: an absent text reads back as the empty one
    // Backgrounds and views are written without a count. Both sides walk the room's own arrays, so
    // the length of those arrays is part of the format.
    for (const RoomBackground& bg : room->backgrounds) {
        S32(b, bg.visible);
        S32(b, bg.foreground);
        S32(b, bg.index);
        F32(b, bg.x);
        F32(b, bg.y);
        S32(b, bg.htiled);
        S32(b, bg.vtiled);
        F32(b, bg.hspeed);
        F32(b, bg.vspeed);
        F32(b, bg.xscale);
        F32(b, bg.yscale);
        S32(b, int32_t(bg.blend));
        F32(b, bg.alpha);
    }
    S32(b, room->enableViews);
    for (const RoomView& v : room->views) {
        S32(b, v.visible);
        // View position and size lose their fraction: an xview of 10.75 is written as 10 and comes
        // back as 10.0.
        S32(b, int32_t(v.xview));
        S32(b, int32_t(v.yview));
        S32(b, int32_t(v.wview));
        S32(b, int32_t(v.hview));
        S32(b, v.xport);
        S32(b, v.yport);
        S32(b, v.wport);
        S32(b, v.hport);
        F32(b, v.angle);
        S32(b, v.hborder);
        S32(b, v.vborder);
        S32(b, v.hspeed);
        S32(b, v.vspeed);
        S32(b, v.object);
        S32(b, v.surfaceId);
        S32(b, v.cameraID);
    }
    S32(b, int32_t(room->tiles.size()));
    for (const RoomTile& t : room->tiles) {
        F32(b, t.x);
        F32(b, t.y);
        S32(b, t.background);
        S32(b, t.left);
        S32(b, t.top);
        S32(b, t.width);
        S32(b, t.height);
        F32(b, t.depth);
        S32(b, t.id);
        F32(b, t.xscale);
        F32(b, t.yscale);
        S32(b, t.blend);
        F32(b, t.alpha);
        S32(b, t.visible);
    }
    S32(b, room->layerSet.count);
    for (const CLayer* layer = room->layerSet.first; layer; layer = layer->next) Layer_Serialise(layer, b);
    // An instance destroyed earlier in this step is gone already for the game: it is not saved,
    // or a load would bring it back to life.
    for (const std::vector<CInstance*>* list : {&room->active, &room->deactivated}) {
        // Counted with the same test that guards the writing below, because the reader trusts this
        // number: 5 instances of which 2 are destroyed give a count of 3 and three records.
        int32_t count = 0;
        for (const CInstance* instance : *list) count += !(instance->instanceFlags & INSTANCE_DESTROYED);
        S32(b, count);
        for (CInstance* instance : *list)
            if (!(instance->instanceFlags & INSTANCE_DESTROYED)) instance->Serialise(b);
    }
    return true;
}

// Returns a room that the caller owns, or null when any part fails to read. Only for the current
// room are the instances also registered.
CRoom* Room_Deserialise(IBuffer* buffer, bool isCurrentRoom) {
    save_io::Reader r(buffer);
    auto room = std::make_unique<CRoom>();
    room->caption = r.Text();
    room->width = r.S32();
    room->height = r.S32();
    room->speed = r.S32();
    room->persistent = r.Bool();
    room->colour = r.U32();
    room->showColour = r.Bool();
    r.Text();  // the creation-code marker
    for (RoomBackground& bg : room->backgrounds) {
        bg.visible = r.Bool();
        bg.foreground = r.Bool();
        bg.index = r.S32();
        bg.x = r.F32();
        bg.y = r.F32();
        bg.htiled = r.Bool();
        bg.vtiled = r.Bool();
        bg.hspeed = r.F32();
        bg.vspeed = r.F32();
        bg.xscale = r.F32();
        bg.yscale = r.F32();
        bg.blend = uint32_t(r.S32());
        bg.alpha = r.F32();
    }
    room->enableViews = r.Bool();
    for (RoomView& v : room->views) {
        v.visible = r.Bool();
        v.xview = float(r.S32());
        v.yview = float(r.S32());
        v.wview = float(r.S32());
        v.hview = float(r.S32());
        v.xport = r.S32();
        v.yport = r.S32();
        v.wport = r.S32();
        v.hport = r.S32();
        v.angle = r.F32();
        v.hborder = r.S32();
        v.vborder = r.S32();
        v.hspeed = r.S32();
        v.vspeed = r.S32();
        v.object = r.S32();
        v.surfaceId = r.S32();
        v.cameraID = r.S32();
    }
    const int32_t tileCount = r.Count(kMaxTiles);
    for (int32_t i = 0; i < tileCount && r.ok(); ++i) {
        RoomTile t;
        t.x = r.F32();
        t.y = r.F32();
        t.background = r.S32();
        t.left = r.S32();
        t.top = r.S32();
        t.width = r.S32();
        t.height = r.S32();
        t.depth = r.F32();
        t.id = r.S32();
        t.xscale = r.F32();
        t.yscale = r.F32();
        t.blend = r.S32();
        t.alpha = r.F32();
        t.visible = r.Bool();
        room->tiles.push_back(t);
    }
    // Layer_Deserialise takes from the pools without setting them up, so this has to come first.
    Layer_InitPools();
    const int32_t layerCount = r.Count(kMaxLayers);
    // Layers are read into the new room; its elements start only once it runs.
    for (int32_t i = 0; i < layerCount && r.ok(); ++i)
        if (!Layer_Deserialise(room.get(), r)) r.Fail();
    // Active instances first, then deactivated ones, as written. They stay outside the room until
    // everything has been read.
    std::vector<CInstance*> read[2];
    for (int list = 0; list < 2 && r.ok(); ++list) {
        const int32_t count = r.Count(kMaxInstances);
        for (int32_t i = 0; i < count && r.ok(); ++i) {
            CInstance* instance = CInstance::Create(Object_InternalIndex(), 0, 0);
            // Keeps the instance out of the registry and the object lists while it is only partly
            // read. If the room is not the current one, it stays out of them.
            Instance_Unregister(instance);
            instance->LeaveObjectLists();
            // Kept before it is read, so that Discard frees it too when its own record fails.
            // Instance and reader take their data from the same buffer in turn.
            read[list].push_back(instance);
            if (!instance->Deserialise(buffer, false)) r.Fail();
        }
    }
    // No instance has been registered again or given to the room at this point, so freeing both
    // lists is enough; the unique_ptr takes care of the room.
    if (!r.ok()) {
        Discard(read[0]);
        Discard(read[1]);
        return nullptr;
    }
    for (CInstance* instance : read[0]) {
        room->active.push_back(instance);
        if (!isCurrentRoom) continue;
        instance->JoinObjectLists();
        Instance_Register(instance);
        // The flag may come from the save, but this instance has no element in the new room's
        // layers yet. It is cleared before the next call places the instance by its depth.
        instance->instanceFlags &= ~uint32_t(INSTANCE_ON_LAYER);
        Layer_AddInstanceAtDepth(room.get(), instance);
    }
    // Deactivated instances can be registered, but they join no object list and get no place on a
    // layer.
    for (CInstance* instance : read[1]) {
        instance->instanceFlags |= INSTANCE_IN_DEACTIVATED_LIST;
        room->deactivated.push_back(instance);
        if (isCurrentRoom) Instance_Register(instance);
    }
    return room.release();
}
