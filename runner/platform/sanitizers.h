// Whether this unit is built with the address checker (ASan) or the thread checker (TSan), as
// GCC and clang each tell it: GCC defines __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang
// answers __has_feature instead. Written as calls, `#if RUNNER_ADDRESS_SANITIZER()`, so that a
// unit that forgot this header fails to compile rather than read as unchecked.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define RUNNER_ADDRESS_SANITIZER() 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUNNER_ADDRESS_SANITIZER() 1
#endif
#endif
#if !defined(RUNNER_ADDRESS_SANITIZER)
#define RUNNER_ADDRESS_SANITIZER() 0
#endif

#if defined(__SANITIZE_THREAD__)
#define RUNNER_THREAD_SANITIZER() 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RUNNER_THREAD_SANITIZER() 1
#endif
#endif
#if !defined(RUNNER_THREAD_SANITIZER)
#define RUNNER_THREAD_SANITIZER() 0
#endif

// Either checker: each keeps shadow memory of its own, and runs the code several times slower.
#define RUNNER_SANITIZED() (RUNNER_ADDRESS_SANITIZER() || RUNNER_THREAD_SANITIZER())
