// The instance built-ins: create, copy, change, destroy, find, count and (de)activate instances.
// They check and convert their arguments and hand the work to the instance commands and the
// activation setters. Also the destroy routine and the direct forms compiled scripts call, and
// the two cached instance lists the activation built-ins walk.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/script/code/builtin_kit.h"

class CInstance;
class QZObjectBase;
struct RValue;

// Destroys every instance the target selects, in the iterator's order: deactivated and destroyed
// ones are skipped; a managed instance after the rollback start is only marked for the removal
// pass (unless force); otherwise the destroy and clean-up events run (runEvents) or the clean-up
// event alone.
void Instance_DestroySelection(QZObjectBase* self, QZObjectBase* other, int32_t target, bool runEvents, bool force);
// Compiled scripts' direct calls: the arguments converted with the plain conversions.
void instance_destroy_direct(QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// -1 and -2: 1 when self (other) is a live instance, else 0; any other target: the count of live
// instances it selects (non-zero when one exists).
int32_t instance_exists_direct(QZObjectBase* self, QZObjectBase* other, int32_t target);
void Instance_ActivateObject(QZObjectBase* self, QZObjectBase* other, int32_t target);
// The per-instance action of instance_activate_region, with the region last stored.
void Instance_ActivateIfInRegion(CInstance* instance);

// The running room's active instances (its live active ones, plus its live deactivated ones while
// activations are pending) and its deactivated instances (flags under the gone mask exactly
// deactivated: first those still in the active list while activations are pending, then the
// deactivated list). Rebuilt when dirty or when an action is given; the action runs on each
// instance as it is appended. Empty without a running room.
// Managed instances marked for a deferred destroy since the removal pass last took them.
extern int32_t g_Instance_DeferredDestroyCount;

using InstanceListAction = void (*)(CInstance* instance);
const std::vector<CInstance*>& Instance_GetActiveList(InstanceListAction action = nullptr);
const std::vector<CInstance*>& Instance_GetDeactivatedList(InstanceListAction action = nullptr);

BUILTIN(F_InstanceCreateDepth);
BUILTIN(F_InstanceCreateLayer);
BUILTIN(F_InstanceCopy);
BUILTIN(F_InstanceChange);
BUILTIN(F_InstanceDestroy);
BUILTIN(F_InstanceExists);
BUILTIN(F_InstanceFind);
BUILTIN(F_InstanceNumber);
BUILTIN(F_InstanceNearest);
BUILTIN(F_InstanceFurthest);
BUILTIN(F_InstanceIdGet);
BUILTIN(F_InstanceActivateAll);
BUILTIN(F_InstanceActivateObject);
BUILTIN(F_InstanceActivateRegion);
BUILTIN(F_InstanceDeactivateAll);
BUILTIN(F_InstanceDeactivateObject);
BUILTIN(F_InstanceDeactivateRegion);
