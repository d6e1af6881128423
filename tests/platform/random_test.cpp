/*
 * Checks the random generator's raw draws against reference sequences, then its reseeding, its
 * state save and restore, and the integer and real values derived from a draw. The tests share one
 * generator reached through free functions, so the fixture saves its state before a test and puts
 * it back afterwards. The table of expected draws also serves the later tests, which look up
 * single entries in it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "runner/platform/random.h"

namespace {

// Expected draws from the independent reference in tests/data/well512a_vectors.py.
struct GoldenSequence {
    uint32_t seed;
    std::array<uint32_t, 20> draws;
};

// Order matters: other tests take entry 0 as seed 0 and entry 1 as seed 1.
const GoldenSequence kGolden[] = {
    {0x0u, {0xCF0C5FECu, 0xE6E40FCEu, 0x4D8D590Eu, 0xEE447205u, 0x8CA676E8u, 0x53EA9F82u, 0x77E5A50Eu,
            0xA138BB3Du, 0x61C429B5u, 0xC848E662u, 0x309085CBu, 0xAC9B93C6u, 0xF116DC81u, 0x654BBDCFu,
            0x29966548u, 0x39CCECA9u, 0xF732AD3Au, 0xB53AE9F4u, 0x5B49B85Fu, 0x7EEE74D8u}},
    {0x1u, {0xAE0B7C02u, 0x97CDD7C5u, 0x851854DDu, 0xD219384Bu, 0xD9BDBD54u, 0x8145E78Eu, 0xFD99B259u,
            0xCE526839u, 0xFFE4FB34u, 0x81554709u, 0x49BF1CE6u, 0x9CFFF7DAu, 0x6B6CCBA5u, 0x422E7DAFu,
            0xBC1CF9B2u, 0xBCD9566Du, 0xE3C72E9Cu, 0x441B5BCEu, 0x24E6885Du, 0xD78F1A4Bu}},
    {12345u, {0x9F2E1BC8u, 0xEA6D9B00u, 0x3610B680u, 0x57740F7Fu, 0x855F164Bu, 0x7C933449u, 0xB6EED111u,
              0xEC909511u, 0x90C830ACu, 0x1DC4EB84u, 0x32AA4918u, 0x8E0EC0E4u, 0x4034DF40u, 0x28D1B568u,
              0x85DF6DB0u, 0x53BBF5D7u, 0xF34E2E2Du, 0x43E78AF1u, 0xFAC4B81Du, 0xCA995D5Cu}},
    {0xFFFFFFFFu, {0x012963B2u, 0xD56008E0u, 0xA3ED13C4u, 0xC68D1B96u, 0x0DF8CFA6u, 0x81A730E8u,
                   0x1A0D6BEEu, 0x4DC5DE40u, 0x0A3465AAu, 0xB475D11Bu, 0x735D765Fu, 0x5EB4E7C0u,
                   0x1D6FC1CEu, 0x0DAC1817u, 0x7AD785C4u, 0x35582E26u, 0xFA8012C3u, 0x58A02668u,
                   0x252D2369u, 0xED74AE55u}},
};

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random_GetState(&saved_); }
    void TearDown() override { Random_SetState(saved_); }
    RandomState saved_{};
};

TEST_F(RandomTest, SeededSequencesMatchTheReference) {
    for (const GoldenSequence& g : kGolden) {
        EXPECT_EQ(Random_SetSeed(g.seed), g.seed);
        EXPECT_EQ(Random_CurrentSeed(), g.seed);
        // Twenty draws wrap the sixteen-word state once.
        for (size_t k = 0; k < g.draws.size(); ++k) EXPECT_EQ(Random_Next(), g.draws[k]) << "seed " << g.seed << " draw " << k;
    }
}

TEST_F(RandomTest, ReseedingRestartsTheSequence) {
    Random_SetSeed(1);
    // 37 draws are two passes over the sixteen words and five more, so the reseed starts from
    // partway through the state.
    for (int k = 0; k < 37; ++k) Random_Next();
    Random_SetSeed(1);
    EXPECT_EQ(Random_Next(), kGolden[1].draws[0]);
}

TEST_F(RandomTest, StateRoundTripsAndCarriesTheSeed) {
    Random_SetSeed(12345);
    Random_Next();
    RandomState mid{};
    Random_GetState(&mid);
    const uint32_t expected = Random_Next();
    // Another seed in between, so that both the seed and the next draw checked below must come
    // from the restored state.
    Random_SetSeed(7);
    Random_SetState(mid);
    EXPECT_EQ(Random_CurrentSeed(), 12345u);
    EXPECT_EQ(Random_Next(), expected);
}

TEST_F(RandomTest, IntAndRealDeriveFromOneDraw) {
    // Same draw: the first of seed 0.
    const uint32_t first = kGolden[0].draws[0];
    struct Case { int32_t n; uint32_t expected; };
    // The remainder is unsigned and uses the magnitude of n: 0xCF0C5FEC % 6 is 4 for both 6 and
    // -6. INT32_MIN has no positive int32_t counterpart, hence the unsigned 0x80000000. Zero gives
    // 0 instead of dividing.
    const Case cases[] = {{6, first % 6u}, {-6, first % 6u}, {1, 0u}, {INT32_MIN, first % 0x80000000u},
                          {0, 0u}};
    for (const Case& c : cases) {
        Random_SetSeed(0);
        EXPECT_EQ(Random_Int(c.n), c.expected) << c.n;
        // Even n = 0 and n = 1, whose result is fixed, use up a draw, which keeps later draws in
        // step.
        EXPECT_EQ(Random_Next(), kGolden[0].draws[1]) << "one draw for n = " << c.n;
    }
    Random_SetSeed(0);
    // Dividing by 2^32 keeps the fraction below 1: here about 0.8088, or -8.088 when scaled by
    // -10.
    EXPECT_DOUBLE_EQ(Random_Real(1.0), first / 4294967296.0);
    Random_SetSeed(0);
    EXPECT_DOUBLE_EQ(Random_Real(-10.0), first / 4294967296.0 * -10.0);
}

}  // namespace
