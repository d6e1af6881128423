// What instance code asks of the room module above it: the room table and the room order (the
// room built-ins and variables), the live rooms (the audit), and the layers of a room. The room
// module fills it at start-up (Room_Install); a null entry answers as if there were no rooms and
// no layers, as noted beside it.
#pragma once

#include <cstdint>

class CInstance;
class RoomState;

// A layer as instance code sees it.
struct LayerRef {
    int32_t id = -1;
    double depth = 0;
    bool automatic = false;  // made for a depth by the runner, not named by the game
};

struct RoomServices {
    // --- the room table and the room order ---
    int32_t (*count)() = nullptr;               // null: 0
    bool (*isDefined)(int32_t room) = nullptr;  // null: false
    // -1 when there is no such room (null: -1).
    int32_t (*firstInOrder)() = nullptr;
    int32_t (*lastInOrder)() = nullptr;
    int32_t (*nextInOrder)(int32_t room) = nullptr;
    int32_t (*previousInOrder)(int32_t room) = nullptr;

    // --- the room array: the live rooms by index, null for an empty slot (null: none) ---
    int32_t (*liveCount)() = nullptr;
    RoomState* (*live)(int32_t index) = nullptr;

    // --- layers of a room ---
    // The layer with that id / the named layer of that name, letter case ignored (null: none).
    bool (*layerWithId)(RoomState* room, int32_t id, LayerRef* layer) = nullptr;
    bool (*layerNamed)(RoomState* room, const char* name, LayerRef* layer) = nullptr;
    // Puts the instance on its layer, or on the automatic layer of its depth (null: on none).
    void (*placeOnLayer)(RoomState* room, CInstance* instance) = nullptr;
    // Takes it off its layer (null: only the instance's on-layer flag is cleared).
    void (*takeOffLayer)(RoomState* room, CInstance* instance) = nullptr;
};
extern RoomServices g_RoomServices;

// The calls through the seam with their null answers.
namespace rooms {
int32_t Count();
bool IsDefined(int32_t room);
int32_t FirstInOrder();
int32_t LastInOrder();
int32_t NextInOrder(int32_t room);
int32_t PreviousInOrder(int32_t room);
int32_t LiveCount();
RoomState* Live(int32_t index);
}  // namespace rooms
