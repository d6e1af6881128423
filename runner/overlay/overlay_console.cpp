// The log buffer and the command line's commands.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "runner/overlay/debug_overlay.h"
#include "runner/platform/number_text.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "runner/sprite/asset_reference.h"

namespace overlay_console_cpp {

constexpr size_t kLogLimit = 10240;

// The reference may be used only while LogLock is held, since other threads append to the same
// string.
std::string& Log() {
    static auto* text = new std::string();
    return *text;
}

// The log is appended to from any thread the console is written on (job workers, the audio side,
// the job manager); it is read on the main thread. Never destroyed: late lines may still come.
std::mutex& LogLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// A whole-text number: decimal, "0b" binary, or "ref " and a number.
bool ReadNumber(const std::string& text, double* out) {
    const char* s = text.c_str();
    if (std::strncmp(s, "ref ", 4) == 0) s += 4;
    if (s[0] == '0' && (s[1] == 'b' || s[1] == 'B') && s[2]) {
        double v = 0;
        for (const char* p = s + 2; *p; ++p) {
            if (*p != '0' && *p != '1') return false;
            // Each digit doubles what came before: "0b101" goes 1, 2, 5.
            v = v * 2 + (*p - '0');
        }
        *out = v;
        return true;
    }
    if (!*s) return false;
    char* end = nullptr;
    errno = 0;
    const double v = NumberText_ToDouble(s, &end);
    // The number must take up the whole text: "12abc" stops at the a and is refused, so the
    // command line passes it on as a string.
    if (end == s || *end) return false;
    *out = v;
    return true;
}

std::string TextOf(const RValue& value) {
    char* text = RValue_ToNewString(value);
    std::string out = text ? text : "";
    // The converted text belongs to the caller and goes back through Mem_Free once copied.
    if (text) Mem_Free(text);
    return out;
}

void Print(const std::string& text, bool quiet) {
    // The text goes in as an argument, never as the format, so a percent sign in a result prints
    // as it is.
    if (!quiet) DebugConsole.Output("%s\n", text.c_str());
}

}  // namespace overlay_console_cpp

using namespace overlay_console_cpp;

void DebugLog_Append(const char* text) {
    if (!text) return;
    std::lock_guard lock(LogLock());
    std::string& log = Log();
    log += text;
    if (log.size() <= kLogLimit) return;
    // Drop whole lines from the front: from the first line start past the excess.
    const size_t excess = log.size() - kLogLimit;
    // With 10300 characters the excess is 60, and the search for a line break starts at character
    // 59. The cut falls after the first one found, so the oldest line kept is a whole one. excess
    // is at least 1 here, so i - 1 cannot go below zero.
    for (size_t i = excess; i < log.size(); ++i) {
        if (log[i - 1] == '\n' || log[i - 1] == '\r') {
            size_t start = i;
            // Treats "\r\n" as one line break, while two equal characters, as in "\n\n", are two
            // breaks and the blank line stays.
            if (start < log.size() && (log[start] == '\n' || log[start] == '\r') && log[start] != log[i - 1]) ++start;
            log.erase(0, start);
            return;
        }
    }
}

std::string DebugLog_Text() {
    std::lock_guard lock(LogLock());
    // Returns a copy, made before the lock is released, so the caller can read it while other
    // threads go on appending.
    return Log();
}
void DebugLog_Clear() {
    std::lock_guard lock(LogLock());
    Log().clear();
}

// Splits at white space outside quotes. The quotes stay in the token until the end, which is why
// "" still counts as an argument, an empty one. Only a token quoted as a whole loses them: say "a
// b" x"c d" gives say, a b and x"c d" with its quotes. An unclosed quote runs to the end of the
// line.
std::vector<std::string> DebugConsole_SplitArgs(const std::string& line) {
    std::vector<std::string> args;
    std::string token;
    bool quoted = false, inToken = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            token += c;
            inToken = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (inToken) args.push_back(token);
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inToken) args.push_back(token);
    for (std::string& a : args)
        if (a.size() >= 2 && a.front() == '"' && a.back() == '"') a = a.substr(1, a.size() - 2);
    return args;
}

// Looks the name up as a built-in function, then as a script, then as a built-in variable, whose
// value is the answer. Functions and scripts are called with the global object as self and other.
// The text is returned even when quiet keeps it off the console.
std::string DebugConsole_RunCommand(const std::vector<std::string>& args, bool quiet) {
    if (args.empty()) return {};
    const std::string& name = args[0];
    int32_t index = -1;
    if (!Function_Find(name.c_str(), &index)) {
        const int32_t script = Script_FindByName(name.c_str());
        // Scripts share one number range with the built-in functions, set apart by 100000: script
        // 7 is called as 100007.
        if (script >= 0) index = 100000 + script;
    }
    if (index < 0) {
        const int32_t variable = BuiltinVar_Find(name.c_str());
        if (variable >= 0) {
            const BuiltinVariableEntry* entry = BuiltinVar_Entry(variable);
            RValue value;
            value.InitUndefined();
            if (entry && entry->getter) entry->getter(g_GlobalObject, int32_t(0x80000000u), &value);
            const std::string text = TextOf(value);
            value.Free();
            Print(text, quiet);
            return text;
        }
        const std::string text = "ERROR : unknown command \"" + name + "\"";
        Print(text, quiet);
        return text;
    }
    std::vector<RValue> values(args.size() - 1);
    for (size_t i = 1; i < args.size(); ++i) {
        RValue& v = values[i - 1];
        v.InitUndefined();
        const std::string& a = args[i];
        double number = 0;
        // The order decides what a word means: an asset's name wins over true, false and numbers,
        // and what matches nothing is passed as a string. The asset search fills v itself, so its
        // branch is empty.
        if (a == "global") {
            v.InitObject(g_GlobalObject);
        } else if (Asset_FindByNameAnyType(a.c_str(), &v)) {
        } else if (a == "true" || a == "false") {
            v.InitBool(a == "true");
        } else if (ReadNumber(a, &number)) {
            v.InitReal(number);
        } else {
            RValue_SetString(&v, a.c_str());
        }
    }
    std::vector<RValue*> pointers;
    // The pointers stay valid because values got its full size at the start and does not grow.
    for (RValue& v : values) pointers.push_back(&v);
    RValue callee;
    callee.InitReal(index);
    RValue result;
    result.InitUndefined();
    std::string text;
    // Exceptions end here as the command's text, so a failing command does not end the caller and
    // the values below are still freed.
    try {
        Method_Call(g_GlobalObject, g_GlobalObject, result, int32_t(pointers.size()), callee, pointers.data());
        text = TextOf(result);
    } catch (const QZZVSException& e) {
        text = std::string("ERROR : ") + e.Message() + "\n";
    } catch (...) {
        text = "ERROR : unhandled exception";
    }
    result.Free();
    for (RValue& v : values) v.Free();
    Print(text, quiet);
    return text;
}

std::vector<std::string> DebugConsole_Candidates(const std::string& word) {
    std::vector<std::string> names;
    auto consider = [&](const char* name) {
        // The word may stand anywhere in the name, in the same case; an empty word matches every
        // name.
        if (name && std::strstr(name, word.c_str())) names.emplace_back(name);
    };
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        if (entry && entry->name && entry->name[0] != '@' && entry->name[1] != '@') consider(entry->name);
    }
    for (int32_t i = 0; i < BuiltinVar_Count(); ++i) consider(BuiltinVar_GetName(i));
    for (int32_t i = 0; i < Script_GetCount(); ++i) consider(Script_GetName(i));
    // Names that begin with the word come first, then shorter ones, then by character order: for
    // "draw", draw_self stands before draw_sprite, and both before window_draw.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const bool aStarts = a.compare(0, word.size(), word) == 0, bStarts = b.compare(0, word.size(), word) == 0;
        if (aStarts != bStarts) return aStarts;
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    // unique removes only neighbours, which the sort guarantees: equal names end up side by side.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}
