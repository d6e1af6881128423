// The phy_* variables' work on a body: pixels, degrees and pixels per step for scripts, metres,
// radians and metres per second for the body; all in single precision.
#include <cmath>

#include "runner/instance/instance.h"
#include "runner/instance/variables/physics_variable_services.h"
#include "runner/instance/variables/variable_values.h"
#include "runner/physics/physics_world.h"

namespace physics_variables_cpp {

using PV = PhysicsVariable;
using variables::Real;

// Results come back in script units: lengths are divided by the scale (metres per pixel) and
// angles turned from radians to degrees. Most cases read straight through the body, so the
// instance needs a physics object. False means there was no value to give, as for a contact point
// index beyond the last one.
bool Get(PV v, CInstance* instance, int32_t index, RValue* result) {
    CPhysicsObject* object = instance->physicsObject;
    CPhysicsWorld* world = Physics_RunningWorld();
    // The running room's world supplies the scale when there is one; the instance's own world
    // comes second.
    const float s = world ? world->scale : object ? object->world->scale : 1.0f;
    const b2Body* body = object ? object->body : nullptr;
    const float steps = Physics_StepsPerSecond();
    float x = 0, y = 0;
    switch (v) {
        case PV::Rotation: return Real(result, body->GetAngle() * 180.0f / kPhysicsPi);
        case PV::PositionX: return Real(result, body->GetPosition().x / s);
        case PV::PositionY: return Real(result, body->GetPosition().y / s);
        case PV::AngularVelocity: return Real(result, body->GetAngularVelocity() * 180.0f / kPhysicsPi);
        case PV::LinearVelocityX: return Real(result, body->GetLinearVelocity().x / s);
        case PV::LinearVelocityY: return Real(result, body->GetLinearVelocity().y / s);
        // Metres per second become pixels per step: at scale 0.1 and 60 steps a second, 30 m/s is
        // 30 / 0.1 = 300 pixels a second, and 300 / 60 = 5 pixels a step.
        case PV::SpeedX: return Real(result, body->GetLinearVelocity().x / s / steps);
        case PV::SpeedY: return Real(result, body->GetLinearVelocity().y / s / steps);
        case PV::AngularDamping: return Real(result, body->GetAngularDamping());
        case PV::LinearDamping: return Real(result, body->GetLinearDamping());
        case PV::Bullet: return Real(result, body->IsBullet() ? 1 : 0);
        case PV::FixedRotation: return Real(result, body->IsFixedRotation() ? 1 : 0);
        case PV::Active: return Real(result, body->IsEnabled() ? 1 : 0);
        case PV::Mass: return Real(result, body->GetMass());
        case PV::Inertia: return Real(result, body->GetInertia());  // about the origin already
        case PV::ComX: return Real(result, body->GetWorldCenter().x / s);
        case PV::ComY: return Real(result, body->GetWorldCenter().y / s);
        case PV::Speed: {
            const float vx = body->GetLinearVelocity().x / s / steps, vy = body->GetLinearVelocity().y / s / steps;
            return Real(result, std::sqrt(vx * vx + vy * vy));
        }
        case PV::Dynamic: return Real(result, body->GetType() == b2_dynamicBody ? 1 : 0);
        case PV::Kinematic: return Real(result, body->GetType() == b2_kinematicBody ? 1 : 0);
        case PV::Sleeping: return Real(result, body->IsAwake() ? 0 : 1);
        // The world's Update stores this position before it steps, so the current position minus
        // this one is the movement of the last unpaused frame.
        case PV::PositionXPrevious: return Real(result, object->previousX / s);
        case PV::PositionYPrevious: return Real(result, object->previousY / s);
        case PV::CollisionPoints: return Real(result, world ? world->GetContactPointCount(instance) : 0);
        case PV::CollisionX:
        case PV::CollisionY:
            // The world has already divided the point by its scale, so it is passed on as it
            // comes. Both coordinates are fetched and one is kept.
            if (!world || !world->GetContactPoint(instance, index, &x, &y)) return false;
            return Real(result, v == PV::CollisionX ? x : y);
        case PV::NormalX:
        case PV::NormalY:
            if (!world || !world->GetContactNormal(instance, index, &x, &y)) return false;
            return Real(result, v == PV::NormalX ? x : y);
    }
    return false;
}

// Works through the instance's physics object without testing it, so the caller must have one.
// Values that Box2D would assert on are checked first, and a refused value leaves the body as it
// was.
void Set(PV v, CInstance* instance, const RValue* value) {
    CPhysicsObject* object = instance->physicsObject;
    b2Body* body = object->body;
    const float s = object->world->scale;
    const float f = variables::SingleOf(value);
    switch (v) {
        case PV::Rotation: object->SetRotation(f); return;
        // SetPosition takes both axes in metres, so the one the script did not name is read back
        // from the body.
        case PV::PositionX: object->SetPosition(f * s, body->GetPosition().y); return;
        case PV::PositionY: object->SetPosition(body->GetPosition().x, f * s); return;
        case PV::AngularVelocity:
            if (Physics_Check(std::isfinite(f), "b2IsValid(w)", "")) object->SetAngularVelocity(f);
            return;
        case PV::LinearVelocityX:
        case PV::LinearVelocityY:
        case PV::SpeedX:
        case PV::SpeedY: {
            float scaled = f * s;
            // The reverse of the read: 5 pixels a step at scale 0.1 is 0.5 metres a step, and at
            // 60 steps a second 30 m/s. The check comes after the scaling because the
            // multiplication itself can overflow.
            if (v == PV::SpeedX || v == PV::SpeedY) scaled *= float(Physics_StepsPerSecond());
            if (!Physics_Check(Physics_IsSane(scaled), "b2IsValid(v)", "the velocity is not finite")) return;
            // A script sets one component at a time; the other keeps its present value.
            const b2Vec2 now = body->GetLinearVelocity();
            const bool isX = v == PV::LinearVelocityX || v == PV::SpeedX;
            object->SetLinearVelocity(isX ? scaled : now.x, isX ? now.y : scaled);
            return;
        }
        case PV::AngularDamping:
            if (Physics_Check(std::isfinite(f), "b2IsValid(angularDamping)", "")) body->SetAngularDamping(f);
            return;
        case PV::LinearDamping:
            if (Physics_Check(std::isfinite(f), "b2IsValid(linearDamping)", "")) body->SetLinearDamping(f);
            return;
        case PV::Bullet: body->SetBullet(variables::FlagAboveHalf(value)); return;
        case PV::FixedRotation: body->SetFixedRotation(variables::FlagAboveHalf(value)); return;
        case PV::Active:
            // Box2D does not allow a body to be enabled or disabled inside a step, since that adds
            // or removes its broad-phase proxies and contacts.
            if (Physics_Check(!object->world->world->IsLocked(), "IsLocked() == false", "the world is stepping"))
                body->SetEnabled(variables::FlagAboveHalf(value));
            return;
        // The remaining variables, such as mass, inertia, centre of mass and the contact values,
        // are read-only here: writing one does nothing.
        default: return;
    }
}

}  // namespace physics_variables_cpp

void Physics_InstallVariables() {
    g_PhysicsVariableServices.get = physics_variables_cpp::Get;
    g_PhysicsVariableServices.set = physics_variables_cpp::Set;
}
