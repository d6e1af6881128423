// Particle drawing on the recording device: the built-in shape quad, tints and alphas, draw
// order, additive blending and the blend states put back after it.
#include <gtest/gtest.h>

#include "runner/graphics/matrix.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_builtins.h"
#include "runner/room/layer.h"
#include "runner/sprite/sprite.h"
#include "runner/graphics/textured_quad.h"
#include "runner/platform/random.h"
#include "tests/graphics/graphics_fixture.h"

namespace particle_draw_test {

DeviceTexture* g_shape = nullptr;

class ParticleDraw : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Particle_Init();
        g_ParticleServices = ParticleServices();
        g_ParticleServices.layersInUse = [] { return false; };
        g_shape = Texture(64);
        g_ParticleServices.builtinShape = [](int32_t shape) { return shape == 1 ? g_shape : nullptr; };
        Particle_CreateShapeTextures();
        Random_SetSeed(5);
        system = ParticleSystem_Alloc(true);
        type = ParticleType_Create();
        ParticleType_SetShape(type, 1);
        device.ClearLog();
    }
    void TearDown() override {
        Particle_Init();
        Particle_DeleteShapeTextures();
        GraphicsTest::TearDown();
    }
    void Draw(uint32_t colour = 0xFFFFFF, float alpha = 1) {
        ParticleSystem_Draw(system, colour, alpha);
        VertexBuilder_Flush();
    }
    static VertexTextured Vertex(const RecordingDevice::DrawRecord& d, int i) {
        VertexTextured v;
        std::memcpy(&v, d.vertices.data() + i * sizeof v, sizeof v);
        return v;
    }

    int32_t system = -1, type = -1;
};

TEST_F(ParticleDraw, ShapeQuadIsCentredScaledAndTinted) {
    ParticleType_SetSize(type, 0.5f, 0.5f, 0, 0);
    ParticleType_SetScale(type, 2, 1);
    ParticleType_SetColour1(type, 0x0000FF);
    ParticleType_SetAlpha1(type, 0.5f);
    ParticleSystem_SetPosition(system, 10, 20);
    ParticleSystem_SetColour(system, 0x808080, 0.5f);
    ParticleSystem_CreateTypeParticles(system, 100.7f, 50.2f, type, 1);
    Draw(0xFFFFFF, 0.5f);
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    EXPECT_EQ(d.count, 6);
    EXPECT_EQ(d.type, kPrimTriangleList);
    EXPECT_EQ(d.format, kFormatTextured);
    // Whole-pixel centre (110, 70); 64 texels x size 0.5 x scale (2, 1).
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 6; ++i) {
        const VertexTextured v = Vertex(d, i);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    EXPECT_EQ(minX, 110 - 32);
    EXPECT_EQ(maxX, 110 + 32);
    EXPECT_EQ(minY, 70 - 16);
    EXPECT_EQ(maxY, 70 + 16);
    // Red times 128 / 255 from the system colour, alpha 0.5 x 0.5 x 0.5.
    uint32_t expected[4];
    Draw_GetVertexColours(0x000080, 0.125f, expected);
    EXPECT_EQ(Vertex(d, 0).colour, expected[0]);
    EXPECT_EQ(Vertex(d, 0).u, 0);
    EXPECT_EQ(Vertex(d, 2).u, 1);
    EXPECT_EQ(Vertex(d, 2).v, 1);
}

TEST_F(ParticleDraw, AnglesTurnTheQuadCounterClockwise) {
    ParticleType_SetOrientation(type, 90, 90, 0, 0, false);
    ParticleSystem_CreateTypeParticles(system, 100, 100, type, 1);
    Draw();
    ASSERT_EQ(device.draws.size(), 1u);
    // The top-left corner (-32, -32) turned a quarter anticlockwise on a y-down screen.
    const VertexTextured v = Vertex(device.draws[0], 0);
    EXPECT_NEAR(v.x, 100 - 32, 1e-3);
    EXPECT_NEAR(v.y, 100 + 32, 1e-3);
}

TEST_F(ParticleDraw, OrderAndTheEndOfTheList) {
    ParticleSystem_CreateTypeParticles(system, 100, 100, type, 1);
    ParticleSystem_CreateTypeParticles(system, 300, 100, type, 1);
    Draw();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_LT(Vertex(device.draws[0], 0).x, 200);
    device.ClearLog();
    ParticleSystem_SetDrawOrder(system, false);
    Draw();
    EXPECT_GT(Vertex(device.draws[0], 0).x, 200);

    // A particle of life 0 ends the list where it stands.
    device.ClearLog();
    ParticleSystem_Get(system)->emitters[0]->particles.records[1].life = 0;
    Draw();
    ASSERT_EQ(device.draws.size(), 0u);
}

TEST_F(ParticleDraw, AdditiveParticlesThenNormalOnes) {
    const int32_t glow = ParticleType_Create();
    ParticleType_SetShape(glow, 1);
    ParticleType_SetBlend(glow, true);
    ParticleSystem_CreateTypeParticles(system, 10, 10, glow, 1);
    ParticleSystem_CreateTypeParticles(system, 20, 10, type, 1);
    uint32_t before[4];
    const int32_t slots[4] = {6, 7, 34, 35};
    for (int i = 0; i < 4; ++i) before[i] = RenderStateManager::GetRenderState(slots[i]);
    Draw();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].blend.dest, 2);  // one
    EXPECT_NE(device.draws[1].blend.dest, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RenderStateManager::GetRenderState(slots[i]), before[i]);

    // Additive last: the states are put back after the list all the same.
    ParticleSystem_ClearParticles(system);
    ParticleSystem_CreateTypeParticles(system, 10, 10, glow, 1);
    Draw();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(RenderStateManager::GetRenderState(slots[i]), before[i]);
}

TEST_F(ParticleDraw, SpriteParticlesAnimateAsTheyDraw) {
    const int32_t sprite = Sprite_AddNew();
    Sprite_FromIndex(sprite)->frameCount = 4;
    struct Case {
        const char* name;
        bool stretch;
        int draws;
        float subimage;
    };
    // Life 10, age 5: stretched over the life it is half way through its 4 frames; otherwise
    // one frame a draw.
    const Case cases[] = {{"stretched", true, 2, 2}, {"one a draw", false, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem_ClearParticles(system);
        ParticleType_SetSprite(type, sprite, true, c.stretch, false);
        ParticleType_SetLife(type, 10, 10);
        ParticleSystem_CreateTypeParticles(system, 10, 10, type, 1);
        for (int i = 0; i < 5; ++i) ParticleSystem_Update(system);
        for (int i = 0; i < c.draws; ++i) Draw();
        EXPECT_FLOAT_EQ(ParticleSystem_Get(system)->emitters[0]->particles.records[0].subimage, c.subimage);
    }
    // A sprite without frames ends the list: the shape particle after it is not drawn.
    Sprite_FromIndex(sprite)->frameCount = 0;
    const int32_t disk = ParticleType_Create();
    ParticleType_SetShape(disk, 1);
    ParticleSystem_CreateTypeParticles(system, 50, 50, disk, 1);
    device.ClearLog();
    Draw();
    EXPECT_EQ(device.draws.size(), 0u);
    Sprite_DeleteAll();
}

TEST_F(ParticleDraw, LayerElementsPlaceTheirSystem) {
    ParticleSystem_CreateTypeParticles(system, 6, 5, type, 1);
    ParticleSystem_SetPosition(system, 5, 5);
    ParticleSystem_SetAngle(system, 30);
    CLayerParticleElement element;
    element.systemId = system;
    element.x = 10, element.y = 20;
    element.xscale = 2;
    element.angle = 60;
    float before[16];
    Graphics_GetMatrix(kMatrixWorld, before);
    Particle_DrawLayerElement(&element);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    // The world matrix is put back; the system keeps the one it was drawn with.
    float after[16];
    Graphics_GetMatrix(kMatrixWorld, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    const float* m = ParticleSystem_Get(system)->transform;
    // The system's position lands on itself plus the element's; a pixel to its right is doubled
    // and turned a quarter anticlockwise (up on the screen).
    const auto at = Matrix_Transform(m, {5, 5, 0, 1});
    EXPECT_NEAR(at[0], 15, 1e-4);
    EXPECT_NEAR(at[1], 25, 1e-4);
    const auto right = Matrix_Transform(m, {6, 5, 0, 1});
    EXPECT_NEAR(right[0], 15, 1e-4);
    EXPECT_NEAR(right[1], 23, 1e-4);

    // A system that does not draw itself is left out.
    device.ClearLog();
    ParticleSystem_SetAutoDraw(system, false);
    Particle_DrawLayerElement(&element);
    VertexBuilder_Flush();
    EXPECT_EQ(device.draws.size(), 0u);
}

}  // namespace particle_draw_test
