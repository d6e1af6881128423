// A room as instance code sees it: the instance lists every event walk reads in place, the
// settings instances and the built-in variables read and write, and which room runs. The room
// module's CRoom derives from RoomState and adds the asset, the layers and the room table; it
// sets the running room when one starts. What instance code asks of the room module beyond this
// record (the room order, layers) goes through RoomServices (room_services.h).
//
// The room change scripts ask for lives here too: the dispatcher reads it before every event, and
// the host acts on it after the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/instance/room_slots.h"

class CInstance;
class CPhysicsWorld;
struct LayerRef;

class RoomState {
public:
    RoomState(const RoomState&) = delete;
    RoomState& operator=(const RoomState&) = delete;

    // --- instance lists ---
    void AddInstance(CInstance* instance);  // at the end of the active list
    void AddInstanceAtHead(CInstance* instance);
    // An instance of this room's lists with that id, or null.
    CInstance* FindInstance(int32_t id) const;
    // Frees the instances flagged destroyed (the end-of-step flush), each leaving its layer.
    void RemoveDestroyedInstances(bool roomEnding);

    // --- layers, through the room module ---
    // The layer with that id, or the named layer of that name (letter case ignored); false when
    // the room has none.
    bool LayerWithId(int32_t id, LayerRef* layer);
    bool LayerNamed(const char* name, LayerRef* layer);
    // Its layer when that layer exists, else the automatic layer of its depth; sets the
    // on-layer flag.
    void PlaceOnLayer(CInstance* instance);
    // Clears the on-layer flag.
    void TakeOffLayer(CInstance* instance);

    // --- settings ---
    std::string caption;
    int32_t width = 1024, height = 768;
    int32_t speed = 30;
    bool persistent = false;
    uint32_t colour = 0;
    bool showColour = false;
    bool physicsWorld = false;
    // The room's physics world (runner/physics owns it through the instance services), null
    // when it has none.
    CPhysicsWorld* physics = nullptr;
    // The legacy background slots and the views.
    RoomSlots slots;

    // --- live state ---
    std::vector<CInstance*> active;
    std::vector<CInstance*> deactivated;

protected:
    // Only as part of a room; never deleted through this type.
    RoomState() = default;
    ~RoomState() = default;
};

// The running room and its index (null and -1 when none); the room module sets both. The event
// walks ask for the room before every event they run: the pointer is read in place.
extern RoomState* g_RunningRoom;
extern int32_t g_RunningRoomIndex;
inline RoomState* RunningRoom() { return g_RunningRoom; }
inline int32_t RunningRoomIndex() { return g_RunningRoomIndex; }

// The room change scripts ask for; acted on after the frame.
constexpr int32_t kPendingNone = -1;
constexpr int32_t kPendingGameEnd = -100;
constexpr int32_t kPendingRestart = -200;
constexpr int32_t kPendingFailureEnd = -400;
extern int32_t PendingRoom;
