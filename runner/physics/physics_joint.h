// The creators of the nine joint kinds, from the built-ins' arguments (pixels and degrees; the
// world's scale applied here). Each wakes both bodies and returns the joint id, -1 on failure.
#pragma once

#include <cstdint>

class CPhysicsWorld;
class b2Body;

namespace physics_joints {
int32_t Distance(CPhysicsWorld* w, b2Body* a, b2Body* b, float x1, float y1, float x2, float y2, bool collide);
int32_t Rope(CPhysicsWorld* w, b2Body* a, b2Body* b, float x1, float y1, float x2, float y2, float maxLength, bool collide);
int32_t Revolute(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float lower, float upper, bool limit,
                 float maxTorque, float speed, bool motor, bool collide);
int32_t Prismatic(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX, float axisY, float lower,
                  float upper, bool limit, float maxForce, float speed, bool motor, bool collide);
int32_t Pulley(CPhysicsWorld* w, b2Body* a, b2Body* b, float gx1, float gy1, float gx2, float gy2, float lx1, float ly1,
               float lx2, float ly2, float ratio, bool collide);
int32_t Wheel(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX, float axisY, bool motor,
              float maxTorque, float speed, float frequency, float dampingRatio, bool collide);
int32_t Weld(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float referenceAngle, float frequency,
             float dampingRatio, bool collide);
int32_t Friction(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float maxForce, float maxTorque, bool collide);
int32_t Gear(CPhysicsWorld* w, b2Body* a, b2Body* b, int32_t joint1, int32_t joint2, float ratio);
}  // namespace physics_joints
