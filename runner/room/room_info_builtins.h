// The room asset built-ins: rooms added, copied and inspected, and a room's definition (size,
// persistence, colour, views, cameras, instance records) changed before it is entered. Their
// centre is room_get_info, one nested struct describing a room down to its tile data.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define ROOM_INFO_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
ROOM_INFO_BUILTIN(F_RoomExists);
ROOM_INFO_BUILTIN(F_RoomGetName);
ROOM_INFO_BUILTIN(F_RoomGetInfo);
ROOM_INFO_BUILTIN(F_RoomSetWidth);
ROOM_INFO_BUILTIN(F_RoomSetHeight);
ROOM_INFO_BUILTIN(F_RoomSetPersistent);
ROOM_INFO_BUILTIN(F_RoomSetBackgroundColour);
ROOM_INFO_BUILTIN(F_RoomSetViewport);
ROOM_INFO_BUILTIN(F_RoomGetViewport);
ROOM_INFO_BUILTIN(F_RoomSetViewEnabled);
ROOM_INFO_BUILTIN(F_RoomAdd);
ROOM_INFO_BUILTIN(F_RoomDuplicate);
ROOM_INFO_BUILTIN(F_RoomAssign);
ROOM_INFO_BUILTIN(F_RoomInstanceAdd);
ROOM_INFO_BUILTIN(F_RoomInstanceClear);
ROOM_INFO_BUILTIN(F_RoomGetCamera);
ROOM_INFO_BUILTIN(F_RoomSetCamera);
#undef ROOM_INFO_BUILTIN

// Appends the room rows in their fixed order; the viewport and camera rows only for version-2
// data.
void RoomInfo_RegisterFunctions(bool version2);
