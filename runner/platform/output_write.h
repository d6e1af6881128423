// Writes into an output whose reader may stop reading: the runner's own output and errors in a
// pipe ("runner | less" left unread, a launcher that no longer drains its log), a log that is a
// FIFO or a terminal held with Ctrl+S. A reader that takes nothing for kOutputStallMilliseconds
// is taken as stalled: what it cannot take from then on is dropped and counted, never waited for,
// and a quit request ends every wait at once. The first write it takes again begins with a line
// that says how many were dropped. A regular file (or a device other than a terminal) is written
// as it always was: no reader holds it.
//
// The runner's own output and errors (descriptors 1 and 2, when a reader holds them) are not
// written by the caller: their lines wait, at most kOutputQueueBytes of them, for a writer thread
// that writes them at the reader's pace, so that no frame waits on a slow reader whatever its
// pace; a line that finds no room is dropped and counted as above. At the process's end
// (Output_Finish) what waits gets at most kOutputStallMilliseconds more. Where they are a regular
// file or a device, a line costs one write, no more than stdio's flush of it.
//
// Nothing is changed on a descriptor another process shares (a terminal, a parent's pipe): the
// writes that must not wait go through a description of this process's own.
#pragma once

#include <cstdarg>
#include <cstddef>

// How long a reader may take nothing before its output counts as stalled.
constexpr int kOutputStallMilliseconds = 1000;
// How much of the runner's output or errors may wait for its reader: about what a pipe holds.
constexpr size_t kOutputQueueBytes = size_t(64) << 10;

enum class OutputWritten {
    kWhole,    // every byte went
    kDropped,  // the reader stalled (or a quit came) before it took them all: counted
    kFailed,   // the write failed (its reader is gone, the disk is full): not counted
};

// Writes `length` bytes of `text` (a line or a whole text) to `fd`. Safe from any thread; not in
// a signal handler.
OutputWritten Output_Write(int fd, const char* text, size_t length);

// The same for a printf-style text (formatted whole).
[[gnu::format(printf, 2, 3)]] OutputWritten Output_Printf(int fd, const char* format, ...);

// Gives what waits for the writer thread at most kOutputStallMilliseconds to go, then ends the
// thread; lines written later are written on the caller. At the process's end: run by exit(),
// and called before each std::_Exit that follows console lines.
void Output_Finish();

// Forgets every output's state and closes the descriptors kept for them (for tests).
void Output_Forget();
