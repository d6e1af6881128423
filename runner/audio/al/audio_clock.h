// The audio layers' nanosecond clock. It reads the runner's one injectable clock, so a test that
// installs a FakeClock drives gain ramps, mix stamps and device catch-up by hand.
#pragma once

#include <cstdint>

int64_t AudioClock_Now();
