// The joint built-ins: two instances resolved, their bodies checked, the creator called.
#include "runner/instance/instance.h"
#include "runner/physics/physics_builtins.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_world.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/error.h"

namespace physics_joint_builtins_cpp {

using namespace physics_builtins;

// Both instances' bodies, after the message of the first failure.
bool Bodies(const ArgView& a, QZObjectBase* self, QZObjectBase* other, const char* label, CPhysicsWorld** world,
            b2Body** bodyA, b2Body** bodyB) {
    // The first two arguments of each creating built-in are the instances; its own settings start
    // at index 2.
    const int32_t t1 = a.Int32(0), t2 = a.Int32(1);
    CInstance* i1 = TargetInstance(t1, self, other);
    // The comma reports the error and then yields false, so the caller leaves with the -1 it has
    // already set.
    if (!i1) return Script_RuntimeError("Unable to find instance: %d", t1), false;
    CInstance* i2 = TargetInstance(t2, self, other);
    if (!i2) return Script_RuntimeError("Unable to find instance: %d", t2), false;
    // Fetched after both lookups, so a missing instance is reported ahead of a missing world.
    CPhysicsWorld* w = Physics_RunningWorld();
    // A body can be missing for two reasons, and the world tells which: with one running, the
    // instance has no physics of its own and the label names the built-in; without one, the room
    // is at fault.
    if (!i1->physicsObject || !i2->physicsObject) {
        if (w) Script_RuntimeError("%s: An instance does not have an associated physics representation", label);
        else Script_RuntimeError("The current room does not have a physics world representation");
        return false;
    }
    // Reached when both instances have bodies but no world is running. The outputs are written
    // only past this point, so on failure they stay unset.
    if (!w) return Script_RuntimeError("The current room does not have a physics world representation"), false;
    *world = w, *bodyA = i1->physicsObject->body, *bodyB = i2->physicsObject->body;
    return true;
}

// Opens each creating built-in: declares a, w, A and B, sets the result to -1 and returns from the
// built-in itself if Bodies fails. It ends in a bare return that takes the semicolon at the place
// of use, so it must stand as a statement of its own and not under an if.
#define JOINT_BODIES(label)                                              \
    ArgView a(argc, args);                                               \
    result.SetReal(-1);                                                  \
    CPhysicsWorld* w;                                                    \
    b2Body *A, *B;                                                       \
    if (!Bodies(a, self, other, label, &w, &A, &B)) return

BUILTIN(F_PhysicsJointDistanceCreate) {
    JOINT_BODIES("physics_joint_distance_create");
    // Replaces the -1 with the new id, or with -1 again when the creator refuses. The same holds
    // for the other kinds below.
    result.SetReal(physics_joints::Distance(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Bool(6)));
}
BUILTIN(F_PhysicsJointRopeCreate) {
    JOINT_BODIES("physics_rope_distance_create");
    result.SetReal(physics_joints::Rope(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Bool(7)));
}
BUILTIN(F_PhysicsJointRevoluteCreate) {
    JOINT_BODIES("physics_joint_revolute_create");
    // Limits in degrees come first, then their switch; torque and speed come before the motor's
    // switch.
    result.SetReal(physics_joints::Revolute(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Bool(6),
                                            a.Float(7), a.Float(8), a.Bool(9), a.Bool(10)));
}
BUILTIN(F_PhysicsJointPrismaticCreate) {
    JOINT_BODIES("physics_joint_prismatic_create");
    result.SetReal(physics_joints::Prismatic(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6),
                                             a.Float(7), a.Bool(8), a.Float(9), a.Float(10), a.Bool(11), a.Bool(12)));
}
BUILTIN(F_PhysicsJointPulleyCreate) {
    JOINT_BODIES("physics_joint_pulley_create");
    // Two ground anchors in the room come first, then the anchor on each body in that body's own
    // frame.
    result.SetReal(physics_joints::Pulley(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7),
                                          a.Float(8), a.Float(9), a.Float(10), a.Bool(11)));
}
BUILTIN(F_PhysicsJointWheelCreate) {
    JOINT_BODIES("physics_joint_wheel_create");
    // The motor's switch comes ahead of its torque and speed here, the reverse of the revolute and
    // prismatic order.
    result.SetReal(physics_joints::Wheel(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Bool(6), a.Float(7),
                                         a.Float(8), a.Float(9), a.Float(10), a.Bool(11)));
}
BUILTIN(F_PhysicsJointGearCreate) {
    JOINT_BODIES("physics_joint_gear_create");
    const int32_t j1 = a.Int32(2), j2 = a.Int32(3);
    // Tested here because Gear returns -1 for an unknown id without saying why. A joint that
    // exists but is neither revolute nor prismatic passes this test and is turned down there.
    if (!PhysicsJoint_FindById(j1) || !PhysicsJoint_FindById(j2)) {
        Script_RuntimeError("A joint does not exist");
        return;
    }
    result.SetReal(physics_joints::Gear(w, A, B, j1, j2, a.Float(4)));
}
BUILTIN(F_PhysicsJointWeldCreate) {
    JOINT_BODIES("physics_joint_weld_create");
    result.SetReal(physics_joints::Weld(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Bool(7)));
}
BUILTIN(F_PhysicsJointFrictionCreate) {
    JOINT_BODIES("physics_joint_friction_create");
    result.SetReal(physics_joints::Friction(w, A, B, a.Float(2), a.Float(3), a.Float(4), a.Float(5), a.Bool(6)));
}

// Null comes after the message, so callers just skip their work and do not report again.
CPhysicsJoint* JointOrError(int32_t id) {
    CPhysicsJoint* j = PhysicsJoint_FindById(id);
    if (!j) Script_RuntimeError("A joint does not exist");
    return j;
}

BUILTIN(F_PhysicsJointEnableMotor) {
    ArgView a(argc, args);
    if (CPhysicsJoint* j = JointOrError(a.Int32(0))) j->EnableMotor(a.Bool(1));
}
BUILTIN(F_PhysicsJointGetValue) {
    ArgView a(argc, args);
    // Stays -1 for an unknown joint, whereas a known joint asked for a code it does not have
    // answers 0.
    result.SetReal(-1);
    if (CPhysicsJoint* j = JointOrError(a.Int32(0))) result.SetReal(j->GetValue(a.Int32(1)));
}
BUILTIN(F_PhysicsJointSetValue) {
    ArgView a(argc, args);
    if (CPhysicsJoint* j = JointOrError(a.Int32(0))) j->SetValue(a.Int32(1), a.Float(2));
}
BUILTIN(F_PhysicsJointDelete) {
    ArgView a(argc, args);
    // A world is required, yet the joint is looked up by id in the table shared by all worlds and
    // destroyed in its own. The false for an unknown id is dropped, so deleting the same joint
    // twice passes quietly.
    if (CPhysicsWorld* w = WorldOrError(nullptr)) w->DeleteJoint(a.Int32(0));
}

// The number is the argument count and must stay one above the highest index the built-in reads:
// revolute ends with a.Bool(10), so its row says 11.
constexpr BuiltinFunctionEntry kRows[] = {
    {"physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7},
    {"physics_joint_rope_create", F_PhysicsJointRopeCreate, 8},
    {"physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11},
    {"physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13},
    {"physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12},
    {"physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12},
    {"physics_joint_gear_create", F_PhysicsJointGearCreate, 5},
    {"physics_joint_weld_create", F_PhysicsJointWeldCreate, 8},
    {"physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7},
    {"physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2},
    {"physics_joint_get_value", F_PhysicsJointGetValue, 2},
    {"physics_joint_set_value", F_PhysicsJointSetValue, 3},
    {"physics_joint_delete", F_PhysicsJointDelete, 1},
};

}  // namespace physics_joint_builtins_cpp

void physics_builtins::RegisterJointFunctions() { Builtins_Register(physics_joint_builtins_cpp::kRows); }
