// 20,000 live particles updated and drawn each frame on OpenGL with no display (EGL, Mesa's
// llvmpipe): a stream emitter over the middle of a 1280x720 frame births 200 disk particles a
// frame that live 100 frames, moving, shrinking and fading; one pixel is read back a frame so the
// frame is finished. Reports particles per second. bench/compare_love_particles.sh runs LÖVE's
// particle system on the same scene.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "bench/gl_bench.h"
#include "runner/particle/particle.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture_page.h"
#include "runner/platform/random.h"

namespace {

constexpr int kPerFrame = 200, kLife = 100;

// A white 64 x 64 disk with a soft edge, the shape texture the particles draw with.
DeviceTexture* g_disk = nullptr;
DeviceTexture* Disk(int32_t shape) {
    if (shape != 1) return nullptr;
    auto* rgba = static_cast<uint8_t*>(std::malloc(64 * 64 * 4));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(x - 31.5f, y - 31.5f);
            uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::fmax(0.0f, std::fmin(1.0f, 32.0f - d)) * 255);
        }
    g_disk = GR_Texture_CreateAdopting(rgba, 64, 64);
    return g_disk;
}

// 0: the whole frame (update, draw, finish); 1: the update alone, the part that is ours alone.
void BM_Particles(benchmark::State& state) {
    const bool drawn = state.range(0) == 0;
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, 1280, 720);
    if (!device) return;
    BenchGL_Reset(device.get(), 1280, 720);
    Particle_Init();
    g_ParticleServices = ParticleServices();
    g_ParticleServices.builtinShape = Disk;
    Particle_CreateShapeTextures();
    Random_SetSeed(7);
    const int32_t type = ParticleType_Create();
    ParticleType_SetShape(type, 1);
    ParticleType_SetSize(type, 0.1f, 0.3f, -0.001f, 0);
    ParticleType_SetSpeed(type, 1, 3, 0, 0);
    ParticleType_SetDirection(type, 0, 360, 0, 0);
    ParticleType_SetLife(type, kLife, kLife);
    ParticleType_SetColour2(type, 0xFFA040, 0x4060FF);
    ParticleType_SetAlpha2(type, 1, 0);
    const int32_t system = ParticleSystem_Alloc(true);
    const int32_t emitter = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, emitter, 320, 960, 180, 540, 0, 0);
    ParticleEmitter_SetStream(system, emitter, type, kPerFrame);
    for (int i = 0; i < kLife; ++i) ParticleSystem_Update(system);  // to the steady 20,000
    uint8_t pixel[4];
    int64_t particles = 0;
    for (auto _ : state) {
        if (!drawn) {
            ParticleSystem_Update(system);
            particles += ParticleSystem_CountParticles(system);
            continue;
        }
        Draw_Clear(0x1A1A1A);
        ParticleSystem_Update(system);
        ParticleSystem_Draw(system, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        device->ReadPixels(0, 0, 1, 1, pixel);
        VertexBuilder_EndFrame();
        particles += ParticleSystem_CountParticles(system);
    }
    state.SetItemsProcessed(particles);
    state.counters["live"] = benchmark::Counter(double(ParticleSystem_CountParticles(system)));
    Particle_Init();
    Particle_DeleteShapeTextures();
    g_disk = nullptr;
    Texture_DeleteAll();
}
BENCHMARK(BM_Particles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
