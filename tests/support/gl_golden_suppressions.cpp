// Sanitizer suppressions for the programs that draw through Mesa's displayless EGL driver.

// Under the leak checker: the driver keeps small blocks of its own to the end of the process,
// and the golden fixture keeps its context (see GLGolden::TearDownTestSuite).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\n"
           "leak:tests/support/gl_golden.h\n";
}

// Under the thread checker: the driver's rendering threads and its shader compiler's locks
// synchronise in code the checker cannot see, so what it reports inside them is not ours.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:swrast_dri.so\nrace:swrast_dri.so\ncalled_from_lib:libgallium\nrace:libgallium\n"
           "deadlock:libLLVM\n";
}
