// The console: the runner's output and errors (descriptors 1 and 2) and every other output a
// reader holds (a pipe, a FIFO, a socket, a terminal) that may stop reading: "runner | less" left
// unread, a launcher that no longer drains its log, a terminal held with Ctrl+S. The rules, for
// every reader and every writer, stated here alone:
//
// One pipe. At the take-over (first thing in main) each of 1 and 2 that a reader holds is given
// to a relay, a program of its own beside the runner (runner-relay, relay.cpp: `ps` shows it as
// itself), one for each reader. 1 and 2 become the relay's input: a plain blocking pipe that every
// library and every child inherits and writes as any pipe; the relay reads it always, so no such
// write waits longer than the relay takes to read. The runner keeps the pipe's read end, so that
// no writer ever meets a closed pipe (EPIPE, SIGPIPE) while the runner lives. A regular file or a
// device that is no terminal stays 1 or 2 and is written as it always was, a line a write.
//
// The runner's own lines go into that same pipe through a description of the runner's own that
// never blocks, as records (relay_protocol.h): one write of at most PIPE_BUF each, which the
// kernel keeps whole and in its place after what a library wrote before it, marked with a tag
// chosen at random at each start and handed to the relay privately, so that the relay tells them
// from a library's bytes wherever they stand. A longer line goes in as many records as it takes,
// joined by the relay: a line up to the relay's hold (kOutputQueueBytes) reaches a reader that
// takes it whole; a longer one is counted. What the pipe has no room for (a child's flood holds
// it full) waits in the runner, up to kOutputQueueBytes, and a thread of the runner's puts it into
// the pipe as room comes: no line of the runner's waits for a reader or a child (the first waits
// for the relay's first answer, a moment). Past that a line is dropped and counted, the count a
// record of its own the relay says; at a crash what waits is counted so. Where 1's reader is a
// terminal, stdout is line-buffered, as a plain program's is; before each of the runner's lines
// stdout's waiting bytes are flushed, so that a library's printf lines keep their place among them.
//
// The relay alone waits for the reader. It writes a pipe or a FIFO at most PIPE_BUF a write
// (whole against another writer), a socket whole lines a send, a terminal a whole line in one
// write whatever its length (whole against another runner's relay); a pipe or a socket it keeps
// no more than half full, so that the end's lines find room however far behind the reader is. It
// holds up to kOutputQueueBytes, each line counted at its whole cost (its text and what holding
// it takes). Past the hold a line is dropped; once the reader has taken nothing for
// kOutputStallMilliseconds while the relay had no room for what it holds, every held line is
// dropped and the new ones with it until it takes again (a reader that pauses with room left is
// not stalled). The runner's newest line is never dropped by either rule (it may be the last):
// past the hold it takes the place of the runner's line kept before it. What is dropped is
// counted, and the count said just before the line after it, in the words of DropNote
// (relay_protocol.h). A library's line with no end yet waits for its end,
// kOutputLibraryLineBytes or a second at most.
// The relay ignores the quit signals, a hang-up among them (the runner answers them and still has
// its end written), and SIGPIPE, and keeps ignored what it was started with ignored. Once its
// reader is gone it reads on and discards; it ends when no writer of the pipe is left.
//
// The end (Output_Finish, at exit() and before each std::_Exit that follows console lines):
// stdio's buffers are flushed, then an end record goes after everything before it. The relay
// ends a library's line left without its end, writes what it holds from before the end (for half
// of kOutputStallMilliseconds; then what is left is counted), then the runner's newest line,
// which no rule takes, and answers; the runner waits for that within kOutputStallMilliseconds,
// so that the shell's prompt comes after it. A child still running (a browser) writes after it.
// A terminal held with Ctrl+S gets all of it once let go, from a relay that outlives the runner.
//
// The relay's end before the runner's (killed) is seen at once by a thread of the runner's, which
// starts another relay on the same pipe: it says once that what the dead one held is lost (on a
// line of its own), and writes everything after. Nothing of the pipe is lost, and no child meets
// a closed pipe. The relay's first answer names its protocol: anything else at its path (a relay
// of another version, /bin/cat), or nothing within kOutputStallMilliseconds, is a relay that
// cannot be started, said once; so is a missing program, or none found without /proc/self/exe
// (no name is ever looked for in the working directory). Then 1 and 2 are their originals
// again, and written as below. A runner started by game_change writes into the relay it has.
//
// Every other output a reader holds (a log the user names that is a FIFO or a terminal, 1 and 2
// without a relay) is written by the caller through a description of this process's own that
// never blocks: a write waits for room at most kOutputStallMilliseconds (not at all at a quit,
// nor while its reader is stalled), what does not go is counted and said in the next write that
// goes, a line cut there ended first. Nothing is changed on a description another process shares.
#pragma once

#include <spawn.h>

#include <cstdarg>
#include <cstddef>

// How long a reader may take nothing before its output counts as stalled.
constexpr int kOutputStallMilliseconds = 1000;
// What the relay holds for a reader that is behind, and the runner for a pipe with no room: a
// burst of tens of thousands of lines (a script trace).
constexpr size_t kOutputQueueBytes = size_t(4) << 20;
// How much of a library's line with no line end yet waits for its end: past that it goes as it is.
constexpr size_t kOutputLibraryLineBytes = size_t(4) << 10;

enum class OutputWritten {
    kWhole,    // every byte went (the runner's own lines: into the console's pipe, or waiting for room there)
    kDropped,  // no room for them (a stalled reader, a quit, a line past the hold): counted
    kFailed,   // the write failed (its reader is gone, the disk is full): not counted
};

// Writes `length` bytes of `text` (a line or a whole text) to `fd`. Safe from any thread; not in
// a signal handler.
OutputWritten Output_Write(int fd, const char* text, size_t length);

// The same for a printf-style text (formatted whole).
[[gnu::format(printf, 2, 3)]] OutputWritten Output_Printf(int fd, const char* format, ...);

// Gives each of descriptors 1 and 2 that a reader holds to a relay (one for each reader), or to
// the relay a runner that started this one by game_change handed on; the originals are kept,
// close-on-exec. First thing in main, before any thread starts.
void Output_TakeStandardStreams();

// Whether `path` is the runner's own console: a pipe, FIFO, socket or terminal that is its
// descriptor 1 or 2, or was their original ("/dev/stderr", the FIFO its output goes to, the
// controlling terminal as "/dev/tty"). A file written there (a recording) would have the
// console's lines among its bytes.
bool Output_CarriesConsole(const char* path);

// The end, as the rules above say; at exit() too. Lines written later go after the end's.
void Output_Finish();

// For a fatal signal's handler (async-signal-safe): writes `text` into the console's pipe as the
// runner's own, where `fd` (1 or 2) has a relay; false where it has none (the handler writes `fd`
// itself).
bool Output_WriteInSignal(int fd, const char* text, size_t length);
// Before the handler writes: ends a line of the runner's another thread left without its end, and
// counts the lines that wait for room (they are lost with the process), so that what the handler
// writes is a line of its own and the runner's last.
void Output_FinishInSignal();
// Once the handler has written: the end, everything in its order, the relay's answer waited for
// within kOutputStallMilliseconds.
void Output_EndInSignal();

// For game_change: hands the console to the runner `start` starts (a descriptor of its own,
// named in its environment until Output_ClearExport), so that it writes into this relay. The
// descriptor, -1 where there is no relay.
int Output_ExportForChild(posix_spawn_file_actions_t* start);
void Output_ClearExport();

// Ends every relay (the originals back as 1 and 2) and forgets every output's state (for tests
// and the bench).
void Output_Forget();

// The relay's program (for tests and tools; by default runner-relay beside this executable).
void Output_SetRelayProgram(const char* path);

// For tests and the bench: what a relay started from now on holds for its reader (0: the
// default, kOutputQueueBytes). Output_Forget puts back the default.
void Output_SetHoldForTest(size_t bytes);
