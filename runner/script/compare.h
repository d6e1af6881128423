// Ordering of two script values: 0 equal, -1 a before b, 1 a after b (or merely different),
// -2 incomparable.
#pragma once

#include <cstdint>
#include "runner/script/rvalue.h"

constexpr int32_t COMPARE_INCOMPARABLE = -2;

int32_t RValue_Compare(const RValue& a, const RValue& b, double epsilon, bool report);
