// A quit request from outside the process (SIGTERM, SIGINT, a hang-up) as a descriptor that a wait
// watches beside the one it waits on, so that the wait ends at the request instead of sleeping
// through it. The signal handler raises it, from whichever thread the signal came to; it stays
// raised, so that a wait begun after the signal ends at once as one under way does.
#pragma once

// Makes the descriptor the first time and lowers it: before the handlers that raise it go in.
void QuitWake_Lower();
// Safe in a signal handler.
void QuitWake_Raise();
bool QuitWake_Raised();
// How many quits were raised since it was lowered: a second one asks that nothing more be waited for.
unsigned long QuitWake_Raises();
// Readable once a quit is raised, for a loop of another's (a toolkit's) to watch; -1 when none
// could be made.
int QuitWake_Descriptor();

// Waits until `fd` can be read (or its far end is gone, or it failed: the read that follows
// tells): true then; false when a quit is raised first.
bool QuitWake_WaitReadable(int fd);
// The same for a write: until `fd` takes bytes (or failed: the write that follows tells).
bool QuitWake_WaitWritable(int fd);
// The same within `milliseconds` (-1: no bound): 0 when it takes bytes, -1 at a quit, -2 when the
// time is up.
int QuitWake_WaitWritableWithin(int fd, int milliseconds);
// The same for several descriptors (at most 8; a negative one is passed over), each with its own
// poll events: the index of the first that is ready (or failed), -1 at a quit.
int QuitWake_WaitAny(const int* fds, const short* events, int count);
