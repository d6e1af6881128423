#include "runner/builtin/random_builtins.h"

#include <cmath>

#include "runner/platform/random.h"
#include "runner/platform/timing.h"
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"

bool g_Rollback_SeedReadOnly = false;
int64_t g_Timing_StartValue = MonotonicClock::ReadMicroseconds();

namespace {

// Two draws make a 63-bit value: the first gives bits 0-31, the second bits 32-62.
uint64_t Draw63() {
    const uint64_t low = Random_Next();
    const uint64_t high = Random_Next() & 0x7FFFFFFFu;
    return (high << 32) | low;
}

// A draw reduced modulo a width (0 stands for 2^64, which every 63-bit value is below).
uint64_t DrawBelow(uint64_t width) {
    const uint64_t v = Draw63();
    return width == 0 ? v : v % width;
}

// irandom over the exact integer width |n| + 1, so the largest magnitudes do not overflow.
int64_t IRandom(int64_t n) {
    if (n >= 0) return int64_t(DrawBelow(uint64_t(n) + 1));
    const uint64_t magnitude = 0 - uint64_t(n);
    return int64_t(0 - DrawBelow(magnitude + 1));
}

// The lower bound plus a draw over |b - a| + 1 values, in unsigned arithmetic so that any pair of
// 64-bit bounds gives a value between them.
int64_t IRandomRange(int64_t a, int64_t b) {
    const int64_t lo = a < b ? a : b;
    const int64_t hi = a < b ? b : a;
    const uint64_t width = uint64_t(hi) - uint64_t(lo) + 1;
    return int64_t(uint64_t(lo) + DrawBelow(width));
}

bool SeedIsReadOnly() {
    if (!g_Rollback_SeedReadOnly) return false;
    Script_RuntimeError("The random number seed is set to be read-only");
    return true;
}

int32_t ChooseIndex(int32_t argc) {
    int32_t i = int32_t(std::floor(float(Random_Int(argc))));
    return i > argc - 1 ? argc - 1 : i;
}

}  // namespace

int64_t Random_Int64(int64_t n) {
    const uint64_t v = Draw63();
    if (n == 0) return 0;
    const uint64_t magnitude = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    const uint64_t r = v % magnitude;
    return n > 0 ? int64_t(r) : int64_t(0 - r);
}

double Math_Random(double x) { return x * Random_Real(1.0); }

double Math_RandomRange(double a, double b) {
    const double lo = a < b ? a : b;
    return lo + Random_Real(1.0) * std::fabs(b - a);
}

int64_t Math_IRandom(int64_t n) { return IRandom(n); }
int64_t Math_IRandomRange(int64_t a, int64_t b) { return IRandomRange(a, b); }

void Math_Choose(RValue& result, int32_t argc, RValue** args) {
    if (argc <= 0) {
        result.SetReal(0.0);
        return;
    }
    result.Assign(*args[ChooseIndex(argc)]);
}

BUILTIN(F_Random) { result.SetReal(Math_Random(ArgView(argc, args).Real(0))); }

BUILTIN(F_RandomRange) {
    ArgView a(argc, args);
    const double low = a.Real(0);
    const double high = a.Real(1);
    result.SetReal(Math_RandomRange(low, high));
}

BUILTIN(F_IRandom) { result.SetReal(double(IRandom(ArgView(argc, args).Int64(0)))); }

BUILTIN(F_IRandomRange) {
    ArgView a(argc, args);
    const int64_t low = a.Int64(0);
    const int64_t high = a.Int64(1);
    result.SetReal(double(IRandomRange(low, high)));
}

BUILTIN(F_Choose) {
    if (argc <= 0) {
        result.SetReal(0.0);
        return;
    }
    result.Assign(args[ChooseIndex(argc)]);
}

BUILTIN(F_RandomSetSeed) {
    if (SeedIsReadOnly()) return;
    Random_SetSeed(ArgView(argc, args).UInt32(0));
    result.SetReal(0.0);
}

BUILTIN(F_RandomGetSeed) { result.SetReal(double(Random_CurrentSeed())); }

BUILTIN(F_Randomize) {
    if (SeedIsReadOnly()) return;
    const int64_t v = Timing_Time() + g_Timing_StartValue;
    const uint32_t seed = (uint32_t(v >> 32) + uint32_t(v)) ^ uint32_t((v >> 16) & 0xFFFF) ^ uint32_t(uint64_t(v) << 16);
    Random_SetSeed(seed);
    result.SetReal(double(seed));
}
