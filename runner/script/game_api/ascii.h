// The runner's ASCII letters, digits and case for game code: the same in every locale
// (runner/platform/ascii.h says why the C library's are not).
#pragma once

#include "runner/platform/ascii.h"
