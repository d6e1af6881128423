#include "runner/audio/al/audio_clock.h"

#include "runner/platform/timing.h"

int64_t AudioClock_Now() { return Timing_Clock().Now() * 1000; }
