// Crash handling: when the runner crashes (a bad memory access, a bad instruction, an arithmetic
// fault, an abort) the handler prints the script call stack to standard output, writes a small
// text dump and ends the process with exit code 1. Without crash handling a crash still says in
// one line which signal it was, and the process ends of that signal as it would have. Everything
// done after the crash is async-signal-safe: no allocation, no locks, no script errors.
#pragma once

#include <cstddef>
#include <cstdint>

// Installs the handler on an alternate stack (so a stack overflow is caught too) for SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT, when crash handling is on ("-minidump", "-fullminidump",
// "-headless"). Calling it again does nothing more.
void Crash_Install();
bool Crash_IsInstalled();

// Installs, for the same signals, the handler of a runner without crash handling: the crash's
// line ("The runner crashed: SIGSEGV (segmentation fault)") on standard error and in the log
// file, then the signal again for what handled it before (its default action, or a checker's
// handler), so that the exit status, the core dump and a checker's report are what they would
// have been. Nothing is done once the dump's handler is in. Both handlers write the report into
// the console's relay as the runner's own lines (Output_WriteInSignal), on a line of its own after
// the lines before it (Output_FinishInSignal), and then give the relay its end's second to write
// it (Output_EndInSignal).
void Crash_InstallLine();
// A line made on the signal path, where nothing may allocate or lock: texts and decimal numbers,
// cut to the buffer (what is made is always terminated).
struct SignalText {
    char text[384] = "";
    size_t length = 0;
    SignalText& Add(const char* part) {
        for (; part && *part && length + 1 < sizeof text; ++part) text[length++] = *part;
        text[length] = '\0';
        return *this;
    }
    SignalText& Add(uint64_t value) {
        char digits[24];
        size_t n = 0;
        do digits[n++] = char('0' + value % 10);
        while ((value /= 10) != 0);
        while (n > 0 && length + 1 < sizeof text) text[length++] = digits[--n];
        text[length] = '\0';
        return *this;
    }
};

// The end's bounds, for an end that something may hold for ever. Once one is due the process ends
// from the signal path: the temporaries of the writes under way removed (every file of the game
// left whole: its last complete copy), a line that says what held the game and what was not saved,
// then "The game ended: <cause>" as the runner's last (unless the end said its own already,
// Crash_EndSaid). SIGALRM is theirs from the first one armed. Each is armed once; a later call
// does nothing.
// A display's loss (a call ended at it may have left a lock held that the save or the end takes):
// due `seconds` after it, with exit code `code`. Any thread.
void Crash_BoundTheEnd(unsigned seconds, const char* cause, int code);
// A quit signal's (async-signal-safe): due once the game's thread has neither taken a step
// (HostProbe_Steps) nor run for two seconds (held in a call, by a display that does not answer),
// with the exit code the quit would have ended with. A thread that goes on, slowly or late, is
// never cut. Crash_WatchTheGamesThread names the thread, on it, first.
void Crash_BoundTheQuit(const char* cause);
void Crash_WatchTheGamesThread();
// The runner's end is done (what is left is the process's exit): the quit's bound is off, to be
// armed again by the next quit (a test runs the runner again in its own process).
void Crash_LetTheQuitGo();
void Crash_EndSaid();
// Whether the end has written the game's files by now: its line then says the end was cut short
// after them.
void Crash_EndWritten(bool written);
// The file the crash's line also goes to (the "-debugoutput" log); empty: none. A path too long
// to keep is dropped.
void Crash_SetLogFile(const char* path);
// The crash's line for a signal, as both handlers write it.
void Crash_WriteLine(int signal);

// The handler's body for a signal (exposed for tests): prints the report, writes the dump when
// crash handling is on, then _exit(1).
[[noreturn]] void Win32_CrashFilter(int signal, const void* address);

// Writes the dump file and its three report lines; returns whether the file was written. The
// directory is "-minidumpdir", else the save-area prefix as already computed.
bool CreateMiniDump(int signal, const void* address);

// The dump's file name: directory + uuid + ".dmp", with a "/" between them unless the directory
// ends in one. Returns the length written (the text is cut to fit and terminated), or 0 when the
// buffer holds nothing.
size_t Crash_DumpFileName(const char* directory, const char* uuid, char* buffer, size_t size);

// A runtime check failed in native code: "Error type %d at %s line %d in %s" on standard output,
// then the process ends with exit code 1.
[[noreturn]] void Win32_RuntimeCheckError(int kind, const char* file, int line, const char* module);
