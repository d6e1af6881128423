// The world, fixture and body built-ins, and the registration of the whole family in its order.
#include "runner/physics/physics_builtins.h"

#include <cmath>

#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/instance/host_services.h"
#include "runner/physics/physics_world.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/error.h"

namespace physics_builtins {

constexpr char kNoWorld[] = "The current room does not have a physics world representation";
constexpr char kNoBody[] = "The instance does not have an associated physics representation";
constexpr char kNoFixture[] = "The physics fixture does not exist";

// Callers must stop when this returns null, as the script error has been raised by then. With a
// label the message starts with the function's name, as in "physics_pause_enable() The current
// room does not have...".
CPhysicsWorld* WorldOrError(const char* label) {
    if (CPhysicsWorld* world = Physics_RunningWorld()) return world;
    if (label) Script_RuntimeError("%s() %s", label, kNoWorld);
    else Script_RuntimeError("%s", kNoWorld);
    return nullptr;
}

// Turns a script target into one instance: -1 is self, -2 is other, a number below 100000 is an
// object and anything from 100000 up is an instance id. Other negative numbers give null.
CInstance* TargetInstance(int32_t target, QZObjectBase* self, QZObjectBase* other) {
    auto asInstance = [](QZObjectBase* o) { return o && o->IsInstance() ? static_cast<CInstance*>(o) : nullptr; };
    if (target == -1) return asInstance(self);
    if (target == -2) return asInstance(other);
    if (target < 0) return nullptr;
    if (target < 100000) {
        CObjectType* type = Object_Find(target);
        if (!type) return nullptr;
        // For an object, the first instance in its family list that is not gone is taken; if all
        // are gone the result is null.
        for (InstanceListNode* node = type->familyInstances.head; node && node->instance; node = node->next)
            if (!node->instance->IsGone()) return node->instance;
        return nullptr;
    }
    return CInstance::FindById(target);
}

}  // namespace physics_builtins

namespace physics_builtins_cpp {

using namespace physics_builtins;

// Self may be an object that is not an instance, so the kind is tested before the cast.
CInstance* SelfInstance(QZObjectBase* self) {
    return self && self->IsInstance() ? static_cast<CInstance*>(self) : nullptr;
}

// Scripts hold only the fixture's id, so each call looks it up again and reports an id that no
// longer exists.
CPhysicsFixture* FixtureOrError(int32_t id) {
    CPhysicsFixture* f = PhysicsFixture_FindById(id);
    if (!f) Script_RuntimeError("%s", kNoFixture);
    return f;
}

// Self's physics object, after the no-body message when it has none.
CPhysicsObject* BodyOrError(QZObjectBase* self) {
    CInstance* instance = SelfInstance(self);
    if (!instance || !instance->physicsObject) {
        Script_RuntimeError("%s", kNoBody);
        return nullptr;
    }
    return instance->physicsObject;
}

// Every instance the target selects that is not destroyed, deactivated or being destroyed.
template <typename F>
void ForEachSelected(int32_t target, QZObjectBase* self, QZObjectBase* other, F each) {
    InstanceIterator it;
    it.Init(target, self, other, false);
    // The instances are collected before anything is done to them, so that changes made by the
    // callback cannot disturb the iterator.
    std::vector<CInstance*> chosen;
    for (QZObjectBase* o = it.Current(); o; it.Next(), o = it.Current())
        if (o->IsInstance() && !static_cast<CInstance*>(o)->IsGone()) chosen.push_back(static_cast<CInstance*>(o));
    // Tested a second time because the callback for an earlier instance may have destroyed a later
    // one.
    for (CInstance* instance : chosen)
        if (!instance->IsGone()) each(instance);
}

// --- world ---

BUILTIN(F_PhysicsWorldCreate) {
    ArgView a(argc, args);
    RoomState* room = RunningRoom();
    if (!room) {
        Script_RuntimeError("No room is available to create a physics world for");
        return;
    }
    const float scale = a.Float(0);
    // The scale multiplies pixels to give metres, so at 0.1 a length of 50 pixels becomes 5
    // metres. Zero would flatten every length and make the 1 / scale in F_PhysicsDrawDebug
    // meaningless, hence the strict test.
    if (!Physics_Check(Physics_IsSane(scale) && scale > 0, "scale > 0.0f", "the pixel-to-metre scale is not a size"))
        return;
    // Version 2 data takes the update speed from the host's clock, older data from the room's own
    // speed.
    const int32_t speed = host::Version2() ? int32_t(host::ClockFPS()) : room->speed;
    // A room has at most one world. A second call changes the scale and speed of the existing one,
    // and its bodies stay.
    if (CPhysicsWorld* world = room->physics) {
        world->scale = scale;
        world->updateSpeed = speed;
        return;
    }
    auto* world = new CPhysicsWorld(scale, speed);
    // World and room point at each other, and physicsWorld marks the room as having one.
    world->room = room;
    room->physics = world;
    room->physicsWorld = true;
}

BUILTIN(F_PhysicsWorldGravity) {
    ArgView a(argc, args);
    if (!RunningRoom()) {
        Script_RuntimeError("No room is available to create a physics world for");
        return;
    }
    CPhysicsWorld* w = WorldOrError(nullptr);
    if (!w) return;
    const float x = a.Float(0), y = a.Float(1);
    // Gravity is passed on as given, without the pixel scale. When a component is not finite, the
    // old gravity stays.
    if (Physics_Check(Physics_IsSane(x) && Physics_IsSane(y), "gravity.IsValid()", "the gravity is not finite")) w->SetGravity(x, y);
}

BUILTIN(F_PhysicsWorldUpdateSpeed) {
    ArgView a(argc, args);
    if (!RunningRoom()) return (void)Script_RuntimeError("No room is available to create a physics world for");
    if (CPhysicsWorld* w = WorldOrError(nullptr)) w->updateSpeed = a.Int32(0);
}

BUILTIN(F_PhysicsWorldUpdateIterations) {
    ArgView a(argc, args);
    if (!RunningRoom()) return (void)Script_RuntimeError("No room is available to create a physics world for");
    // Box2D's solver takes any count; a huge one would stall the frame, so it is kept sane.
    if (CPhysicsWorld* w = WorldOrError(nullptr); w)
        if (const int32_t n = a.Int32(0); Physics_Check(n >= 0 && n <= 1000, "iterations <= 1000", "too many iterations"))
            w->iterations = n;
}

BUILTIN(F_PhysicsWorldDrawDebug) {
    ArgView a(argc, args);
    // Read as 64 bits and then cut to 32, so that a flag in the top bit, 2147483648, survives; it
    // would not fit a signed 32-bit number.
    if (CPhysicsWorld* w = WorldOrError(nullptr)) w->DrawDebug(uint32_t(a.Int64(0)));
}

BUILTIN(F_PhysicsPauseEnable) {
    ArgView a(argc, args);
    if (CPhysicsWorld* w = WorldOrError("physics_pause_enable")) w->paused = a.Bool(0);
}

BUILTIN(F_PhysicsDrawDebug) {
    CPhysicsWorld* w = WorldOrError(nullptr);
    if (!w) return;
    if (CInstance* instance = SelfInstance(self); instance && instance->physicsObject)
        instance->physicsObject->DrawDebug(1.0f / w->scale);
}

// --- fixtures ---

BUILTIN(F_PhysicsFixtureCreate) { result.SetReal(PhysicsFixture_Create()->id); }

// Shared start of the fixture setters: argument 0 is the fixture id, and the callback runs only
// when that fixture exists. The callback's own arguments therefore start at 1.
template <typename F>
void WithFixture(const ArgView& a, F then) {
    if (CPhysicsFixture* f = FixtureOrError(a.Int32(0))) then(f);
}

BUILTIN(F_PhysicsFixtureSetKinematic) {
    // There is no value to pass, so a script can turn this on but not off again.
    WithFixture(ArgView(argc, args), [](CPhysicsFixture* f) { f->kinematic = true; });
}
BUILTIN(F_PhysicsFixtureSetAwake) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) { f->awake = a.Bool(1); });
}
BUILTIN(F_PhysicsFixtureSetDensity) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        const float v = a.Float(1);
        // A negative or non-finite density fails the check, and the fixture keeps the one it had.
        if (Physics_Check(Physics_IsSane(v) && v >= 0, "b2IsValid(density) && density >= 0.0f", "")) f->def.density = v;
    });
}
BUILTIN(F_PhysicsFixtureSetRestitution) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        const float v = a.Float(1);
        // Only finiteness is required, so negative values are accepted here, unlike for density.
        if (Physics_Check(Physics_IsSane(v), "b2IsValid(restitution)", "")) f->def.restitution = v;
    });
}
BUILTIN(F_PhysicsFixtureSetFriction) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        const float v = a.Float(1);
        // A negative friction is raised to 0 instead of being refused: -0.5 is stored as 0.
        if (Physics_Check(Physics_IsSane(v), "b2IsValid(friction)", "")) f->def.friction = v < 0 ? 0 : v;
    });
}
BUILTIN(F_PhysicsFixtureSetCollisionGroup) {
    ArgView a(argc, args);
    // The group is a 16-bit number, as in Box2D, so values outside -32768 to 32767 do not keep
    // their meaning.
    WithFixture(a, [&](CPhysicsFixture* f) { f->group = int16_t(a.Int32(1)); });
}
BUILTIN(F_PhysicsFixtureSetSensor) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) { f->def.isSensor = a.Bool(1); });
}
BUILTIN(F_PhysicsFixtureSetLinearDamping) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) { f->linearDamping = a.Float(1); });
}
BUILTIN(F_PhysicsFixtureSetAngularDamping) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) { f->angularDamping = a.Float(1); });
}
BUILTIN(F_PhysicsFixtureSetCircleShape) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        // Scripts give sizes in pixels and the fixture stores metres, so a world must exist before
        // a shape can be set. The scale used is the one in force at this call: a radius of 32 at
        // 0.1 becomes 3.2.
        if (CPhysicsWorld* w = WorldOrError(nullptr)) f->SetCircleShape(a.Float(1) * w->scale);
    });
}
BUILTIN(F_PhysicsFixtureSetBoxShape) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        if (CPhysicsWorld* w = WorldOrError(nullptr)) f->SetBoxShape(a.Float(1) * w->scale, a.Float(2) * w->scale);
    });
}
BUILTIN(F_PhysicsFixtureSetEdgeShape) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        if (CPhysicsWorld* w = WorldOrError(nullptr)) {
            // The arguments are two end points as x and y pairs, all four scaled alike.
            const float s = w->scale;
            f->SetEdgeShape(a.Float(1) * s, a.Float(2) * s, a.Float(3) * s, a.Float(4) * s);
        }
    });
}
BUILTIN(F_PhysicsFixtureSetPolygonShape) {
    // Takes no points and needs no world; the corners follow through physics_fixture_add_point.
    WithFixture(ArgView(argc, args), [](CPhysicsFixture* f) { f->SetPolygonShape(); });
}
BUILTIN(F_PhysicsFixtureSetChainShape) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) { f->SetChainShape(a.Bool(1)); });
}
BUILTIN(F_PhysicsFixtureAddPoint) {
    ArgView a(argc, args);
    WithFixture(a, [&](CPhysicsFixture* f) {
        CPhysicsWorld* w = WorldOrError(nullptr);
        if (!w) return;
        // The polygon message is raised only when the point was refused, the shape is a polygon
        // and no other error is pending. A more exact error raised inside AddPoint is thus not
        // followed by a second, more general one.
        if (!f->AddPoint(a.Float(1) * w->scale, a.Float(2) * w->scale) && f->def.shape &&
            f->def.shape->GetType() == b2Shape::e_polygon && !Script_ErrorRaised())
            Script_RuntimeError("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
    });
}

// Shared by both bind functions. The offsets ox and oy go to CreateObject as the script gave them,
// without scaling here.
void Bind(RValue& result, QZObjectBase* self, QZObjectBase* other, const ArgView& a, float ox, float oy) {
    // Set first, so that every early return hands -1 to the script.
    result.SetReal(-1);
    CPhysicsFixture* f = FixtureOrError(a.Int32(0));
    if (!f) return;
    CPhysicsWorld* w = Physics_RunningWorld();
    if (!w) {
        Script_RuntimeError("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    // With several instances the script gets the value of the last one bound; when the target
    // selects none, it stays -1.
    int32_t last = -1;
    ForEachSelected(a.Int32(1), self, other, [&](CInstance* instance) { last = w->CreateObject(f, instance, ox, oy, false); });
    result.SetReal(last);
}

BUILTIN(F_PhysicsFixtureBind) { Bind(result, self, other, ArgView(argc, args), 0, 0); }
BUILTIN(F_PhysicsFixtureBindExt) {
    ArgView a(argc, args);
    Bind(result, self, other, a, a.Float(2), a.Float(3));
}
// Only passes the id on; unlike the setters, it does not report a missing fixture here.
BUILTIN(F_PhysicsFixtureDelete) { PhysicsFixture_Delete(ArgView(argc, args).Int32(0)); }

// --- bodies ---

template <typename F>
void WithBodyInWorld(QZObjectBase* self, F then) {
    // The body is checked before the world, so an instance without a body gets the no-body message
    // even in a room without a world. When either is missing the callback is skipped.
    CPhysicsObject* body = BodyOrError(self);
    if (!body) return;
    if (CPhysicsWorld* w = WorldOrError(nullptr)) then(body, w->scale);
}

// Reports the first value that is not finite and stops there, so a call with several bad values
// gives one message. It guards the solver, since a single NaN in Box2D spreads through the results
// computed from it.
bool SaneAll(std::initializer_list<float> values) {
    for (float v : values)
        if (!Physics_IsSane(v)) return Physics_Check(false, "b2IsValid(v)", "a value is not a finite number");
    return true;
}

BUILTIN(F_PhysicsApplyForce) {
    ArgView a(argc, args);
    WithBodyInWorld(self, [&](CPhysicsObject* b, float s) {
        // Only the point of attack is a position and gets scaled; the force goes through
        // unchanged. At scale 0.1, a force at x 200 acts at 20 metres.
        const float px = a.Float(0) * s, py = a.Float(1) * s, fx = a.Float(2), fy = a.Float(3);
        if (SaneAll({px, py, fx, fy})) b->ApplyForce(px, py, fx, fy);
    });
}
BUILTIN(F_PhysicsApplyImpulse) {
    ArgView a(argc, args);
    WithBodyInWorld(self, [&](CPhysicsObject* b, float s) {
        // As with forces, the point is scaled and the impulse is not.
        const float px = a.Float(0) * s, py = a.Float(1) * s, ix = a.Float(2), iy = a.Float(3);
        if (SaneAll({px, py, ix, iy})) b->ApplyImpulse(px, py, ix, iy);
    });
}
BUILTIN(F_PhysicsApplyLocalForce) {
    ArgView a(argc, args);
    WithBodyInWorld(self, [&](CPhysicsObject* b, float s) {
        // The point is a length in pixels here too and needs the same scaling, although the body
        // then treats point and force as local.
        const float px = a.Float(0) * s, py = a.Float(1) * s, fx = a.Float(2), fy = a.Float(3);
        if (SaneAll({px, py, fx, fy})) b->ApplyLocalForce(px, py, fx, fy);
    });
}
BUILTIN(F_PhysicsApplyLocalImpulse) {
    ArgView a(argc, args);
    WithBodyInWorld(self, [&](CPhysicsObject* b, float s) {
        const float px = a.Float(0) * s, py = a.Float(1) * s, ix = a.Float(2), iy = a.Float(3);
        if (SaneAll({px, py, ix, iy})) b->ApplyLocalImpulse(px, py, ix, iy);
    });
}
BUILTIN(F_PhysicsApplyAngularImpulse) {
    ArgView a(argc, args);
    // A world is required although the scale goes unused.
    WithBodyInWorld(self, [&](CPhysicsObject* b, float) {
        if (const float v = a.Float(0); SaneAll({v})) b->ApplyAngularImpulse(v);
    });
}
BUILTIN(F_PhysicsApplyTorque) {
    ArgView a(argc, args);
    // Needs only a body, since there is no length to convert and the world is not asked for.
    if (CPhysicsObject* b = BodyOrError(self))
        if (const float v = a.Float(0); SaneAll({v})) b->ApplyTorque(v);
}
BUILTIN(F_PhysicsMassProperties) {
    ArgView a(argc, args);
    WithBodyInWorld(self, [&](CPhysicsObject* b, float s) {
        // The middle two arguments are lengths and are scaled; the first and last are passed on as
        // given.
        b->SetMassProperties(a.Float(0), a.Float(1) * s, a.Float(2) * s, a.Float(3));
    });
}
BUILTIN(F_PhysicsTestOverlap) {
    ArgView a(argc, args);
    result.SetReal(0);
    WithBodyInWorld(self, [&](CPhysicsObject*, float s) {
        // Scripts give the angle in degrees and the test takes radians: 90 becomes about 1.571.
        const float x = a.Float(0) * s, y = a.Float(1) * s, angle = a.Float(2) * kPhysicsPi / 180.0f;
        if (!SaneAll({x, y, angle})) return;
        int32_t target = a.Int32(3);
        // Never null at this point, because WithBodyInWorld has already got a body from self, and
        // only an instance can supply one.
        CInstance* me = SelfInstance(self);
        if (target == -1) target = me->id;
        bool hit = false;
        ForEachSelected(target, self, other, [&](CInstance* instance) {
            // After the first hit the remaining instances are still visited but no longer tested.
            if (!hit && Physics_TestOverlap(me, instance, x, y, angle)) hit = true;
        });
        result.SetReal(hit ? 1 : 0);
    });
}
BUILTIN(F_PhysicsRemoveFixture) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!Physics_RunningWorld()) {
        Script_RuntimeError("Cannot bind a fixture if no physics world exists for the current room");
        return;
    }
    // The order is the reverse of binding: the target comes first and the fixture second.
    const int32_t fixture = a.Int32(1);
    double last = -1;
    ForEachSelected(a.Int32(0), self, other, [&](CInstance* instance) {
        // Instances without a body are skipped. The result is 1 or 0 for the last instance that
        // had one, and -1 when none did, so a success on an earlier instance can be hidden by a
        // later 0.
        if (instance->physicsObject) last = instance->physicsObject->RemoveFixture(fixture) ? 1 : 0;
    });
    result.SetReal(last);
}

// The getter is a template argument, so the three built-ins below share one body check and one way
// of reading the fixture number. The result stays -1 when self has no body.
template <float (CPhysicsObject::*Get)(int32_t) const>
void GetFixtureValue(RValue& result, QZObjectBase* self, const ArgView& a) {
    result.SetReal(-1);
    if (CPhysicsObject* b = BodyOrError(self)) result.SetReal((b->*Get)(a.Int32(0)));
}
BUILTIN(F_PhysicsGetDensity) { GetFixtureValue<&CPhysicsObject::GetDensity>(result, self, ArgView(argc, args)); }
BUILTIN(F_PhysicsGetFriction) { GetFixtureValue<&CPhysicsObject::GetFriction>(result, self, ArgView(argc, args)); }
BUILTIN(F_PhysicsGetRestitution) { GetFixtureValue<&CPhysicsObject::GetRestitution>(result, self, ArgView(argc, args)); }

// These setters work on a fixture of self's own body, through CPhysicsObject, while the
// physics_fixture_set functions change the fixture made by physics_fixture_create.
template <void (CPhysicsObject::*Set)(int32_t, float)>
void SetFixtureValue(QZObjectBase* self, const ArgView& a) {
    if (CPhysicsObject* b = BodyOrError(self)) (b->*Set)(a.Int32(0), a.Float(1));
}
BUILTIN(F_PhysicsSetDensity) { SetFixtureValue<&CPhysicsObject::SetDensity>(self, ArgView(argc, args)); }
BUILTIN(F_PhysicsSetFriction) { SetFixtureValue<&CPhysicsObject::SetFriction>(self, ArgView(argc, args)); }
BUILTIN(F_PhysicsSetRestitution) { SetFixtureValue<&CPhysicsObject::SetRestitution>(self, ArgView(argc, args)); }

// Each row gives the script name, the function and its argument count. The count has to cover the
// highest index the function reads: physics_fixture_add_point reads argument 2 and so has 3.
constexpr BuiltinFunctionEntry kWorldAndBodyRows[] = {
    {"physics_world_create", F_PhysicsWorldCreate, 1},
    {"physics_world_gravity", F_PhysicsWorldGravity, 2},
    {"physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1},
    {"physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1},
    {"physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1},
    {"physics_pause_enable", F_PhysicsPauseEnable, 1},
    {"physics_fixture_create", F_PhysicsFixtureCreate, 0},
    {"physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1},
    {"physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2},
    {"physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2},
    {"physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2},
    {"physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2},
    {"physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2},
    {"physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2},
    {"physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2},
    {"physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2},
    {"physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2},
    {"physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3},
    {"physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5},
    {"physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1},
    {"physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2},
    {"physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3},
    {"physics_fixture_bind", F_PhysicsFixtureBind, 2},
    {"physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4},
    {"physics_fixture_delete", F_PhysicsFixtureDelete, 1},
    {"physics_apply_force", F_PhysicsApplyForce, 4},
    {"physics_apply_impulse", F_PhysicsApplyImpulse, 4},
    {"physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1},
    {"physics_apply_local_force", F_PhysicsApplyLocalForce, 4},
    {"physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4},
    {"physics_apply_torque", F_PhysicsApplyTorque, 1},
    {"physics_mass_properties", F_PhysicsMassProperties, 4},
    {"physics_draw_debug", F_PhysicsDrawDebug, 0},
    {"physics_test_overlap", F_PhysicsTestOverlap, 4},
    {"physics_remove_fixture", F_PhysicsRemoveFixture, 2},
    {"physics_get_friction", F_PhysicsGetFriction, 1},
    {"physics_get_density", F_PhysicsGetDensity, 1},
    {"physics_get_restitution", F_PhysicsGetRestitution, 1},
    {"physics_set_friction", F_PhysicsSetFriction, 2},
    {"physics_set_density", F_PhysicsSetDensity, 2},
    {"physics_set_restitution", F_PhysicsSetRestitution, 2},
};

}  // namespace physics_builtins_cpp

void Physics_RegisterFunctions() {
    // World and body functions are registered first, then joints, then particles; this order is
    // part of the contract and new rows should not disturb it.
    Builtins_Register(physics_builtins_cpp::kWorldAndBodyRows);
    physics_builtins::RegisterJointFunctions();
    physics_builtins::RegisterParticleFunctions();
}
