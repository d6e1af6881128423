// The playback-ended queue: which voice each AL source played, matched to the ends the mixer
// reports and the stops the game makes, in the order they happen. Sources are reused by later
// voices, so each source keeps its starts first in, first out.
#pragma once

#include <cstdint>
#include <vector>

struct EndedRecord {
    int32_t voiceId;
    int32_t soundId;
    bool stopped;  // true when the game stopped the voice, false when it ran to its end
};

// Main thread: a voice started on the source (not for play queues). A voice played through the
// stream decoder is ended by the player, not by the mixer: its source also stops when it starves
// or its stream fails, so the mixer's reports for it are not its end.
void EndedQueue_Register(uint32_t sourceName, int32_t voiceId, int32_t soundId, bool decoder = false);
// Main thread: the player saw the decoder voice on the source end (its stream drained, failed or
// was stopped); reported once, whatever the mixer saw.
void EndedQueue_DecoderEnded(uint32_t sourceName);
// Main thread: the game stopped the voice now on the source.
void EndedQueue_MarkStopped(uint32_t sourceName);
// Mixer thread: these sources ran out of data.
void EndedQueue_AddEnded(const uint32_t* sourceNames, int32_t count);
// Main thread, once a tick: the due records move to the output.
void EndedQueue_Collect();
// Main thread: every start not yet reported is reported as stopped; the queue empties.
void EndedQueue_Reset();
// Main thread: the collected records, in order.
std::vector<EndedRecord>& EndedQueue_Output();
