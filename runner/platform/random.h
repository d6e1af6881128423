// The runner's one pseudo-random generator: WELL512a over sixteen 32-bit words, seeded by a
// linear congruential fill. Every draw anywhere in the runner (script random built-ins, array
// shuffles, folder names) advances this single sequence. Not locked: it belongs to the main
// thread.
#pragma once

#include <cstdint>

struct RandomState {
    uint32_t words[16];
    uint32_t index;  // 0 to 15
    uint32_t seed;   // the value last given to Random_SetSeed
};

// The next 32-bit value.
uint32_t Random_Next();
// Stores the seed, refills the sixteen words from it and restarts at word 0; returns the seed.
uint32_t Random_SetSeed(uint32_t seed);
// The value last given to Random_SetSeed.
uint32_t Random_CurrentSeed();
// Random_Next modulo |n| (unsigned): 0 to |n| - 1. n = 0 answers 0 after one draw rather than
// dividing by zero.
uint32_t Random_Int(int32_t n);
// Random_Next x 2^-32, times x unless x is exactly 1: in [0, x) for a positive x.
double Random_Real(double x);
// Copies the whole generator out or in (rollback and input recording save and restore it).
void Random_GetState(RandomState* out);
void Random_SetState(const RandomState& state);
