// The process's locale set as a library sets it for the whole process (setlocale), for a
// scope's life: "C" again after it. The locales the runner's look-ups are tried under: German in
// Latin-1 (the bytes of UTF-8 text are letters there, and fold), Pashto, and Turkish in UTF-8
// and in Latin-5 (where 'I' and 'i' are no case pair).
#pragma once

#include <locale.h>

namespace test_support {

inline constexpr const char* kLibraryLocales[] = {"de_DE", "ps_AF", "tr_TR.UTF-8", "tr_TR"};

class ScopedLocale {
public:
    explicit ScopedLocale(const char* name) : set_(setlocale(LC_ALL, name) != nullptr) {}
    ~ScopedLocale() { setlocale(LC_ALL, "C"); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    // False when the locale is not installed (locales-all holds them all).
    bool Set() const { return set_; }

private:
    bool set_;
};

}  // namespace test_support
