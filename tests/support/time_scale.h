// How far a test's wall-clock bounds stretch: a sanitized build runs several times slower (the
// thread checker slower still), so a bound that only guards against a hang (never a measure of
// speed) is that much longer there.
#pragma once

namespace test_support {

constexpr double TimeScale() {
#if defined(__SANITIZE_THREAD__)
    return 10;
#elif defined(__SANITIZE_ADDRESS__)
    return 5;
#else
    return 1;
#endif
}

}  // namespace test_support
