// The standard streams a process is given. A launcher or a service may start the runner with
// some of 0, 1 and 2 closed; the runner's first descriptors would then take their numbers (the
// quit wake, the shared block's memory file, a socket) and every console line would be written
// into them, or read as a quit. Each closed one is opened on /dev/null first.
#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed; those open are left as they
// are. First of all in the process, before anything makes a descriptor. False when one is closed
// and /dev/null cannot be opened.
bool StandardStreams_Ensure();
