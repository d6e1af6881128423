// A terminal cannot be asked how much its reader has not taken, and a write into it that does not
// wait is cut wherever its room runs out: the runner's output into a terminal goes through a pipe
// to a process of its own, the relay, which writes it into the terminal as `cat` would, and the
// output writer (output_write) writes that pipe as it writes any pipe.
//
// The relay, named "runner relay" (as ps and top show it), holds the pipe's reading end and the
// terminal, nothing else. Each of its writes holds whole lines and no more than 16 KiB, and waits
// for the terminal as long as the terminal makes it (Ctrl+S held: all comes once it is let go,
// in order); the terminal's write lock keeps such a write whole against another writer's (a
// second runner's relay). It ignores SIGINT, SIGQUIT, SIGTERM, SIGTSTP and SIGPIPE, so that a
// Ctrl+C or a group's SIGTERM, which the runner answers, leaves it to write the runner's end;
// every other signal has its default (a terminal hung up ends it). It ends once the pipe has no
// writer left and it has written all, or as soon as the terminal refuses a write, and runs no
// handler of the runner's at its end.
#pragma once

#include <sys/types.h>

struct OutputRelay {
    pid_t pid = 0;    // 0: none, or it has ended and been reaped
    int ended = -1;   // polls readable once it has ended (-1: none to poll)
};

// Starts a relay into the terminal `terminal` (a description that waits, which the caller still
// closes), and gives in *pipe the writing end of its pipe (close-on-exec, not waiting); false
// where none can be started. Runs no fork handler and takes no lock: safe while the caller holds
// one, in a process of many threads.
bool OutputRelay_Start(OutputRelay* relay, int terminal, int* pipe);

// Whether the relay still runs; one that has ended is reaped.
bool OutputRelay_Runs(OutputRelay* relay);

// Waits for the relay, its pipe closed, to write what is left and end, for at most
// `milliseconds`; reaps it. One still held by its terminal is left to end on its own.
void OutputRelay_WaitForEnd(OutputRelay* relay, int milliseconds);

// Lets go of the relay (reaped where it has ended): a record's reset, a forked child's.
void OutputRelay_Forget(OutputRelay* relay);
