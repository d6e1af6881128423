// The "PSEM" and "PSYS" readers against the builder's writers, systems made from the assets,
// bursts of an asset, and hostile chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/platform/random.h"
#include "tests/instance/chunk_image.h"
#include "tools/datafile/particle_chunks.h"

namespace particle_assets_test {

using frame_test::FindChunk;

// Shared records that the tests copy and adjust. The position in the returned list is the index a
// system's emitter list uses: 0 is fire, a delayed burst of 4, and 1 is smoke, a disabled stream
// of 2. A value changed here changes what the tests below must expect.
std::vector<ParticleEmitterRecord> TwoEmitters() {
    ParticleEmitterRecord fire;
    fire.name = "fire";
    fire.mode = 1;  // burst
    fire.number = 4;
    // The region is written as centre and size but read back as edges: 50 ± 10/2 gives x from 45
    // to 55, and 20 ± 4/2 gives y from 18 to 22.
    fire.centreX = 50, fire.centreY = 20, fire.width = 10, fire.height = 4;
    fire.colours[0] = 0x80FF0000;  // blue at alpha 128
    // Lives and frame become whole numbers in the particle type by truncation, not rounding: 10.9
    // reads as 10, 12.2 as 12 and the frame 2.7 as 2.
    fire.lifeMin = 10.9f, fire.lifeMax = 12.2f;
    fire.frame = 2.7f;
    fire.speedMin = 1.5f, fire.gravDir = 90, fire.angWiggle = 3;
    fire.deathType = 1, fire.deathNumber = -2, fire.stepType = 1, fire.stepNumber = 5;
    fire.additive = true;
    fire.delayMin = 0.1f, fire.delayUnit = 0;
    ParticleEmitterRecord smoke;
    smoke.name = "smoke";
    smoke.enabled = false;
    smoke.mode = 0;
    smoke.number = 2;
    smoke.relative = true;
    smoke.intervalMin = 3, smoke.intervalMax = 3;
    smoke.regionShape = 3, smoke.distribution = 2;
    return {fire, smoke};
}

class ParticleAssets : public ::testing::Test {
protected:
    // Particle state, assets and services are global, so each test starts from a reset. The fixed
    // seed makes the random lives and positions repeat from run to run.
    void SetUp() override {
        Particle_Init();
        ParticleAssets_Forget();
        g_ParticleServices = ParticleServices();
        g_ParticleServices.layersInUse = [] { return false; };
        Random_SetSeed(99);
    }
    void TearDown() override {
        ParticleAssets_Forget();
        Particle_Init();
    }

    bool Load(const std::vector<ParticleEmitterRecord>& emitters, const std::vector<ParticleSystemRecord>& systems) {
        DataFileBuilder b;
        WriteParticleEmitters(b, emitters);
        WriteParticleSystems(b, systems);
        image = b.Build();
        return LoadBoth();
    }
    // The readers get the whole file's bounds as well as the chunk's, because entries are reached
    // by file offsets. "PSEM" goes first and && stops at a refusal, so "PSYS" is not read after a
    // bad "PSEM".
    bool LoadBoth() {
        const auto [em, emLength] = FindChunk(image, "PSEM");
        const auto [sys, sysLength] = FindChunk(image, "PSYS");
        const uint32_t size = uint32_t(image.size());
        return ParticleEmitter_LoadChunk(image.data(), size, image.data() + em, emLength) &&
               ParticleSystem_LoadChunk(image.data(), size, image.data() + sys, sysLength);
    }

    std::vector<uint8_t> image;
};

TEST_F(ParticleAssets, RoundTripsThroughTheBuilder) {
    ParticleSystemRecord a;
    // The list {1, 0} runs against index order, so a reader that sorted the entries would fail the
    // comparison below.
    a.name = "ps_fire", a.xorigin = 5, a.yorigin = -6, a.drawOrder = 0, a.globalSpace = true, a.emitters = {1, 0};
    ParticleSystemRecord unnamed;
    unnamed.hasName = false, unnamed.drawOrder = 1;
    ASSERT_TRUE(Load(TwoEmitters(), {a, unnamed}));

    const ParticleEmitterTemplate* fire = ParticleEmitterTemplate_Get(0);
    ASSERT_NE(fire, nullptr);
    EXPECT_STREQ(fire->emitter.name, "fire");
    EXPECT_FALSE(fire->emitter.exists);
    EXPECT_EQ(fire->emitter.mode, 1);
    EXPECT_EQ(fire->emitter.number, 4);
    EXPECT_EQ(fire->emitter.xmin, 45);
    EXPECT_EQ(fire->emitter.xmax, 55);
    EXPECT_EQ(fire->emitter.ymin, 18);
    EXPECT_EQ(fire->emitter.ymax, 22);
    EXPECT_EQ(fire->emitter.delay_unit, 0);
    // The record holds a float and the emitter a double. 0.1f widened is not equal to the double
    // 0.1, so the cast is needed for an exact match.
    EXPECT_EQ(fire->emitter.delay_min, double(0.1f));

    const ParticleType* t = ParticleType_Get(fire->emitter.type);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->colourMode, 2);
    EXPECT_EQ(t->alpha1, 128 / 255.0f);
    EXPECT_EQ(t->alpha2, 1);
    EXPECT_EQ(t->colours[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(t->life_min, 10);
    EXPECT_EQ(t->life_max, 12);
    EXPECT_EQ(t->frame, 2);
    EXPECT_EQ(t->speed_min, 1.5f);
    EXPECT_EQ(t->grav_dir, 90);
    EXPECT_EQ(t->ang_wiggle, 3);
    EXPECT_TRUE(t->additive);
    EXPECT_EQ(t->death_type, 1);
    EXPECT_EQ(t->death_number, -2);
    EXPECT_EQ(t->step_number, 5);

    const ParticleEmitterTemplate* smoke = ParticleEmitterTemplate_Get(1);
    ASSERT_NE(smoke, nullptr);
    EXPECT_FALSE(smoke->emitter.enabled);
    EXPECT_TRUE(smoke->emitter.relative);
    EXPECT_EQ(smoke->emitter.shape, 3);
    EXPECT_EQ(smoke->emitter.distribution, 2);
    // Each template has a particle type of its own, which is why the last test counts 2 types once
    // both emitters are loaded.
    EXPECT_NE(smoke->emitter.type, fire->emitter.type);

    ASSERT_EQ(ParticleSystemAsset_Count(), 2);
    const ParticleSystemAsset* fa = ParticleSystemAsset_Get(0);
    EXPECT_EQ(fa->name, "ps_fire");
    EXPECT_EQ(fa->xorigin, 5);
    EXPECT_EQ(fa->yorigin, -6);
    EXPECT_TRUE(fa->globalSpace);
    EXPECT_EQ(fa->emitters, (std::vector<int32_t>{1, 0}));
    EXPECT_FALSE(ParticleSystemAsset_Get(1)->hasName);
    EXPECT_FALSE(ParticleSystemAsset_Exists(2));
}

TEST_F(ParticleAssets, SystemsMadeFromAnAsset) {
    auto emitters = TwoEmitters();
    emitters[0].delayMin = 0;  // bursts at once
    emitters[1].enabled = true;
    emitters[1].relative = false;
    ParticleSystemRecord a;
    a.name = "ps", a.drawOrder = 0, a.emitters = {1, 0};
    ParticleSystemRecord newestFirst;
    // Draw order 0 comes out as oldToNew true and 3 as false. This record also lists no emitters,
    // so filling from it leaves the system empty.
    newestFirst.drawOrder = 3;
    ASSERT_TRUE(Load(emitters, {a, newestFirst}));

    const int32_t s = ParticleSystem_Alloc(true);
    ParticleSystem_FillFromAsset(s, 0);
    const ParticleSystem* sys = ParticleSystem_Get(s);
    ASSERT_EQ(sys->emitters.size(), 2u);
    EXPECT_TRUE(sys->oldToNew);
    EXPECT_EQ(sys->asset, 0);
    // The asset's last emitter comes first.
    EXPECT_STREQ(sys->emitters[0]->name, "fire");
    EXPECT_STREQ(sys->emitters[1]->name, "smoke");
    // The burst-mode emitter burst once, at creation, and never again on its own.
    EXPECT_EQ(sys->emitters[0]->particles.count, 4);
    // Twenty updates outlast the longest life, 12. The fires are then counted by type, since their
    // step and death settings name type 1 and the list may hold other particles.
    for (int i = 0; i < 20; ++i) ParticleSystem_Update(s);
    int32_t fireType = sys->emitters[0]->type;
    int32_t firesLeft = 0;
    for (int32_t i = 0; i < sys->emitters[0]->particles.count; ++i)
        firesLeft += sys->emitters[0]->particles.records[i].type == fireType;
    EXPECT_EQ(firesLeft, 0);  // they lived 10 or 11 updates
    // The stream emitter streams its type at its interval.
    EXPECT_GT(sys->emitters[1]->particles.count, 0);

    const int32_t other = ParticleSystem_Alloc(true);
    ParticleSystem_FillFromAsset(other, 1);
    EXPECT_FALSE(ParticleSystem_Get(other)->oldToNew);
    EXPECT_TRUE(ParticleSystem_Get(other)->emitters.empty());
}

TEST_F(ParticleAssets, BurstingAnAssetMovesItsRegions) {
    auto emitters = TwoEmitters();
    emitters[1].enabled = true;
    emitters[1].relative = false;
    // A region of no size leaves nothing to chance: the centre (1, 2) moved by (100, 200) must
    // give exactly (101, 202).
    emitters[1].width = 0, emitters[1].height = 0;
    emitters[1].centreX = 1, emitters[1].centreY = 2;
    ParticleSystemRecord a;
    a.emitters = {0, 1};
    ASSERT_TRUE(Load(emitters, {a}));
    const int32_t s = ParticleSystem_Alloc(true);
    ParticleSystem_BurstAsset(s, 100, 200, 0);
    const ParticleSystem* sys = ParticleSystem_Get(s);
    ASSERT_EQ(sys->emitters.size(), 2u);
    // Templates from last to first pair with the collected emitters: smoke into emitter 0.
    ASSERT_EQ(sys->emitters[0]->particles.count, 2);
    EXPECT_EQ(sys->emitters[0]->particles.records[0].x, 101);
    EXPECT_EQ(sys->emitters[0]->particles.records[0].y, 202);
    // Fire keeps its 0.1 delay in this test, yet its 4 particles are there without an update, so
    // the burst does not wait for it. Its region moves to x 145 to 155 and y 218 to 222.
    ASSERT_EQ(sys->emitters[1]->particles.count, 4);
    const Particle& p = sys->emitters[1]->particles.records[0];
    EXPECT_GE(p.x, 145);
    EXPECT_LE(p.x, 155);
    EXPECT_GE(p.y, 218);
    EXPECT_LE(p.y, 222);
}

TEST_F(ParticleAssets, HostileChunksAreRefused) {
    ParticleSystemRecord a;
    a.name = "ps", a.emitters = {0};
    ASSERT_TRUE(Load(TwoEmitters(), {a}));
    const std::vector<uint8_t> good = image;
    const auto [em, emLength] = FindChunk(good, "PSEM");
    const auto [sys, sysLength] = FindChunk(good, "PSYS");
    const uint32_t size = uint32_t(good.size());
    struct Mutation {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        int32_t typesLeft;  // a refused "PSEM" makes no types
    };
    // Each entry damages one word of a good image. In both chunks the count is at +4 and the first
    // entry's file offset at +8, so ReadWord at +8 leads to the entry itself. 0x40000000 offsets
    // of four bytes take 2^32 bytes, which wraps to 0 in 32-bit arithmetic.
    const Mutation mutations[] = {
        {"emitter count past the chunk", [&](auto& img) { frame_test::WriteWord(img, em + 4, 0x40000000); }, 0},
        {"emitter entry past the file", [&](auto& img) { frame_test::WriteWord(img, em + 8, size - 100); }, 0},
        {"emitter name past the file", [&](auto& img) {
             frame_test::WriteWord(img, frame_test::ReadWord(img, em + 8), size + 7);
         }, 0},
        {"system count past the chunk", [&](auto& img) { frame_test::WriteWord(img, sys + 4, 0xFFFFFFFF); }, 2},
        {"system emitter list past the file", [&](auto& img) {
             frame_test::WriteWord(img, frame_test::ReadWord(img, sys + 8) + 20, 0x3FFFFFFF);
         }, 2},
    };
    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.name);
        image = good;
        m.change(image);
        // Empties the type table, so the size checked below comes from this load alone. With a
        // damaged "PSYS" the emitters were already accepted, hence 2.
        Particle_Init();
        EXPECT_FALSE(LoadBoth());
        EXPECT_EQ(ParticleType_TableSize(), m.typesLeft);
    }
    // A chunk too short for its count.
    EXPECT_FALSE(ParticleEmitter_LoadChunk(good.data(), size, good.data() + em, 4));
    // The count fills bytes 4 to 7, so a length of 7 cuts off its last byte.
    EXPECT_FALSE(ParticleSystem_LoadChunk(good.data(), size, good.data() + sys, 7));
}

}  // namespace particle_assets_test
