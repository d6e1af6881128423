// The console: the runner's output and errors (1 and 2), and every other output the user names that a reader holds
// (a FIFO, a terminal). Its rules, stated here alone:
//
// - One pipe. At the take-over (first thing in main) each of 1 and 2 that a reader holds (a pipe, a FIFO, a socket,
//   a terminal) is given to a relay, runner-relay (relay.cpp), a program of its own beside the runner, one for each
//   reader. 1 and 2 become its input, a plain blocking pipe that every library and child inherits; the runner keeps
//   the read end, so no writer meets a closed pipe while the runner lives. A FIFO or a terminal named as another
//   output gets a relay as it is first written; a file or another device is written as it always was.
// - The reader sets the pace. The pipe is a page, and the relay reads ahead no more than the reader's own path
//   holds (a page for a pipe or a socket, 16 KiB for a terminal, whose own buffer is some 20 KB): a library or a
//   child faster than the reader waits its turn in the pipe, as beside a plain program's other writers, behind no
//   more, and loses nothing, however slowly the reader takes. A reader is
//   judged by what it takes: one that has taken nothing at all for kOutputStallMilliseconds (its pipe's or socket's
//   bytes not fewer, a terminal no room for a piece) is stalled, and the relay reads on (no writer waits for it)
//   into a hold of its own, kOutputQueueBytes by what it costs, which it writes once the reader takes again. Only
//   what passes the hold is dropped, the oldest first, keeping the runner's newest line: one note a stall, in its
//   place, said as the reader takes again, every line the stall dropped counted.
// - The runner's lines never wait. Each goes into the pipe as records (relay_protocol.h), one write of at most
//   PIPE_BUF each through a description of its own that never blocks, marked with a tag drawn at each start and
//   handed to the relay on its control socket alone; a longer line goes in pieces the relay joins, one line whole or
//   counted once. What has no room, or comes before the relay's first answer, waits in the runner's room
//   (kOutputQueueBytes, then counted), a memory the runner and each relay started share, marked with its place in the
//   pipe's bytes (how much had gone into the pipe as it was written); the relay takes it once it has read that far.
//   So a runner's line keeps its place among the writes made before and after it on its thread, whatever the pipe's
//   room, from the start (before the first answer) to the end and a crash; a relay killed as it read leaves those
//   waiting placed up to that read's bytes late. stdout's waiting bytes go first the same way: printf lines keep
//   their place and no frame waits to flush them. (A runner started by game_change that joined the console keeps
//   its waiting lines in a room of its own, put into the pipe by its watcher as room comes.) Where 1's reader is a terminal, stdout is line-buffered.
// - Every loss is counted in its place (DropNote): by the relay past its hold or at the end, by the runner past its
//   room, said before its next record or with the end. The relay writes whole lines: a pipe at most PIPE_BUF a
//   write, a socket a send, a terminal in pieces of whole lines as it has room (larger ones while it takes fast;
//   a longer line whole in one write, whole beside another runner's relay); a pipe or a socket no more than half full, so that the end's lines find
//   room.
// - The end (Output_Finish, at exit() and before each std::_Exit that follows console lines), once the game's own
//   files are written: the relay, told that the end comes, reads on to its record (the runner's room with it), counts
//   what it then holds before that record beyond about what a plain program could have in flight as it ends (its
//   pipe's and its reader's buffer) and what its reader takes in a stall time, writes the rest at the reader's pace,
//   then the runner's newest line, last, and answers.
//   The end waits while the reader takes (the relay says so now and then): a reader that takes nothing for
//   kOutputStallMilliseconds is counted what it has not taken and the end answered at once; a second quit (SIGTERM,
//   SIGINT) ends the wait at once, the rest counted the same way; a relay that says nothing for twice the stall
//   time is given up. Only the time the runner itself runs counts (a Ctrl+Z stops both). Where by then no relay has
//   answered (one yet to answer, one that ended), what the end gave it is copied as a refused relay's is, the end's
//   line last: never left in a pipe nobody reads. A relay whose runner has gone ends once its reader has all, or,
//   a pipe or a socket, once it is stalled; a terminal's last lines wait in its write (a Ctrl+S held: it takes no byte,
//   and a plain program's last write waits the same) until it takes or is gone (hung up). A crash ends
//   as the end does, within a second, its lines the runner's last, after the count of every line dropped before.
// - Supervised. A relay that ends is started again on the same pipe: at once where it ran a second, else after a
//   pause that doubles to a second, and so is a start that fails or ends before its answer. Records go to a relay
//   only once it has answered. One that ended holding lines it had not written is said once. A process is signalled
//   only while it is the runner's unreaped child.
// - Refused: an answer that is not the relay's, none in kOutputRelayAnswerSeconds or by the end, or kOutputRelayStarts
//   starts in a row with none; said once with the cause, 1 and 2 are their originals again and the watcher copies
//   the pipe to them as plainly as cat; what it holds as the runner's next line starts (no more: a writer that
//   keeps writing holds no line) goes before that line, the end's and a crash's too, a joined runner's records
//   split from the library's bytes as the relay splits them. With no relay from the start (no /proc/self/exe, the
//   program missing, too few descriptors for the game beside it) 1 and 2 are written as a plain program's are, the
//   cause said once.
// - A runner started by game_change writes into the relay it is handed, joined only where the handle is a
//   descriptor its parent holds and names its 1's or 2's pipe; else refused, said.
#pragma once

#include <spawn.h>

#include <cstdarg>
#include <cstddef>

constexpr int kOutputStallMilliseconds = 1000;
// The runner's room for lines its pipe has no room for, and the longest line a relay joins.
constexpr size_t kOutputQueueBytes = size_t(4) << 20;
// How much of a library's line with no line end yet waits for its end: past that it goes as it is.
constexpr size_t kOutputLibraryLineBytes = size_t(4) << 10;
constexpr int kOutputRelayAnswerSeconds = 10;
constexpr int kOutputRelayStarts = 8;
// What the descriptor limit must leave the game for its own files beside a relay.
constexpr int kOutputGameDescriptors = 64;

enum class OutputWritten {
    kWhole,    // every byte went (the runner's own lines: into the console's pipe, or waiting for room there)
    kDropped,  // no room for them in the runner: counted
    kFailed,   // the write failed (its reader is gone, the disk is full): not counted
};

// Writes `length` bytes of `text` (a line or a whole text) to `fd`. Safe from any thread; not in a signal handler.
OutputWritten Output_Write(int fd, const char* text, size_t length);

// The same for a printf-style text (formatted whole).
[[gnu::format(printf, 2, 3)]] OutputWritten Output_Printf(int fd, const char* format, ...);

// The take-over of 1 and 2 (or the join of a handed console), the originals kept close-on-exec. First thing in main,
// before any thread starts.
void Output_TakeStandardStreams();

// Whether `path` is the runner's own console: a pipe, FIFO, socket or terminal that is its descriptor 1 or 2, or was
// their original ("/dev/stderr", the FIFO its output goes to, the controlling terminal as "/dev/tty"). A file written
// there (a recording) would have the console's lines among its bytes.
bool Output_CarriesConsole(const char* path);

// The end, as the rules above say; at exit() too. Lines written later go after the end's.
void Output_Finish();

// For a fatal signal's handler (async-signal-safe): writes `text` into the console's pipe as the runner's own, where
// `fd` (1 or 2) has a relay that answered; false where it has none (the handler writes `fd` itself).
bool Output_WriteInSignal(int fd, const char* text, size_t length);
// Before the handler writes: no other thread's record goes after it, a line another thread left without its end is
// ended, what was dropped or waits (lost with the process) is counted, and what a refused relay's pipe holds goes
// through `out`, the handler's own writer (signal-safe, it waits for no stalled reader).
void Output_FinishInSignal(void (*out)(int fd, const char* text, size_t length));
// Once the handler has written: the end, everything in its order, the relay's answer waited for within
// kOutputStallMilliseconds.
void Output_EndInSignal();

// For game_change: hands the console to the runner `start` starts (a descriptor of its own, named in its environment
// until Output_ClearExport), so that it writes into this relay. The descriptor, -1 where there is no relay.
int Output_ExportForChild(posix_spawn_file_actions_t* start);
void Output_ClearExport();

// Ends every relay (the originals back as 1 and 2) and forgets every output's state (for tests and the bench).
void Output_Forget();

// The relay's program (for tests and tools; by default runner-relay beside this executable).
void Output_SetRelayProgram(const char* path);

// For tests and the bench: the runner's room and the longest line a relay started from now on joins
// (0: kOutputQueueBytes, as Output_Forget puts back).
void Output_SetHoldForTest(size_t bytes);
