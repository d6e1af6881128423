// The physics variables in their least form: the rows hold their places and their refusals, but
// no body exists yet, so reads give undefined and accepted writes change nothing. The physics
// world replaces the bodies' side when it lands.
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/script/error/error.h"

namespace variables {
namespace {

bool ReadUndefined(QZObjectBase* self, int32_t, RValue* result) {
    if (!InstanceOf(self)) return false;
    return Undefined(result);
}

bool NoBodyError(CInstance* instance) {
    const char* name = instance->objectType ? instance->objectType->name.c_str() : "<undefined>";
    Script_RuntimeError(
        "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
        name);
    return false;
}

// Writes that need the instance's physics object.
bool WriteBody(QZObjectBase* self, int32_t, const RValue*) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    if (!instance->physicsObject) return NoBodyError(instance);
    return true;
}

// Writes that need the running room's world as well.
bool WriteInWorld(QZObjectBase* self, int32_t, const RValue*) {
    CInstance* instance = InstanceOf(self);
    if (!instance) return false;
    const RoomState* room = RunningRoom();
    if (!room) return true;
    if (!room->physicsWorld) {
        Script_RuntimeError("Can not set any physics properties as physics has not been in this room.");
        return false;
    }
    if (!instance->physicsObject) return NoBodyError(instance);
    return true;
}

bool GetCollisionPoints(QZObjectBase* self, int32_t, RValue* result) {
    if (!InstanceOf(self)) return false;
    const RoomState* room = RunningRoom();
    if (!room || !room->physicsWorld) return Undefined(result);
    return Real(result, 0);  // no contact is running
}

// A contact point or normal: with no contact running the result stays unset.
template <const char* Name>
bool GetContact(QZObjectBase* self, int32_t index, RValue* result) {
    if (!InstanceOf(self)) return false;
    const RoomState* room = RunningRoom();
    if (!room) return Undefined(result);
    if (index < 0) {
        Script_RuntimeError("Invalid index passed to %s %d", Name, index);
        return false;
    }
    if (!room->physicsWorld) return Undefined(result);
    return true;
}
constexpr char kCollisionX[] = "phy_collision_x";
constexpr char kCollisionY[] = "phy_collision_y";
constexpr char kNormalX[] = "phy_col_normal_x";
constexpr char kNormalY[] = "phy_col_normal_y";

const VariableRow kRows[] = {
    {"phy_rotation", ReadUndefined, WriteBody},
    {"phy_position_x", ReadUndefined, WriteInWorld},
    {"phy_position_y", ReadUndefined, WriteInWorld},
    {"phy_angular_velocity", ReadUndefined, WriteBody},
    {"phy_linear_velocity_x", ReadUndefined, WriteInWorld},
    {"phy_linear_velocity_y", ReadUndefined, WriteInWorld},
    {"phy_speed_x", ReadUndefined, WriteInWorld},
    {"phy_speed_y", ReadUndefined, WriteInWorld},
    {"phy_angular_damping", ReadUndefined, WriteBody},
    {"phy_linear_damping", ReadUndefined, WriteBody},
    {"phy_bullet", ReadUndefined, WriteBody},
    {"phy_fixed_rotation", ReadUndefined, WriteBody},
    {"phy_active", ReadUndefined, WriteBody},
    {"phy_mass", ReadUndefined, nullptr},
    {"phy_inertia", ReadUndefined, nullptr},
    {"phy_com_x", ReadUndefined, nullptr},
    {"phy_com_y", ReadUndefined, nullptr},
    {"phy_speed", ReadUndefined, nullptr},
    {"phy_dynamic", ReadUndefined, nullptr},
    {"phy_kinematic", ReadUndefined, nullptr},
    {"phy_sleeping", ReadUndefined, nullptr},
    {"phy_position_xprevious", ReadUndefined, nullptr},
    {"phy_position_yprevious", ReadUndefined, nullptr},
    {"phy_collision_points", GetCollisionPoints, nullptr},
    {"phy_collision_x", GetContact<kCollisionX>, nullptr},
    {"phy_collision_y", GetContact<kCollisionY>, nullptr},
    {"phy_col_normal_x", GetContact<kNormalX>, nullptr},
    {"phy_col_normal_y", GetContact<kNormalY>, nullptr},
};

}  // namespace

VariableFamily PhysicsFamily() { return FamilyOf(kRows); }

}  // namespace variables
