// Joints: one global table by id across rooms, the creators of each kind, and the value codes.
// Box2D 2.4 keeps springs as stiffness and damping, so the script's frequency and damping ratio
// are kept on the record and turned into Box2D's through b2LinearStiffness / b2AngularStiffness.
// Box2D 2.4 has no rope joint: a distance joint whose length may shrink to nothing stands in.
#include "runner/physics/physics_joint.h"

#include <cmath>
#include <map>

#include "runner/physics/physics_world.h"

namespace physics_joint_cpp {

// Owns the joint records of all worlds, so an id alone is enough to find a joint and the world it
// belongs to. The Box2D joint itself is owned by its b2World; a record just points at it. The two
// must therefore go together, joint first and then entry, as DeleteJoint does. A record's address
// stays valid until its own entry is erased, whatever happens to the others.
std::map<int32_t, std::unique_ptr<CPhysicsJoint>>& Table() {
    static std::map<int32_t, std::unique_ptr<CPhysicsJoint>> table;
    return table;
}
// Starts at 1 and only counts up here, so -1 can stand for failure, and an id left over from a
// deleted joint does not turn up again on a newer one.
int32_t g_nextId = 1;

// SetAwake(true) also restarts the sleep timer of a body already awake, so both bodies get a full
// interval to react to the change.
void WakeBoth(b2Body* a, b2Body* b) {
    a->SetAwake(true);
    b->SetAwake(true);
}

bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!Physics_IsSane(v)) return false;
    return true;
}

// One message covers the whole list, so a creator passes all its numbers in a single call and
// stops before it has touched either body.
bool CheckFinite(std::initializer_list<float> values) {
    return Physics_Check(Finite(values), "b2IsValid(def)", "a joint setting is not a finite number");
}

// The spring of a record into Box2D's stiffness and damping.
void Spring(CPhysicsJoint* record) {
    b2Joint* j = record->joint;
    float stiffness = 0, damping = 0;
    // The kind decides both the cast and the formula: springs along a line use the bodies' masses,
    // the weld's resists turning and uses their rotational inertia. A rope is also a
    // b2DistanceJoint but has no case here, so its stiffness stays at the 0 its creator gave it.
    switch (record->kind) {
        case kJointDistance: {
            // With m the reduced mass and w = 2 * pi * frequency, stiffness is m * w * w and
            // damping is 2 * m * ratio * w. Two bodies of mass 2 give m = 1; at 1 Hz and ratio 0.5
            // that is a stiffness of about 39.5 and a damping of about 6.28. The masses are those
            // at the moment of the call.
            b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
            auto* d = static_cast<b2DistanceJoint*>(j);
            d->SetStiffness(stiffness), d->SetDamping(damping);
            break;
        }
        case kJointWheel: {
            b2LinearStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
            auto* w = static_cast<b2WheelJoint*>(j);
            w->SetStiffness(stiffness), w->SetDamping(damping);
            break;
        }
        case kJointWeld: {
            b2AngularStiffness(stiffness, damping, record->frequency, record->dampingRatio, j->GetBodyA(), j->GetBodyB());
            auto* w = static_cast<b2WeldJoint*>(j);
            w->SetStiffness(stiffness), w->SetDamping(damping);
            break;
        }
        default: break;
    }
}

// A failed AddJoint's -1 matches no entry and gives null, which lets Wheel and Weld pass its
// result straight in.
CPhysicsJoint* Record(int32_t id) { return PhysicsJoint_FindById(id); }

}  // namespace physics_joint_cpp

// The table keeps ownership: use the pointer at once and hold on to the id, since deleting the
// joint frees the record.
CPhysicsJoint* PhysicsJoint_FindById(int32_t id) {
    auto& table = physics_joint_cpp::Table();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.get();
}

// A linear walk over the joints of all worlds, because the table is keyed by id. Null means the
// library joint has no record, as after PhysicsJoint_ForgetAll.
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint) {
    for (auto& [id, record] : physics_joint_cpp::Table())
        if (record->joint == joint) return record.get();
    return nullptr;
}

// Drops the records of all worlds at once and makes no DestroyJoint call of its own. The id
// counter keeps its value.
void PhysicsJoint_ForgetAll() { physics_joint_cpp::Table().clear(); }

// Last step of each creator: tests what Box2D would assert on, creates the joint and files its
// record. On a failed check nothing is created and no id is used up.
int32_t CPhysicsWorld::AddJoint(const b2JointDef& def, int32_t kind) {
    using namespace physics_joint_cpp;
    if (!Physics_Check(!world->IsLocked(), "IsLocked() == false", "the world is stepping")) return -1;
    if (!Physics_Check(def.bodyA != def.bodyB, "def->bodyA != def->bodyB", "a joint needs two bodies")) return -1;
    auto record = std::make_unique<CPhysicsJoint>();
    record->world = this;
    record->joint = world->CreateJoint(&def);
    record->id = g_nextId++;
    record->kind = kind;
    // Copied out first, because record is null once it has been moved into the table.
    const int32_t id = record->id;
    Table()[id] = std::move(record);
    return id;
}

// Works for a joint of any world, since the record names its own. An unknown id gives false and
// changes nothing.
bool CPhysicsWorld::DeleteJoint(int32_t id) {
    auto& table = physics_joint_cpp::Table();
    auto it = table.find(id);
    if (it == table.end()) return false;
    CPhysicsJoint* record = it->second.get();
    // A gear over this joint goes first: Box2D would leave it pointing at a freed joint.
    if (record->kind == kJointRevolute || record->kind == kJointPrismatic)
        for (auto other = table.begin(); other != table.end();) {
            // Taken before the erase below, which would invalidate other. Erasing from a std::map
            // leaves its other iterators valid, so the walk can go on.
            auto next = std::next(other);
            if (other->second->kind == kJointGear) {
                auto* gear = static_cast<b2GearJoint*>(other->second->joint);
                if (gear->GetJoint1() == record->joint || gear->GetJoint2() == record->joint) {
                    // Destroyed through the gear's own record, and before the erase that frees
                    // that record.
                    other->second->world->world->DestroyJoint(gear);
                    table.erase(other);
                }
            }
            other = next;
        }
    it = table.find(id);
    // The record supplies both the world and the joint, so it has to outlive this call; erasing
    // first would read freed memory.
    record->world->world->DestroyJoint(record->joint);
    table.erase(it);
    return true;
}

namespace physics_joints {
using namespace physics_joint_cpp;

int32_t Distance(CPhysicsWorld* w, b2Body* a, b2Body* b, float x1, float y1, float x2, float y2, bool collide) {
    if (!CheckFinite({x1, y1, x2, y2})) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2DistanceJointDef def;
    // Initialize takes world points, stores them as local anchors and uses the distance between
    // them as the joint's length. At a scale of 0.1, points at x = 100 and x = 250 become 10 and
    // 25, a length of 15.
    def.Initialize(a, b, b2Vec2(x1 * s, y1 * s), b2Vec2(x2 * s, y2 * s));
    def.collideConnected = collide;
    def.stiffness = 0, def.damping = 0;
    return w->AddJoint(def, kJointDistance);
}

int32_t Rope(CPhysicsWorld* w, b2Body* a, b2Body* b, float x1, float y1, float x2, float y2, float maxLength, bool collide) {
    if (!CheckFinite({x1, y1, x2, y2, maxLength})) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2DistanceJointDef def;
    // Filled in by hand, because Initialize would fix the length at the present distance between
    // the anchors, while a rope's limit comes from maxLength.
    def.bodyA = a, def.bodyB = b;
    def.localAnchorA = a->GetLocalPoint(b2Vec2(x1 * s, y1 * s));
    def.localAnchorB = b->GetLocalPoint(b2Vec2(x2 * s, y2 * s));
    // Kept at or above minLength, set below to the same slop. A maxLength of 200 at scale 0.1
    // gives 20; zero or a negative one gives the slop, where both bounds meet and the joint
    // becomes rigid.
    def.maxLength = std::max(maxLength * s, b2_linearSlop);
    // Without stiffness the rest length exerts no pull, so between the two bounds the bodies move
    // freely.
    def.length = def.maxLength;
    def.minLength = b2_linearSlop;
    def.stiffness = 0, def.damping = 0;
    def.collideConnected = collide;
    return w->AddJoint(def, kJointRope);
}

int32_t Revolute(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float lower, float upper, bool limit,
                 float maxTorque, float speed, bool motor, bool collide) {
    if (!CheckFinite({x, y, lower, upper, maxTorque, speed})) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2RevoluteJointDef def;
    // The bodies' present relative angle becomes the joint's zero, so the limits below count from
    // the pose at creation, not from the room's axes.
    def.Initialize(a, b, b2Vec2(x * s, y * s));
    // Box2D wants radians: limits of 90 and -90 become about 1.57 and -1.57, and the swap below
    // then puts them in order.
    def.lowerAngle = lower * kPhysicsPi / 180.0f;
    def.upperAngle = upper * kPhysicsPi / 180.0f;
    if (def.lowerAngle > def.upperAngle) std::swap(def.lowerAngle, def.upperAngle);  // Box2D checks lower <= upper
    def.enableLimit = limit;
    def.maxMotorTorque = maxTorque;
    def.motorSpeed = speed;
    def.enableMotor = motor;
    def.collideConnected = collide;
    return w->AddJoint(def, kJointRevolute);
}

int32_t Prismatic(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX, float axisY, float lower,
                  float upper, bool limit, float maxForce, float speed, bool motor, bool collide) {
    if (!CheckFinite({x, y, axisX, axisY, lower, upper, maxForce, speed})) return -1;
    // A zero axis cannot be normalised. Any other length will do, as only the direction counts:
    // (0, 2) acts like (0, 1), which is also why the axis is not scaled.
    if (!Physics_Check(axisX * axisX + axisY * axisY > 0, "axis.LengthSquared() > 0", "the axis has no direction"))
        return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2PrismaticJointDef def;
    def.Initialize(a, b, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
    // Accepts the limits in either order and converts them to world units: lower 50 and upper -20
    // at scale 0.1 give -2 to 5. Zero is the bodies' position at creation.
    def.lowerTranslation = std::min(lower, upper) * s;
    def.upperTranslation = std::max(lower, upper) * s;
    def.enableLimit = limit;
    def.maxMotorForce = maxForce;
    def.motorSpeed = speed;
    def.enableMotor = motor;
    def.collideConnected = collide;
    return w->AddJoint(def, kJointPrismatic);
}

int32_t Pulley(CPhysicsWorld* w, b2Body* a, b2Body* b, float gx1, float gy1, float gx2, float gy2, float lx1, float ly1,
               float lx2, float ly2, float ratio, bool collide) {
    if (!CheckFinite({gx1, gy1, gx2, gy2, lx1, ly1, lx2, ly2, ratio})) return -1;
    if (!Physics_Check(ratio > b2_epsilon, "ratio > b2_epsilon", "the pulley's ratio is not above zero")) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2PulleyJointDef def;
    const b2Vec2 ga(gx1 * s, gy1 * s), gb(gx2 * s, gy2 * s);
    const b2Vec2 wa = a->GetWorldPoint(b2Vec2(lx1, ly1)), wb = b->GetWorldPoint(b2Vec2(lx2, ly2));
    // Initialize measures both rope segments from these points, and the joint then keeps lengthA +
    // ratio * lengthB constant. Segments of 3 and 5 with ratio 2 give 13, so if the second
    // shortens by 1 the first may grow by 2.
    def.Initialize(a, b, ga, gb, wa, wb, ratio);
    def.collideConnected = collide;
    return w->AddJoint(def, kJointPulley);
}

int32_t Wheel(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float axisX, float axisY, bool motor,
              float maxTorque, float speed, float frequency, float dampingRatio, bool collide) {
    if (!CheckFinite({x, y, axisX, axisY, maxTorque, speed, frequency, dampingRatio})) return -1;
    if (!Physics_Check(axisX * axisX + axisY * axisY > 0, "axis.LengthSquared() > 0", "the axis has no direction"))
        return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2WheelJointDef def;
    def.Initialize(a, b, b2Vec2(x * s, y * s), b2Vec2(axisX, axisY));
    def.enableMotor = motor;
    def.maxMotorTorque = maxTorque;
    def.motorSpeed = speed;
    def.collideConnected = collide;
    // The joint has to exist before its spring can be worked out, since Spring reads the bodies
    // from the joint. The definition therefore goes in without one.
    const int32_t id = w->AddJoint(def, kJointWheel);
    // Null when AddJoint refused; the -1 in id is then returned as it is.
    if (CPhysicsJoint* record = Record(id)) {
        record->frequency = frequency, record->dampingRatio = dampingRatio;
        // Runs after both settings are on the record. A frequency of 0 gives zero stiffness, which
        // leaves the wheel without suspension along its axis.
        Spring(record);
    }
    return id;
}

int32_t Weld(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float referenceAngle, float frequency,
             float dampingRatio, bool collide) {
    if (!CheckFinite({x, y, referenceAngle, frequency, dampingRatio})) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2WeldJointDef def;
    def.Initialize(a, b, b2Vec2(x * s, y * s));
    // Replaces the relative angle Initialize took from the bodies, so they are held at the angle
    // asked for, not the one they had. The sign is turned: 90 degrees becomes about -1.57 radians.
    def.referenceAngle = -referenceAngle * kPhysicsPi / 180.0f;
    def.collideConnected = collide;
    const int32_t id = w->AddJoint(def, kJointWeld);
    if (CPhysicsJoint* record = Record(id)) {
        record->frequency = frequency, record->dampingRatio = dampingRatio;
        // Zero stiffness, from a frequency of 0, makes the weld rigid in rotation; above that it
        // can bend and spring back.
        Spring(record);
    }
    return id;
}

int32_t Friction(CPhysicsWorld* w, b2Body* a, b2Body* b, float x, float y, float maxForce, float maxTorque, bool collide) {
    if (!CheckFinite({x, y, maxForce, maxTorque})) return -1;
    // These are upper bounds on the resistance to sliding and turning, so a negative one has no
    // meaning, while 0 is allowed and gives no resistance.
    if (!Physics_Check(maxForce >= 0 && maxTorque >= 0, "b2IsValid(force) && force >= 0.0f", "")) return -1;
    WakeBoth(a, b);
    const float s = w->scale;
    b2FrictionJointDef def;
    def.Initialize(a, b, b2Vec2(x * s, y * s));
    def.maxForce = maxForce;
    def.maxTorque = maxTorque;
    def.collideConnected = collide;
    return w->AddJoint(def, kJointFriction);
}

int32_t Gear(CPhysicsWorld* w, b2Body* a, b2Body* b, int32_t joint1, int32_t joint2, float ratio) {
    CPhysicsJoint* j1 = Record(joint1);
    CPhysicsJoint* j2 = Record(joint2);
    if (!j1 || !j2) return -1;
    // Box2D's gear can couple only these two kinds, whose state is a single angle or translation.
    auto suitable = [](const CPhysicsJoint* j) { return j->kind == kJointRevolute || j->kind == kJointPrismatic; };
    // A missing joint or one of another kind gives -1 without a message from here; the built-in
    // reports the missing one itself.
    if (!suitable(j1) || !suitable(j2) || !CheckFinite({ratio})) return -1;
    WakeBoth(a, b);
    b2GearJointDef def;
    def.bodyA = a, def.bodyB = b;
    // The gear keeps these raw pointers for its whole life, which is why DeleteJoint removes the
    // gears over a joint before the joint.
    def.joint1 = j1->joint, def.joint2 = j2->joint;
    // Box2D keeps coordinate1 + ratio * coordinate2 constant: with ratio 2, one radian on the
    // second joint turns the first by two the other way.
    def.ratio = ratio;
    def.collideConnected = false;
    return w->AddJoint(def, kJointGear);
}

}  // namespace physics_joints

// The base b2Joint has no motor call, so the kind picks the cast. Kinds without a motor are left
// alone and their bodies are not woken.
void CPhysicsJoint::EnableMotor(bool on) {
    b2Joint* j = joint;
    switch (kind) {
        case kJointRevolute: physics_joint_cpp::WakeBoth(j->GetBodyA(), j->GetBodyB()), static_cast<b2RevoluteJoint*>(j)->EnableMotor(on); break;
        case kJointPrismatic: physics_joint_cpp::WakeBoth(j->GetBodyA(), j->GetBodyB()), static_cast<b2PrismaticJoint*>(j)->EnableMotor(on); break;
        case kJointWheel: physics_joint_cpp::WakeBoth(j->GetBodyA(), j->GetBodyB()), static_cast<b2WheelJoint*>(j)->EnableMotor(on); break;
        default: break;
    }
}

// Reads one property by its code. A code that does not apply to this kind gives 0, which a caller
// cannot tell from a real zero.
float CPhysicsJoint::GetValue(int32_t code) const {
    const float s = world->scale;
    const float inv = world->updateSpeed > 0 ? 1.0f / float(world->updateSpeed) : 0.0f;
    b2Joint* j = joint;
    // Each pointer is set just for its own kind and null otherwise, so the cases below test the
    // pointer in place of the kind.
    auto* rev = kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(j) : nullptr;
    auto* pri = kind == kJointPrismatic ? static_cast<b2PrismaticJoint*>(j) : nullptr;
    auto* whl = kind == kJointWheel ? static_cast<b2WheelJoint*>(j) : nullptr;
    // Distance and rope share one Box2D class, so where the two must differ, as in codes 15 and
    // 22, the case tests kind and not this pointer.
    auto* dis = kind == kJointDistance || kind == kJointRope ? static_cast<b2DistanceJoint*>(j) : nullptr;
    switch (code) {
        // Anchors come back in pixels: a world x of 5 at scale 0.1 reads as 50.
        case 0: return j->GetAnchorA().x / s;
        case 1: return j->GetAnchorA().y / s;
        case 2: return j->GetAnchorB().x / s;
        case 3: return j->GetAnchorB().y / s;
        case 4: return j->GetReactionForce(inv).x;
        case 5: return j->GetReactionForce(inv).y;
        case 6: return j->GetReactionTorque(inv);
        case 7: return rev ? rev->GetMotorSpeed() : pri ? pri->GetMotorSpeed() : whl ? whl->GetMotorSpeed() : 0.0f;
        case 8: return rev ? rev->GetJointAngle() : kind == kJointWeld ? static_cast<b2WeldJoint*>(j)->GetReferenceAngle() : 0.0f;
        case 9: return rev ? rev->GetMotorTorque(inv) : whl ? whl->GetMotorTorque(inv) : 0.0f;
        case 10: return rev ? rev->GetMaxMotorTorque() : whl ? whl->GetMaxMotorTorque() : 0.0f;
        case 11: return pri ? pri->GetJointTranslation() / s : whl ? whl->GetJointTranslation() / s : 0.0f;
        case 12: return pri ? pri->GetJointSpeed() : whl ? whl->GetJointLinearSpeed() : 0.0f;
        case 13: return pri ? pri->GetMotorForce(inv) : 0.0f;
        case 14: return pri ? pri->GetMaxMotorForce() : 0.0f;
        // Shared by two kinds: the rest length of a distance joint, or the first segment of a
        // pulley, whose second segment is code 16.
        case 15:
            if (kind == kJointDistance) return dis->GetLength() / s;
            if (kind == kJointPulley) return static_cast<b2PulleyJoint*>(j)->GetLengthA() / s;
            return 0.0f;
        case 16: return kind == kJointPulley ? static_cast<b2PulleyJoint*>(j)->GetLengthB() / s : 0.0f;
        // Read from the record, since Box2D holds just the stiffness and damping worked out from
        // these two.
        case 17: return kind == kJointDistance || kind == kJointWheel || kind == kJointWeld ? dampingRatio : 0.0f;
        case 18: return kind == kJointDistance || kind == kJointWheel || kind == kJointWeld ? frequency : 0.0f;
        case 19: return rev ? rev->GetLowerLimit() * 180.0f / kPhysicsPi : 0.0f;
        case 20: return rev ? rev->GetUpperLimit() * 180.0f / kPhysicsPi : 0.0f;
        case 21: return rev ? (rev->IsLimitEnabled() ? 1.0f : 0.0f) : 0.0f;
        case 22: return kind == kJointRope ? dis->GetMaxLength() / s : 0.0f;
        case 23: return kind == kJointFriction ? static_cast<b2FrictionJoint*>(j)->GetMaxTorque() : 0.0f;
        case 24: return kind == kJointFriction ? static_cast<b2FrictionJoint*>(j)->GetMaxForce() : 0.0f;
        default: return 0.0f;
    }
}

void CPhysicsJoint::SetValue(int32_t code, float value) {
    // Tested once for all codes, before any body is woken or any field is changed.
    if (!Physics_Check(std::isfinite(value), "b2IsValid(value)", "a joint value is not a finite number")) return;
    b2Joint* j = joint;
    auto* rev = kind == kJointRevolute ? static_cast<b2RevoluteJoint*>(j) : nullptr;
    switch (code) {
        case 7:
            // Kinds without a motor leave before the wake, so a code that does not apply has no
            // effect on their bodies.
            if (kind != kJointRevolute && kind != kJointPrismatic && kind != kJointWheel) return;
            physics_joint_cpp::WakeBoth(j->GetBodyA(), j->GetBodyB());
            if (rev) rev->SetMotorSpeed(value);
            else if (kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(j)->SetMotorSpeed(value);
            else static_cast<b2WheelJoint*>(j)->SetMotorSpeed(value);
            return;
        case 10:
            if (rev) rev->SetMaxMotorTorque(value);
            else if (kind == kJointWheel) static_cast<b2WheelJoint*>(j)->SetMaxMotorTorque(value);
            return;
        case 14:
            if (kind == kJointPrismatic) static_cast<b2PrismaticJoint*>(j)->SetMaxMotorForce(value);
            return;
        case 15:
            if (kind == kJointDistance) static_cast<b2DistanceJoint*>(j)->SetLength(value);
            return;
        case 17:
        case 18:
            // Stops other kinds from storing a spring setting that GetValue would not report.
            if (kind != kJointDistance && kind != kJointWheel && kind != kJointWeld) return;
            (code == 17 ? dampingRatio : frequency) = value;
            // Box2D's damping depends on the frequency as well as the ratio, so both results are
            // worked out again whichever of the two changed.
            physics_joint_cpp::Spring(this);
            return;
        case 19:
        case 20:
            if (!rev) return;
            {
                // SetLimits takes the pair, so the limit that is not being set is read back first.
                // With limits of 0 and 90, setting the lower to 120 ends as 90 to 120: the old
                // upper limit becomes the lower.
                float lower = rev->GetLowerLimit(), upper = rev->GetUpperLimit();
                (code == 19 ? lower : upper) = value * kPhysicsPi / 180.0f;
                if (lower > upper) std::swap(lower, upper);  // Box2D checks lower <= upper
                rev->SetLimits(lower, upper);
            }
            return;
        case 21:
            // The flag arrives as a float, so it is split at the half: 1 enables the limit, 0
            // disables it.
            if (rev) rev->EnableLimit(value > 0.5f);
            return;
        case 22:
            if (kind == kJointRope) static_cast<b2DistanceJoint*>(j)->SetMaxLength(std::max(value, b2_linearSlop));
            return;
        case 23:
            // A negative bound is ignored without a message and the old one stays; Box2D asserts
            // on it.
            if (kind == kJointFriction && value >= 0) static_cast<b2FrictionJoint*>(j)->SetMaxTorque(value);
            return;
        case 24:
            if (kind == kJointFriction && value >= 0) static_cast<b2FrictionJoint*>(j)->SetMaxForce(value);
            return;
        default: return;
    }
}
