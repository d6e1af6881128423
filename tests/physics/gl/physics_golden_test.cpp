// The world's debug picture on OpenGL through EGL with no display (Mesa's llvmpipe), compared
// with a small golden PNG in tests/physics/golden. RUNNER_UPDATE_GOLDEN=1 writes it instead.
#include <gtest/gtest.h>

#include "runner/graphics/draw_primitives.h"
#include "runner/physics/physics_debug_render.h"
#include "runner/physics/physics_world.h"
#include "tests/support/gl_golden.h"

namespace {

class PhysicsGolden : public test_support::GLGolden<96> {};

// A static floor, a box and a ball, a revolute joint between the box and the floor, and a chain:
// shapes filled in Box2D's colours, the joint's lines, and the centres of mass.
TEST_F(PhysicsGolden, ShapesJointsAndCentresOfMass) {
    CPhysicsWorld world(0.1f, 60);
    b2World& w = *world.world;
    auto body = [&w](b2BodyType type, float x, float y, float angle) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(x, y);
        def.angle = angle;
        return w.CreateBody(&def);
    };
    b2PolygonShape floorShape;
    floorShape.SetAsBox(4.0f, 0.4f);
    b2Body* floor = body(b2_staticBody, 4.8f, 8.4f, 0);
    floor->CreateFixture(&floorShape, 0);
    b2PolygonShape boxShape;
    boxShape.SetAsBox(1.2f, 0.8f);
    b2Body* box = body(b2_dynamicBody, 3.0f, 5.0f, 0.4f);
    box->CreateFixture(&boxShape, 1);
    b2CircleShape ball;
    ball.m_radius = 1.0f;
    body(b2_dynamicBody, 6.8f, 3.0f, 0)->CreateFixture(&ball, 1);
    b2RevoluteJointDef joint;
    joint.Initialize(box, floor, b2Vec2(3.0f, 6.5f));
    w.CreateJoint(&joint);
    b2Vec2 links[] = {{0.5f, 1.0f}, {2.0f, 2.0f}, {3.5f, 1.0f}};
    b2ChainShape chain;
    chain.CreateChain(links, 3, links[0], links[2]);
    body(b2_staticBody, 0, 0, 0)->CreateFixture(&chain, 0);

    Draw_ResetColour();
    world.DrawDebug(1 | 2 | 4);
    // The draw colour the picture found is the one it leaves.
    EXPECT_EQ(Draw_GetColour() & 0xFFFFFF, 0u);
    ExpectGolden("physics_debug", Read(), 2);
}

// Script flag 0x20 has no library flag: nothing is drawn.
TEST_F(PhysicsGolden, AFlagOfNoPictureDrawsNothing) {
    CPhysicsWorld world(0.1f, 60);
    b2BodyDef def;
    def.position.Set(4.8f, 4.8f);
    b2PolygonShape shape;
    shape.SetAsBox(2, 2);
    world.world->CreateBody(&def)->CreateFixture(&shape, 0);
    const std::vector<uint8_t> before = Read();
    world.DrawDebug(0x20);
    EXPECT_EQ(Read(), before);
    world.DrawDebug(1);
    EXPECT_NE(Read(), before);
}

}  // namespace
