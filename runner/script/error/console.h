// The runner's consoles: every log line, the "ERROR!!! :: " line and the error texts pass through
// one of these. Three outputs exist: DebugConsole (warnings and failures, always on),
// StatusConsole (the steps of game preparation) and VerboseLog (silent unless "-debugoutput").
#pragma once

#include <cstdarg>
#include <cstdint>

class tagIConsole {
public:
    virtual ~tagIConsole() = default;
    // Every console answers true; callers ask before they build a costly line.
    virtual bool IsActive() { return true; }
    // printf-style output. Consoles that keep their text return where the new part starts;
    // the others return null.
    virtual const char* OutputV(const char* format, va_list args) = 0;

    [[gnu::format(printf, 2, 3)]] const char* Output(const char* format, ...);
};

// The log console. The debug console writes to standard error and the file of "-debugoutput";
// the status console writes to standard output and the file of "-output".
class TConsole final : public tagIConsole {
public:
    explicit constexpr TConsole(bool debug) : debug_(debug) {}
    const char* OutputV(const char* format, va_list args) override;
    bool IsDebug() const { return debug_; }

    // A line is cut to this many bytes (terminator included) for the log hook and the file.
    static constexpr int32_t kLineBufferSize = 4096;

private:
    bool debug_;
};

// Discards everything.
class DummyConsole final : public tagIConsole {
public:
    constexpr DummyConsole() = default;
    const char* OutputV(const char*, va_list) override { return nullptr; }
};

extern TConsole DebugConsole;
extern TConsole StatusConsole;
// A DummyConsole until "-debugoutput" points it at DebugConsole.
extern tagIConsole* VerboseLog;

// "-output": the status console also appends every line to this file. Null or empty: no file.
void Console_SetOutputFile(const char* path);
// "-debugoutput": VerboseLog speaks through DebugConsole, and the debug console also appends
// every line to this file. Null or empty undoes both.
void Console_SetDebugOutputFile(const char* path);
// Data files of the second feature set: every CR LF and LF CR pair written to the standard
// streams becomes one LF.
void Console_SetReduceLineEnds(bool reduce);
// The debug overlay's log hook: receives every console line (cut to 4096 bytes). Null: none.
void Console_SetLogHook(void (*hook)(const char* text));

// Formats into 1024 bytes (cut) and writes the text to DebugConsole (native extensions' printf).
[[gnu::format(printf, 1, 2)]] void Console_DebugPrintf(const char* format, ...);
