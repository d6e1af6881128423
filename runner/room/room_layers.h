// Where a room's layers come from: the layer records of the room data (the template room), a copy
// of a template's layers (room start, room_duplicate, room_assign) and a layer record of a game
// save.
#pragma once

#include <cstdint>

#include "runner/room/save_io.h"

class CRoom;
class IBuffer;
class ImageReader;

// Builds the layers of a room asset from the layer list at the offset (0: none). False, after a
// console message, when a record runs past the data.
bool Layer_BuildFromRoomData(CRoom* room, const ImageReader& image, uint32_t listOffset);
// Replaces the room's layers by copies of the template's (ids kept).
void Layer_CopyRoomLayers(CRoom* room, const CRoom* source);
// The layer record of a game save.
void Layer_Serialise(const struct CLayer* layer, IBuffer* buffer);
// Reads one saved layer into the room (read through when the room is null). Elements get fresh
// ids and, in the running room, start. A short or hostile record adds nothing (false).
bool Layer_Deserialise(CRoom* room, save_io::Reader& reader);
