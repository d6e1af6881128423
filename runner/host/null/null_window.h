// A window that exists only in memory, for runs and tests without a display: its events come
// from a queue that a test (or nothing) fills.
#pragma once

#include "runner/host/window.h"

const WindowBackend* NullWindow_Backend();
// Queues an event for the next pump.
void NullWindow_Post(const WindowEvent& event);
void NullWindow_Clear();
