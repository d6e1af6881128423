// The runner's process entry.
#include "runner/host/display.h"
#include "runner/host/startup.h"

// Under the leak checker: the Mesa driver keeps small blocks of its own to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\n";
}

int main(int argc, char** argv) {
    Display_Install();
    return Runner_Main(argc, argv);
}
