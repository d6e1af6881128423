/*
 * Turns the shapes Box2D hands to its debug drawer into the runner's line, triangle, ellipse and
 * point calls. Each draw method sets its colour through a scope object, multiplies world
 * coordinates by 1 / scale to get pixels, and leaves the caller's colour in place on return. The
 * scale is read from the world at every call, so the world must outlive the drawer and its scale
 * must not be zero.
 */
#include "runner/physics/physics_debug_render.h"

#include <cmath>

#include "runner/graphics/draw_primitives.h"
#include "runner/instance/instance.h"
#include "runner/physics/physics_world.h"

namespace physics_debug_render_cpp {

// Keeps the caller's draw colour: every method draws in its own and puts the old one back.
class ColourScope {
public:
    explicit ColourScope(uint32_t colour) : saved_(Draw_GetColour()) { Draw_SetColour(colour); }
    ~ColourScope() {
        // Only the low 24 bits go back, so a top byte in the saved value is dropped.
        Draw_SetColour(saved_ & 0xFFFFFF);
    }

private:
    uint32_t saved_;
};

// The mask wraps instead of clamping: 0.5 gives 128, while 1.5 gives 384, which wraps to 128 as
// well.
uint8_t Byte(float component) { return uint8_t(int32_t(component * 256.0f) & 0xFF); }

}  // namespace physics_debug_render_cpp

using physics_debug_render_cpp::ColourScope;

uint32_t PhysicsDebug_Colour(const b2Color& c) {
    using physics_debug_render_cpp::Byte;
    return Colour_MakeRGB(Byte(c.r), Byte(c.g), Byte(c.b));
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    for (int32 i = 0; i < count; ++i) {
        const b2Vec2& a = v[i];
        // The modulo joins the last vertex to the first, which closes the outline.
        const b2Vec2& b = v[(i + 1) % count];
        Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
    }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour) {
    if (count < 3) return;
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    // A fan from v[0]: five vertices give triangles 0-1-2, 0-2-3 and 0-3-4. This fills the outline
    // correctly only for convex polygons.
    for (int32 i = 1; i + 1 < count; ++i)
        Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour) {
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour) {
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    const float k = 1.0f / world_->scale;
    // Both axes are 0.4 world units long, so their pixel length follows the scale.
    const b2Vec2 p = xf.p, px = p + 0.4f * xf.q.GetXAxis(), py = p + 0.4f * xf.q.GetYAxis();
    {
        // The inner block ends this scope before the next begins, so the second one saves the
        // caller's colour and not this red.
        ColourScope scope(0x0000FF);
        Draw_Line(p.x * k, p.y * k, px.x * k, px.y * k);
    }
    ColourScope scope(0xFF0000);
    Draw_Line(p.x * k, p.y * k, py.x * k, py.y * k);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float, const b2Color& colour) {
    ColourScope scope(PhysicsDebug_Colour(colour));
    const float k = 1.0f / world_->scale;
    Draw_Point(p.x * k, p.y * k);
}

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count) {
    const float k = 1.0f / world_->scale;
    for (int32 i = 0; i < count; ++i) {
        // Particle colours are stored red in the low byte, as draw colours are.
        ColourScope scope(colours[i] & 0xFFFFFF);
        const b2Vec2& c = centres[i];
        Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
    }
}
