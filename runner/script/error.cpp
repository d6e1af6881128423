/*
 * Formats a script error and either throws it as a QZZVSException or, while a
 * ScriptErrorSuppressor has suppression on for the thread, records it for the caller to query. The
 * state is per thread, so suppressing errors on one thread does not affect another.
 */
#include "runner/script/error.h"

#include <cstdarg>
#include <cstdio>

namespace {
thread_local bool t_suppressed = false;
thread_local bool t_raised = false;
thread_local char t_lastText[1024];
}

void Script_RuntimeError(const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    // The size limit cuts a longer message to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    if (t_suppressed) {
        t_raised = true;
        std::snprintf(t_lastText, sizeof t_lastText, "%s", text);
        // Under suppression the call returns, so code after a report must still leave with a
        // sensible answer.
        return;
    }
    throw QZZVSException(text);
}

bool Script_ErrorsSuppressed() { return t_suppressed; }
bool Script_ErrorRaised() { return t_raised; }
const char* Script_LastErrorText() { return t_lastText; }

// An inner suppressor also wipes the error an outer one had recorded, so query the outer result
// before nesting.
ScriptErrorSuppressor::ScriptErrorSuppressor() : saved_(t_suppressed) {
    t_suppressed = true;
    t_raised = false;
    t_lastText[0] = '\0';
}

// Only the suppression state is restored; the raised flag and text stay readable after the scope
// ends.
ScriptErrorSuppressor::~ScriptErrorSuppressor() { t_suppressed = saved_; }

void DebugConsole_Output(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}
