// A room's eight legacy background slots and eight view slots, as the room variables read and
// write them. The room module fills them from its assets when rooms carry them; the sizes of a
// background come from the background assets through RoomSlotServices.
#pragma once

#include <cstdint>

constexpr int32_t kRoomSlotCount = 8;

struct LegacyBackgroundSlot {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    float x = 0, y = 0;
    bool htiled = false, vtiled = false;
    float hspeed = 0, vspeed = 0;
    float xscale = 1, yscale = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
};

struct RoomViewSlot {
    bool visible = false;
    float xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t cameraID = -1;
};

struct RoomSlots {
    bool viewsEnabled = false;
    LegacyBackgroundSlot backgrounds[kRoomSlotCount];
    RoomViewSlot views[kRoomSlotCount];
};

// Slot index 0 to 7; any other index (the no-index marker too) names slot 0.
inline int32_t RoomSlot_Index(int32_t index) { return index >= 0 && index < kRoomSlotCount ? index : 0; }

struct RoomSlotServices {
    // Whether a background asset exists, and its size in pixels (null: no background assets).
    bool (*backgroundSize)(int32_t background, int32_t* width, int32_t* height) = nullptr;
    // The view being drawn (null: 0 while a room runs).
    int32_t (*currentView)() = nullptr;
};
extern RoomSlotServices g_RoomSlotServices;
