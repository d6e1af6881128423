// Whether the last json_decode on a thread ran out of memory (made no map for it): memory that
// ran out says nothing of the text, and a reader at the game's start must not take the text for
// damaged. Header-only, in the lowest layer: set by the runner's json_decode, read by the game's save reader.
#pragma once

namespace json_decode_outcome {

inline thread_local bool t_outOfMemory = false;

inline bool RanOutOfMemory() { return t_outOfMemory; }

}  // namespace json_decode_outcome
