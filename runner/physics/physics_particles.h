// Soft-body particles of our own beside the Box2D world (Box2D 2.4 has none): single particles
// and groups (liquid, and rigid clusters held together), pushed apart by a pressure between
// neighbours, damped, carried by gravity, and kept out of fixtures with the reaction given back
// to dynamic bodies. Particles are addressed by index (groups keep theirs contiguous), groups by
// a handle into the world's group table.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

class CPhysicsWorld;
class CPhysicsDebugRender;

// The particle kinds, by the bits scripts pass (0 is plain liquid). Each is a term of the solver:
// zombie goes at the next step; wall stays put; spring keeps its distance to the neighbours it was
// made with; elastic returns to its group's shape; viscous shares its neighbours' motion; powder
// is pushed apart harder and never pulled; tensile pulls its neighbours into drops; colour mixing
// blends colours with touching mixers; barrier stops other groups passing; static pressure pushes
// even at rest; reactive sticks to reactive particles of another group it touches; repulsive
// pushes other groups' particles away. The destruction-listener bit passes through unread.
constexpr uint32_t kParticleZombie = 1u << 1;
constexpr uint32_t kParticleWall = 1u << 2;
constexpr uint32_t kParticleSpring = 1u << 3;
constexpr uint32_t kParticleElastic = 1u << 4;
constexpr uint32_t kParticleViscous = 1u << 5;
constexpr uint32_t kParticlePowder = 1u << 6;
constexpr uint32_t kParticleTensile = 1u << 7;
constexpr uint32_t kParticleColourMixing = 1u << 8;
constexpr uint32_t kParticleBarrier = 1u << 10;
constexpr uint32_t kParticleStaticPressure = 1u << 11;
constexpr uint32_t kParticleReactive = 1u << 12;
constexpr uint32_t kParticleRepulsive = 1u << 13;
// Group flags: a solid group keeps other groups' particles out; a rigid group moves as one.
constexpr uint32_t kParticleGroupSolid = 1u << 0;
constexpr uint32_t kParticleGroupRigid = 1u << 1;

// What the begin, shape and end calls fill (lengths in metres, angles in radians).
struct PhysicsParticleGroupDef {
    uint32_t flags = 0, groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
    b2Vec2 linearVelocity{0, 0};
    float angularVelocity = 0;
    uint32_t colour = 0;  // red in the low byte, alpha in the top one
    float strength = 1;
    int32_t category = 0;
    enum class Shape { None, Circle, Box, Polygon } shape = Shape::None;
    float radius = 0, halfWidth = 0, halfHeight = 0;
    std::vector<b2Vec2> points;
};

struct PhysicsParticleGroup {
    int32_t first = 0, count = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position{0, 0};
    float angle = 0;
};

class CPhysicsParticles {
public:
    explicit CPhysicsParticles(CPhysicsWorld* world);
    ~CPhysicsParticles();

    int32_t Count() const { return int32_t(pos_.size()); }
    // The index, -1 when the system is full.
    int32_t Create(uint32_t flags, b2Vec2 p, b2Vec2 v, uint32_t colour, int32_t category);
    void Delete(int32_t index);  // zombie: gone at the next step
    void DeleteInCircle(b2Vec2 c, float radius);
    void DeleteInBox(b2Vec2 c, float hw, float hh);
    void DeleteInPolygon(const std::vector<b2Vec2>& points);
    void SetFlags(int32_t index, uint32_t flags);
    void SetCategoryFlags(int32_t category, uint32_t flags);

    // The new group's handle, -1 when refused.
    int32_t EndGroup(const PhysicsParticleGroupDef& def);
    bool GroupExists(int32_t handle) const;
    void JoinGroups(int32_t first, int32_t second);
    void DeleteGroup(int32_t handle);
    const PhysicsParticleGroup* Group(int32_t handle) const;
    void SetGroupFlags(int32_t handle, uint32_t flags);
    float GroupMass(int32_t handle) const;
    float GroupInertia(int32_t handle) const;
    b2Vec2 GroupCentre(int32_t handle) const;
    b2Vec2 GroupVelocity(int32_t handle) const;
    float GroupAngularVelocity(int32_t handle) const;

    void Step(float dt);
    void DrawDebug(CPhysicsDebugRender& render) const;

    // Per-particle state.
    const std::vector<b2Vec2>& Positions() const { return pos_; }
    const std::vector<b2Vec2>& Velocities() const { return vel_; }
    const std::vector<uint32_t>& Flags() const { return flags_; }
    const std::vector<uint32_t>& Colours() const { return colour_; }
    const std::vector<int32_t>& Categories() const { return category_; }

    // The definition the group calls fill; it stays for the next group.
    PhysicsParticleGroupDef pending;

    // System settings.
    int32_t maxCount = 0;  // 0: no limit of the game's own
    float radius = 1.0f, density = 1.0f, damping = 1.0f, gravityScale = 1.0f;

    // No world holds more than this many particles, whatever a script asks for: past it a
    // creation is refused (a count this size is a hostile value, not a game).
    static constexpr int32_t kHardLimit = 1000000;

private:
    float ParticleMass() const;
    void RemoveZombies();
    void Solve(float dt);
    void CollideWithFixtures(float dt);
    void HoldRigidGroups();
    void HoldSprings(float dt);
    void HoldElasticGroups(float dt);
    // Pair terms of the kinds between two neighbours (a before b).
    void PairKinds(int32_t a, int32_t b, float w, b2Vec2 n, float dt);
    // Moves every index-keyed record to the particles' new places (-1: gone).
    void Renumber(const std::vector<int32_t>& newIndex);
    int32_t TakeSlot(const PhysicsParticleGroup& group);

    CPhysicsWorld* world_;
    std::vector<b2Vec2> pos_, vel_;
    std::vector<uint32_t> flags_, colour_;
    std::vector<int32_t> category_, group_;  // group: handle, -1 none
    // Where each particle lies in its group's shape at rest (from the group's centre then).
    std::vector<b2Vec2> rest_;
    // Spring and reactive links: two particles and the distance they keep.
    struct Link {
        int32_t a, b;
        float length;
    };
    std::vector<Link> links_;
    std::unordered_set<uint64_t> linkKeys_;  // the pairs links_ holds, lower index first
    std::vector<PhysicsParticleGroup> groups_;
    std::vector<bool> groupLive_;
    // Scratch of the neighbour search, kept from step to step.
    struct Pair {
        int32_t a, b;
        float w;
        b2Vec2 n;
    };
    std::vector<int32_t> order_;
    std::vector<uint64_t> keys_, sorted_;
    std::vector<Pair> pairs_;
    std::vector<float> weight_;
};
