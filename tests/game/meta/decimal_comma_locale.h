// The process's locale set to a user's whose numbers take a decimal comma (de_DE.UTF-8, as GTK's
// start sets the one of a German desktop) while the scope lives, then the one before. Debian's
// locales-all (scripts/setup) holds it.
#pragma once

#include <clocale>
#include <string>

namespace game_test {

class DecimalCommaLocale {
public:
    DecimalCommaLocale() : before_(std::setlocale(LC_ALL, nullptr)) { taken_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    ~DecimalCommaLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
    // False where the machine lacks the locale.
    bool Taken() const { return taken_; }

private:
    std::string before_;
    bool taken_ = false;
};

}  // namespace game_test
