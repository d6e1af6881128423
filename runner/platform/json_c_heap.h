// json-c's blocks, which it asks of these functions instead of the C library's (the build renames
// its calls in the copy of its archive the programs link: runner/platform/CMakeLists.txt). Each
// asks the C library and counts a block refused for the thread that asked, so that a caller can
// tell what json-c answered from what it could not make: json-c goes on past a refused block and
// may answer success with a tree or a text short of a member, an element or a string's bytes, or
// a null tree. errno tells neither way: a block the heap gives may leave ENOMEM behind (grown by
// a mapping after its break could not move), and json-c's read of an integer clears it.
#pragma once

#include <cstdint>

// The blocks this thread's calls into json-c were refused so far (a count that only grows).
uint64_t JsonCHeap_Refused();
