// The body of an instance: forces, velocities, placement, mass and the fixtures by id.
#include <cmath>

#include "runner/graphics/draw_primitives.h"
#include "runner/instance/instance.h"
#include "runner/physics/physics_world.h"

namespace physics_object_cpp {

// Wakes a body that sleeps (Box2D resets the sleep time as it wakes it).
void Wake(b2Body* body) {
    // A body already awake is left alone, so its sleep timer runs on and repeated calls do not
    // keep a resting body from falling asleep.
    if (!body->IsAwake()) body->SetAwake(true);
}

}  // namespace physics_object_cpp

using physics_object_cpp::Wake;

// Takes over a body made elsewhere: the destructor destroys it, so nobody else should.
CPhysicsObject::CPhysicsObject(CPhysicsWorld* world_, b2Body* body_) : world(world_), body(body_) {}

CPhysicsObject::~CPhysicsObject() {
    // Joints go before the body, since Box2D frees a body's joints along with it and would leave
    // their records pointing at freed memory.
    for (b2JointEdge* edge = body->GetJointList(); edge;) {
        // Read first, because the edge lives inside the joint that DeleteJoint frees. Box2D puts
        // new edges at the front and a gear is newer than the joints it couples, so a gear deleted
        // along with a joint is not the next edge.
        b2JointEdge* next = edge->next;
        if (CPhysicsJoint* record = PhysicsJoint_FindByLibraryJoint(edge->joint)) world->DeleteJoint(record->id);
        edge = next;
    }
    world->DestroyBody(body);
}

b2Fixture* CPhysicsObject::Find(int32_t fixture) const {
    auto it = fixtures.find(fixture);
    return it == fixtures.end() ? nullptr : it->second;
}

// Ids come from a counter and are not reused after RemoveFixture. A fixture that is not on this
// body still uses up an id, but it is not stored, so Find gives null for it.
int32_t CPhysicsObject::AddFixture(b2Fixture* fixture) {
    const int32_t id = nextFixtureId++;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        if (f == fixture) {
            fixtures[id] = fixture;
            break;
        }
    return id;
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy) {
    // Forces move dynamic bodies only; for static and kinematic ones the call ends here, without
    // waking them.
    if (body->GetType() != b2_dynamicBody) return;
    // The point is in world coordinates, and a force off the centre of mass also turns the body.
    // It acts over the next step, while an impulse changes the velocity at once.
    body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float ix, float iy) {
    if (body->GetType() != b2_dynamicBody) return;
    body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy) {
    // The point is rotated and moved with the body, the force only rotated. For a body at (10, 0)
    // turned by 90 degrees, local point (1, 0) becomes (10, 1) and local force (0, 5) becomes (-5,
    // 0).
    ApplyForce(body->GetWorldPoint(b2Vec2(px, py)).x, body->GetWorldPoint(b2Vec2(px, py)).y,
               body->GetWorldVector(b2Vec2(fx, fy)).x, body->GetWorldVector(b2Vec2(fx, fy)).y);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float ix, float iy) {
    const b2Vec2 p = body->GetWorldPoint(b2Vec2(px, py)), v = body->GetWorldVector(b2Vec2(ix, iy));
    ApplyImpulse(p.x, p.y, v.x, v.y);
}

void CPhysicsObject::ApplyTorque(float torque) {
    if (body->GetType() == b2_dynamicBody) body->ApplyTorque(torque, true);
}

void CPhysicsObject::ApplyAngularImpulse(float impulse) {
    if (body->GetType() == b2_dynamicBody) body->ApplyAngularImpulse(impulse, true);
}

void CPhysicsObject::SetLinearVelocity(float x, float y) {
    const bool moving = x * x + y * y > 0;
    // A static body ignores velocity, so a non-zero one turns it kinematic: it then moves, but
    // forces still do not affect it. A zero velocity leaves it static. The change lasts after the
    // body stops.
    if (moving && body->GetType() == b2_staticBody) body->SetType(b2_kinematicBody);
    if (body->GetType() != b2_staticBody) {
        if (moving) Wake(body);
        body->SetLinearVelocity(b2Vec2(x, y));
    }
    Wake(body);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
    if (body->GetType() != b2_staticBody) {
        if (degreesPerSecond != 0) Wake(body);
        // Box2D works in radians: 180 degrees per second becomes about 3.14. Unlike the linear
        // setter, this one leaves a static body static.
        body->SetAngularVelocity(degreesPerSecond * kPhysicsPi / 180.0f);
    }
    Wake(body);
}

void CPhysicsObject::SetPosition(float x, float y) {
    if (!Physics_Check(Physics_IsSane(x) && Physics_IsSane(y), "position.IsValid()", "the position is not finite")) return;
    // Moves the body at once and keeps its angle and velocities, without sweeping the path
    // between. The position is in world units, not pixels.
    body->SetTransform(b2Vec2(x, y), body->GetAngle());
    Wake(body);
}

void CPhysicsObject::SetRotation(float degrees) {
    if (!Physics_Check(std::isfinite(degrees), "b2IsValid(angle)", "the angle is not finite")) return;
    body->SetTransform(body->GetPosition(), degrees * kPhysicsPi / 180.0f);
    Wake(body);
}

void CPhysicsObject::SetMassProperties(float mass, float cx, float cy, float inertia) {
    if (!Physics_Check(Physics_IsSane(mass) && Physics_IsSane(cx) && Physics_IsSane(cy) && Physics_IsSane(inertia) &&
                           mass >= 0 && inertia >= 0,
                       "b2IsValid(massData)", "the mass data is not finite"))
        return;
    b2MassData data;
    data.mass = mass;
    data.center.Set(cx, cy);
    // Box2D takes the inertia about the body origin; ours is about the centre of mass.
    data.I = inertia + mass * (cx * cx + cy * cy);
    body->SetMassData(&data);
}

float CPhysicsObject::GetDensity(int32_t fixture) const {
    const b2Fixture* f = Find(fixture);
    return f ? f->GetDensity() : 0.0f;
}
float CPhysicsObject::GetFriction(int32_t fixture) const {
    const b2Fixture* f = Find(fixture);
    return f ? f->GetFriction() : 0.0f;
}
float CPhysicsObject::GetRestitution(int32_t fixture) const {
    const b2Fixture* f = Find(fixture);
    return f ? f->GetRestitution() : 0.0f;
}

void CPhysicsObject::SetDensity(int32_t fixture, float value) {
    b2Fixture* f = Find(fixture);
    if (!f || !Physics_Check(Physics_IsSane(value) && value >= 0, "b2IsValid(density) && density >= 0.0f", "")) return;
    f->SetDensity(value);
    // A new density does not reach the body's mass until this call. It also recomputes centre and
    // inertia from the fixtures, replacing whatever SetMassProperties had set.
    body->ResetMassData();
}
void CPhysicsObject::SetFriction(int32_t fixture, float value) {
    // A negative friction is taken as 0. Contacts that already exist keep the friction they were
    // made with; the same goes for restitution below.
    if (b2Fixture* f = Find(fixture); f && Physics_Check(Physics_IsSane(value), "b2IsValid(friction)", ""))
        f->SetFriction(value < 0 ? 0 : value);
}
void CPhysicsObject::SetRestitution(int32_t fixture, float value) {
    if (b2Fixture* f = Find(fixture); f && Physics_Check(Physics_IsSane(value), "b2IsValid(restitution)", ""))
        f->SetRestitution(value);
}

bool CPhysicsObject::RemoveFixture(int32_t fixture) {
    b2Fixture* f = Find(fixture);
    if (!f) return false;
    // Has to come while f is alive, since DestroyFixture frees it.
    world->ClearFixtureContacts(f);
    if (!Physics_Check(!world->world->IsLocked(), "IsLocked() == false", "the world is stepping")) return false;
    // Box2D recomputes the mass from the remaining fixtures here, so values from SetMassProperties
    // are lost.
    body->DestroyFixture(f);
    fixtures.erase(fixture);
    return true;
}

// Asks whether self would touch other if it stood at (x, y), without moving its body. The point is
// in world units and the angle in radians. Shapes alone decide; collision filters are not looked
// at. An instance without a body overlaps nothing.
bool Physics_TestOverlap(CInstance* self, CInstance* other, float x, float y, float angle) {
    if (!self->physicsObject || !other->physicsObject) return false;
    const b2Transform placed(b2Vec2(x, y), b2Rot(angle));
    const b2Body* b = other->physicsObject->body;
    for (const b2Fixture* fa = self->physicsObject->body->GetFixtureList(); fa; fa = fa->GetNext())
        for (const b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, placed, b->GetTransform())) return true;
    return false;
}

// k turns world units into drawing units. Circles and polygons are drawn, other shapes skipped.
void CPhysicsObject::DrawDebug(float k) const {
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            const auto* c = static_cast<const b2CircleShape*>(shape);
            const b2Vec2 p = b2Mul(xf, c->m_p);
            const float r = c->m_radius;
            Draw_Ellipse((p.x - r) * k, (p.y - r) * k, (p.x + r) * k, (p.y + r) * k, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int32_t i = 0; i < poly->m_count; ++i) {
                // The modulo closes the outline: with 4 vertices, the edge from vertex 3 goes back
                // to vertex 0.
                const b2Vec2 a = b2Mul(xf, poly->m_vertices[i]), b = b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]);
                Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
            }
        }
    }
    // Joints are walked from this body's side, so one between two bodies is drawn again when the
    // other body draws itself.
    for (const b2JointEdge* edge = body->GetJointList(); edge; edge = edge->next) {
        b2Joint* j = edge->joint;
        const b2Vec2 a = k * j->GetAnchorA(), b = k * j->GetAnchorB();
        switch (j->GetType()) {
            case e_revoluteJoint:
                // A small cross of fixed size, since the offsets are added after scaling.
                Draw_Line(a.x - 2, a.y - 2, a.x + 2, a.y + 2);
                Draw_Line(a.x - 2, a.y + 2, a.x + 2, a.y - 2);
                break;
            case e_prismaticJoint: {
                const b2Vec2 o = k * body->GetPosition();
                Draw_Line(a.x, a.y, o.x, o.y);
                break;
            }
            // Ropes show up here too, being distance joints to Box2D.
            case e_distanceJoint: Draw_Line(a.x, a.y, b.x, b.y); break;
            case e_pulleyJoint: {
                const auto* p = static_cast<const b2PulleyJoint*>(j);
                const b2Vec2 ga = k * p->GetGroundAnchorA(), gb = k * p->GetGroundAnchorB();
                // Draws just this body's segment to its own ground anchor; the other segment is
                // left to the other body. The line between the ground anchors is drawn from either
                // side.
                const bool isA = j->GetBodyA() == body;
                const b2Vec2 mine = isA ? a : b, ground = isA ? ga : gb;
                Draw_Line(mine.x, mine.y, ground.x, ground.y);
                Draw_Line(ga.x, ga.y, gb.x, gb.y);
                break;
            }
            default: break;
        }
    }
}
