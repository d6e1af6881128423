// Particles on OpenGL through EGL with no display (Mesa's llvmpipe), drawn with the runner's
// built-in shape images and compared with small golden PNGs in tests/particle/golden.
// RUNNER_UPDATE_GOLDEN=1 writes them instead of comparing.
#include <gtest/gtest.h>

#include "runner/particle/particle.h"
#include "runner/graphics/embedded_data.h"
#include "runner/host/particle_host.h"
#include "runner/platform/random.h"
#include "tests/support/gl_golden.h"

namespace {

class ParticleGolden : public test_support::GLGolden<96> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        size_t size = 0;
        const uint8_t* table = EmbeddedData_BuiltinTable(&size);
        ASSERT_TRUE(EmbeddedData_SetTable(table, size));
        g_ParticleServices = ParticleServices();
        ParticleHost_Install();
        g_ParticleServices.layersInUse = [] { return false; };
        Particle_Init();
        Particle_CreateShapeTextures();
        Random_SetSeed(42);
        system = ParticleSystem_Alloc(true);
    }
    void TearDown() override {
        if (device_) {
            Particle_Init();
            Particle_DeleteShapeTextures();
        }
        GLGolden::TearDown();
    }

    int32_t system = -1;
};

TEST_F(ParticleGolden, SeededEmitterOfDisksAndAdditiveStars) {
    // Disks streamed from an ellipse, turning from orange through red to purple as they fade.
    const int32_t disk = ParticleType_Create();
    ParticleType_SetShape(disk, 1);
    ParticleType_SetSize(disk, 0.12f, 0.25f, -0.002f, 0);
    ParticleType_SetSpeed(disk, 0.5f, 1.5f, 0, 0);
    ParticleType_SetDirection(disk, 0, 360, 0, 0);
    ParticleType_SetLife(disk, 20, 30);
    ParticleType_SetColour3(disk, 0x20A0FF, 0x2020FF, 0xFF20A0);
    ParticleType_SetAlpha3(disk, 1, 0.8f, 0.1f);
    // Stars burst once, drawn additively and turned.
    const int32_t star = ParticleType_Create();
    ParticleType_SetShape(star, 4);
    ParticleType_SetSize(star, 0.3f, 0.3f, 0, 0);
    ParticleType_SetOrientation(star, 0, 90, 2, 0, false);
    ParticleType_SetColour1(star, 0x40FFFF);
    ParticleType_SetBlend(star, true);
    ParticleType_SetLife(star, 100, 100);
    const int32_t stream = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, stream, 32, 64, 32, 64, 1, 0);
    ParticleEmitter_SetStream(system, stream, disk, 3);
    const int32_t burst = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, burst, 12, 84, 12, 84, 2, 1);
    ParticleEmitter_Burst(system, burst, star, 5);
    for (int i = 0; i < 20; ++i) ParticleSystem_Update(system);
    ParticleSystem_Draw(system, 0xFFFFFF, 1);
    ExpectGolden("particles_seeded", Read(), 2);
}

TEST_F(ParticleGolden, EveryBuiltInShape) {
    // The fourteen shapes in a row-major grid, each at a quarter size.
    for (int32_t shape = 0; shape < kParticleShapes; ++shape) {
        const int32_t t = ParticleType_Create();
        ParticleType_SetShape(t, shape);
        ParticleType_SetSize(t, 0.3f, 0.3f, 0, 0);
        ParticleSystem_CreateTypeParticles(system, float(12 + (shape % 4) * 24), float(12 + (shape / 4) * 24), t, 1);
    }
    ParticleSystem_Draw(system, 0xFFFFFF, 1);
    ExpectGolden("particle_shapes", Read(), 2);
}

}  // namespace
