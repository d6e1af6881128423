// The session library's own log, its assertion report and its reader of flag-like environment
// variables. Logging is off unless "rollback_log" is set to a true value; with
// "rollback_log_file" also set, entries go to "log-<pid>.log" in the working directory.
#pragma once

#include <cstdint>

[[gnu::format(printf, 1, 2)]] void Session_Log(const char* format, ...);
// A failed check of the library: the report is logged (when logging is on) and printed on the
// debug console, and raised as a script run-time error. The process goes on; the caller gives up
// the operation that failed. Returns false so that a check reads `if (!(c)) return
// Session_AssertFailed(...)`.
bool Session_AssertFailed(const char* condition, const char* source, int32_t line);
// The library's break into a debugger on a sync-test mismatch: a report on the debug console and
// in the log; with a debugger attached to the process it stops there, without one nothing more
// happens and the game goes on.
void Session_DebugBreak(const char* reason);
// Whether the variable is set to a non-zero number or to "true" in any letter case.
bool Session_EnvFlag(const char* name);
// Forgets the flags, the time origin and the open log file (tests).
void Session_ResetLog();

// The library's checks report their condition as the library states it.
#define SESSION_CHECK(condition, text, source, line) ((condition) ? true : Session_AssertFailed(text, source, line))
