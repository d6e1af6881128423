// The particle built-ins: single particles, regions, groups built in three calls, the system's
// settings, the readers into buffers and the drawing with a sprite frame.
#include <algorithm>
#include <cmath>

#include "runner/buffer/buffer_table.h"
#include "runner/buffer/byte_buffer.h"
#include "runner/ds/ds_list.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/physics/physics_builtins.h"
#include "runner/physics/physics_particles.h"
#include "runner/physics/physics_world.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/error/error.h"
#include "runner/sprite/sprite.h"

namespace physics_particle_builtins_cpp {

using namespace physics_builtins;

// The pending group definition of the begin, shape and end calls lives with the world.
PhysicsParticleGroupDef& PendingOf(CPhysicsWorld* w) { return w->Particles().pending; }

// Packs a script colour and an alpha into one word: the colour in the low 24 bits, the alpha in
// the top byte. An alpha of 0.5 scales to 127.5 and is cut to 127, so colour 0x0000FF becomes
// 0x7F0000FF.
uint32_t ColourBytes(int32_t colour, float alpha) {
    // An alpha whose byte no integer holds (infinite, NaN, beyond 32 bits) gives none.
    const float scaled = alpha * 255.0f;
    // Converting a float that int32_t cannot hold is undefined in C++, so the range is tested
    // before the cast. The bound is the largest float below 2 to the 31st.
    const int32_t whole = std::isfinite(scaled) && std::fabs(scaled) < 2147483520.0f ? int32_t(scaled) : 0;
    // The cast keeps the low byte, so an alpha above 1 wraps instead of stopping at full: 2.0
    // scales to 510, whose low byte is 254.
    const uint32_t a = uint32_t(uint8_t(whole));
    return (uint32_t(colour) & 0xFFFFFF) | (a << 24);
}

// Common start of the built-ins. It declares a (the arguments), w (the world), ps (its particles)
// and s (the factor from script units to physics units), and returns from the calling function
// when there is no world. It must therefore stand directly in the function's body; the void casts
// quiet warnings where a name is not used.
#define WORLD(label)                                  \
    ArgView a(argc, args);                            \
    (void)a;                                          \
    CPhysicsWorld* w = WorldOrError(label);           \
    if (!w) return;                                   \
    CPhysicsParticles& ps = w->Particles();           \
    (void)ps;                                         \
    const float s = w->scale;                         \
    (void)s

// Sets the result to -1 before the world is looked up, so a call without a world, or one that
// returns early on a failed check, still answers with -1.
#define WORLD_RESULT(label)                           \
    result.SetReal(-1);                               \
    WORLD(label)

// Takes flags, x, y, x speed, y speed, colour, alpha and category. The result is the new
// particle's index, or -1 when the system is full. The index is a place in the particle arrays, so
// it changes when earlier particles are removed or groups are joined.
BUILTIN(F_ParticleCreate) {
    WORLD_RESULT("physics_particle_create");
    const b2Vec2 p(a.Float(1) * s, a.Float(2) * s), v(a.Float(3) * s, a.Float(4) * s);
    // Tested after scaling, because the scaled values are the ones stored and a finite argument
    // can still overflow when multiplied.
    if (!Physics_Check(Physics_IsSane(p.x) && Physics_IsSane(p.y) && Physics_IsSane(v.x) && Physics_IsSane(v.y),
                       "b2IsValid(def.position)", "the particle's position or velocity is not finite"))
        return;
    result.SetReal(ps.Create(a.UInt32(0), p, v, ColourBytes(a.Int32(5), a.Float(6)), a.Int32(7)));
}
// The particle is marked here and leaves the arrays at the next sweep, so the other indices and
// the count hold until then.
BUILTIN(F_ParticleDelete) {
    WORLD("physics_particle_delete");
    ps.Delete(a.Int32(0));
}
// Unlike the single delete, the region deletes sweep at once: indices a script kept from before
// the call may now name other particles.
BUILTIN(F_ParticleDeleteRegionCircle) {
    WORLD("physics_particle_delete_region_circle");
    ps.DeleteInCircle(b2Vec2(a.Float(0) * s, a.Float(1) * s), a.Float(2) * s);
}
// The third and fourth arguments are half sizes measured from the centre, so 10 and 5 cover an
// area of 20 by 10.
BUILTIN(F_ParticleDeleteRegionBox) {
    WORLD("physics_particle_delete_region_box");
    ps.DeleteInBox(b2Vec2(a.Float(0) * s, a.Float(1) * s), a.Float(2) * s, a.Float(3) * s);
}
// The list holds x and y alternately: x0, y0, x1, y1 and so on.
BUILTIN(F_ParticleDeleteRegionPoly) {
    WORLD("physics_particle_delete_region_poly");
    CDS_List* list = DsList_Get(a.Int32(0));
    if (!list) {
        Script_RuntimeError("Data structure with index does not exist.");
        return;
    }
    std::vector<b2Vec2> points;
    // A trailing x without its y is dropped by the division, and points past the eighth are
    // ignored: 7 values give 3 points, 20 values give 8.
    const int32_t n = std::min(list->GetCount() / 2, 8);
    for (int32_t i = 0; i < n; ++i)
        points.emplace_back(float(RValue_ToReal(*list->GetItem(2 * i))) * s, float(RValue_ToReal(*list->GetItem(2 * i + 1))) * s);
    // One or two points get through here, but DeleteInPolygon ignores an outline of fewer than
    // three.
    if (!points.empty()) ps.DeleteInPolygon(points);
}
// Replaces the particle's whole flag word; to add one flag the script has to pass the old ones
// again.
BUILTIN(F_ParticleSetFlags) {
    WORLD("physics_particle_set_flags");
    ps.SetFlags(a.Int32(0), a.UInt32(1));
}
// The first argument is a category, not an index, and category 0 addresses all particles.
BUILTIN(F_ParticleSetCategoryFlags) {
    WORLD("physics_particle_set_category_flags");
    ps.SetCategoryFlags(a.Int32(0), a.UInt32(1));
}

// A particle matches when its flags are 0 or meet the mask, and the category is 0 or its own.
bool Matches(const CPhysicsParticles& ps, int32_t i, uint32_t mask, int32_t category) {
    const uint32_t f = ps.Flags()[size_t(i)];
    return (f == 0 || (f & mask) != 0) && (category == 0 || ps.Categories()[size_t(i)] == category);
}

// Draws one textured quad for each matching particle. The four corner offsets are worked out once,
// since all particles share the frame, scale and angle; the loop then adds each particle's
// position. The arguments are mask, category, sprite and frame, followed with ext by x scale, y
// scale, angle, colour and alpha.
void Draw(CPhysicsWorld* w, const ArgView& a, bool ext) {
    CPhysicsParticles& ps = w->Particles();
    const uint32_t mask = a.UInt32(0);
    const int32_t category = a.Int32(1);
    const CSprite* sprite = Sprite_FromIndex(a.Int32(2));
    if (!sprite || sprite->frameCount <= 0) return;
    // The remainder takes the sign of the frame number, so a negative one is lifted back into
    // range: with 4 frames, -1 gives -1 and then 3, and 6 gives 2.
    int32_t frame = a.Int32(3) % sprite->frameCount;
    if (frame < 0) frame += sprite->frameCount;
    const SpriteFrameRef ref = sprite->GetFrameTPE(frame);
    if (!ref.entry) return;
    const TexturePageEntry& e = *ref.entry;
    TexturePage* page = Texture_Resolve(e.page, false, false, false, true);
    if (!page) return;
    // The matches are counted first because vertices are allocated by number, and the fill loop
    // below relies on this count to end.
    int32_t count = 0;
    for (int32_t i = 0; i < ps.Count(); ++i)
        if (Matches(ps, i, mask, category)) ++count;
    if (count == 0) return;
    // A target size of zero or less is raised to one, so the quad keeps an area.
    const float w0 = float(std::max<int16_t>(e.targetWidth, 1)), h0 = float(std::max<int16_t>(e.targetHeight, 1));
    // The corners are measured from the sprite's origin, so the origin lands on the particle. With
    // an entry offset of 2 and an origin of 16, the left edge lies 14 to the left of it.
    const float dx = float(e.xOffset) - float(sprite->xorigin), dy = float(e.yOffset) - float(sprite->yorigin);
    const float u0 = float(e.x) * page->texelWidth, v0 = float(e.y) * page->texelHeight;
    const float u1 = float(e.x + e.width) * page->texelWidth, v1 = float(e.y + e.height) * page->texelHeight;
    const float z = GR_GetDepth();
    // The corners run top left, top right, bottom right, bottom left; the texture coordinates in
    // the loop below follow the same order.
    float cx[4] = {dx, dx + w0, dx + w0, dx}, cy[4] = {dy, dy, dy + h0, dy + h0};
    uint32_t fixedColour = 0;
    if (ext) {
        const float xs = a.Float(4), ys = a.Float(5), angle = a.Float(6) * kPhysicsPi / 180.0f;
        // Clamped before the conversion, so here an alpha of 2.0 stays at 255 instead of wrapping.
        const float alpha = std::clamp(a.Float(8) * 255.0f, 0.0f, 255.0f);
        fixedColour = (uint32_t(a.Int32(7)) & 0xFFFFFF) | (uint32_t(alpha) << 24);
        for (int k = 0; k < 4; ++k) {
            // Scaling comes before turning, so the sprite is stretched along its own axes and not
            // along the screen's.
            float x = cx[k] * xs, y = cy[k] * ys;
            // The angle is in radians by now; turns of less than a thousandth are skipped. At 90
            // degrees the offset (1, 0) becomes (0, -1), which is up when y grows downwards.
            if (std::fabs(angle) >= 0.001f) {
                const float c = std::cos(angle), sn = std::sin(angle);
                const float rx = x * c + y * sn, ry = -x * sn + y * c;
                x = rx, y = ry;
            }
            cx[k] = x, cy[k] = y;
        }
    }
    // The inverse of the scale applied when particles were made, taking positions back to script
    // units.
    const float k = 1.0f / w->scale;
    // Each quad is two triangles and so needs six vertices: a limit of 600 vertices gives 100
    // particles a batch.
    const int32_t perBatch = ext ? count : (VertexBuilder_GetMaxVerts() / 6);
    // The index i lives outside the batch loop so each batch goes on where the last one stopped.
    int32_t left = count, i = 0;
    while (left > 0) {
        const int32_t n = std::min(left, perBatch);
        auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, page->texture, kFormatTextured, n * 6));
        if (!v) return;
        // There is no test of i against the particle count: left was counted with the same Matches
        // call, so the last match is reached before i runs out. Changing one test without the
        // other would read past the arrays.
        for (int32_t made = 0; made < n; ++i) {
            if (!Matches(ps, i, mask, category)) continue;
            const b2Vec2 p = k * ps.Positions()[size_t(i)];
            // The extended call paints all quads in the argument colour; the plain one uses each
            // particle's own.
            const uint32_t c = ext ? fixedColour : ps.Colours()[size_t(i)];
            const VertexTextured q[4] = {{u0, v0, c, p.x + cx[0], p.y + cy[0], z}, {u1, v0, c, p.x + cx[1], p.y + cy[1], z},
                                         {u1, v1, c, p.x + cx[2], p.y + cy[2], z}, {u0, v1, c, p.x + cx[3], p.y + cy[3], z}};
            *v++ = q[0], *v++ = q[1], *v++ = q[2];
            *v++ = q[2], *v++ = q[3], *v++ = q[0];
            ++made;
        }
        left -= n;
    }
}

BUILTIN(F_ParticleDraw) {
    WORLD("physics_particles_draw");
    Draw(w, a, false);
}
BUILTIN(F_ParticleDrawExt) {
    WORLD("physics_particles_draw");
    Draw(w, a, true);
}
BUILTIN(F_ParticleCount) {
    WORLD_RESULT("physics_particle_count");
    result.SetReal(ps.Count());
}

// Raises the script error for an unknown buffer and returns null, so callers must still test the
// pointer before writing.
ByteBuffer* BufferOrError(int32_t index) {
    ByteBuffer* b = Buffer_Get(index);
    if (!b) Script_RuntimeError("Illegal Buffer Index");
    return b;
}

// Writes the particles from first up to but not including end, one after another, each with the
// fields chosen by the bits: 1 flags, 2 position, 4 velocity, 8 colour, 16 category. The order is
// fixed whatever the mask, so a reader needs the same mask to find its way; mask 3 gives flags, x,
// y for each particle.
void WriteData(CPhysicsWorld* w, ByteBuffer* buffer, uint32_t fields, int32_t first, int32_t end) {
    const CPhysicsParticles& ps = w->Particles();
    // A bad range writes nothing, which also covers an empty system and a stale particle index.
    if (first < 0 || first >= ps.Count() || end < first || end > ps.Count()) return;
    // The position is put back at the end, so the script can read from where the data starts
    // without seeking.
    const int32_t saved = buffer->position;
    const float s = w->scale;
    auto put = [buffer](int32_t type, double value) {
        RValue v;
        v.InitReal(value);
        buffer->Write(type, &v);
    };
    for (int32_t i = first; i < end; ++i) {
        const size_t at = size_t(i);
        if (fields & 1) put(BUFFER_U32, ps.Flags()[at]);
        // Positions and velocities leave in script units, undoing the scaling done when they were
        // set.
        if (fields & 2) put(BUFFER_F32, ps.Positions()[at].x / s), put(BUFFER_F32, ps.Positions()[at].y / s);
        if (fields & 4) put(BUFFER_F32, ps.Velocities()[at].x / s), put(BUFFER_F32, ps.Velocities()[at].y / s);
        if (fields & 8) {
            // Stored colours have red in the lowest byte, while the buffer gets alpha, red, green,
            // blue from the top down. Opaque red is stored as 0xFF0000FF and written as
            // 0xFFFF0000.
            const uint32_t c = ps.Colours()[at];
            const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, al = c >> 24;
            put(BUFFER_U32, double(al << 24 | r << 16 | g << 8 | b));
        }
        if (fields & 0x10) put(BUFFER_S32, ps.Categories()[at]);
    }
    buffer->Seek(0, saved);
}

BUILTIN(F_ParticleGetData) {
    WORLD_RESULT("physics_particle_data");
    if (ByteBuffer* b = BufferOrError(a.Int32(0))) WriteData(w, b, a.UInt32(1), 0, ps.Count());
}
BUILTIN(F_ParticleGetDataParticle) {
    WORLD_RESULT("physics_particle_get_data_particle");
    // A single particle is the range from i to i + 1; a negative or too large index is turned away
    // by the range test in WriteData.
    const int32_t i = a.Int32(0);
    if (ByteBuffer* b = BufferOrError(a.Int32(1))) WriteData(w, b, a.UInt32(2), i, i + 1);
}

// --- groups ---

BUILTIN(F_GroupBegin) {
    // Fills the motion, colour and category of the pending definition. The shape calls fill in the
    // outline separately, and nothing is created until the end call reads the whole.
    WORLD("physics_particle_group_begin");
    PhysicsParticleGroupDef& d = PendingOf(w);
    d.flags = a.UInt32(0);
    d.groupFlags = a.UInt32(1);
    d.position.Set(a.Float(2) * s, a.Float(3) * s);
    // Degrees become radians with the sign turned: 90 is stored as about -1.571.
    d.angle = -a.Float(4) * kPhysicsPi / 180.0f;
    d.linearVelocity.Set(a.Float(5) * s, a.Float(6) * s);
    d.angularVelocity = a.Float(7) * kPhysicsPi / 180.0f;
    d.colour = ColourBytes(a.Int32(8), a.Float(9));
    d.strength = a.Float(10);
    d.category = a.Int32(11);
}
BUILTIN(F_GroupCircle) {
    WORLD("physics_particle_group_circle");
    PhysicsParticleGroupDef& d = PendingOf(w);
    d.shape = PhysicsParticleGroupDef::Shape::Circle;
    // The radius is kept without its sign, as EndGroup builds the bounds as -radius to +radius and
    // needs them in order.
    d.radius = std::fabs(a.Float(0) * s);
    d.points.clear();
}
BUILTIN(F_GroupBox) {
    WORLD("physics_particle_group_box");
    PhysicsParticleGroupDef& d = PendingOf(w);
    float hw = a.Float(0), hh = a.Float(1);
    // A zero half size becomes one script unit before scaling, so the box keeps an area.
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    d.shape = PhysicsParticleGroupDef::Shape::Box;
    d.halfWidth = std::fabs(hw * s), d.halfHeight = std::fabs(hh * s);
    d.points.clear();
}
BUILTIN(F_GroupPolygon) {
    WORLD("physics_particle_group_polygon");
    PhysicsParticleGroupDef& d = PendingOf(w);
    d.shape = PhysicsParticleGroupDef::Shape::Polygon;
    // Emptied so that points of an earlier polygon do not join this one; the points follow through
    // the add point call.
    d.points.clear();
}
BUILTIN(F_GroupAddPoint) {
    WORLD("physics_particle_group_add_point");
    PhysicsParticleGroupDef& d = PendingOf(w);
    // Points are taken only while a polygon is pending, so the polygon call has to come first. A
    // ninth point is ignored without an error.
    if (d.shape == PhysicsParticleGroupDef::Shape::Polygon && d.points.size() < 8)
        d.points.emplace_back(a.Float(0) * s, a.Float(1) * s);
}
BUILTIN(F_GroupEnd) {
    WORLD_RESULT("physics_particle_group_end");
    // The result is the group's handle, or -1 when the shape was refused. The definition is passed
    // as const and keeps its values, so a second end call would build from them again.
    result.SetReal(ps.EndGroup(PendingOf(w)));
}
BUILTIN(F_GroupJoin) {
    WORLD("physics_particle_group_join");
    // The first group survives and keeps its handle; the second's handle stops being valid.
    ps.JoinGroups(a.Int32(0), a.Int32(1));
}
BUILTIN(F_GroupDelete) {
    WORLD("physics_particle_group_delete");
    ps.DeleteGroup(a.Int32(0));
}
BUILTIN(F_GroupGetData) {
    WORLD_RESULT("physics_particle_group_get_data");
    // The buffer is looked up even when the group is unknown, so a bad buffer index raises its
    // error in either case. A group's particles lie side by side in the arrays, which is why first
    // and count are enough to write them.
    const PhysicsParticleGroup* g = ps.Group(a.Int32(0));
    ByteBuffer* b = BufferOrError(a.Int32(1));
    if (g && b && g->count > 0) WriteData(w, b, a.UInt32(2), g->first, g->first + g->count);
}

// Picks the quantity GroupRead returns; it is a template argument, so the readers below share one
// body.
enum class GroupValue { Count, Mass, Inertia, CentreX, CentreY, VelX, VelY, AngVel, X, Y, Angle };

// An unknown handle reads as 0, while a call without a world gives -1 from WORLD_RESULT. Lengths
// and speeds are divided by the scale and angles turned into degrees; mass and inertia stay in
// physics units.
template <GroupValue V>
double GroupRead(const CPhysicsParticles& ps, int32_t h, float s) {
    const PhysicsParticleGroup* g = ps.Group(h);
    if (!g) return 0;
    switch (V) {
        case GroupValue::Count: return g->count;
        case GroupValue::Mass: return ps.GroupMass(h);
        case GroupValue::Inertia: return ps.GroupInertia(h);
        case GroupValue::CentreX: return ps.GroupCentre(h).x / s;
        case GroupValue::CentreY: return ps.GroupCentre(h).y / s;
        case GroupValue::VelX: return ps.GroupVelocity(h).x / s;
        case GroupValue::VelY: return ps.GroupVelocity(h).y / s;
        case GroupValue::AngVel: return ps.GroupAngularVelocity(h) * 180.0f / kPhysicsPi;
        // The position and angle are the group's own record, not a mean over its particles; Step
        // moves them on for rigid groups only.
        case GroupValue::X: return g->position.x / s;
        case GroupValue::Y: return g->position.y / s;
        case GroupValue::Angle: return g->angle * 180.0f / kPhysicsPi;
    }
    return 0;
}

// Defines one built-in for each quantity; it relies on the names ps, a and s that WORLD_RESULT
// declares.
#define GROUP_READER(fn, value, label)                          \
    BUILTIN(fn) {                                               \
        WORLD_RESULT(label);                                    \
        result.SetReal(GroupRead<value>(ps, a.Int32(0), s));    \
    }
GROUP_READER(F_GroupCount, GroupValue::Count, "physics_particle_group_count")
GROUP_READER(F_GroupMass, GroupValue::Mass, "physics_particle_group_get_mass")
GROUP_READER(F_GroupInertia, GroupValue::Inertia, "physics_particle_group_get_inertia")
GROUP_READER(F_GroupCentreX, GroupValue::CentreX, "physics_particle_group_get_centre_x")
GROUP_READER(F_GroupCentreY, GroupValue::CentreY, "physics_particle_group_get_centre_y")
GROUP_READER(F_GroupVelX, GroupValue::VelX, "physics_particle_group_get_vel_x")
GROUP_READER(F_GroupVelY, GroupValue::VelY, "physics_particle_group_get_vel_y")
GROUP_READER(F_GroupAngVel, GroupValue::AngVel, "physics_particle_group_get_ang_vel")
GROUP_READER(F_GroupX, GroupValue::X, "physics_particle_group_get_x")
GROUP_READER(F_GroupY, GroupValue::Y, "physics_particle_group_get_y")
GROUP_READER(F_GroupAngle, GroupValue::Angle, "physics_particle_group_get_angle")

BUILTIN(F_SetGroupFlags) {
    WORLD("physics_particle_set_group_flags");
    ps.SetGroupFlags(a.Int32(0), a.UInt32(1));
}
BUILTIN(F_GetGroupFlags) {
    WORLD_RESULT("physics_particle_get_group_flags");
    const PhysicsParticleGroup* g = ps.Group(a.Int32(0));
    // A missing group reads as 0, the same as a group without flags.
    result.SetReal(g ? g->groupFlags : 0);
}

// --- system settings ---

BUILTIN(F_GetMaxCount) {
    WORLD_RESULT("physics_particle_max_count");
    result.SetReal(ps.maxCount);
}
BUILTIN(F_GetRadius) {
    WORLD_RESULT("physics_particle_radius");
    // Divided by the scale, since SetRadius multiplies by it.
    result.SetReal(ps.radius / s);
}
BUILTIN(F_GetDensity) {
    WORLD_RESULT("physics_particle_density");
    result.SetReal(ps.density);
}
BUILTIN(F_GetDamping) {
    WORLD_RESULT("physics_particle_damping");
    result.SetReal(ps.damping);
}
BUILTIN(F_GetGravityScale) {
    WORLD_RESULT("physics_particle_gravity_scale");
    result.SetReal(ps.gravityScale);
}
BUILTIN(F_SetMaxCount) {
    WORLD("physics_particle_set_max_count");
    const int32_t n = a.Int32(0);
    // Zero is allowed and means no limit of the script's own: Create then applies just the hard
    // limit. Lowering the number removes no particles, it only stops new ones.
    if (Physics_Check(n >= 0, "maxCount >= 0", "")) ps.maxCount = n;
}
BUILTIN(F_SetRadius) {
    WORLD("physics_particle_set_radius");
    const float r = a.Float(0) * s;
    // Zero is refused because Solve divides by the diameter and EndGroup by the grid spacing. A
    // change does not move particles already made, but it alters their mass and how far they
    // reach.
    if (Physics_Check(Physics_IsSane(r) && r > 0, "radius > 0.0f", "the particle radius is not a size")) ps.radius = r;
}
BUILTIN(F_SetDensity) {
    WORLD("physics_particle_set_density");
    const float v = a.Float(0);
    // The density feeds the particle mass, which decides the push given to dynamic bodies.
    if (Physics_Check(Physics_IsSane(v) && v > 0, "density > 0.0f", "the particle density is not a size")) ps.density = v;
}
BUILTIN(F_SetDamping) {
    WORLD("physics_particle_set_damping");
    const float v = a.Float(0);
    // The value is a share for each unit of pair weight, so it is not scaled; Solve caps the share
    // at one half.
    if (Physics_Check(std::isfinite(v) && v >= 0, "damping >= 0.0f", "")) ps.damping = v;
}
BUILTIN(F_SetGravityScale) {
    WORLD("physics_particle_set_gravity_scale");
    const float v = a.Float(0);
    // Negative values pass: they make particles rise against the world's gravity.
    if (Physics_Check(Physics_IsSane(v), "b2IsValid(gravityScale)", "")) ps.gravityScale = v;
}

// Script name, function and number of arguments. The functions read arguments by position, so the
// number has to cover the highest one used: create reads 0 to 7 and is listed with 8.
constexpr BuiltinFunctionEntry kRows[] = {
    {"physics_particle_create", F_ParticleCreate, 8},
    {"physics_particle_delete", F_ParticleDelete, 1},
    {"physics_particle_delete_region_circle", F_ParticleDeleteRegionCircle, 3},
    {"physics_particle_delete_region_box", F_ParticleDeleteRegionBox, 4},
    {"physics_particle_delete_region_poly", F_ParticleDeleteRegionPoly, 1},
    {"physics_particle_set_flags", F_ParticleSetFlags, 2},
    {"physics_particle_set_category_flags", F_ParticleSetCategoryFlags, 2},
    {"physics_particle_draw", F_ParticleDraw, 4},
    {"physics_particle_draw_ext", F_ParticleDrawExt, 9},
    {"physics_particle_count", F_ParticleCount, 0},
    {"physics_particle_get_data", F_ParticleGetData, 2},
    {"physics_particle_get_data_particle", F_ParticleGetDataParticle, 3},
    {"physics_particle_group_begin", F_GroupBegin, 12},
    {"physics_particle_group_circle", F_GroupCircle, 2},
    {"physics_particle_group_box", F_GroupBox, 3},
    {"physics_particle_group_polygon", F_GroupPolygon, 1},
    {"physics_particle_group_add_point", F_GroupAddPoint, 3},
    {"physics_particle_group_end", F_GroupEnd, 0},
    {"physics_particle_group_join", F_GroupJoin, 2},
    {"physics_particle_group_delete", F_GroupDelete, 1},
    {"physics_particle_group_count", F_GroupCount, 1},
    {"physics_particle_group_get_data", F_GroupGetData, 3},
    {"physics_particle_group_get_mass", F_GroupMass, 1},
    {"physics_particle_group_get_inertia", F_GroupInertia, 1},
    {"physics_particle_group_get_centre_x", F_GroupCentreX, 1},
    {"physics_particle_group_get_centre_y", F_GroupCentreY, 1},
    {"physics_particle_group_get_vel_x", F_GroupVelX, 1},
    {"physics_particle_group_get_vel_y", F_GroupVelY, 1},
    {"physics_particle_group_get_ang_vel", F_GroupAngVel, 1},
    {"physics_particle_group_get_x", F_GroupX, 1},
    {"physics_particle_group_get_y", F_GroupY, 1},
    {"physics_particle_group_get_angle", F_GroupAngle, 1},
    {"physics_particle_set_group_flags", F_SetGroupFlags, 2},
    {"physics_particle_get_group_flags", F_GetGroupFlags, 1},
    {"physics_particle_get_max_count", F_GetMaxCount, 0},
    {"physics_particle_get_radius", F_GetRadius, 0},
    {"physics_particle_get_density", F_GetDensity, 0},
    {"physics_particle_get_damping", F_GetDamping, 0},
    {"physics_particle_get_gravity_scale", F_GetGravityScale, 0},
    {"physics_particle_set_max_count", F_SetMaxCount, 1},
    {"physics_particle_set_radius", F_SetRadius, 1},
    {"physics_particle_set_density", F_SetDensity, 1},
    {"physics_particle_set_damping", F_SetDamping, 1},
    {"physics_particle_set_gravity_scale", F_SetGravityScale, 1},
};

}  // namespace physics_particle_builtins_cpp

// Hands the whole table over; a new built-in needs only a row there.
void physics_builtins::RegisterParticleFunctions() { Builtins_Register(physics_particle_builtins_cpp::kRows); }
