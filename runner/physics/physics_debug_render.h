// Box2D's debug picture drawn with the runner's 2D primitives, in pixels. Colours become draw
// colours by taking each component x 256, truncated, low 8 bits (so a component of exactly 1
// draws as 0, as the debug picture always has).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

class CPhysicsWorld;

uint32_t PhysicsDebug_Colour(const b2Color& colour);

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* world) : world_(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
    // Our particles: each an outline circle in its own colour (alpha ignored).
    void DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count);

private:
    CPhysicsWorld* world_;
};
