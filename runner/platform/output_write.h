// Writes into an output whose reader may stop reading: the runner's own output and errors in a
// pipe ("runner | less" left unread, a launcher that no longer drains its log), a log that is a
// FIFO or a terminal held with Ctrl+S. A reader that takes nothing (of a socket: no whole line,
// each its own send) for kOutputStallMilliseconds is taken as stalled: what it cannot take from
// then on is dropped and counted, never waited for, and a quit request ends every wait at once.
// The first write it takes again begins with a line that says how many were dropped and why. A
// regular file (or a device other than a terminal) is written as it always was: no reader holds
// it.
//
// The runner's own output and errors (descriptors 1 and 2, when a reader holds them) are not
// written by the caller: their lines wait for a writer thread that writes them at the reader's
// pace, so that no frame waits on a slow reader whatever its pace. A burst waits whole while its
// reader keeps up: a line is dropped (and counted) only once kOutputQueueBytes wait for the
// reader, or while the reader is stalled, and the newest line always waits (said after the count
// once there is room), so that the end's last line is never the one dropped. Every write holds
// whole lines (into a pipe no more than PIPE_BUF, which a pipe shared with another runner keeps
// whole; into a socket, no more than its reader was seen to take in a quarter of the stall
// time); only a longer line, or what a socket takes in part, goes in parts, its rest before any
// other line. The writer keeps no more in a pipe or a socket than leaves room for the end's
// lines, so that at the process's end (Output_Finish) the count of what was dropped and the last
// line take the place of older waiting lines that the reader could not take within half of
// kOutputStallMilliseconds, and go within the rest of it, whole and ended. Where 1 and 2 are a
// regular file or a device, a line costs one write, no more than stdio's flush of it.
//
// A terminal taken over is written as a pipe is: at the take-over it is given a relay, a child
// process named "runner relay" that holds only a pipe's reading end and the terminal, and writes
// what it reads into the terminal as `cat` would, whole lines a write (at most 16 KiB, which the
// terminal's write lock keeps whole against another runner's relay), waiting as long as the
// terminal makes it (Ctrl+S held for an hour: everything comes once it is let go, in order). The
// writer writes the relay's pipe by the pipe's rules, its crash's lines too (Output_ReportStream),
// but for one: a write holds as many whole lines as the room, past PIPE_BUF, as no other process
// writes that pipe. The relay ignores the quit signals (the runner answers them and still has its end written) and
// ends with the pipe, or with the terminal hung up. Output_Finish closes the pipe and waits for
// the relay within the end's bound, so that the shell's prompt comes after the last line; one
// still held by its terminal is left to end on its own, and until it has, a line written to that
// terminal later (descriptors 1 and 2 are the terminal again) is counted, not written, so that
// none comes before the lines the relay still holds and none waits for the terminal. A terminal
// that is not a taken-over 1 or 2 is written without waiting, through a description of this
// process's own: its room runs out anywhere in a line, whose rest goes first in the next write.
//
// Once taken over (Output_TakeStandardStreams), descriptors 1 and 2 are a pipe of the runner's
// own that the writer thread drains into their reader's lines: a library that writes them itself
// (a driver's warning at the display's start) waits for no reader either. Held for each reader at
// most: kOutputQueueBytes of waiting lines (in blocks of 64 KiB: two blocks more at most, one of
// them kept spare), the counts and the last line the writer says itself, kOutputLibraryLineBytes
// of a library's line not yet ended, and what the pipe holds (1 MiB at most, where the system
// allows it: a library's write into it when it is full fails rather than wait); for a terminal,
// what its relay's pipe holds (64 KiB) and what the relay has read ahead (64 KiB).
//
// Nothing is changed on a descriptor another process shares (a terminal, a parent's pipe): the
// writes that must not wait go through a description of this process's own. Neither the relay's
// pipe nor its process is given to a child the runner or a library starts (close-on-exec, and
// closed by a fork's handler).
#pragma once

#include <cstdarg>
#include <cstddef>

// How long a reader may take nothing before its output counts as stalled.
constexpr int kOutputStallMilliseconds = 1000;
// How much of the runner's output or errors may wait for its reader: a burst of tens of thousands
// of lines (a script trace) while the writer thread waits for a CPU.
constexpr size_t kOutputQueueBytes = size_t(4) << 20;
// How much of a library's line with no line end yet waits for its end: past that it goes as it is.
constexpr size_t kOutputLibraryLineBytes = size_t(4) << 10;

enum class OutputWritten {
    kWhole,    // every byte went (the runner's output and errors: waits for the writer thread)
    kDropped,  // the reader stalled (or a quit came) before it took them all: counted
    kFailed,   // the write failed (its reader is gone, the disk is full): not counted
};

// Writes `length` bytes of `text` (a line or a whole text) to `fd`. Safe from any thread; not in
// a signal handler.
OutputWritten Output_Write(int fd, const char* text, size_t length);

// The same for a printf-style text (formatted whole).
[[gnu::format(printf, 2, 3)]] OutputWritten Output_Printf(int fd, const char* format, ...);

// Makes each of descriptors 1 and 2 that a reader holds (a pipe, a socket, a terminal) a pipe of
// the runner's own, drained by the writer thread into that reader's lines (a terminal's through
// its relay); the originals are kept, close-on-exec, for the writer and for the programs the
// runner starts (Output_StandardStream). A regular file or a device is left as it is. First thing
// in main, before any library starts and while the process has one thread; undone by
// Output_Finish.
void Output_TakeStandardStreams();

// What a program the runner starts should get as its descriptor `fd` (1 or 2): the original the
// runner was given when it took them over, else `fd` itself. Safe in a signal handler.
int Output_StandardStream(int fd);

// Where a fatal signal's handler writes its report for descriptor `fd` (1 or 2), after
// Output_FinishInSignal: a terminal's relay pipe, so that the report comes after the lines the
// relay still holds; else what Output_StandardStream gives. Safe in a signal handler.
int Output_ReportStream(int fd);

// Whether `path` names the pipe descriptor 1 or 2 was made at the take-over ("/dev/stderr"),
// whose bytes the writer thread takes as console lines: a file written there (a recording) would
// have the writer's lines and counts among its bytes.
bool Output_CarriesConsole(const char* path);

// Gives what waits for the writer thread its time, then ends the thread, and a terminal's relay
// what is left of that time; lines written later are written on the caller, and descriptors 1
// and 2 are the originals again. At the process's end: run by exit(), and called before each
// std::_Exit that follows console lines.
void Output_Finish();

// For a fatal signal's handler (async-signal-safe): asks the writer thread to write what waits
// within kOutputStallMilliseconds and to write nothing more, waiting for it as long, and ends a
// line the writer left cut on descriptors 1 and 2, so that what the handler writes then (to
// Output_StandardStream) comes after the lines written before it, on a line of its own. Where the
// writer does not answer (the crashed thread holds what it needs), it is stopped as it is.
void Output_FinishInSignal();

// Forgets every output's state and closes the descriptors kept for them (for tests).
void Output_Forget();

// For tests and the bench: how much may wait for a reader, and how long a line that finds that
// full waits for room (0: not at all). Output_Forget puts back the defaults.
void Output_SetQueueForTest(size_t bytes, int roomWaitMilliseconds);
