// The physics variables: the rows with their refusals and messages. What they read and change of
// a body is the physics module's (physics_variable_services.h).
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/physics_variable_services.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"

// Each row pairs a name with a getter and, where scripts may write it, a setter, mostly templates
// instantiated for one PhysicsVariable. Control runs from the row through the checks the template
// makes (self is an instance, then the room, its physics or the instance's body) to the function
// pointers in this object. A failed check on a read mostly gives undefined, while on a write it
// mostly raises a script error. Both pointers start null, so the rows work before the physics
// module fills them.
PhysicsVariableServices g_PhysicsVariableServices;

namespace variables {
namespace {

using PV = PhysicsVariable;

bool Ask(PV v, CInstance* instance, int32_t index, RValue* result) {
    // Undefined counts as a successful read; only the installed function can make this return
    // false.
    if (!g_PhysicsVariableServices.get) return Undefined(result);
    return g_PhysicsVariableServices.get(v, instance, index, result);
}

// Reads that need the instance's physics object.
template <PV V>
bool ReadBody(QZObjectBase* self, int32_t index, RValue* result) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    // A missing body is not an error on read, unlike in WriteBody, so scripts can probe an
    // instance without physics. The test also keeps the promise that the installed getter is
    // called with a body present.
    if (!instance->physicsObject) return Undefined(result);
    return Ask(V, instance, index, result);
}

// Reads that need the running room's world as well.
template <PV V>
bool ReadInWorld(QZObjectBase* self, int32_t index, RValue* result) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    const RoomState* room = RunningRoom();
    // The room pointer is tested before its physics, as there may be no running room at all.
    if (!room || !room->physics || !instance->physicsObject) return Undefined(result);
    return Ask(V, instance, index, result);
}

// Returns false so that a setter can report and fail in one statement. An instance without an
// object type still gets a message, with "<undefined>" in place of the name.
bool NoBodyError(CInstance* instance) {
    const char* name = instance->objectType ? instance->objectType->name.c_str() : "<undefined>";
    Script_RuntimeError(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        name);
    return false;
}

// Writes that need the instance's physics object.
template <PV V>
bool WriteBody(QZObjectBase* self, int32_t, const RValue* value) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    if (!instance->physicsObject) return NoBodyError(instance);
    // Tested after the body check, so a write to an instance without a body raises the same error
    // whether or not the module is installed.
    if (g_PhysicsVariableServices.set) g_PhysicsVariableServices.set(V, instance, value);
    return true;
}

// Writes that need the running room's world as well.
template <PV V>
bool WriteInWorld(QZObjectBase* self, int32_t, const RValue* value) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    const RoomState* room = RunningRoom();
    // With no running room the write is dropped and reported as done; the error below is for a
    // room that runs without physics.
    if (!room) return true;
    if (!room->physics) {
        Script_RuntimeError("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    if (!instance->physicsObject) return NoBodyError(instance);
    if (g_PhysicsVariableServices.set) g_PhysicsVariableServices.set(V, instance, value);
    return true;
}

// Unlike ReadInWorld, this does not ask for a body on the instance, only for a room with physics.
bool GetCollisionPoints(QZObjectBase* self, int32_t index, RValue* result) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    const RoomState* room = RunningRoom();
    if (!room || !room->physics) return Undefined(result);
    // Zero instead of the undefined that Ask would give, so a script looping up to this count
    // simply runs no rounds.
    if (!g_PhysicsVariableServices.get) return Real(result, 0);
    return Ask(PV::CollisionPoints, instance, index, result);
}

// A contact point or normal: with no contact running the result stays unset.
template <PV V, const char* Name>
bool GetContact(QZObjectBase* self, int32_t index, RValue* result) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    const RoomState* room = RunningRoom();
    if (!room) return Undefined(result);
    // This comes before the physics test, so a negative index is an error even in a room without
    // physics, but not when no room runs.
    if (index < 0) {
        Script_RuntimeError("Invalid index passed to %s %d", Name, index);
        return false;
    }
    if (!room->physics) return Undefined(result);
    // The returned flag is deliberately not passed on: when there is no contact, result is left
    // untouched and the read still succeeds.
    if (g_PhysicsVariableServices.get) g_PhysicsVariableServices.get(V, instance, index, result);
    return true;
}
// Named arrays, because a string literal cannot be a template argument. GetContact uses the name
// only in its error message, so each must match the name of the row that uses it.
constexpr char kCollisionX[] = "phy_collision_x";
constexpr char kCollisionY[] = "phy_collision_y";
constexpr char kNormalX[] = "phy_col_normal_x";
constexpr char kNormalY[] = "phy_col_normal_y";

// A null setter marks a variable as read-only. The PhysicsVariable in a row's getter and setter
// must be the same, which the compiler does not check.
const VariableRow kPhysicsRows[] = {
    {"phy_rotation", ReadBody<PV::Rotation>, WriteBody<PV::Rotation>},
    {"phy_position_x", ReadInWorld<PV::PositionX>, WriteInWorld<PV::PositionX>},
    {"phy_position_y", ReadInWorld<PV::PositionY>, WriteInWorld<PV::PositionY>},
    {"phy_angular_velocity", ReadBody<PV::AngularVelocity>, WriteBody<PV::AngularVelocity>},
    {"phy_linear_velocity_x", ReadInWorld<PV::LinearVelocityX>, WriteInWorld<PV::LinearVelocityX>},
    {"phy_linear_velocity_y", ReadInWorld<PV::LinearVelocityY>, WriteInWorld<PV::LinearVelocityY>},
    {"phy_speed_x", ReadInWorld<PV::SpeedX>, WriteInWorld<PV::SpeedX>},
    {"phy_speed_y", ReadInWorld<PV::SpeedY>, WriteInWorld<PV::SpeedY>},
    {"phy_angular_damping", ReadBody<PV::AngularDamping>, WriteBody<PV::AngularDamping>},
    {"phy_linear_damping", ReadBody<PV::LinearDamping>, WriteBody<PV::LinearDamping>},
    {"phy_bullet", ReadBody<PV::Bullet>, WriteBody<PV::Bullet>},
    {"phy_fixed_rotation", ReadBody<PV::FixedRotation>, WriteBody<PV::FixedRotation>},
    {"phy_active", ReadBody<PV::Active>, WriteBody<PV::Active>},
    {"phy_mass", ReadBody<PV::Mass>, nullptr},
    {"phy_inertia", ReadBody<PV::Inertia>, nullptr},
    {"phy_com_x", ReadInWorld<PV::ComX>, nullptr},
    {"phy_com_y", ReadInWorld<PV::ComY>, nullptr},
    {"phy_speed", ReadInWorld<PV::Speed>, nullptr},
    {"phy_dynamic", ReadBody<PV::Dynamic>, nullptr},
    {"phy_kinematic", ReadBody<PV::Kinematic>, nullptr},
    {"phy_sleeping", ReadBody<PV::Sleeping>, nullptr},
    {"phy_position_xprevious", ReadInWorld<PV::PositionXPrevious>, nullptr},
    {"phy_position_yprevious", ReadInWorld<PV::PositionYPrevious>, nullptr},
    {"phy_collision_points", GetCollisionPoints, nullptr},
    {"phy_collision_x", GetContact<PV::CollisionX, kCollisionX>, nullptr},
    {"phy_collision_y", GetContact<PV::CollisionY, kCollisionY>, nullptr},
    {"phy_col_normal_x", GetContact<PV::NormalX, kNormalX>, nullptr},
    {"phy_col_normal_y", GetContact<PV::NormalY, kNormalY>, nullptr},
};

}  // namespace

VariableFamily PhysicsFamily() { return FamilyOf(kPhysicsRows); }

}  // namespace variables
