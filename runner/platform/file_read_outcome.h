// Whether the last whole-file read on a thread (the save area's and the game's folder's, and
// buffer_load over them) was refused for want of memory: memory that ran out says nothing of the
// file, and a reader of the game's own files (its save, its backup, its settings, its high
// scores) must not take it for a missing or empty one, which it would set aside or write over.
// Header-only, in the lowest layer: set by the runner's file reads, read by the game's save reader.
#pragma once

namespace file_read_outcome {

inline thread_local bool t_outOfMemory = false;

inline bool RanOutOfMemory() { return t_outOfMemory; }

}  // namespace file_read_outcome
