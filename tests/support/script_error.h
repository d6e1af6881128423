// Shared by the test fixtures: the text of the script error a call raises.
#pragma once

#include <string>

#include "runner/script/error/error.h"

// The message of the script error that fn raises, or "" when it raises none.
template <class Fn>
std::string ErrorOf(Fn fn) {
    try {
        fn();
    } catch (const QZZVSException& e) {
        return e.Message();
    }
    return "";
}
