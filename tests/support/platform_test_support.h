// Shared pieces of the platform tests: a temporary folder that removes itself, an environment
// variable set for one test, the debug console's text captured, and the checkers' options for a
// program a test starts (their crash handlers left out, a refused block answered null).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "runner/script/error/console.h"

namespace platform_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "platform-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // The folder with a trailing "/".
    std::string Dir() const { return path_ + "/"; }
    std::string Write(const std::string& relative, const std::string& contents) const {
        const std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
        return file.string();
    }

private:
    std::string path_;
};

// Sets (or with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) saved_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

inline std::string& CapturedConsole() {
    static std::string text;
    return text;
}

// Every console line written while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() {
        CapturedConsole().clear();
        Console_SetLogHook([](const char* text) { CapturedConsole() += text; });
    }
    ~ConsoleCapture() { Console_SetLogHook(nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    const std::string& Text() const { return CapturedConsole(); }
};

// A program started while this lives (a death test's fresh copy, a runner) has the address and
// thread checkers take `added` after their options (those given from outside stay).
class WithCheckerOptions {
public:
    explicit WithCheckerOptions(const char* added)
        : asan_("ASAN_OPTIONS", Joined("ASAN_OPTIONS", added)), tsan_("TSAN_OPTIONS", Joined("TSAN_OPTIONS", added)) {}

private:
    static std::string Joined(const char* name, const char* added) {
        const char* options = getenv(name);
        return (options && *options ? std::string(options) + ":" : std::string()) + added;
    }
    ScopedEnv asan_, tsan_;
};

// Such a program goes without the checkers' own handlers of the crash signals, which would take a
// crash after the runner's handler and end the process with their report: it ends as in a plain
// build.
class WithoutCheckerCrashHandlers : public WithCheckerOptions {
public:
    WithoutCheckerCrashHandlers()
        : WithCheckerOptions("handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0") {}
};

// Such a program has a block the checkers refuse answered null, as the C library answers one it
// refuses, where they would end it with their report ("allocation-size-too-big" for a size past
// the most they serve, "out of memory" for one the system would not map).
class WithRefusedBlocksAnsweredNull : public WithCheckerOptions {
public:
    WithRefusedBlocksAnsweredNull() : WithCheckerOptions("allocator_may_return_null=1") {}
};

}  // namespace platform_test
