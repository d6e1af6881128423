// The runner's process entry.
#include "runner/host/display.h"
#include "runner/host/startup.h"

// Under the leak checker: the Mesa driver keeps small blocks of its own to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\n";
}

// Under the thread checker: the Mesa driver's rendering threads and its shader compiler's locks
// synchronise in code the checker cannot see, so what it reports inside them is not ours.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:swrast_dri.so\nrace:swrast_dri.so\ncalled_from_lib:libgallium\nrace:libgallium\n"
           "deadlock:libLLVM\n";
}

int main(int argc, char** argv) {
    Display_Install();
    return Runner_Main(argc, argv);
}
