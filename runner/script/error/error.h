// The script error path. Every run-time error is formatted into 1024 bytes and handed to
// Error_Report, which builds the exception struct ("message", "longMessage", "script", "line",
// "stacktrace") and throws it as QZZVSException. The runner's outermost handlers pass an uncaught
// one to Exception_Unhandled, which ends the game.
//
// While errors are suppressed the raise only sets a flag and returns, so every caller must cope
// with a return and produce its partial result. Off the main thread nobody could catch the
// exception: there the raise writes the message on the debug console and returns.
//
// This header sits at the bottom of the script runtime, since every part of it raises errors.
// What needs values and objects (the exception, the report's struct and the unhandled path) is
// declared here and defined with them: value/exception.cpp and value/error_report.cpp.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

struct RValue;
class QZObjectBase;

// The native exception of script code. It carries one value: the exception struct for runtime
// errors, or whatever compiled code threw (a number, a string, a struct...).
//
// An object or array the value refers to is kept in the global object container while any copy
// of the exception exists: no stack is scanned, and a collection may run before the catch is done
// with the value. Defined in value/exception.cpp, as is Script_Throw.
class QZZVSException : public std::exception {
public:
    // Holds a copy of the value (a reference taken).
    explicit QZZVSException(const RValue& value);
    // A runner's own throw of a text: the value is that string.
    explicit QZZVSException(const std::string& message);

    // The "message" member of an exception struct; for any other value, its text.
    const char* Message() const noexcept;
    const char* what() const noexcept override { return Message(); }
    const RValue& Value() const noexcept;

private:
    struct Payload;
    std::shared_ptr<Payload> payload_;
};

// --- raising ---
[[gnu::format(printf, 1, 2)]] void Script_RuntimeError(const char* fmt, ...);
// Raises a ready text (not a format) as a run-time error; the text is not cut.
void Script_RuntimeErrorText(const char* text);
// The throw statement of compiled code: the catch receives this very value.
[[noreturn]] void Script_Throw(const RValue& value);

// Builds the report of a message from the error context and the script stack trace. Unless
// doNotThrow (or before the runtime is up), throws it as the exception struct; otherwise shows it
// through Error_Show.
void Error_Report(const char* message, bool abort, bool doNotThrow);
// Error_Report's work once it knows it runs on the main thread (value/error_report.cpp).
void Error_ReportOnMainThread(const char* message, bool abort, bool doNotThrow);
// Shows a complete text: the "Code Error" dialog (unless headless or "-noerrors"), the last error
// text, "ERROR!!! :: %s\n" on the status console, and with abort the end of the game.
void Error_Show(const char* text, bool abort);
// True when the user chose Abort. A connected debugger takes the text instead (false).
bool Error_ShowDialog(const char* text, bool allowIgnore);
// The dialog's text: a rule of underscores, then the text with CR LF line ends, each tab shown as
// seven spaces and an empty line between two lines dropped. Grows as it needs: script texts
// (show_error) may be long and full of tabs.
std::string Error_DialogText(const char* text);

// --- suppression and state ---
// While errors are suppressed: whether any was raised, and the last text.
bool Script_ErrorsSuppressed();
bool Script_ErrorRaised();
// Forgets that an error was raised while suppressed (each code run starts clean).
void Script_ClearErrorRaised();
// The message of the last error raised while suppressed, or the last text Error_Show showed.
const char* Script_LastErrorText();

// Suppresses script errors for a scope (the raise returns instead of throwing).
class ScriptErrorSuppressor {
public:
    ScriptErrorSuppressor();
    ~ScriptErrorSuppressor();
    ScriptErrorSuppressor(const ScriptErrorSuppressor&) = delete;
    ScriptErrorSuppressor& operator=(const ScriptErrorSuppressor&) = delete;
private:
    bool saved_;
};

// Set once an error has been shown; aborting once an abort was shown (nothing shows after it).
bool Error_Seen();
bool Error_Aborting();
// Errors stay suppressed from now on (once the unhandled-exception handler has run).
void Error_SuppressForGood();
// Forgets the error-seen, aborting and suppressed-for-good states (relaunch and tests).
void Error_ResetState();

// --- what the report reads of the rest of the runner ---

// Set by the code that runs scripts; Error_Report only reads it.
struct ErrorContext {
    // -2 room creation code, -1 shader compilation, 100000 a timeline moment, else an object
    // event type.
    int32_t eventType = 0;
    int32_t eventSubtype = 0;   // for a timeline, the time step
    int32_t objectIndex = -1;   // the object, or the timeline of a timeline moment
    int32_t actionIndex = 0;
    int32_t roomIndex = -1;
    const char* shaderName = nullptr;
    bool fragmentShader = false;
};
extern ErrorContext g_ErrorContext;

// The bytecode being run when an error is raised.
struct ErrorBytecodePosition {
    const char* codeName = nullptr;
    bool hasLineInfo = false;
    int32_t line = 0;
    const char* sourceLine = nullptr;   // the text of that line
};

struct ErrorSettings {
    bool headless = false;          // "-headless": no dialogs
    bool noErrorDialogs = false;    // "-noerrors"
    bool abortOnAllErrors = false;  // the game option that makes every shown error end the game
    // Until the runtime is up (the start-up sequence clears this until its interpreter and name
    // tables exist) reports are shown instead of thrown.
    bool runtimeUp = true;
};
extern ErrorSettings g_ErrorSettings;

// The other subsystems' side of the error path; a null member falls back as noted.
struct ErrorHooks {
    // Names in report headers. Null: "<undefined>".
    const char* (*roomName)(int32_t room) = nullptr;
    const char* (*eventName)(int32_t type, int32_t subtype) = nullptr;
    const char* (*objectName)(int32_t object) = nullptr;
    const char* (*timelineName)(int32_t timeline) = nullptr;
    // Fills the position of the running bytecode; false (or null) when none runs.
    bool (*bytecodePosition)(ErrorBytecodePosition* position) = nullptr;
    // A connected remote debugger takes the dialog text; false (or null) when none is connected.
    bool (*debuggerShowError)(const char* text) = nullptr;
    // The "Code Error" dialog; true when the user chose Abort. Null: no dialog, the error is
    // ignored where ignoring is offered.
    bool (*showDialog)(const char* text, bool allowIgnore) = nullptr;
    // Clears the input state after an error is shown.
    void (*clearInput)() = nullptr;
    // Asks the main loop to end the game after a failure and posts the quit message.
    void (*requestGameEnd)() = nullptr;
    // The game-end path (it saves); run before an uncaught error ends the process.
    void (*gameEnd)() = nullptr;
    // Calls the script's unhandled-exception handler with the global struct as self and other
    // and the exception as its one argument; false when it could not be called.
    bool (*callHandler)(const RValue& handler, const RValue& exception, RValue* result) = nullptr;
    // Ends the process with the exit code (must not return). Null: flush the standard streams
    // and leave at once.
    void (*exitProcess)(int32_t code) = nullptr;
    // Memory ran out on the unhandled path (its report, the game end): the end for want of memory
    // then gives the process its exit code and its last line. Null: the exit code stays.
    void (*outOfMemory)() = nullptr;
};
extern ErrorHooks g_ErrorHooks;

// --- the exception struct and the unhandled path (value/exception.cpp) ---

// Builds the exception struct into result (uninitialised storage): class "QZZVSException", a new
// prototype of class "[[QZZVSException]]", members message, longMessage, script, line and
// stacktrace (the trace texts, innermost first).
void Exception_MakeStruct(RValue* result, const char* message, const char* longMessage, const char* scriptName,
                          int32_t line, const char* const* traceTexts, int32_t traceCount);

// Ends the game for an exception nobody caught: the script's handler decides the exit code, or
// the report is shown and the code is 1. The game-end path runs before the process ends. Memory
// that runs out on the way (std::bad_alloc) is the end for want of memory (outOfMemory above).
[[noreturn]] void Exception_Unhandled(const RValue& exception);

// The installed handler (undefined when none).
const RValue& Exception_UnhandledHandler();

// Warnings and failures of the runner that are not script errors: a line on the debug console.
[[gnu::format(printf, 1, 2)]] void DebugConsole_Output(const char* fmt, ...);
