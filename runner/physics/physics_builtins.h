// The physics_* built-ins, registered in their fixed order (world, fixtures, bodies, joints,
// particles), and the phy_* variables' side of the seam.
#pragma once

#include <cstdint>

class CInstance;
class CPhysicsWorld;
class QZObjectBase;

void Physics_RegisterFunctions();
void Physics_InstallVariables();

namespace physics_builtins {
// The running room's world; null after "<label>() <no-world>" (label null: the message alone).
CPhysicsWorld* WorldOrError(const char* label);
// One instance for the joint creators: -1 self, -2 other, an object's first instance, an id.
CInstance* TargetInstance(int32_t target, QZObjectBase* self, QZObjectBase* other);
void RegisterJointFunctions();
void RegisterParticleFunctions();
}  // namespace physics_builtins
