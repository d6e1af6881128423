/*
 * Forwards room queries to the functions installed in one shared table, testing the entry on each
 * call, so that instance code can ask before anything is installed and a newly installed entry
 * takes effect at the next call.
 */
#include "runner/instance/room_services.h"

RoomServices g_RoomServices;

namespace rooms {

int32_t Count() { return g_RoomServices.count ? g_RoomServices.count() : 0; }

// A missing entry short-circuits to false.
bool IsDefined(int32_t room) { return g_RoomServices.isDefined && g_RoomServices.isDefined(room); }

int32_t FirstInOrder() { return g_RoomServices.firstInOrder ? g_RoomServices.firstInOrder() : -1; }

int32_t LastInOrder() { return g_RoomServices.lastInOrder ? g_RoomServices.lastInOrder() : -1; }

int32_t NextInOrder(int32_t room) { return g_RoomServices.nextInOrder ? g_RoomServices.nextInOrder(room) : -1; }

int32_t PreviousInOrder(int32_t room) {
    return g_RoomServices.previousInOrder ? g_RoomServices.previousInOrder(room) : -1;
}

int32_t LiveCount() { return g_RoomServices.liveCount ? g_RoomServices.liveCount() : 0; }

RoomState* Live(int32_t index) { return g_RoomServices.live ? g_RoomServices.live(index) : nullptr; }

}  // namespace rooms
