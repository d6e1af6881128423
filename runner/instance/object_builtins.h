// The object-type asset built-ins: queries and changes of an object type's definition (sprite,
// mask, parent, solid, visible, persistent) and ancestry. Instances already made keep their own
// copies of what these change.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define OBJECT_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
OBJECT_BUILTIN(F_ObjectExists);
OBJECT_BUILTIN(F_ObjectGetName);
OBJECT_BUILTIN(F_ObjectGetSprite);
OBJECT_BUILTIN(F_ObjectGetSolid);
OBJECT_BUILTIN(F_ObjectGetVisible);
OBJECT_BUILTIN(F_ObjectGetPersistent);
OBJECT_BUILTIN(F_ObjectGetMask);
OBJECT_BUILTIN(F_ObjectGetParent);
OBJECT_BUILTIN(F_ObjectGetPhysics);
OBJECT_BUILTIN(F_ObjectIsAncestor);
OBJECT_BUILTIN(F_ObjectSetSprite);
OBJECT_BUILTIN(F_ObjectSetSolid);
OBJECT_BUILTIN(F_ObjectSetVisible);
OBJECT_BUILTIN(F_ObjectSetPersistent);
OBJECT_BUILTIN(F_ObjectSetMask);
#undef OBJECT_BUILTIN

// Appends the fifteen rows in their fixed order.
void Object_RegisterFunctions();
