// Writes into an output whose reader may stop reading: the runner's own output and errors in a
// pipe ("runner | less" left unread, a launcher that no longer drains its log), a FIFO, a socket
// or a terminal held with Ctrl+S. The rules, for every reader and every writer:
//
// The console's relay. At the take-over (first thing in main) each of descriptors 1 and 2 that a
// reader holds (a pipe, a FIFO, a socket, a terminal) is given to a relay: a program of its own,
// runner-relay, beside the runner (it shows in `ps` as itself, and holds only its inputs and the
// reader). Its input becomes descriptors 1 and 2: a plain blocking pipe that libraries and every
// child the runner or a library starts inherit and write as any pipe, never failing and never
// waiting longer than the relay takes to read, for it reads always. A regular file or a device
// that is no terminal stays 1 or 2 and is written as it always was, a line a write.
//
// The relay alone waits for the reader. It holds up to kOutputQueueBytes of lines and writes the
// reader as a plain program would, whole lines a write, waiting as long as the reader makes it:
// into a pipe or a FIFO at most PIPE_BUF a write (kept whole against another writer), into a
// socket whole lines a send, into a terminal a whole line in one write whatever its length (the
// terminal keeps it whole against another runner's relay). A pipe or a socket is kept no more
// than half full, so that the end's count and last line find room however far behind its reader
// is. Once its reader has taken nothing for kOutputStallMilliseconds it drops whole lines but the
// newest; past the hold, the newest takes the place of the one before it (the lines held keep
// theirs); either way "(N lines dropped here: why)" is said just before the line after them. A
// line with no end yet (a library's) waits for its end, kOutputLibraryLineBytes or a second at
// most. What a library wrote into the input before a runner's line comes before it: the runner's
// line waits until the relay has read the input (as long as the relay takes to get a CPU). It
// ignores the quit signals, a hang-up among them (the runner answers them and still has its end
// written), and SIGPIPE, and keeps ignored what it was started with ignored (a launcher's
// SIGTTOU). Once its reader is gone it reads on
// and discards, so that no writer fails or dies of SIGPIPE; it ends when no writer is left.
//
// The runner's own lines (Output_Write to 1 or 2) go to the relay through a pipe of the runner's
// own that never blocks, a whole line a write, in every thread's order. Its last
// kOutputEndRoomBytes are kept for the end's lines and a crash's line: an ordinary line that finds
// no room below them is counted, and said before the next that goes; at the end the count and the
// newest such line go into the kept room. At the end (Output_Finish) that pipe is closed: the
// relay gives the reader the lines before the end for half of kOutputStallMilliseconds, then the
// count of what it could not write and the runner's last line, and tells the runner, which waits
// for that within kOutputStallMilliseconds, so that the shell's prompt comes after it. A child's
// lines (a browser still running) come after and cost the end nothing; a terminal held with
// Ctrl+S gets all of it once let go, from a relay that outlives the runner until then.
//
// If the relay ends before the runner (killed), descriptors 1 and 2 are their originals again, the
// lines the relay had not yet read are written there, and one line counts those lost with it; the
// runner goes on as below. If the relay's program cannot be started, the same from the start,
// said once.
//
// Every other output a reader holds (a log the user names that is a FIFO or a terminal, 1 and 2
// once the relay is gone) is written by the caller through a description of this process's own
// that never blocks: a write waits for room at most kOutputStallMilliseconds (not at all at a
// quit, nor while its reader is stalled), what does not go is counted and said in the next write
// that goes, a line cut there ended first. Nothing is changed on a description another process
// shares.
#pragma once

#include <cstdarg>
#include <cstddef>

// How long a reader may take nothing before its output counts as stalled.
constexpr int kOutputStallMilliseconds = 1000;
// What the relay holds for a reader that is behind: a burst of tens of thousands of lines (a
// script trace).
constexpr size_t kOutputQueueBytes = size_t(4) << 20;
// How much of a library's line with no line end yet waits for its end: past that it goes as it is.
constexpr size_t kOutputLibraryLineBytes = size_t(4) << 10;
// The room of the runner's own pipe into the relay that only the end's lines and a crash's use.
constexpr size_t kOutputEndRoomBytes = size_t(16) << 10;

enum class OutputWritten {
    kWhole,    // every byte went (the runner's own lines: into the relay's input)
    kDropped,  // no room for them (a stalled reader, a quit): counted
    kFailed,   // the write failed (its reader is gone, the disk is full): not counted
};

// Writes `length` bytes of `text` (a line or a whole text) to `fd`. Safe from any thread; not in
// a signal handler.
OutputWritten Output_Write(int fd, const char* text, size_t length);

// The same for a printf-style text (formatted whole).
[[gnu::format(printf, 2, 3)]] OutputWritten Output_Printf(int fd, const char* format, ...);

// Gives each of descriptors 1 and 2 that a reader holds to a relay (one for each reader), its
// input made 1 and 2; the originals are kept, close-on-exec, for the relay's end. First thing in
// main, before any thread starts.
void Output_TakeStandardStreams();

// Where a fatal signal's handler writes its report for descriptor `fd` (1 or 2): the runner's own
// pipe into the relay, into the room kept, else `fd`. Safe in a signal handler.
int Output_ReportStream(int fd);

// Whether `path` is the runner's own console: a pipe, FIFO, socket or terminal that is its
// descriptor 1 or 2, or was their original ("/dev/stderr", the FIFO its output goes to). A file
// written there (a recording) would have the console's lines among its bytes.
bool Output_CarriesConsole(const char* path);

// The end: the count and the newest line that found no room, then the relay told and waited for
// within kOutputStallMilliseconds. Lines written later go to the relay after the end's (the
// runner's through 1 and 2 as a library's). At the process's end: run by exit(), and called
// before each std::_Exit that follows console lines.
void Output_Finish();

// For a fatal signal's handler (async-signal-safe): ends a line another thread left cut in the
// runner's own pipe, so that what the handler writes then (to Output_ReportStream) is a line of
// its own.
void Output_FinishInSignal();

// For a fatal signal's handler, once its report is written (async-signal-safe): the end, as
// Output_Finish gives it, the relay told and waited for within kOutputStallMilliseconds.
void Output_EndInSignal();

// Ends every relay (its input no longer 1 and 2: the originals back) and forgets every output's
// state (for tests and the bench).
void Output_Forget();

// The relay's program (for tests and tools; by default runner-relay beside this executable).
void Output_SetRelayProgram(const char* path);

// For tests and the bench: what a relay started from now on holds for its reader (0: the
// default, kOutputQueueBytes). Output_Forget puts back the default.
void Output_SetHoldForTest(size_t bytes);
