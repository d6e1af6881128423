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
#include "runner/script/value/rvalue.h"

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
    return Thread_IsMainThread() || ::syscall(SYS_gettid) == ::getpid();
}

// Off the main thread a script exception would end the process: the message is only logged.
void LogOffMainThread(const char* message) {
    const size_t n = std::strlen(message);
    DebugConsole.Output(n && message[n - 1] == '\n' ? "%s" : "%s\n", message);
}

const char* NameOr(const char* (*lookup)(int32_t), int32_t index) {
    const char* name = lookup ? lookup(index) : nullptr;
    return name ? name : "<undefined>";
}

[[gnu::format(printf, 2, 3)]] void AppendF(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n > 0) {
        const size_t start = out.size();
        out.resize(start + size_t(n) + 1);
        std::vsnprintf(out.data() + start, size_t(n) + 1, fmt, args);
        out.resize(start + size_t(n));
    }
    va_end(args);
}

// The number formed by the digits that end the name.
int32_t TrailingNumber(const char* name) {
    const char* end = name + std::strlen(name);
    const char* digits = end;
    while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
    return int32_t(std::strtol(digits, nullptr, 10));
}

std::string ReportHeader(const char* message, int32_t actionNumber) {
    const ErrorContext& c = g_ErrorContext;
    std::string header;
    switch (c.eventType) {
    case -2:
        AppendF(header, "%sFATAL ERROR in Room Creation Code for room %s\n\n\n%s\n", "",
                NameOr(g_ErrorHooks.roomName, c.roomIndex), message);
        break;
    case -1:
        header = c.fragmentShader ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                  : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
        AppendF(header, "%s\n\n\n%s\n", c.shaderName ? c.shaderName : "", message);
        break;
    case 100000:
        AppendF(header, "%sERROR in\naction number %d\nat time step%d\nof time line %s:\n\n\n%s", "", actionNumber,
                c.eventSubtype, NameOr(g_ErrorHooks.timelineName, c.objectIndex), message);
        break;
    default: {
        const char* eventName = g_ErrorHooks.eventName ? g_ErrorHooks.eventName(c.eventType, c.eventSubtype) : nullptr;
        AppendF(header, "%sERROR in\naction number %d\nof %s\nfor object %s:\n\n\n%s", "", actionNumber,
                eventName ? eventName : "<undefined>", NameOr(g_ErrorHooks.objectName, c.objectIndex), message);
        break;
    }
    }
    return header;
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

    int32_t actionNumber = g_ErrorContext.actionIndex + 1;
    ErrorBytecodePosition code;
    const bool bytecode = g_ErrorHooks.bytecodePosition && g_ErrorHooks.bytecodePosition(&code);
    int32_t line = 0;
    if (bytecode && code.hasLineInfo) {
        line = code.line;
        if (code.codeName && std::strncmp(code.codeName, "zvs_Object", 10) == 0)
            actionNumber = TrailingNumber(code.codeName);
    }

    const char* scriptName = nullptr;
    std::vector<std::string> trace;
    for (const ScriptTraceFrame* frame = ScriptTraceFrame::Head(); frame; frame = frame->prev) {
        const char* name = frame->name ? frame->name : "unknown";
        if (!scriptName) scriptName = name;
        std::string text;
        if (frame->line < 0)
            text = name;
        else
            AppendF(text, "%s (line %d)", name, frame->line);
        trace.push_back(std::move(text));
    }

    const std::string header = ReportHeader(message, actionNumber);
    TErrStreamConsole longMessage;
    longMessage.Output("%s\n", header.c_str());
    if (bytecode) {
        const char* codeName = code.codeName ? code.codeName : "";
        if (code.hasLineInfo)
            longMessage.Output(" at %s (line %d) - %s\n", scriptName ? scriptName : codeName, code.line,
                               code.sourceLine ? code.sourceLine : "");
        else
            longMessage.Output("at %s\n", codeName);
    }

    if (!doNotThrow && g_ErrorSettings.runtimeUp) {
        std::vector<const char*> texts;
        texts.reserve(trace.size());
        for (const std::string& text : trace) texts.push_back(text.c_str());
        const char* name = scriptName ? scriptName : (bytecode && code.codeName ? code.codeName : "unknown");
        RValue value;
        Exception_MakeStruct(&value, message, longMessage.Text(), name, line, texts.data(), int32_t(texts.size()));
        QZZVSException exception(value);
        value.Free();
        throw exception;
    }
    Error_Show(longMessage.Text(), abort);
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
        if (abort)
            Error_ShowDialog(text, false);
        else
            abort = Error_ShowDialog(text, true);
    }
    if (g_ErrorHooks.clearInput) g_ErrorHooks.clearInput();
    t_lastText = text;
    if (!Script_ErrorsSuppressed()) StatusConsole.Output("ERROR!!! :: %s\n", text);
    g_errorSeen = true;
    if (abort) {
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
const char* Script_LastErrorText() { return t_lastText.c_str(); }

ScriptErrorSuppressor::ScriptErrorSuppressor() : saved_(t_suppressed) {
    t_suppressed = true;
    t_raised = false;
    t_lastText.clear();
}

ScriptErrorSuppressor::~ScriptErrorSuppressor() { t_suppressed = saved_; }

bool Error_Seen() { return g_errorSeen; }
bool Error_Aborting() { return g_aborting; }

void Error_SuppressForGood() { g_suppressedForGood = true; }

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
