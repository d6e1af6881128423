// The room asset built-ins: rooms added, copied and inspected, and a room's definition (size,
// persistence, colour, views, cameras, instance records) changed before it is entered. Their
// centre is room_get_info, one nested struct describing a room down to its tile data.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_RoomExists);
BUILTIN(F_RoomGetName);
BUILTIN(F_RoomGetInfo);
BUILTIN(F_RoomSetWidth);
BUILTIN(F_RoomSetHeight);
BUILTIN(F_RoomSetPersistent);
BUILTIN(F_RoomSetBackgroundColour);
BUILTIN(F_RoomSetViewport);
BUILTIN(F_RoomGetViewport);
BUILTIN(F_RoomSetViewEnabled);
BUILTIN(F_RoomAdd);
BUILTIN(F_RoomDuplicate);
BUILTIN(F_RoomAssign);
BUILTIN(F_RoomInstanceAdd);
BUILTIN(F_RoomInstanceClear);
BUILTIN(F_RoomGetCamera);
BUILTIN(F_RoomSetCamera);

// Appends the room rows in their fixed order; the viewport and camera rows only for version-2
// data.
void RoomInfo_RegisterFunctions(bool version2);
