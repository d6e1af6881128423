// The texts that name an object event in run-time error reports ("Key Press Event for F1 Key").
// Results live in shared buffers: each call overwrites the text the previous call returned.
#pragma once

#include <cstdint>

const char* Event_GetName(int32_t type, int32_t subtype);
const char* Event_GetKeyName(int32_t code);
const char* Event_GetMouseName(int32_t subtype);
const char* Event_GetOtherName(int32_t subtype);
const char* Event_GetAsyncName(int32_t subtype);
