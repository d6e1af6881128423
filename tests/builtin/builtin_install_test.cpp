#include <gtest/gtest.h>

#include "runner/builtin/builtin_install.h"

TEST(BuiltinInstall, RunsTwiceWithoutHarm) {
    Builtin_Install();
    Builtin_Install();
}
