// The physics glue: a room's world over Box2D (CPhysicsWorld), the fixture records scripts fill
// (CPhysicsFixture), the body of an instance (CPhysicsObject), joints (CPhysicsJoint), the
// soft-body particles that live beside the Box2D world (our own), and the contact stack that
// turns the step's contacts into collision events.
//
// Units: scripts use pixels and degrees, Box2D metres and radians. Lengths are multiplied by the
// world's pixel-to-metre scale on the way in; a body's angle is the negated image angle.
//
// Box2D's filter holds 16 bits; the world's 32 category slots are 32-bit, so a contact filter of
// our own reads each body's slot instead of the fixture's filter bits (the group stays Box2D's).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CInstance;
class RoomState;
class CPhysicsWorld;
class CPhysicsParticles;
class CPhysicsDebugRender;
struct PhysicsParticleGroupDef;

constexpr float kPhysicsPi = 3.1415927f;

// --- fixture records (global, by id) ---

class CPhysicsFixture {
public:
    CPhysicsFixture();
    ~CPhysicsFixture();
    // Each shape setter drops the shape and points held before.
    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    void SetChainShape(bool loop);
    // True when the point was taken (metres).
    bool AddPoint(float x, float y);
    // Builds a polygon or chain from the collected points; false after an error.
    bool FinaliseShape(CInstance* instance);

    float linearDamping = 0, angularDamping = 0;
    bool awake = true, kinematic = false, chainLoop = false;
    std::vector<b2Vec2> points;
    bool hasPoints = false;  // a polygon or chain collecting points (a box has none)
    int32_t id = 0;
    b2FixtureDef def;
    int16_t group = 0;

private:
    void DropShape();
    std::unique_ptr<b2Shape> shape_;
};

CPhysicsFixture* PhysicsFixture_Create();
CPhysicsFixture* PhysicsFixture_FindById(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
void PhysicsFixture_DeleteAll();
// Moves a definition's shape by (dx, dy) metres.
void Physics_TranslateShape(b2FixtureDef* def, float dx, float dy);

// --- the body of an instance ---

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* world, b2Body* body);
    // Deletes the body's joints and destroys the body in its world.
    ~CPhysicsObject();

    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    void SetLinearVelocity(float x, float y);
    void SetAngularVelocity(float degreesPerSecond);
    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetMassProperties(float mass, float cx, float cy, float inertia);
    float GetDensity(int32_t fixture) const;
    float GetFriction(int32_t fixture) const;
    float GetRestitution(int32_t fixture) const;
    void SetDensity(int32_t fixture, float value);
    void SetFriction(int32_t fixture, float value);
    void SetRestitution(int32_t fixture, float value);
    bool RemoveFixture(int32_t fixture);
    int32_t AddFixture(b2Fixture* fixture);
    void DrawDebug(float factor) const;

    CPhysicsWorld* world;
    b2Body* body;
    float offsetX = 0, offsetY = 0;
    float previousX = 0, previousY = 0;
    int32_t categorySlot = -1;
    int32_t nextFixtureId = 0;
    std::unordered_map<int32_t, b2Fixture*> fixtures;

private:
    b2Fixture* Find(int32_t fixture) const;
};

// True when some fixture of self's body placed at (x, y, angle) overlaps some fixture of other's.
bool Physics_TestOverlap(CInstance* self, CInstance* other, float x, float y, float angle);

// --- joints (global, by id) ---

enum PhysicsJointKind : int32_t {
    kJointRevolute = 1, kJointPrismatic = 2, kJointDistance = 3, kJointPulley = 4, kJointGear = 6,
    kJointWheel = 7, kJointWeld = 8, kJointFriction = 9, kJointRope = 10,
};

class CPhysicsJoint {
public:
    void EnableMotor(bool on);
    float GetValue(int32_t code) const;
    void SetValue(int32_t code, float value);

    CPhysicsWorld* world = nullptr;
    b2Joint* joint = nullptr;
    int32_t id = 0;
    int32_t kind = 0;  // the codes above (a rope is Box2D's distance joint with a free lower end)
    // What Box2D 2.4 keeps as stiffness: the script's spring settings, kept as given.
    float frequency = 0, dampingRatio = 0;
};

CPhysicsJoint* PhysicsJoint_FindById(int32_t id);
CPhysicsJoint* PhysicsJoint_FindByLibraryJoint(const b2Joint* joint);
// Forgets every record (the worlds own the joints themselves).
void PhysicsJoint_ForgetAll();

// --- the contact stack ---

struct PhysicsContactEntry {
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[8];
    struct World {
        float nx, ny, p0x, p0y, p1x, p1y;
    } world[8];
};

class PhysicsContactStack {
public:
    void Push(b2Contact* contact);
    PhysicsContactEntry* Pop();
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return int32_t(entries_.size()); }
    void ClearFixture(const b2Fixture* fixture);

private:
    // The pair's key either way round.
    static std::pair<const b2Fixture*, const b2Fixture*> Key(const b2Fixture* a, const b2Fixture* b) {
        return a < b ? std::pair{a, b} : std::pair{b, a};
    }
    struct KeyHash {
        size_t operator()(const std::pair<const b2Fixture*, const b2Fixture*>& k) const {
            return std::hash<const void*>()(k.first) * 31 + std::hash<const void*>()(k.second);
        }
    };
    std::vector<PhysicsContactEntry> entries_ = std::vector<PhysicsContactEntry>(10);
    int32_t count_ = 0;
    // Where each recorded pair's entry is: the search of all entries per contact, in one look-up
    // (a step with thousands of contacts would otherwise cost their square).
    std::unordered_map<std::pair<const b2Fixture*, const b2Fixture*>, int32_t, KeyHash> index_;
};

// --- the world ---

struct PhysicsCategorySlot {
    int32_t object = -1;
    uint32_t category = 0, mask = 0;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int32_t updateSpeed);
    ~CPhysicsWorld();
    // A fresh world with the source's iterations, speed, scale and gravity (no bodies).
    static CPhysicsWorld* CopyFrom(const CPhysicsWorld* source);

    void SetGravity(float x, float y);
    int32_t AssignCollisionCategory(int32_t object);
    // Binds the record to the instance; the fixture id within its body, -1 on failure.
    int32_t CreateObject(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy, bool keepOffset);
    void DestroyBody(b2Body* body);
    void Update(float frameRate, bool anyPath);
    void DrawDebug(uint32_t scriptFlags);

    // Contact queries (while one entry's events run).
    int32_t GetContactPointCount(const CInstance* instance) const;
    bool GetContactPoint(const CInstance* instance, int32_t index, float* x, float* y) const;
    bool GetContactNormal(const CInstance* instance, int32_t index, float* x, float* y) const;
    void ClearFixtureContacts(const b2Fixture* fixture) { contacts.ClearFixture(fixture); }
    void RecordContact(b2Contact* contact) { contacts.Push(contact); }

    // Joints.
    int32_t AddJoint(const b2JointDef& def, int32_t kind);
    bool DeleteJoint(int32_t id);

    // The slot whose category a body's fixtures carry; false for a body without one.
    bool CategoryOf(const b2Body* body, uint32_t* category, uint32_t* mask) const;

    CPhysicsParticles& Particles();

    PhysicsContactStack contacts;
    PhysicsContactEntry* currentContact = nullptr;
    std::unique_ptr<b2World> world;
    RoomState* room = nullptr;  // the owning room
    int32_t updateSpeed;
    int32_t iterations = 10;
    float scale;
    bool paused = false;
    PhysicsCategorySlot slots[32];

private:
    void InitCallbacks();
    // The other objects of the collision pairs that hold the object (read once per world).
    const std::vector<int32_t>& PartnersOf(int32_t object);
    std::unordered_map<int32_t, std::vector<int32_t>> partners_;
    bool partnersRead_ = false;
    // Gives every bound body's fixtures their slot's bits again (after a mask grew).
    void RefreshFilters();

    class Listener;
    class Filter;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<CPhysicsDebugRender> debugRender_;
    std::unique_ptr<CPhysicsParticles> particles_;
    bool filtersStale_ = false;
};

// --- the room's world and the seams ---

// The running room's world, null when none.
CPhysicsWorld* Physics_RunningWorld();
// Makes the room's world from its settings (scale, speed, gravity) when it has none.
CPhysicsWorld* Physics_CreateRoomWorld(RoomState* room);
// The per-frame step of the running room (the main loop's motion phase).
void Physics_StepRunningRoom();
// The game clock's rate in the game-clock timing mode, else the running room's speed.
float Physics_StepsPerSecond();
// The instance's body from its object's physics settings (in the room's world).
void Physics_CreateInstanceBody(CInstance* instance, RoomState* room);
void Physics_RemoveInstanceBody(CInstance* instance);
// Fills the instance and room seams and registers the built-ins.
void Physics_Install();
// Every fixture and joint record goes (relaunch, exit).
void Physics_ReleaseAll();

// --- failed checks of the library ---

// Raises "<check> <message>" as a run-time error when ok is false (the form of a failed check of
// the library); true when ok. Values that would fail Box2D's own checks are refused here first.
bool Physics_Check(bool ok, const char* check, const char* message = "");
// Whether failed checks inside the library are reported (debug mode installs the handler).
void Physics_InstallAssertHandler();
bool Physics_AssertHandlerInstalled();
// A finite number within the range the library keeps its sums finite in.
bool Physics_IsSane(float value);
