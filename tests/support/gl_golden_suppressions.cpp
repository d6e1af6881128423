// Sanitizer suppressions for the programs that draw through Mesa's displayless EGL driver.

// Under the leak checker: the driver keeps small blocks of its own to the end of the process,
// and the golden fixture keeps its context (see GLGolden::TearDownTestSuite).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\n"
           "leak:tests/support/gl_golden.h\n";
}
