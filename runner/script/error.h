// The script error path. Run-time errors are formatted into 1024 bytes and thrown as
// QZZVSException; while errors are suppressed the raise only sets a flag and returns, so every
// caller must cope with a return and produce its partial result.
#pragma once

#include <exception>
#include <string>

class QZZVSException : public std::exception {
public:
    explicit QZZVSException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const char* Message() const noexcept { return message_.c_str(); }
private:
    std::string message_;
};

[[gnu::format(printf, 1, 2)]] void Script_RuntimeError(const char* fmt, ...);

// While errors are suppressed: whether any was raised, and the last text.
bool Script_ErrorsSuppressed();
bool Script_ErrorRaised();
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

// Warnings and failures of the runner that are not script errors.
[[gnu::format(printf, 1, 2)]] void DebugConsole_Output(const char* fmt, ...);
