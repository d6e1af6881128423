// The process's locale set to a desktop's for a scope (a German one unless named), as the
// desktop's toolkit sets it at its start (setlocale(LC_ALL, ...) from the environment) or a native
// extension may: the C library's own strtod then reads "0.5" as 0 and "%f" writes "0,500000". Put
// back at the scope's end. The locale comes with Debian's locales-all, which scripts/setup installs.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace test_support {

class UserLocale {
public:
    static constexpr const char* kName = "de_DE.UTF-8";
    // Locales whose notation a C library's conversion may leak into text: a comma for the point
    // (German), a separator of two bytes that no ',' mending catches (Pashto's U+066B), and a
    // dotless i in case mapping (Turkish); and two of one byte a character, where the bytes of
    // UTF-8 text are letters that fold (German in Latin-1) and 'I' and 'i' are no case pair
    // (Turkish in Latin-5).
    static constexpr const char* kNames[] = {"de_DE.UTF-8", "ps_AF.UTF-8", "tr_TR.UTF-8", "de_DE", "tr_TR"};
    explicit UserLocale(const char* name = kName) : saved_(std::setlocale(LC_ALL, nullptr)) {
        taken_ = std::setlocale(LC_ALL, name) != nullptr;
        char half[16];
        std::snprintf(half, sizeof half, "%.1f", 0.5);
        taken_ = taken_ && (std::string(name) != kName || std::string(half) == "0,5");
        EXPECT_TRUE(taken_) << name << " is not on this machine (scripts/setup installs locales-all)";
    }
    ~UserLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    // Whether the process now holds the locale (a test that needs it asserts on this).
    bool Taken() const { return taken_; }

private:
    std::string saved_;
    bool taken_ = false;
};

}  // namespace test_support
