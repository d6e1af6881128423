// The phy_* variables' reach into the physics module above: the rows here make the checks that
// need no body (and their messages); what reads or changes a body is the module's, through this
// seam (Physics_InstallVariables fills it). Null: reads give undefined, writes change nothing.
#pragma once

#include <cstdint>

class CInstance;
struct RValue;

enum class PhysicsVariable : int32_t {
    Rotation, PositionX, PositionY, AngularVelocity, LinearVelocityX, LinearVelocityY, SpeedX, SpeedY,
    AngularDamping, LinearDamping, Bullet, FixedRotation, Active, Mass, Inertia, ComX, ComY, Speed, Dynamic,
    Kinematic, Sleeping, PositionXPrevious, PositionYPrevious, CollisionPoints, CollisionX, CollisionY, NormalX,
    NormalY,
};

struct PhysicsVariableServices {
    // The value of the instance's body (which exists, as the running room's world does); for
    // the contact reads, false leaves the result unset.
    bool (*get)(PhysicsVariable variable, CInstance* instance, int32_t index, RValue* result) = nullptr;
    void (*set)(PhysicsVariable variable, CInstance* instance, const RValue* value) = nullptr;
};
extern PhysicsVariableServices g_PhysicsVariableServices;
