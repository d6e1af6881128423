// json-c's blocks, which it asks of these functions instead of the C library's (the build renames
// its calls in the copy of its archive the programs link: runner/platform/CMakeLists.txt). Each
// asks the C library and counts a block refused for the thread that asked, so that a caller can
// tell what json-c answered from what it could not make: json-c goes on past a refused block and
// may answer success with a tree or a text short of a member, an element or a string's bytes, or
// a null tree. errno tells neither way: a block the heap gives may leave ENOMEM behind (grown by
// a mapping after its break could not move), and json-c's read of an integer clears it.
//
// The one block json-c does not check, its tokener's copy of a member's name, is never answered
// null: a refused copy is counted and answered by a name kept aside, which the tokener's own
// frees let be. The parse goes on to its end as with any refused block, and its caller drops the
// tree as out of memory.
#pragma once

#include <cstdint>

// The blocks this thread's calls into json-c were refused so far (a count that only grows).
uint64_t JsonCHeap_Refused();

// For tests: the `count`-th block json-c asks from now on this thread is refused (0: the next
// one), as when memory has run out; a negative count ends that. Answers what was left of the
// count set before (negative where none was set or its block was refused): how many blocks a
// read asks, set far beyond them.
int64_t JsonCHeap_FailAfter(int64_t count);
