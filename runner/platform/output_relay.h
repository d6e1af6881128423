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

// Starts a relay into the terminal `terminal` (a description that waits, which the caller still
// closes): its pid, and in *pipe the writing end of its pipe (close-on-exec, not waiting); -1
// where none can be started. Runs no fork handler and takes no lock: safe while the caller
// holds one, in a process of many threads.
pid_t OutputRelay_Start(int terminal, int* pipe);
