// A hash keyed with a secret drawn at each start: SipHash-2-4 (libsodium's). The tables that hold
// keys read from a file (a save's map keys, the names its members intern) place them by it, so no
// file can choose keys that share a slot, however easily it makes keys that share an unkeyed hash.
// Never stored and never seen in any order a walker sees: it changes from one start to the next.
#pragma once

#include <cstddef>
#include <cstdint>

uint64_t KeyedHash(const void* bytes, size_t length);
