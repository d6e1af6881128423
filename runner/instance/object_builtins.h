// The object-type asset built-ins: queries and changes of an object type's definition (sprite,
// mask, parent, solid, visible, persistent) and ancestry. Instances already made keep their own
// copies of what these change.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_ObjectExists);
BUILTIN(F_ObjectGetName);
BUILTIN(F_ObjectGetSprite);
BUILTIN(F_ObjectGetSolid);
BUILTIN(F_ObjectGetVisible);
BUILTIN(F_ObjectGetPersistent);
BUILTIN(F_ObjectGetMask);
BUILTIN(F_ObjectGetParent);
BUILTIN(F_ObjectGetPhysics);
BUILTIN(F_ObjectIsAncestor);
BUILTIN(F_ObjectSetSprite);
BUILTIN(F_ObjectSetSolid);
BUILTIN(F_ObjectSetVisible);
BUILTIN(F_ObjectSetPersistent);
BUILTIN(F_ObjectSetMask);

// Appends the fifteen rows in their fixed order.
void Object_RegisterFunctions();
