/*
 * Holds the particles in parallel arrays, where an index names the same particle in each, and
 * moves them one step at a time. Groups are runs of neighbouring indices, so whatever reorders or
 * removes particles must move all arrays together, renumber the links and set the group spans
 * again. Step drives the simulation: it sweeps out marked particles, adds gravity, lets neighbours
 * act on each other, applies springs, elastic shapes, fixtures and rigid groups, and then moves
 * the positions. Most forces are written as changes of velocity divided by the step time, so their
 * strengths are shares of a distance covered in one step.
 */
#include "runner/physics/physics_particles.h"

#include <algorithm>
#include <cmath>

#include "runner/physics/physics_debug_render.h"
#include "runner/physics/physics_world.h"

namespace physics_particles_cpp {

// Grid spacing of a group's particles, in diameters.
constexpr float kStride = 0.75f;
// How hard crowded particles push apart (a share of the speed that would part them in a step).
constexpr float kPressureStrength = 0.05f;
// Caps the crowding one particle can report, so a dense heap does not push without bound: the
// excess used in Solve is at most 4.
constexpr float kMaxWeight = 5.0f;
// The kinds' strengths: shares of a pair's difference (motion, colour) taken a step, or of the
// speed of a diameter a step for the pushes and pulls.
constexpr float kViscousStrength = 0.25f;
// Multiplies the pair weight above the threshold below, so the push grows from zero instead of
// jumping in.
constexpr float kPowderStrength = 0.5f;
// A weight of 0.25 belongs to a distance of 0.75 diameters, the spacing groups are built with, so
// powder laid out on the grid starts at the threshold.
constexpr float kPowderMinWeight = 0.25f;
constexpr float kTensileStrength = 0.2f;
// Grows with the overlap of the pair alone, while the ordinary pressure needs a crowd around the
// particles.
constexpr float kStaticPressureStrength = 0.2f;
// At full overlap each particle is pushed off by a whole diameter a step.
constexpr float kRepulsiveStrength = 1.0f;
// Each end takes a quarter of the error, so a lone spring closes half of it in a step.
constexpr float kSpringStrength = 0.25f;
// Share of the way back to its place in the shape that an elastic particle is sent in one step.
constexpr float kElasticStrength = 0.25f;
// Push out of a barrier or solid group, on top of stopping the approach.
constexpr float kSolidStrength = 0.5f;
// Both sides move by this amount, so it has to stay at or below 128 or the two colours would swap
// past each other.
constexpr int32_t kColourMix = 64;  // of 256: a quarter of the difference each way
// Reactive particles link once this close (as a pair weight).
constexpr float kReactiveWeight = 0.3f;
// Lets Solve skip PairKinds for plain pairs. A new kind that acts on pairs has to be added here
// too; springs, elastic particles and walls are left out as other steps handle them.
constexpr uint32_t kPairKinds = kParticleViscous | kParticlePowder | kParticleTensile | kParticleColourMixing |
                                kParticleBarrier | kParticleStaticPressure | kParticleReactive | kParticleRepulsive;

// Moves each byte, alpha included, a quarter of the way to the other's: 0 and 200 differ by 200,
// so they become 50 and 150. The sum is kept and the bytes stay within 0 to 255. Differences below
// 4 divide to zero, so close colours stop changing.
void MixColours(uint32_t& a, uint32_t& b) {
    uint32_t outA = 0, outB = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t x = int32_t((a >> shift) & 0xFF), y = int32_t((b >> shift) & 0xFF);
        const int32_t d = (y - x) * kColourMix / 256;
        x += d, y -= d;
        outA |= uint32_t(x) << shift, outB |= uint32_t(y) << shift;
    }
    a = outA, b = outB;
}

// The smaller index goes in the upper half, so a pair has one key whichever way round it is given:
// (5, 2) and (2, 5) match.
uint64_t LinkKey(int32_t a, int32_t b) { return uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b)); }

bool InsidePolygon(const std::vector<b2Vec2>& pts, b2Vec2 p) {
    // Crossing count: works for either winding and for any simple polygon.
    bool inside = false;
    // The index j trails i by one and starts at the last point, which closes the outline. For an
    // empty list it wraps, but the loop then does not run.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const b2Vec2 a = pts[i], b = pts[j];
        // The first test holds only when the ends lie on different sides of the point's height, so
        // b.y - a.y cannot be zero in the division. It also counts a shared corner once. For a box
        // from -1 to 1, points on the edges at -1 are inside and those on the edges at 1 are
        // outside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// Cells sort by column, then row; the bias keeps negative rows and columns in order, so the three
// cells of a column around a row are one run of the sorted keys.
uint64_t CellKey(int32_t ix, int32_t iy) {
    // Flipping the top bit turns signed order into unsigned order: -1 becomes 0x7FFFFFFF and 0
    // becomes 0x80000000, so row -1 sorts just before row 0.
    return (uint64_t(uint32_t(ix) ^ 0x80000000u) << 32) | (uint32_t(iy) ^ 0x80000000u);
}

}  // namespace physics_particles_cpp

CPhysicsParticles::CPhysicsParticles(CPhysicsWorld* world) : world_(world) {}
CPhysicsParticles::~CPhysicsParticles() = default;

// One particle stands for one square of the group grid, so a filled group weighs about its area
// times the density. With radius 1 the spacing is 1.5 and the mass 2.25 times the density.
float CPhysicsParticles::ParticleMass() const {
    const float stride = physics_particles_cpp::kStride * 2 * radius;
    return density * stride * stride;
}

// Appends to all seven arrays, which must keep the same length. The particle starts without a
// group and with a zero rest offset; EndGroup fills in both afterwards.
int32_t CPhysicsParticles::Create(uint32_t flags, b2Vec2 p, b2Vec2 v, uint32_t colour, int32_t category) {
    // A maximum of zero or less falls back to the hard limit, and a larger one cannot exceed it.
    // Particles marked but not yet swept still count.
    const int32_t limit = maxCount > 0 ? std::min(maxCount, kHardLimit) : kHardLimit;
    if (Count() >= limit) return -1;
    pos_.push_back(p);
    vel_.push_back(v);
    flags_.push_back(flags);
    colour_.push_back(colour);
    category_.push_back(category);
    group_.push_back(-1);
    rest_.push_back(b2Vec2(0, 0));
    return Count() - 1;
}

// Only marks the particle, so indices stay valid until Step or a region delete sweeps. An index
// out of range is ignored.
void CPhysicsParticles::Delete(int32_t index) {
    if (index >= 0 && index < Count()) flags_[size_t(index)] |= kParticleZombie;
}

// Tests the particle's centre and not its edge, so one that merely overlaps the rim stays. Marking
// first and sweeping once keeps the indices steady during the loop.
void CPhysicsParticles::DeleteInCircle(b2Vec2 c, float r) {
    for (int32_t i = 0; i < Count(); ++i)
        if (b2DistanceSquared(pos_[size_t(i)], c) <= r * r) flags_[size_t(i)] |= kParticleZombie;
    RemoveZombies();
}

void CPhysicsParticles::DeleteInBox(b2Vec2 c, float hw, float hh) {
    for (int32_t i = 0; i < Count(); ++i) {
        const b2Vec2 d = pos_[size_t(i)] - c;
        // The edges count as inside. A negative half size matches nothing, since the distances are
        // not negative.
        if (std::fabs(d.x) <= hw && std::fabs(d.y) <= hh) flags_[size_t(i)] |= kParticleZombie;
    }
    RemoveZombies();
}

void CPhysicsParticles::DeleteInPolygon(const std::vector<b2Vec2>& points) {
    // Fewer than three points enclose no area, so there is nothing to test or sweep.
    if (points.size() < 3) return;
    for (int32_t i = 0; i < Count(); ++i)
        if (physics_particles_cpp::InsidePolygon(points, pos_[size_t(i)])) flags_[size_t(i)] |= kParticleZombie;
    RemoveZombies();
}

void CPhysicsParticles::SetFlags(int32_t index, uint32_t flags) {
    // The word is replaced, not merged. Flags that contain the zombie bit make the particle leave
    // at the next sweep.
    if (index >= 0 && index < Count()) flags_[size_t(index)] = flags;
}

void CPhysicsParticles::SetCategoryFlags(int32_t category, uint32_t flags) {
    for (int32_t i = 0; i < Count(); ++i)
        if (category == 0 || category_[size_t(i)] == category) flags_[size_t(i)] = flags;
}

// Closes the gaps in place while keeping the order, so each group stays one unbroken run. Of five
// particles with 1 and 3 marked, the new indices are 0, -1, 1, -1, 2, and the links are rewritten
// from that table.
void CPhysicsParticles::RemoveZombies() {
    size_t out = 0;
    // A group's new first index is that of its earliest survivor; -1 means none has been seen yet.
    std::vector<int32_t> newFirst(groups_.size(), -1), newCount(groups_.size(), 0);
    std::vector<int32_t> newIndex(pos_.size(), -1);
    for (size_t i = 0; i < pos_.size(); ++i) {
        if (flags_[i] & kParticleZombie) continue;
        newIndex[i] = int32_t(out);
        const int32_t g = group_[i];
        if (g >= 0) {
            if (newFirst[size_t(g)] < 0) newFirst[size_t(g)] = int32_t(out);
            ++newCount[size_t(g)];
        }
        // The write place is never ahead of the read place, so no particle is overwritten before
        // it has been copied. An array added to the class needs a line here, in the resize below,
        // in Create and in JoinGroups.
        pos_[out] = pos_[i], vel_[out] = vel_[i], flags_[out] = flags_[i];
        colour_[out] = colour_[i], category_[out] = category_[i], group_[out] = group_[i], rest_[out] = rest_[i];
        ++out;
    }
    // Nothing was marked, so indices, links and spans are still right.
    if (out == pos_.size()) return;
    pos_.resize(out), vel_.resize(out), flags_.resize(out), colour_.resize(out), category_.resize(out), group_.resize(out);
    rest_.resize(out);
    // The links still hold old indices here and are not used again until they have been mapped.
    Renumber(newIndex);
    for (size_t g = 0; g < groups_.size(); ++g) {
        // A group that lost all its particles keeps its slot and handle, with an empty span.
        groups_[g].first = newFirst[g] < 0 ? 0 : newFirst[g];
        groups_[g].count = newCount[g];
    }
}

// Reuses the first dead slot before growing the list, so the handle of a deleted group can come
// back for a new one. This works because DeleteGroup and JoinGroups leave no particle pointing at
// a dead slot.
int32_t CPhysicsParticles::TakeSlot(const PhysicsParticleGroup& group) {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (!groupLive_[i]) {
            groups_[i] = group;
            groupLive_[i] = true;
            return int32_t(i);
        }
    groups_.push_back(group);
    groupLive_.push_back(true);
    return int32_t(groups_.size() - 1);
}

// Fills the shape with particles on a square grid, turns and moves them into the world, and
// returns the group's handle, or -1 when the shape, its numbers or its size is refused. All
// refusals come before the slot is taken, so a failed call leaves the system as it was.
int32_t CPhysicsParticles::EndGroup(const PhysicsParticleGroupDef& def) {
    using namespace physics_particles_cpp;
    using Shape = PhysicsParticleGroupDef::Shape;
    // The shape in its own frame: an outline to test points against and its bounds.
    std::vector<b2Vec2> outline;
    // Bounds in the shape's own frame, before turning; they limit the grid and take no part in
    // deciding what is inside.
    float minX, minY, maxX, maxY;
    switch (def.shape) {
        case Shape::Circle:
            minX = minY = -def.radius, maxX = maxY = def.radius;
            break;
        case Shape::Box:
            outline = {{-def.halfWidth, -def.halfHeight}, {def.halfWidth, -def.halfHeight},
                       {def.halfWidth, def.halfHeight}, {-def.halfWidth, def.halfHeight}};
            minX = -def.halfWidth, maxX = def.halfWidth, minY = -def.halfHeight, maxY = def.halfHeight;
            break;
        case Shape::Polygon:
            // The pending definition may hold any number of points up to eight, so the minimum is
            // tested here.
            if (def.points.size() < 3) return -1;
            outline = def.points;
            minX = maxX = outline[0].x, minY = maxY = outline[0].y;
            for (const b2Vec2& p : outline)
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            break;
        default: return -1;
    }
    // Three quarters of a diameter, so grid neighbours overlap and already act on each other in
    // Solve.
    const float stride = kStride * 2 * radius;
    if (!Physics_Check(Physics_IsSane(minX) && Physics_IsSane(maxX) && Physics_IsSane(minY) && Physics_IsSane(maxY) &&
                           Physics_IsSane(def.position.x) && Physics_IsSane(def.position.y) && std::isfinite(def.angle),
                       "b2IsValid(def.position) && b2IsValid(def.angle)", "the particle group's shape is not finite") ||
        !Physics_Check(stride > 0 && std::isfinite(stride), "m_def.radius > 0.0f", "the particle radius is not a size"))
        return -1;
    // Counted before anything is made: a shape that would hold more than the hard limit is refused.
    const double columns = std::floor(double(maxX - minX) / stride) + 1, rows = std::floor(double(maxY - minY) / stride) + 1;
    // (The grid bounds the count from above; a group within it stops at the system's limit.)
    if (!Physics_Check(columns * rows <= 2.0 * kHardLimit, "m_count + count <= capacity",
                       "the particle group would hold more particles than the system may"))
        return -1;

    PhysicsParticleGroup group;
    // Create appends, so the group's run starts at the present count. No other particle may be
    // added until the loop is done.
    group.first = Count();
    group.groupFlags = def.groupFlags;
    group.position = def.position;
    group.angle = def.angle;
    const int32_t handle = TakeSlot(group);
    const b2Rot q(def.angle);
    // Whole grid steps from the first line at or below the bounds, so no sum of steps drifts.
    const int64_t i0 = int64_t(std::floor(minX / stride)), j0 = int64_t(std::floor(minY / stride));
    // With a spacing of 0.15 and a lower bound of -0.4, the rows start at step -3, or -0.45, which
    // the inside test drops, and end at step 2, or 0.30. Steps are counted from the shape's
    // origin, so a particle falls on the origin when the shape covers it.
    for (int64_t j = j0; float(j) * stride <= maxY; ++j)
        for (int64_t i = i0; float(i) * stride <= maxX; ++i) {
            const b2Vec2 local(float(i) * stride, float(j) * stride);
            const bool inside = def.shape == Shape::Circle ? local.LengthSquared() <= def.radius * def.radius
                                                           : InsidePolygon(outline, local);
            if (!inside) continue;
            const b2Vec2 p = def.position + b2Mul(q, local);
            // The group's velocity plus its spin about the group's position, so particles further
            // out start faster.
            const b2Vec2 v = def.linearVelocity + b2Cross(def.angularVelocity, p - def.position);
            // A full system ends this row; later rows fail at their first inside point too, and
            // the group keeps what fitted.
            if (Create(def.flags, p, v, def.colour, def.category) < 0) break;
            // Create leaves the particle without a group, so the handle is written straight after
            // it.
            group_.back() = handle;
        }
    PhysicsParticleGroup& made = groups_[size_t(handle)];
    // Counted from what was really made, as the limit may have cut the group short. GroupCentre
    // needs this span, so it has to be set first.
    made.count = Count() - made.first;
    // The shape at rest, and the springs between neighbouring spring particles.
    const b2Vec2 centre = GroupCentre(handle);
    // Offsets are taken after turning, so they describe the shape as placed; the elastic step
    // later measures rotation from this pose.
    for (int32_t i = made.first; i < made.first + made.count; ++i) rest_[size_t(i)] = pos_[size_t(i)] - centre;
    // One and a half steps takes in the side neighbours at 1 and the diagonal ones at about 1.41,
    // but not those two steps away.
    const float reach = 1.5f * stride;
    for (int32_t i = made.first; i < made.first + made.count; ++i) {
        if (!(flags_[size_t(i)] & kParticleSpring)) continue;
        for (int32_t j = i + 1; j < made.first + made.count; ++j) {
            const float d = b2Distance(pos_[size_t(i)], pos_[size_t(j)]);
            if ((flags_[size_t(j)] & kParticleSpring) && d <= reach) {
                // The present distance becomes the spring's rest length, so a new group starts
                // without tension. The key is stored too, so that a pair found later as reactive
                // is not linked twice.
                links_.push_back({i, j, d});
                linkKeys_.insert(LinkKey(i, j));
            }
        }
    }
    return handle;
}

// Maps links to new indices, where -1 marks a removed particle; a link that lost an end is
// dropped. The table must cover all old indices. The keys are rebuilt along with the links, or
// stale keys would block new links between other particles.
void CPhysicsParticles::Renumber(const std::vector<int32_t>& newIndex) {
    std::vector<Link> kept;
    linkKeys_.clear();
    for (const Link& l : links_) {
        const int32_t a = newIndex[size_t(l.a)], b = newIndex[size_t(l.b)];
        if (a < 0 || b < 0) continue;
        kept.push_back({a, b, l.length});
        linkKeys_.insert(physics_particles_cpp::LinkKey(a, b));
    }
    links_.swap(kept);
}

bool CPhysicsParticles::GroupExists(int32_t handle) const {
    // The live flag is needed besides the range, because slots of deleted groups remain in the
    // list.
    return handle >= 0 && size_t(handle) < groups_.size() && groupLive_[size_t(handle)];
}

// The pointer leads into the group list, so it must not be kept across the making of another
// group, which can move the list.
const PhysicsParticleGroup* CPhysicsParticles::Group(int32_t handle) const {
    return GroupExists(handle) ? &groups_[size_t(handle)] : nullptr;
}

void CPhysicsParticles::JoinGroups(int32_t first, int32_t second) {
    // Joining a group to itself is refused too: it would end by marking its own slot dead.
    if (!GroupExists(first) || !GroupExists(second) || first == second) return;
    // The second group's particles move to just after the first's, keeping the rest in order.
    const PhysicsParticleGroup a = groups_[size_t(first)], b = groups_[size_t(second)];
    // Lists old indices in their new order. With the first group at 0 and 1, a stranger at 2 and
    // the second group at 3 and 4, it becomes 0, 1, 3, 4, 2.
    std::vector<size_t> order;
    order.reserve(pos_.size());
    for (size_t i = 0; i < pos_.size(); ++i) {
        if (group_[i] == second) continue;
        order.push_back(i);
        if (group_[i] == first && int32_t(i) == a.first + a.count - 1)
            for (int32_t k = 0; k < b.count; ++k) order.push_back(size_t(b.first + k));
    }
    // An empty first group has no last particle to insert after, so the second's go to the end.
    if (a.count == 0)
        for (int32_t k = 0; k < b.count; ++k) order.push_back(size_t(b.first + k));
    // Reads from a copy, since writing in place would overwrite values still to be moved.
    auto permute = [&order](auto& v) {
        auto copy = v;
        for (size_t i = 0; i < order.size(); ++i) v[i] = copy[order[i]];
    };
    permute(pos_), permute(vel_), permute(flags_), permute(colour_), permute(category_), permute(group_), permute(rest_);
    std::vector<int32_t> newIndex(order.size());
    // Turns the list round, from old index to new: the order 0, 1, 3, 4, 2 gives 0, 1, 4, 2, 3.
    // Nothing is removed, so all links survive.
    for (size_t i = 0; i < order.size(); ++i) newIndex[order[i]] = int32_t(i);
    Renumber(newIndex);
    // Done after the permutation, which moves the group numbers along with the particles and
    // compares against the old ones.
    for (int32_t& g : group_)
        if (g == second) g = first;
    groupLive_[size_t(second)] = false;
    // Every group's span again, from the new order.
    for (size_t g = 0; g < groups_.size(); ++g) groups_[g].count = 0;
    // Walking backwards leaves each group's lowest index as the last one written to first.
    for (size_t i = pos_.size(); i-- > 0;)
        if (group_[i] >= 0) {
            groups_[size_t(group_[i])].first = int32_t(i);
            ++groups_[size_t(group_[i])].count;
        }
}

// The particles are cut loose at once, though they stay in the arrays until the sweep. Otherwise a
// new group that takes the freed slot before then would own them as well.
void CPhysicsParticles::DeleteGroup(int32_t handle) {
    if (!GroupExists(handle)) return;
    for (size_t i = 0; i < pos_.size(); ++i)
        if (group_[i] == handle) {
            flags_[i] |= kParticleZombie;
            group_[i] = -1;
        }
    groupLive_[size_t(handle)] = false;
}

void CPhysicsParticles::SetGroupFlags(int32_t handle, uint32_t flags) {
    if (GroupExists(handle)) groups_[size_t(handle)].groupFlags = flags;
}

float CPhysicsParticles::GroupMass(int32_t handle) const {
    const PhysicsParticleGroup* g = Group(handle);
    return g ? float(g->count) * ParticleMass() : 0.0f;
}

// Particles all weigh the same, so the plain mean is the centre of mass. An unknown or empty group
// gives the origin instead of a division by zero.
b2Vec2 CPhysicsParticles::GroupCentre(int32_t handle) const {
    const PhysicsParticleGroup* g = Group(handle);
    if (!g || g->count == 0) return b2Vec2(0, 0);
    b2Vec2 sum(0, 0);
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += pos_[size_t(i)];
    return (1.0f / float(g->count)) * sum;
}

b2Vec2 CPhysicsParticles::GroupVelocity(int32_t handle) const {
    const PhysicsParticleGroup* g = Group(handle);
    if (!g || g->count == 0) return b2Vec2(0, 0);
    b2Vec2 sum(0, 0);
    // Again a plain mean, which is the total momentum divided by the total mass.
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += vel_[size_t(i)];
    return (1.0f / float(g->count)) * sum;
}

// Sum of mass times squared distance from the centre; the particles count as points, so a group of
// one has none.
float CPhysicsParticles::GroupInertia(int32_t handle) const {
    const PhysicsParticleGroup* g = Group(handle);
    if (!g) return 0;
    const b2Vec2 c = GroupCentre(handle);
    float sum = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += b2DistanceSquared(pos_[size_t(i)], c);
    return sum * ParticleMass();
}

// Angular momentum about the centre divided by inertia. The common mass cancels and is left out of
// both sums.
float CPhysicsParticles::GroupAngularVelocity(int32_t handle) const {
    const PhysicsParticleGroup* g = Group(handle);
    if (!g) return 0;
    const b2Vec2 c = GroupCentre(handle), v = GroupVelocity(handle);
    float momentum = 0, inertia = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) {
        const b2Vec2 r = pos_[size_t(i)] - c;
        // The group's own velocity is taken off first, so what remains is the turning.
        momentum += b2Cross(r, vel_[size_t(i)] - v);
        inertia += r.LengthSquared();
    }
    // A single particle, or several in one place, has no inertia and so reports no spin.
    return inertia > 0 ? momentum / inertia : 0.0f;
}

void CPhysicsParticles::Step(float dt) {
    // Swept before anything else, so no marked particle pushes, links or counts in this step, and
    // the indices stay fixed until it ends.
    RemoveZombies();
    // Written as a negated test so a NaN step is refused along with zero and negative ones; the
    // steps below divide by dt.
    if (pos_.empty() || !(dt > 0)) return;
    const b2Vec2 g = dt * gravityScale * world_->world->GetGravity();
    for (size_t i = 0; i < pos_.size(); ++i)
        if (!(flags_[i] & kParticleWall)) vel_[i] += g;
    // The order matters: springs and elastic shapes change velocities that the fixtures may then
    // have to stop, and rigid groups come last so no later force bends them.
    Solve(dt);
    HoldSprings(dt);
    HoldElasticGroups(dt);
    CollideWithFixtures(dt);
    HoldRigidGroups();
    for (size_t i = 0; i < pos_.size(); ++i) {
        // Walls gather velocity from their neighbours during the step; it is thrown away here, so
        // they stay where they are.
        if (flags_[i] & kParticleWall) vel_[i].SetZero();
        pos_[i] += dt * vel_[i];
    }
    for (size_t h = 0; h < groups_.size(); ++h)
        if (groupLive_[h] && (groups_[h].groupFlags & kParticleGroupRigid)) {
            groups_[h].position += dt * GroupVelocity(int32_t(h));
            groups_[h].angle += dt * GroupAngularVelocity(int32_t(h));
        }
}

// Pressure and damping between neighbours closer than a diameter, found through a grid of
// diameter-sized cells sorted by cell.
void CPhysicsParticles::Solve(float dt) {
    using namespace physics_particles_cpp;
    // Cells are as wide as the reach, so a neighbour is at most one cell away in each direction
    // and nine cells cover all candidates.
    const float diameter = 2 * radius, inv = 1.0f / diameter;
    const size_t n = pos_.size();
    // The arrays are members, so their memory is reused from step to step.
    keys_.resize(n);
    std::vector<uint64_t>& keys = keys_;
    order_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        keys[i] = CellKey(int32_t(std::floor(pos_[i].x * inv)), int32_t(std::floor(pos_[i].y * inv)));
        order_[i] = int32_t(i);
    }
    // Particles in one cell are ordered by index, which gives equal input the same pair order each
    // time; the pair loop changes velocities as it goes, so its order affects the outcome.
    std::sort(order_.begin(), order_.end(), [&keys](int32_t a, int32_t b) { return keys[size_t(a)] < keys[size_t(b)] || (keys[size_t(a)] == keys[size_t(b)] && a < b); });
    sorted_.resize(n);
    std::vector<uint64_t>& sorted = sorted_;
    // The keys in sorted order, so the searches below work on one plain array and a position in it
    // leads back to the particle through order_.
    for (size_t i = 0; i < n; ++i) sorted[i] = keys[size_t(order_[i])];

    std::vector<Pair>& pairs = pairs_;
    pairs.clear();
    weight_.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const int32_t a = int32_t(i);
        const int32_t cx = int32_t(std::floor(pos_[i].x * inv)), cy = int32_t(std::floor(pos_[i].y * inv));
        // Each neighbouring column's three cells are one run: two searches a column.
        for (int32_t dx = -1; dx <= 1; ++dx) {
                // The run goes from row cy - 1 to row cy + 1 of one column; the second search
                // starts at the first's result, as the end cannot come earlier.
                const auto first = std::lower_bound(sorted.begin(), sorted.end(), CellKey(cx + dx, cy - 1));
                const auto last = std::upper_bound(first, sorted.end(), CellKey(cx + dx, cy + 1));
                for (auto it = first; it != last; ++it) {
                    const int32_t b = order_[size_t(it - sorted.begin())];
                    // Takes each pair once, from its lower index, and skips the particle itself.
                    if (b <= a) continue;
                    const b2Vec2 d = pos_[size_t(b)] - pos_[i];
                    const float dist2 = d.LengthSquared();
                    if (dist2 >= diameter * diameter) continue;
                    const float dist = std::sqrt(dist2);
                    // The weight is 1 for particles in the same place and falls to 0 at a
                    // diameter: a distance of 0.75 diameters gives 0.25.
                    const float w = 1 - dist * inv;
                    // Points from a to b. Two particles in the same place have no direction, so a
                    // fixed one is used to let them part without dividing by zero.
                    const b2Vec2 nrm = dist > 0 ? (1.0f / dist) * d : b2Vec2(0, 1);
                    pairs.push_back({a, b, w, nrm});
                    // Both sums have to be complete before pressure is applied, so forces wait for
                    // a second loop.
                    weight_[i] += w;
                    weight_[size_t(b)] += w;
                }
            }
    }
    // Dividing by the step time turns a share of a diameter into a speed: with a diameter of 1 and
    // 60 steps a second it is 0.05 * 60 = 3.
    const float pressurePerWeight = kPressureStrength * diameter / dt;
    for (const Pair& p : pairs) {
        // Crowding up to a weight of 1 gives no pressure. If both particles have 3, the excess is
        // 2 each, and a pair weight of 0.5 gives 0.5 * 4 * 0.5 = 1 times the factor above.
        const float ha = std::max(0.0f, std::min(weight_[size_t(p.a)], kMaxWeight) - 1);
        const float hb = std::max(0.0f, std::min(weight_[size_t(p.b)], kMaxWeight) - 1);
        const b2Vec2 f = (pressurePerWeight * p.w * (ha + hb) * 0.5f) * p.n;
        // Equal and opposite, so the pair's momentum is kept.
        vel_[size_t(p.a)] -= f;
        vel_[size_t(p.b)] += f;
        // Membership of a solid group is not a particle flag, so it is tested apart from
        // kPairKinds.
        const int32_t ga = group_[size_t(p.a)], gb = group_[size_t(p.b)];
        if (((flags_[size_t(p.a)] | flags_[size_t(p.b)]) & kPairKinds) ||
            (ga != gb && ((ga >= 0 && (groups_[size_t(ga)].groupFlags & kParticleGroupSolid)) ||
                          (gb >= 0 && (groups_[size_t(gb)].groupFlags & kParticleGroupSolid)))))
            PairKinds(p.a, p.b, p.w, p.n, dt);
        // Damping: only an approach is slowed.
        const float vn = b2Dot(vel_[size_t(p.b)] - vel_[size_t(p.a)], p.n);
        // Each side takes at most half of the approach, so together they can just cancel it but
        // not turn it into a bounce.
        if (vn < 0) {
            const b2Vec2 dv = (std::min(damping * p.w, 0.5f) * vn) * p.n;
            vel_[size_t(p.a)] += dv;
            vel_[size_t(p.b)] -= dv;
        }
    }
}

// Applies the special behaviours of one close pair; w is its weight and n points from a to b. The
// rules run one after another on the same velocities, so the barrier near the end sees what the
// earlier ones did.
void CPhysicsParticles::PairKinds(int32_t a, int32_t b, float w, b2Vec2 n, float dt) {
    using namespace physics_particles_cpp;
    // Some kinds act when either particle has the flag, others need it on both.
    const uint32_t fa = flags_[size_t(a)], fb = flags_[size_t(b)], both = fa & fb, either = fa | fb;
    const int32_t ga = group_[size_t(a)], gb = group_[size_t(b)];
    // Two particles without a group do not count as sharing one.
    const bool sameGroup = ga >= 0 && ga == gb;
    b2Vec2& va = vel_[size_t(a)];
    b2Vec2& vb = vel_[size_t(b)];
    const float speed = 2 * radius / dt;  // a diameter a step
    auto push = [&](float amount) {  // apart along n (a pull when negative)
        va -= amount * n;
        vb += amount * n;
    };
    if (either & kParticleViscous) {
        // Each moves towards the other's velocity by at most a quarter of the difference, so the
        // pair's difference at most halves.
        const b2Vec2 dv = (kViscousStrength * w) * (vb - va);
        va += dv;
        vb -= dv;
    }
    // At a weight of 0.75 the push is 0.5 * (0.75 - 0.25) = 0.25 diameters a step; below the
    // threshold powder gets nothing, not even a pull.
    if ((either & kParticlePowder) && w > kPowderMinWeight) push(kPowderStrength * (w - kPowderMinWeight) * speed);
    if ((both & kParticleTensile) && !(either & kParticlePowder)) push(-kTensileStrength * w * (1 - w) * speed);
    if (both & kParticleStaticPressure) push(kStaticPressureStrength * w * speed);
    if ((either & kParticleRepulsive) && !sameGroup) push(kRepulsiveStrength * w * speed);
    if (both & kParticleColourMixing) MixColours(colour_[size_t(a)], colour_[size_t(b)]);
    // A barrier, or a solid group, lets no other group's particle come closer.
    const bool solid = (ga >= 0 && (groups_[size_t(ga)].groupFlags & kParticleGroupSolid)) ||
                       (gb >= 0 && (groups_[size_t(gb)].groupFlags & kParticleGroupSolid));
    if (!sameGroup && ((either & kParticleBarrier) || solid)) {
        // The barrier, a wall or the solid group's particle holds its ground: the other particle
        // takes the whole stop, and is pushed back out of it.
        const bool aHolds = (fa & (kParticleWall | kParticleBarrier)) || (ga >= 0 && (groups_[size_t(ga)].groupFlags & kParticleGroupSolid));
        const bool bHolds = (fb & (kParticleWall | kParticleBarrier)) || (gb >= 0 && (groups_[size_t(gb)].groupFlags & kParticleGroupSolid));
        // The share of the stop that a takes: none when only a holds, all when only b does, and
        // half when both or neither do.
        const float shareA = aHolds == bHolds ? 0.5f : aHolds ? 0.0f : 1.0f;
        const float vn = b2Dot(vb - va, n);
        // Removes the approach and adds a push that grows with the overlap. If a holds, the
        // approach is -2 and the push 1, then out is -3 and b gains 3 along n, leaving the pair
        // parting at 1.
        const float out = std::min(vn, 0.0f) - kSolidStrength * w * speed;
        va += (shareA * out) * n;
        vb -= ((1 - shareA) * out) * n;
    }
    // The insert stands last so a key is stored only for a pair that passes the other tests, and
    // its second value is true only the first time. The rest length is the present distance: a
    // weight of 0.3 gives 0.7 diameters.
    if ((both & kParticleReactive) && !sameGroup && w >= kReactiveWeight && linkKeys_.insert(LinkKey(a, b)).second)
        links_.push_back({a, b, (1 - w) * 2 * radius});
}

// Linked particles keep their distance: each takes half the change that would restore it.
void CPhysicsParticles::HoldSprings(float dt) {
    for (const Link& l : links_) {
        // The link stays in the list when both ends lose their flags and works again if one gets a
        // flag back.
        if (!((flags_[size_t(l.a)] | flags_[size_t(l.b)]) & (kParticleSpring | kParticleReactive))) continue;
        const b2Vec2 d = pos_[size_t(l.b)] - pos_[size_t(l.a)];
        const float length = d.Length();
        // Ends in the same place give no direction to push along; the negated test also skips NaN.
        if (!(length > 0)) continue;
        // The vector d is not of unit length, hence the extra division by length. With a rest
        // length of 1 and a length of 1.2, each end moves 0.05 in the step and the gap closes to
        // 1.1.
        const b2Vec2 dv = (physics_particles_cpp::kSpringStrength * (length - l.length) / (length * dt)) * d;
        vel_[size_t(l.a)] += dv;
        vel_[size_t(l.b)] -= dv;
    }
}

// An elastic particle is drawn back to its place in its group's shape, turned and moved as the
// group is now (the rotation that best fits the rest shape to where the particles are).
void CPhysicsParticles::HoldElasticGroups(float dt) {
    for (size_t h = 0; h < groups_.size(); ++h) {
        const PhysicsParticleGroup& g = groups_[h];
        // One particle has no shape to return to.
        if (!groupLive_[h] || g.count < 2) continue;
        bool elastic = false;
        // Stops at the first elastic particle, so groups without any skip the fit below.
        for (int32_t i = g.first; i < g.first + g.count && !elastic; ++i) elastic = flags_[size_t(i)] & kParticleElastic;
        if (!elastic) continue;
        const b2Vec2 c = GroupCentre(int32_t(h));
        float across = 0, along = 0;
        for (int32_t i = g.first; i < g.first + g.count; ++i) {
            const b2Vec2 d = pos_[size_t(i)] - c;
            // The sums collect the sine and cosine parts of the turn from the rest offset to the
            // present one. Particles far from the centre weigh more, and all members take part,
            // elastic or not.
            across += b2Cross(rest_[size_t(i)], d);
            along += b2Dot(rest_[size_t(i)], d);
        }
        const b2Rot q(std::atan2(across, along));
        // Only flagged particles are drawn back, each by a quarter of the gap to its place a step.
        for (int32_t i = g.first; i < g.first + g.count; ++i)
            if (flags_[size_t(i)] & kParticleElastic)
                vel_[size_t(i)] += (physics_particles_cpp::kElasticStrength / dt) * (c + b2Mul(q, rest_[size_t(i)]) - pos_[size_t(i)]);
    }
}

// Particles are kept out of non-sensor fixtures: moved to the surface, their approach stopped,
// and the change of momentum given back to a dynamic body.
void CPhysicsParticles::CollideWithFixtures(float dt) {
    (void)dt;
    const float mass = ParticleMass();
    // Collects what the box query reports; returning true asks Box2D to go on to the next fixture.
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> found;
        bool ReportFixture(b2Fixture* f) override {
            if (!f->IsSensor()) found.push_back(f);
            return true;
        }
    } query;
    for (size_t i = 0; i < pos_.size(); ++i) {
        // Walls do not move, so they are neither pushed out nor give anything to bodies.
        if (flags_[i] & kParticleWall) continue;
        b2AABB box;
        box.lowerBound = pos_[i] - b2Vec2(radius, radius);
        box.upperBound = pos_[i] + b2Vec2(radius, radius);
        query.found.clear();
        // The query compares bounding boxes, so a fixture found may still be out of reach; the
        // push test below settles that.
        world_->world->QueryAABB(&query, box);
        for (b2Fixture* f : query.found) {
            b2Body* body = f->GetBody();
            const b2Transform& xf = body->GetTransform();
            const b2Shape* shape = f->GetShape();
            b2Vec2 normal(0, 0);
            float push = 0;
            // Read again for each fixture, since the one before may have moved the particle.
            const b2Vec2 p = pos_[i];
            if (shape->GetType() == b2Shape::e_circle) {
                const auto* c = static_cast<const b2CircleShape*>(shape);
                const b2Vec2 centre = b2Mul(xf, c->m_p);
                const b2Vec2 d = p - centre;
                const float dist = d.Length();
                // The overlap of the two circles; it is negative when they are apart.
                push = radius + c->m_radius - dist;
                // At the exact centre there is no way out to prefer, so a fixed direction is used.
                normal = dist > 0 ? (1.0f / dist) * d : b2Vec2(0, -1);
            } else if (shape->GetType() == b2Shape::e_polygon) {
                const auto* poly = static_cast<const b2PolygonShape*>(shape);
                // The point is brought into the body's frame, where the polygon's corners and
                // normals are stored, instead of turning all of them.
                const b2Vec2 local = b2MulT(xf, p);
                float best = -b2_maxFloat;
                int32_t edge = 0;
                for (int32_t k = 0; k < poly->m_count; ++k) {
                    // Distance in front of this side, negative behind it. The largest is kept,
                    // which for a point inside is the nearest side and so the shortest way out.
                    const float s = b2Dot(poly->m_normals[k], local - poly->m_vertices[k]);
                    if (s > best) best = s, edge = k;
                }
                // With a particle radius of 0.1, a shape radius of 0.01 and a point 0.05 deep, the
                // push is 0.1 + 0.01 + 0.05 = 0.16.
                push = radius + poly->m_radius - best;
                normal = b2Mul(xf.q, poly->m_normals[edge]);
            } else {
                // Edges and chains: from the nearest point of each child, two-sided.
                float bestPush = 0;
                // A chain has one child for each segment, an edge just one; the deepest overlap
                // decides the push.
                for (int32_t child = 0; child < shape->GetChildCount(); ++child) {
                    b2EdgeShape e;
                    if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, child);
                    else e = *static_cast<const b2EdgeShape*>(shape);
                    const b2Vec2 a = b2Mul(xf, e.m_vertex1), b = b2Mul(xf, e.m_vertex2);
                    const b2Vec2 ab = b - a;
                    const float len2 = ab.LengthSquared();
                    // Clamping keeps the nearest point on the segment, so its ends act as round
                    // corners. A segment without length is treated as its first point.
                    const float t = len2 > 0 ? std::clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                    const b2Vec2 d = p - (a + t * ab);
                    const float dist = d.Length();
                    const float candidate = radius - dist;
                    // A particle exactly on the line is on neither side, so that child gives no
                    // push.
                    if (candidate > bestPush && dist > 0) bestPush = candidate, normal = (1.0f / dist) * d;
                }
                push = bestPush;
            }
            if (push <= 0) continue;
            pos_[i] += push * normal;
            // The speed of the body at the contact, spin included, so a turning body carries
            // particles along its normal.
            const b2Vec2 bodyV = body->GetLinearVelocityFromWorldPoint(pos_[i]);
            const float vn = b2Dot(vel_[i] - bodyV, normal);
            // Only motion into the surface is stopped; sliding along it and leaving it are
            // untouched.
            if (vn < 0) {
                const b2Vec2 dv = -vn * normal;
                vel_[i] += dv;
                // The opposite of the particle's change of momentum, applied where it touches, so
                // it can turn the body as well. The last argument wakes a sleeping body.
                if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(-mass * dv, pos_[i], true);
            }
        }
    }
}

// Rigid groups move as one: each particle takes the group's velocity plus its spin.
void CPhysicsParticles::HoldRigidGroups() {
    for (size_t h = 0; h < groups_.size(); ++h) {
        if (!groupLive_[h] || !(groups_[h].groupFlags & kParticleGroupRigid) || groups_[h].count == 0) continue;
        // Centre, velocity and spin are all taken before the first velocity is rewritten, as each
        // depends on the whole group. The new velocities carry the same momentum and spin as the
        // old, so the group only loses its inner motion.
        const b2Vec2 c = GroupCentre(int32_t(h)), v = GroupVelocity(int32_t(h));
        const float w = GroupAngularVelocity(int32_t(h));
        for (int32_t i = groups_[h].first; i < groups_[h].first + groups_[h].count; ++i)
            vel_[size_t(i)] = v + b2Cross(w, pos_[size_t(i)] - c);
    }
}

void CPhysicsParticles::DrawDebug(CPhysicsDebugRender& render) const {
    // Hands over the arrays themselves, so positions stay in physics units and the renderer reads
    // Count() entries from each.
    if (!pos_.empty()) render.DrawParticles(pos_.data(), radius, colour_.data(), Count());
}
