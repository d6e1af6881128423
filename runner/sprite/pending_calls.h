// Calls queued for the next async event pass (the debug overlay's buttons queue their callbacks
// here): each runs once with the global struct as self and other and its one argument, then is
// dropped. Queued values stay reachable for the collector until they have run.
#pragma once

#include <cstdint>

struct RValue;

// Text of JSON turned into a value; the host fills it (null: the argument is undefined).
extern bool (*g_PendingCallParseJson)(RValue* result, const char* text);

// Appends a call of the callable with the value the JSON text gives (undefined without text).
void PendingCall_Queue(const RValue& callable, const char* json);
// Runs every queued call in order, calls queued meanwhile included, and empties the queue.
void PendingCall_Drain();
int32_t PendingCall_Count();
// Drops every queued call unrun (relaunch, tests).
void PendingCall_Clear();
