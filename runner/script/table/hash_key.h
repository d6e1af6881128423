// Key hashes of the runtime's open-addressing maps (robin_hood_table.h stores them with the top
// bit cleared).
#pragma once

#include <cstdint>

// An int32 key: 1 - key x 1640531535, modulo 2^32 (a Fibonacci multiplier spreads neighbouring
// ids across the table).
constexpr uint32_t Hash_IntKey(int32_t key) { return 1u - uint32_t(key) * 1640531535u; }
constexpr bool HashKey_IntEqual(int32_t a, int32_t b) { return a == b; }

// A pointer key: its address without the low 8 bits (allocations are aligned), plus 1.
inline uint32_t Hash_PointerKey(const void* key) { return uint32_t(reinterpret_cast<uintptr_t>(key) >> 8) + 1u; }
