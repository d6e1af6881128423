// Failed checks of the physics library reach the script error route.
//
// Debian's Box2D is built with its checks compiled in (b2Assert is assert), so a failed check
// would end the process. The values that would fail one are refused before each call
// (Physics_Check). Behind that, this file defines __assert_fail for the program: the library
// calls it through the dynamic linker, so a failed check whose source file is one of Box2D's
// ("b2_*") becomes a run-time error thrown from inside the library. Box2D keeps no lock that
// the unwind would leave held but the world's "locked" flag during a step: a failure inside a
// step leaves that world refusing new bodies and joints (each refusal is a run-time error, not
// an abort). Every other failed assert goes on to the C library's own handler, found past this
// definition, so the rest of the program's asserts behave exactly as without this file.
//
// Outside debug mode the library's own build would step over a failed check; Debian's cannot
// (its assert never returns), so there too the check ends the library call as a run-time error.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/script/error/error.h"

// This file sees no <assert.h> (the C library declares __assert_fail as throwing nothing), so it
// stays out of the unity build and declares what it defines of physics_world.h here.
bool Physics_Check(bool ok, const char* check, const char* message);
void Physics_InstallAssertHandler();
bool Physics_AssertHandlerInstalled();

namespace physics_checks_cpp {

bool g_handlerInstalled = false;
// What the library last said about a failed check (it says nothing of its own in 2.4).
char g_libraryMessage[1024] = "";

bool FromLibrary(const char* file) {
    if (!file) return false;
    const char* base = std::strrchr(file, '/');
    base = base ? base + 1 : file;
    return std::strncmp(base, "b2_", 3) == 0;
}

}  // namespace physics_checks_cpp

void Physics_InstallAssertHandler() {
    physics_checks_cpp::g_libraryMessage[0] = 0;
    physics_checks_cpp::g_handlerInstalled = true;
}

bool Physics_AssertHandlerInstalled() { return physics_checks_cpp::g_handlerInstalled; }

bool Physics_Check(bool ok, const char* check, const char* message) {
    if (ok) return true;
    Script_RuntimeError("%s %s", check, message ? message : "");
    return false;
}

extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function) {
    using namespace physics_checks_cpp;
    if (FromLibrary(file)) {
        char text[1200];
        std::snprintf(text, sizeof text, "%s %s", assertion, g_libraryMessage);
        // The raise throws; while errors are suppressed it returns, and nothing can go back into
        // the library past a failed check, so the text is thrown as the runner's own exception.
        Script_RuntimeErrorText(text);
        throw QZZVSException(std::string(text));
    }
    using AssertFail = void (*)(const char*, const char*, unsigned int, const char*);
    if (auto next = reinterpret_cast<AssertFail>(dlsym(RTLD_NEXT, "__assert_fail"))) next(assertion, file, line, function);
    std::fprintf(stderr, "%s:%u: %s%sAssertion `%s' failed.\n", file ? file : "?", line, function ? function : "",
                 function ? ": " : "", assertion ? assertion : "?");
    std::fflush(stderr);
    std::abort();
}
