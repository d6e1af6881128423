// The script built-ins of layers and their elements, a file a family: layers as wholes
// (layer_builtins.cpp), backgrounds, sprites, tilemaps, tiles (tile words and single tiles) and
// instances on layers (layer_<family>_builtins.cpp). They act on the target room (the running
// room unless layer_set_target_room names another).
#pragma once

class CRoom;

// Registers every layer family's built-ins in their fixed order.
void Layer_RegisterFunctions();
// The room the layer built-ins act on.
CRoom* Layer_GetTargetRoom();
