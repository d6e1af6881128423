// Writes into an output whose reader may stop reading: the runner's own output and errors in a
// pipe ("runner | less" left unread, a launcher that no longer drains its log), a log that is a
// FIFO or a terminal held with Ctrl+S. A reader that takes nothing for kOutputStallMilliseconds
// is taken as stalled: what it cannot take from then on is dropped and counted, never waited for,
// and a quit request ends every wait at once. The first write it takes again begins with a line
// that says how many were dropped. A regular file (or a device other than a terminal) is written
// as it always was: no reader holds it.
//
// Nothing is changed on a descriptor another process shares (a terminal, a parent's pipe): the
// writes that must not wait go through a description of this process's own.
#pragma once

#include <cstdarg>
#include <cstddef>

// How long a reader may take nothing before its output counts as stalled.
constexpr int kOutputStallMilliseconds = 1000;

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

// Forgets every output's state and closes the descriptors kept for them (for tests).
void Output_Forget();
