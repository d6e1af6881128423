// The runner's process entry: the display's seams once, then start-up (runner/host/startup.h).
#include <new>

#include "runner/host/display.h"
#include "runner/host/overlay_host.h"
#include "runner/host/startup.h"
#include "runner/platform/memory_reserve.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/standard_streams.h"

// Under the leak checker: the Mesa driver keeps small blocks of its own to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libgallium\nleak:libEGL_mesa.so\nleak:libglapi.so\nleak:libLLVM\n";
}

int main(int argc, char** argv) try {
    // Before anything makes a descriptor: a runner started with its standard streams closed would
    // give their numbers to its own files, and write its console lines into them. A game started
    // by game_change is this program again, and comes here first too.
    if (!StandardStreams_Ensure()) return 1;
    // Before any library starts: one that writes its warnings into a slow reader itself would
    // hold the frame (console/output_write.h).
    Output_TakeStandardStreams();
    // First of all, while there is room for it: what a game that runs out of memory ends with.
    MemoryReserve_Take();
    // Once per process, before the first pass: the display chains its step into the data file's
    // after-chunks step, which the particle module chains into again in every pass
    // (host_seams.h). Tests run without the display's seams.
    Display_Install();
    // Console lines go to the debug overlay's log and a connected debugger (tests keep hooks of
    // their own).
    OverlayHost_InstallLogHook();
    return Runner_Main(argc, argv);
} catch (const std::bad_alloc&) {
    // A block refused before the runner's own ends for it are in place, or past them: never a crash.
    return Runner_EndForWantOfMemory();
}
