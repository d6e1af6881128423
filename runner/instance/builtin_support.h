// What the instance, motion, collision, path and game built-ins share besides their argument
// reads (the binding kit's ArgView): the calling instance, an instance's box brought up to date,
// and the instance-handle and noone results.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class CInstance;
class QZObjectBase;

namespace instance_builtin {

// self as an instance, or null for a struct or no self.
CInstance* AsInstance(QZObjectBase* object);
// The calling instance, or null after the error every self-moving command reports.
CInstance* RequireSelf(QZObjectBase* self);
// Recomputes the instance's box when it is out of date (a no-op until boxes have a service).
void RefreshBox(CInstance* instance);
bool SpriteExists(int32_t sprite);

// Results: an instance handle (a reference of the instance type holding the id), and noone.
void SetInstanceHandle(RValue& result, int32_t id);
void SetNoone(RValue& result);

}  // namespace instance_builtin
