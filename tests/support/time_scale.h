// How far a test's wall-clock bounds stretch: a sanitized build runs several times slower (the
// thread checker slower still), so a bound that only guards against a hang (never a measure of
// speed) is that much longer there.
#pragma once

#include "runner/platform/sanitizers.h"

namespace test_support {

constexpr double TimeScale() {
#if RUNNER_THREAD_SANITIZER()
    return 10;
#elif RUNNER_ADDRESS_SANITIZER()
    return 5;
#else
    return 1;
#endif
}

// The bound on an end a test expects at once (after SIGTERM, after an error nobody can answer),
// scaled: the fault it guards against holds the game for good, while a loaded machine's save and
// exit alone may take seconds.
constexpr double PromptEndSeconds() { return 15 * TimeScale(); }

}  // namespace test_support
