// The random built-ins (random, random_range, irandom, irandom_range, choose) and the seed
// built-ins, all drawing from the runner's one generator (runner/platform/random.h). Compiled code
// calls the Math_* entries directly.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_Random);
BUILTIN(F_RandomRange);
BUILTIN(F_IRandom);
BUILTIN(F_IRandomRange);
BUILTIN(F_Choose);
BUILTIN(F_RandomSetSeed);
BUILTIN(F_RandomGetSeed);
BUILTIN(F_Randomize);  // also randomise

// While a multiplayer rollback session holds it, scripts may not change the seed.
extern bool g_Rollback_SeedReadOnly;

// A 63-bit draw (two generator draws: bits 0-31, then bits 32-62) reduced to a range: in [0, n)
// for n above 0, in (n, 0] for n below 0; 0 for n = 0.
int64_t Random_Int64(int64_t n);

// Direct entries of compiled code.
double Math_Random(double x);
double Math_RandomRange(double a, double b);
int64_t Math_IRandom(int64_t n);
int64_t Math_IRandomRange(int64_t a, int64_t b);
void Math_Choose(RValue& result, int32_t argc, RValue** args);

// The raw clock reading recorded at start-up, which randomize adds to the running time.
extern int64_t g_Timing_StartValue;
