/*
 * Every draw steps one shared generator state, so the order of calls decides all later values.
 * Integer and real draws each take one Random_Next. Seeding or restoring replaces the state whole.
 */
#include "runner/platform/random.h"

namespace {

RandomState MakeSeeded(uint32_t seed) {
    RandomState s{};
    s.seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : s.words) {
        // The shift leaves 16 bits, so a word starts at 65535 at most; seed 0 gives 38 first
        // (2531011 >> 16).
        x = (x * 214013u + 2531011u) >> 16;
        word = x;
    }
    s.index = 0;
    return s;
}

// Before any seed is set the generator stands where seed 0 leaves it.
RandomState g_State = MakeSeeded(0);

}  // namespace

uint32_t Random_Next() {
    uint32_t* s = g_State.words;
    uint32_t i = g_State.index;
    uint32_t a = s[i];
    uint32_t c = s[(i + 13) & 15];
    const uint32_t b = a ^ (a << 16) ^ c ^ (c << 15);
    c = s[(i + 9) & 15];
    c ^= c >> 11;
    a = s[i] = b ^ c;
    const uint32_t d = a ^ ((a << 5) & 0xDA442D24u);
    i = (i + 15) & 15;
    a = s[i];
    s[i] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    g_State.index = i;
    return s[i];
}

uint32_t Random_SetSeed(uint32_t seed) {
    g_State = MakeSeeded(seed);
    return seed;
}

uint32_t Random_CurrentSeed() { return g_State.seed; }

uint32_t Random_Int(int32_t n) {
    const uint32_t draw = Random_Next();
    // Negating as unsigned keeps the lowest int32_t defined: its range is 2147483648.
    const uint32_t range = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    return range == 0 ? 0 : draw % range;
}

double Random_Real(double x) {
    const double r = double(Random_Next()) * (1.0 / 4294967296.0);
    return x == 1.0 ? r : r * x;
}

void Random_GetState(RandomState* out) { *out = g_State; }

void Random_SetState(const RandomState& state) {
    g_State = state;
    // Keeps later draws inside the sixteen words: a restored 17 becomes 1.
    g_State.index &= 15;
}
