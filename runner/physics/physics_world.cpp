// The room's physics world: the Box2D world with our contact filter (32-bit categories), the
// listener that records contacts, the category slots, binding, and the per-frame step that
// writes bodies back into their instances and sends the collision events.
#include "runner/physics/physics_world.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "runner/instance/event_dispatch.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/room_state.h"
#include "runner/physics/physics_debug_render.h"
#include "runner/physics/physics_particles.h"
#include "runner/script/error/error.h"

namespace physics_world_cpp {

// Bodies carry their instance in the user data, put there by CreateObject. The const_cast is
// needed because GetUserData is not a const method; nothing is modified.
CInstance* InstanceOfBody(const b2Body* body) {
    return body ? reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

// The collision pairs: an object with a collision event against another (events as flattened at
// load, so descendants of the target are listed too). Read from the event maps themselves: the
// runner builds its own pair set only when it needs one, and a game may bind fixtures to objects
// that are not marked as physics objects.
void CollisionPartners(std::unordered_map<int32_t, std::vector<int32_t>>* out) {
    // Keeps each list free of duplicates: when two objects each have an event for the other, the
    // pair is met twice. AssignCollisionCategory compares the lengths of these lists, so a repeat
    // would upset it.
    auto add = [out](int32_t a, int32_t b) {
        std::vector<int32_t>& list = (*out)[a];
        if (std::find(list.begin(), list.end(), b) == list.end()) list.push_back(b);
    };
    const int32_t objects = Object_Count();
    for (int32_t index = 0; index < objects; ++index) {
        const CObjectType* type = Object_Find(index);
        if (!type || !type->events) continue;
        const EventMap::Slot* slots = type->events->Slots();
        for (int32_t i = 0; i < type->events->Capacity(); ++i) {
            // A zero hash marks an empty slot. The key holds the event type in its high 32 bits
            // and the target object in the low 32, so a collision event against object 7 has
            // EVENT_COLLISION above and 7 below.
            if (slots[i].hash == 0 || (slots[i].key >> 32) != uint64_t(EVENT_COLLISION)) continue;
            const int32_t target = int32_t(uint32_t(slots[i].key));
            if (target < 0 || !Object_Find(target)) continue;
            // Entered both ways, because an event on one side is enough for the two objects to
            // have to collide.
            add(index, target);
            add(target, index);
        }
    }
}

}  // namespace physics_world_cpp

using physics_world_cpp::InstanceOfBody;

// --- the callbacks Box2D calls during a step ---

class CPhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(CPhysicsWorld* world) : world_(world) {}
    void BeginContact(b2Contact* contact) override {
        // Sensor contacts are never solved, so PostSolve does not come for them; their start is
        // recorded instead. Solid contacts are left to PostSolve, or they would be recorded twice.
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world_->RecordContact(contact);
    }
    // Called for every solved contact in each sub-step, so a pair that stays in touch is recorded
    // repeatedly in a frame; the contact stack gathers those records into one entry.
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override { world_->RecordContact(contact); }

private:
    CPhysicsWorld* world_;
};

// Box2D's group rule first; then each side's 32-bit category against the other's mask, read
// from the body's slot (Box2D's own bits hold only 16).
class CPhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(CPhysicsWorld* world) : world_(world) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
        // Two fixtures of the same non-zero group are settled here by its sign: group 3 with 3
        // collides, -3 with -3 does not, whatever their categories say.
        if (fa.groupIndex == fb.groupIndex && fa.groupIndex != 0) return fa.groupIndex > 0;
        uint32_t ca, ma, cb, mb;
        // A body without an instance or a physics object collides with nothing.
        if (!world_->CategoryOf(a->GetBody(), &ca, &ma) || !world_->CategoryOf(b->GetBody(), &cb, &mb)) return false;
        // Both sides must agree. With categories 1 and 8, the first mask needs bit 8 and the
        // second needs bit 1.
        return (ca & mb) != 0 && (cb & ma) != 0;
    }

private:
    CPhysicsWorld* world_;
};

// --- the world ---

CPhysicsWorld::CPhysicsWorld(float scale_, int32_t updateSpeed_)
    : world(std::make_unique<b2World>(b2Vec2(0, 10))), updateSpeed(updateSpeed_), scale(scale_) {
    // The step clears forces itself after all its sub-steps.
    world->SetAutoClearForces(false);
    // Needs the world made above, as it registers the callbacks on it.
    InitCallbacks();
}

// Box2D keeps only raw pointers to the listener, filter and debug drawer, so this object owns
// them. Calling this also empties all category slots, so it belongs before any object is bound.
void CPhysicsWorld::InitCallbacks() {
    paused = false;
    currentContact = nullptr;
    listener_ = std::make_unique<Listener>(this);
    filter_ = std::make_unique<Filter>(this);
    world->SetContactListener(listener_.get());
    world->SetContactFilter(filter_.get());
    for (PhysicsCategorySlot& slot : slots) slot = PhysicsCategorySlot{};
    debugRender_ = std::make_unique<CPhysicsDebugRender>(this);
    world->SetDebugDraw(debugRender_.get());
}

// Copies the settings alone: scale, update speed, iterations and gravity. Bodies, joints,
// particles and category slots start afresh. The caller owns the returned world.
CPhysicsWorld* CPhysicsWorld::CopyFrom(const CPhysicsWorld* source) {
    auto* copy = new CPhysicsWorld(source->scale, source->updateSpeed);
    copy->iterations = source->iterations;
    copy->world->SetGravity(source->world->GetGravity());
    return copy;
}

CPhysicsWorld::~CPhysicsWorld() {
    particles_.reset();
    // Destroying a body ends its touching contacts, which Box2D reports to the listener; it is
    // detached before it is freed so that no such call reaches it.
    world->SetContactListener(nullptr);
    listener_.reset();
    // Every instance with a body here loses it (each deletes its joints), whatever room runs and
    // wherever the instance is now (a persistent one carried out of the room keeps its body in
    // this world): a physics object left behind would point into a freed world.
    for (b2Body* b = world->GetBodyList(); b;) {
        // Read before the delete below, after which b may no longer exist.
        b2Body* next = b->GetNext();
        CInstance* instance = InstanceOfBody(b);
        if (instance && instance->physicsObject && instance->physicsObject->body == b) {
            delete instance->physicsObject;
            instance->physicsObject = nullptr;
        }
        b = next;
    }
    // Takes the joints still left once the physics objects are gone, so that their records do not
    // outlive the library joints they refer to.
    for (b2Joint* j = world->GetJointList(); j;) {
        b2Joint* next = j->GetNext();
        if (CPhysicsJoint* record = PhysicsJoint_FindByLibraryJoint(j)) DeleteJoint(record->id);
        j = next;
    }
    // The library world goes before the debug drawer, to which it still holds a pointer.
    world.reset();
    debugRender_.reset();
}

CPhysicsParticles& CPhysicsWorld::Particles() {
    // Made on first use. Update and DrawDebug test the pointer rather than call this, so a world
    // without particles stays without them.
    if (!particles_) particles_ = std::make_unique<CPhysicsParticles>(this);
    return *particles_;
}

void CPhysicsWorld::SetGravity(float x, float y) {
    world->SetGravity(b2Vec2(x, y));
    if (x == 0 && y == 0) return;
    // A sleeping body is not integrated and would hang where it is under the new gravity, so
    // dynamic ones are woken. Zero gravity gives a resting body no reason to move, hence the
    // return above.
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

// False means the body has no physics object to ask. A slot outside 0 to 31, such as the -1 of an
// object without collision partners, still gives true but with zero bits, which the filter's
// category test can never match.
bool CPhysicsWorld::CategoryOf(const b2Body* body, uint32_t* category, uint32_t* mask) const {
    const CInstance* instance = InstanceOfBody(body);
    if (!instance || !instance->physicsObject) return false;
    const int32_t slot = instance->physicsObject->categorySlot;
    if (slot < 0 || slot >= 32) {
        *category = *mask = 0;
        return true;
    }
    *category = slots[slot].category;
    *mask = slots[slot].mask;
    return true;
}

// The event maps are read once, at the first question, and the lists stay unchanged afterwards, so
// the returned reference remains good for the life of the world. An object without partners gets a
// shared empty list.
const std::vector<int32_t>& CPhysicsWorld::PartnersOf(int32_t object) {
    if (!partnersRead_) {
        physics_world_cpp::CollisionPartners(&partners_);
        partnersRead_ = true;
    }
    static const std::vector<int32_t> none;
    auto it = partners_.find(object);
    return it == partners_.end() ? none : it->second;
}

// Returns a slot from 0 to 31, or -1 when the object has no collision partners or no slot is free.
// Slots are scarce, one per bit of the mask, so related objects share them where they can.
int32_t CPhysicsWorld::AssignCollisionCategory(int32_t object) {
    const std::vector<int32_t> partners = PartnersOf(object);
    const size_t n = partners.size();
    if (n == 0) return -1;
    int32_t key = object;
    // Climbs to the highest ancestor reached through parents with the same number of partners. If
    // object 5 has parent 3 and grandparent 1, with 2, 2 and 4 partners, the climb stops at 3 and
    // object 5 uses the slot of object 3.
    for (;;) {
        const CObjectType* type = Object_Find(key);
        if (!type || type->parentIndex < 0 || !Object_Find(type->parentIndex)) break;
        if (PartnersOf(type->parentIndex).size() != n) break;
        key = type->parentIndex;
    }
    int32_t result = -1;
    for (int32_t j = 0; j < 32; ++j)
        if (slots[j].object == key) {
            result = j;
            break;
        }
    if (result < 0) {
        for (int32_t j = 0; j < 32; ++j)
            if (slots[j].object == -1) {
                slots[j].object = key;
                // The slot number is also the bit: slot 3 has category 8. The mask starts empty
                // and is filled from the partners below.
                slots[j].category = 1u << j;
                slots[j].mask = 0;
                result = j;
                filtersStale_ = true;
                break;
            }
    }
    if (result < 0) {
        Script_RuntimeError(
            "Unable to assign a collision category for object %s.\nConsider using parenting to reduce collision overheads "
            "where possible.",
            Object_GetName(object));
        return -1;
    }
    // Links the slot with those of its partners, in both directions because the filter asks both.
    // Between slots 0 and 3, mask 0 gains 8 and mask 3 gains 1. Partners that have no slot yet
    // match nothing in this pass.
    for (int32_t p : partners)
        for (PhysicsCategorySlot& s : slots) {
            if (s.object != p) continue;
            const uint32_t mask = slots[result].mask | s.category, other = s.mask | slots[result].category;
            // Marked only on a real change: binding the hundredth instance of an object normally
            // alters no mask and so costs no refiltering.
            if (mask != slots[result].mask || other != s.mask) filtersStale_ = true;
            slots[result].mask = mask;
            s.mask = other;
        }
    return result;
}

void CPhysicsWorld::RefreshFilters() {
    // Only the pairs Box2D already holds need their filter run again; new pairs ask the filter
    // anyway. So nothing happens unless a mask actually changed.
    if (!filtersStale_) return;
    filtersStale_ = false;
    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        const CInstance* instance = InstanceOfBody(b);
        if (!instance || !instance->physicsObject || instance->physicsObject->categorySlot < 0) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

// Binds a fixture to an instance, making its body at the first call and adding to that body
// afterwards. Returns the number AddFixture gives, or -1 when refused. All refusals come before
// the category is assigned, so a refused binding takes no slot and leaves no half-made body.
int32_t CPhysicsWorld::CreateObject(CPhysicsFixture* fixture, CInstance* instance, float ox, float oy, bool keepOffset) {
    if (!fixture->FinaliseShape(instance)) return -1;
    if (!fixture->def.shape) {
        Script_RuntimeError("No fixture shape data present for %s\n",
                            instance->objectType ? instance->objectType->name.c_str() : "<undefined>");
        return -1;
    }
    if (!Physics_Check(Physics_IsSane(fixture->def.density) && fixture->def.density >= 0,
                       "b2IsValid(density) && density >= 0.0f", "the fixture's density is not a finite size") ||
        !Physics_Check(Physics_IsSane(fixture->def.friction) && Physics_IsSane(fixture->def.restitution),
                       "b2IsValid(friction) && b2IsValid(restitution)", "the fixture's material is not finite") ||
        !Physics_Check(Physics_IsSane(instance->x * scale) && Physics_IsSane(instance->y * scale) && Physics_IsSane(ox) &&
                           Physics_IsSane(oy) && std::isfinite(instance->imageAngle),
                       "bd->position.IsValid()", "the instance's position is not finite"))
        return -1;
    if (world->IsLocked()) {
        Physics_Check(false, "IsLocked() == false", "the world is stepping");
        return -1;
    }
    const int32_t c = AssignCollisionCategory(instance->objectIndex);
    // Box2D's own bits are left fully open, as the decision rests with our filter; only the group
    // index carries meaning.
    fixture->def.filter.categoryBits = 0xFFFF;
    fixture->def.filter.maskBits = 0xFFFF;
    fixture->def.filter.groupIndex = fixture->group;
    // Density decides first: above zero the body is dynamic even if the fixture is marked
    // kinematic. The mark counts only at density zero, and without it the body is static.
    const b2BodyType t = fixture->def.density > 0 ? b2_dynamicBody : fixture->kinematic ? b2_kinematicBody : b2_staticBody;
    const float s = scale;
    int32_t result;
    if (CPhysicsObject* object = instance->physicsObject) {
        // A static body takes the type the new fixture asks for, so adding one with density 0.5
        // makes it dynamic. A body already dynamic or kinematic keeps its type.
        if (object->body->GetType() == b2_staticBody) object->body->SetType(t);
        float dx = s * ox, dy = s * oy;
        if (dx != 0 || dy != 0) {
            // Image angles and body angles turn in opposite directions, hence the minus here, at
            // the body's creation and again in Update.
            const float a = -instance->imageAngle * kPhysicsPi / 180.0f;
            const float c0 = std::cos(a), s0 = std::sin(a);
            const float rx = dx * c0 - dy * s0, ry = dx * s0 + dy * c0;
            dx = rx, dy = ry;
        }
        Physics_TranslateShape(&fixture->def, dx, dy);
        b2Fixture* made = object->body->CreateFixture(&fixture->def);
        result = object->AddFixture(made);
        // CreateFixture copies the shape, so the definition can be shifted back at once and is
        // ready for the next binding.
        Physics_TranslateShape(&fixture->def, -dx, -dy);
    } else {
        b2BodyDef bd;
        bd.type = t;
        bd.angle = -instance->imageAngle * kPhysicsPi / 180.0f;
        bd.awake = fixture->awake;
        bd.linearDamping = fixture->linearDamping;
        bd.angularDamping = fixture->angularDamping;
        bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
        float rx = ox, ry = oy;
        if (ox != 0 || oy != 0) {
            const float c0 = std::cos(bd.angle), s0 = std::sin(bd.angle);
            rx = ox * c0 - oy * s0, ry = ox * s0 + oy * c0;
        }
        // Here the shape stays put and the body moves instead. With x 100, offset 8, scale 0.1 and
        // no rotation the body sits at 9.2 m; Update turns that into 92 pixels and adds the stored
        // 8, giving 100 again. Otherwise the body sits at 10 m and the shape is shifted by 0.8 m.
        if (keepOffset) bd.position.Set((instance->x - rx) * s, (instance->y - ry) * s);
        else bd.position.Set(instance->x * s, instance->y * s);
        b2Body* body = world->CreateBody(&bd);
        auto* made = new CPhysicsObject(this, body);
        if (keepOffset) made->offsetX = ox, made->offsetY = oy;
        else Physics_TranslateShape(&fixture->def, s * rx, s * ry);
        // Starts equal to the current position, so the previous position is meaningful before the
        // first step.
        made->previousX = body->GetPosition().x;
        made->previousY = body->GetPosition().y;
        made->categorySlot = c;
        instance->physicsObject = made;
        result = made->AddFixture(body->CreateFixture(&fixture->def));
        if (!keepOffset) Physics_TranslateShape(&fixture->def, -s * rx, -s * ry);
    }
    // Assigning the category may have widened masks of slots already in use, so pairs Box2D holds
    // from earlier are asked again.
    RefreshFilters();
    return result;
}

void CPhysicsWorld::DestroyBody(b2Body* body) {
    // Entries still waiting for their collision event point at these fixtures, whose memory goes
    // with the body; they must be cleared while the fixture list can still be walked.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) contacts.ClearFixture(f);
    if (world->IsLocked()) {
        Physics_Check(false, "IsLocked() == false", "the world is stepping");
        return;
    }
    world->DestroyBody(body);
}

// One frame: paths, then previous positions, sub-steps, write-back to the instances and finally
// collision events, which therefore see the instances where the step left them.
void CPhysicsWorld::Update(float frameRate, bool anyPath) {
    // Written this way round so that NaN is refused along with zero and negative rates; the rate
    // is a divisor below.
    if (!(frameRate > 0)) return;
    RoomState* running = RunningRoom();
    if (anyPath && running) {
        // A copy, because an end-of-path event may create or destroy instances and so change the
        // room's list during the loop.
        const std::vector<CInstance*> active = running->active;
        for (CInstance* instance : active) {
            if (instance->IsGone() || !instance->pathRecord) continue;
            if (instance->AdvancePath()) PerformEventGuarded(instance, instance, EVENT_OTHER, OTHER_END_OF_PATH);
            // Read after the event, which may have removed the physics object. Dynamic bodies are
            // not dragged along the path; their motion stays with the solver.
            CPhysicsObject* object = instance->physicsObject;
            if (object && object->body->GetType() != b2_dynamicBody)
                object->SetPosition(instance->x * scale, instance->y * scale);
        }
    }
    // Pausing stops the simulation and its events, but the paths above have already advanced.
    if (paused) return;

    for (b2Body* b = world->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        if (CInstance* instance = InstanceOfBody(b)) {
            // Instances destroyed since the last frame lose their bodies here, before the step, so
            // they take no part in it.
            if ((instance->instanceFlags & INSTANCE_DESTROYED) && instance->physicsObject) {
                delete instance->physicsObject;
                instance->physicsObject = nullptr;
            } else if (instance->physicsObject) {
                instance->physicsObject->previousX = b->GetPosition().x;
                instance->physicsObject->previousY = b->GetPosition().y;
            }
        }
        b = next;
    }

    if (updateSpeed > 0) {
        // The number of steps of length h that fit in a frame, with a fraction allowed. At update
        // speed 60 and 24 frames a second it is 2.5: two steps of 1/60 s and one of 1/120 s,
        // together 1/24 s.
        float r = float(updateSpeed) / frameRate;
        const float h = 1.0f / float(updateSpeed);
        const int32_t its = iterations;
        while (r > 0) {
            world->Step(r > 1 ? h : r * h, its, its);
            // The particles advance by the same slice right after the bodies, so the two never
            // drift apart in time.
            if (particles_) particles_->Step(r > 1 ? h : r * h);
            r -= 1;
        }
    }
    // Forces applied by scripts must act through every sub-step of the frame, so they are dropped
    // only now.
    world->ClearForces();

    for (b2Body* b = world->GetBodyList(); b; b = b->GetNext()) {
        CInstance* instance = InstanceOfBody(b);
        if (!instance || !instance->physicsObject) continue;
        const CPhysicsObject* object = instance->physicsObject;
        const float a = b->GetAngle();
        float ox = object->offsetX, oy = object->offsetY;
        // The offset was stored unrotated, so it is turned by the body's present angle before it
        // is added back.
        if (ox != 0 || oy != 0) {
            const float c0 = std::cos(a), s0 = std::sin(a);
            const float rx = ox * c0 - oy * s0, ry = ox * s0 + oy * c0;
            ox = rx, oy = ry;
        }
        instance->x = b->GetPosition().x / scale + ox;
        instance->y = b->GetPosition().y / scale + oy;
        instance->SetImageAngle(-a * 180.0f / kPhysicsPi);
        instance->MarkBoxDirty();
    }

    while (PhysicsContactEntry* entry = contacts.Pop()) {
        // An event handled earlier in this loop may have destroyed a body; ClearFixture then left
        // nulls in the entries still waiting.
        if (!entry->fixtureA || !entry->fixtureB) continue;
        CInstance* a = InstanceOfBody(entry->fixtureA->GetBody());
        CInstance* b = InstanceOfBody(entry->fixtureB->GetBody());
        if (!a || !b) continue;
        // The contact variables answer from this entry, so it is set just while the events run and
        // gives nothing outside them.
        currentContact = entry;
        constexpr uint32_t kGone = INSTANCE_DESTROYED | INSTANCE_BEING_DESTROYED;
        if (!(a->instanceFlags & kGone) && !(b->instanceFlags & kGone)) {
            // Each side gets its own event with the other instance as partner, whichever of the
            // two objects declared it.
            PerformEventGuarded(a, b, EVENT_COLLISION, b->objectIndex);
            PerformEventGuarded(b, a, EVENT_COLLISION, a->objectIndex);
        }
        currentContact = nullptr;
    }
}

// --- contacts ---

void PhysicsContactStack::Push(b2Contact* contact) {
    // The world manifold and the raw one are both copied, since Box2D rewrites a contact's
    // manifold in the next sub-step, long before the events are sent.
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const b2Fixture* fa = contact->GetFixtureA();
    const b2Fixture* fb = contact->GetFixtureB();
    auto fill = [&](PhysicsContactEntry& e, int32_t i) {
        e.manifolds[i] = *contact->GetManifold();
        e.world[i] = {wm.normal.x, wm.normal.y, wm.points[0].x, wm.points[0].y, wm.points[1].x, wm.points[1].y};
    };
    // Pop lowers the count but leaves the lookup alone; its old keys are discarded when the next
    // batch begins.
    if (count_ == 0) index_.clear();
    // One entry per fixture pair means one round of events per frame, however many sub-steps
    // touched. Up to 8 manifolds are kept and later ones are dropped with a warning.
    if (auto it = index_.find(Key(fa, fb)); it != index_.end()) {
        PhysicsContactEntry& e = entries_[size_t(it->second)];
        if (e.manifoldCount >= 8) {
            DebugConsole_Output("WARNING: Too many manifolds in collision\n");
            return;
        }
        fill(e, e.manifoldCount++);
        return;
    }
    // Entries are reused from frame to frame and the array only grows, so a reused one must have
    // its manifold count set again below.
    if (count_ == int32_t(entries_.size())) entries_.resize(entries_.size() + 10);
    index_[Key(fa, fb)] = count_;
    PhysicsContactEntry& e = entries_[size_t(count_++)];
    e.manifoldCount = 1;
    e.fixtureA = const_cast<b2Fixture*>(fa);
    e.fixtureB = const_cast<b2Fixture*>(fb);
    fill(e, 0);
}

// Takes the newest entry first. The entry stays in the array, so the pointer holds until the next
// Push.
PhysicsContactEntry* PhysicsContactStack::Pop() {
    if (count_ == 0) return nullptr;
    return &entries_[size_t(--count_)];
}

void PhysicsContactStack::ClearFixture(const b2Fixture* fixture) {
    // Entries are blanked rather than removed, because the lookup refers to the others by
    // position.
    for (int32_t i = 0; i < count_; ++i) {
        PhysicsContactEntry& e = entries_[size_t(i)];
        // A cleared entry matches no later contact (its fixture's memory may be reused).
        if (e.fixtureA == fixture || e.fixtureB == fixture) index_.erase(Key(e.fixtureA, e.fixtureB));
        if (e.fixtureA == fixture) e.fixtureA = nullptr;
        if (e.fixtureB == fixture) e.fixtureB = nullptr;
    }
}

namespace physics_world_cpp {

// The current entry when the instance is one of its two, else null.
const PhysicsContactEntry* ContactFor(const CPhysicsWorld& w, const CInstance* instance) {
    const PhysicsContactEntry* e = w.currentContact;
    if (!e || !e->fixtureA || !e->fixtureB) return nullptr;
    if (InstanceOfBody(e->fixtureA->GetBody()) != instance && InstanceOfBody(e->fixtureB->GetBody()) != instance)
        return nullptr;
    return e;
}

// The manifold holding point index and the point's place in it; false beyond the points.
bool FindPoint(const PhysicsContactEntry& e, int32_t index, int32_t* manifold, int32_t* point) {
    // The index runs through all manifolds in turn: with 2 points in the first and 1 in the
    // second, index 2 is point 0 of manifold 1. On false the outputs are left unset.
    if (index < 0) return false;
    for (int32_t i = 0; i < e.manifoldCount; ++i) {
        const int32_t n = e.manifolds[i].pointCount;
        if (index < n) {
            *manifold = i, *point = index;
            return true;
        }
        index -= n;
    }
    return false;
}

}  // namespace physics_world_cpp

int32_t CPhysicsWorld::GetContactPointCount(const CInstance* instance) const {
    const PhysicsContactEntry* e = physics_world_cpp::ContactFor(*this, instance);
    if (!e) return 0;
    int32_t total = 0;
    for (int32_t i = 0; i < e->manifoldCount; ++i) total += e->manifolds[i].pointCount;
    return total;
}

// Gives the point in pixels. False leaves x and y untouched, when the instance is not in the
// current contact or the index is out of range.
bool CPhysicsWorld::GetContactPoint(const CInstance* instance, int32_t index, float* x, float* y) const {
    const PhysicsContactEntry* e = physics_world_cpp::ContactFor(*this, instance);
    int32_t m, p;
    if (!e || !physics_world_cpp::FindPoint(*e, index, &m, &p)) return false;
    *x = (p == 0 ? e->world[m].p0x : e->world[m].p1x) / scale;
    *y = (p == 0 ? e->world[m].p0y : e->world[m].p1y) / scale;
    return true;
}

bool CPhysicsWorld::GetContactNormal(const CInstance* instance, int32_t index, float* x, float* y) const {
    const PhysicsContactEntry* e = physics_world_cpp::ContactFor(*this, instance);
    int32_t m, p;
    // The normal is a direction, so unlike a point it is not divided by the scale. It belongs to
    // the manifold, so both points of one manifold give the same answer.
    if (!e || !physics_world_cpp::FindPoint(*e, index, &m, &p)) return false;
    *x = e->world[m].nx;
    *y = e->world[m].ny;
    return true;
}

void CPhysicsWorld::DrawDebug(uint32_t scriptFlags) {
    // Script bits are translated one by one and unknown ones ignored: 5 draws shapes and centres
    // of mass. Particles have no bit of their own and follow the shape bit.
    uint32_t flags = 0;
    if (scriptFlags & 1) flags |= b2Draw::e_shapeBit;
    if (scriptFlags & 2) flags |= b2Draw::e_jointBit;
    if (scriptFlags & 4) flags |= b2Draw::e_centerOfMassBit;
    if (scriptFlags & 8) flags |= b2Draw::e_aabbBit;
    if (scriptFlags & 0x40) flags |= b2Draw::e_pairBit;
    debugRender_->SetFlags(flags);
    world->DebugDraw();
    if ((scriptFlags & 1) && particles_) particles_->DrawDebug(*debugRender_);
    debugRender_->SetFlags(0);
}

// --- the room's world ---

CPhysicsWorld* Physics_RunningWorld() {
    // Null when no room runs or the room has no physics world, so callers test the result.
    RoomState* room = RunningRoom();
    return room ? room->physics : nullptr;
}

float Physics_StepsPerSecond() {
    if (host::Version2()) return float(host::ClockFPS());
    const RoomState* room = RunningRoom();
    // Without a room the rate is 0, which Update takes as nothing to do.
    return room ? float(room->speed) : 0.0f;
}

void Physics_StepRunningRoom() {
    CPhysicsWorld* world = Physics_RunningWorld();
    if (!world) return;
    bool anyPath = false;
    // One instance with a path is enough to know, so the scan stops there; with none, Update is
    // spared copying the instance list.
    for (const CInstance* instance : RunningRoom()->active)
        if (instance->pathRecord && !instance->IsGone()) {
            anyPath = true;
            break;
        }
    world->Update(Physics_StepsPerSecond(), anyPath);
}
