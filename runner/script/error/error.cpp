/*
 * Turns a raised error into one of three outcomes. A raise first checks suppression: if it is on,
 * the text and a flag are kept for the calling thread and control returns. Otherwise Error_Report
 * logs the message when off the main thread, or passes it to Error_ReportOnMainThread. Error_Show
 * is the display end: dialog, input clearing, last text, status line, then the request to end the
 * game. Suppression, the raised flag and the last text are per thread, while the seen, aborting
 * and suppressed-for-good flags are shared by the whole process.
 */
#include "runner/script/error/error.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/platform/thread.h"
#include "runner/script/error/console.h"

ErrorContext g_ErrorContext;
ErrorSettings g_ErrorSettings;
ErrorHooks g_ErrorHooks;

namespace {

thread_local bool t_suppressed = false;
thread_local bool t_raised = false;
thread_local std::string t_lastText;
bool g_suppressedForGood = false;  // set once the unhandled-exception handler has run
bool g_errorSeen = false;
bool g_aborting = false;

// The marked main thread, or the process's first thread before the runner marks one (tools and
// tests run their scripts there).
bool OnMainThread() {
    // On Linux the first thread's id equals the process id, so this holds there even before any
    // thread is marked.
    return Thread_IsMainThread() || ::syscall(SYS_gettid) == ::getpid();
}

// Off the main thread a script exception would end the process: the message is only logged.
void LogOffMainThread(const char* message) {
    const size_t n = std::strlen(message);
    // Ends the line exactly once: "a" and "a\n" both print as "a\n", and an empty message prints a
    // bare newline.
    DebugConsole.Output(n && message[n - 1] == '\n' ? "%s" : "%s\n", message);
}

}  // namespace

// --- raising ---

void Script_RuntimeError(const char* fmt, ...) {
    if (Script_ErrorsSuppressed()) {
        // The text is kept for the code that suppressed the error (it may report it itself).
        char text[1024];
        va_list args;
        va_start(args, fmt);
        std::vsnprintf(text, sizeof text, fmt, args);
        va_end(args);
        t_raised = true;
        t_lastText = text;
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Error_Report(text, true, false);
}

void Script_RuntimeErrorText(const char* text) {
    if (!text) text = "";
    if (Script_ErrorsSuppressed()) {
        t_raised = true;
        t_lastText = text;
        return;
    }
    Error_Report(text, true, false);
}

void Error_Report(const char* message, bool abort, bool doNotThrow) {
    if (!message) message = "";
    if (!OnMainThread()) {
        LogOffMainThread(message);
        return;
    }
    Error_ReportOnMainThread(message, abort, doNotThrow);
}

// --- showing ---

void Error_Show(const char* text, bool abort) {
    if (!text) text = "";
    if (!OnMainThread()) {
        LogOffMainThread(text);
        return;
    }
    if (g_aborting) return;
    if (g_ErrorSettings.abortOnAllErrors) abort = true;
    if (!g_ErrorSettings.headless && !g_ErrorSettings.noErrorDialogs) {
        // With abort already decided the dialog offers no ignore and its answer is dropped;
        // otherwise the answer decides whether the game ends.
        if (abort)
            Error_ShowDialog(text, false);
        else
            abort = Error_ShowDialog(text, true);
    }
    if (g_ErrorHooks.clearInput) g_ErrorHooks.clearInput();
    t_lastText = text;
    // Suppression silences only this line; the dialog, the stored text and the seen flag are
    // unaffected.
    if (!Script_ErrorsSuppressed()) StatusConsole.Output("ERROR!!! :: %s\n", text);
    g_errorSeen = true;
    if (abort) {
        // Set before the hook runs, so an error shown from inside it returns early instead of
        // asking for the end again.
        g_aborting = true;
        if (g_ErrorHooks.requestGameEnd) g_ErrorHooks.requestGameEnd();
    }
}

std::string Error_DialogText(const char* text) {
    // Sized as it goes: a tab becomes seven spaces, so no size fixed from the text's length holds.
    std::string out = "\r\n" + std::string(43, '_') + "\r\n";
    std::string line;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char c = *p;
        if (c == '\t') {
            line += "       ";
        } else if (c == '\r' || c == '\n') {
            out += line;
            out += "\r\n";
            line.clear();
            // Takes the second character of any line-end pair, so "a\r\nb" and "a\n\nb" both give
            // one break, while "a\n\n\nb" gives two.
            if (p[1] == '\r' || p[1] == '\n') ++p;
        } else {
            line += c;
        }
    }
    out += line;
    return out;
}

bool Error_ShowDialog(const char* text, bool allowIgnore) {
    const std::string dialogText = Error_DialogText(text);
    if (g_ErrorHooks.debuggerShowError && g_ErrorHooks.debuggerShowError(dialogText.c_str())) return false;
    return g_ErrorHooks.showDialog && g_ErrorHooks.showDialog(dialogText.c_str(), allowIgnore);
}

// --- suppression and state ---

bool Script_ErrorsSuppressed() { return t_suppressed || g_suppressedForGood; }
bool Script_ErrorRaised() { return t_raised; }
void Script_ClearErrorRaised() { t_raised = false; }
// The pointer is good only until this thread's last text next changes.
const char* Script_LastErrorText() { return t_lastText.c_str(); }

ScriptErrorSuppressor::ScriptErrorSuppressor() : saved_(t_suppressed) {
    // Nested scopes restore the outer setting through saved_, but opening one wipes the flag and
    // text gathered so far, so read them first.
    t_suppressed = true;
    t_raised = false;
    t_lastText.clear();
}

ScriptErrorSuppressor::~ScriptErrorSuppressor() { t_suppressed = saved_; }

bool Error_Seen() { return g_errorSeen; }
bool Error_Aborting() { return g_aborting; }

void Error_SuppressForGood() { g_suppressedForGood = true; }

// The calling thread's own suppression, raised flag and last text are left as they are.
void Error_ResetState() {
    g_errorSeen = false;
    g_aborting = false;
    g_suppressedForGood = false;
}

void DebugConsole_Output(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    DebugConsole.OutputV(fmt, args);
    va_end(args);
}
