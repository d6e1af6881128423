// The report of a run-time error: its header from the error context, the script stack trace,
// and the exception struct it is thrown as. It sits with the values because the struct and the
// trace are values; error.cpp hands it every error raised on the main thread.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/value/err_stream_console.h"
#include "runner/script/value/rvalue.h"

namespace {

// Covers both a hook that is not set and a lookup that finds nothing, so the %s it feeds does not
// receive null.
const char* NameOr(const char* (*lookup)(int32_t), int32_t index) {
    const char* name = lookup ? lookup(index) : nullptr;
    return name ? name : "<undefined>";
}

// Formats twice: the first pass only measures and uses up its argument list, which is why it runs
// on a copy.
[[gnu::format(printf, 2, 3)]] void AppendF(std::string& out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n > 0) {
        const size_t start = out.size();
        // The extra byte takes the terminator that vsnprintf writes; the second resize drops it
        // from the string again.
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
    // A name without digits at its end leaves strtol nothing to read and gives 0.
    return int32_t(std::strtol(digits, nullptr, 10));
}

// The event type selects the layout. Room creation and shader errors carry no action number, while
// time line and object events do.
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
    // For a time line, the context's objectIndex holds the time line's index and eventSubtype the
    // time step.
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

// Gathers position, trace and header, then leaves in one of two ways: by throwing the exception
// struct, or by showing the long text through Error_Show. The abort flag matters only for the
// second.
void Error_ReportOnMainThread(const char* message, bool abort, bool doNotThrow) {

    // The context counts actions from 0, the report from 1.
    int32_t actionNumber = g_ErrorContext.actionIndex + 1;
    ErrorBytecodePosition code;
    const bool bytecode = g_ErrorHooks.bytecodePosition && g_ErrorHooks.bytecodePosition(&code);
    int32_t line = 0;
    if (bytecode && code.hasLineInfo) {
        line = code.line;
        // Code whose name starts with these ten characters carries its action number at the end of
        // the name, so a name ending in _7 reports action 7. This replaces the number from the
        // context, but only when line information is present.
        if (code.codeName && std::strncmp(code.codeName, "zvs_Object", 10) == 0)
            actionNumber = TrailingNumber(code.codeName);
    }

    const char* scriptName = nullptr;
    std::vector<std::string> trace;
    for (const ScriptTraceFrame* frame = ScriptTraceFrame::Head(); frame; frame = frame->prev) {
        const char* name = frame->name ? frame->name : "unknown";
        // The frame at the head of the list names the script; with no frames this stays null and
        // the code name stands in below.
        if (!scriptName) scriptName = name;
        std::string text;
        // A negative line marks a frame without a known line, so its name is listed alone.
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
        // These pointers borrow from the strings in trace, which must stay unchanged until the
        // struct is built.
        for (const std::string& text : trace) texts.push_back(text.c_str());
        const char* name = scriptName ? scriptName : (bytecode && code.codeName ? code.codeName : "unknown");
        RValue value;
        Exception_MakeStruct(&value, message, longMessage.Text(), name, line, texts.data(), int32_t(texts.size()));
        // The exception's payload takes its own copy of the value and pins the struct's object, so
        // the local value can be released first. It has to be released before the throw, since
        // nothing after that runs.
        QZZVSException exception(value);
        value.Free();
        throw exception;
    }
    Error_Show(longMessage.Text(), abort);
}

