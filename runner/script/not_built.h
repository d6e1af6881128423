// Temporary: marks a routine whose body has not landed yet.
#pragma once
#include <cstdio>
#include <cstdlib>
[[noreturn]] inline void NotBuilt(const char* name) { std::fprintf(stderr, "not built: %s\n", name); std::abort(); }
#define NOT_BUILT() NotBuilt(__func__)
