// Numbers read from outside bytes (data files, saved games, recordings) into integers. A plain
// cast of NaN or of a value past the integer's range is undefined; these truncate toward zero,
// stop at the range's ends and read NaN as 0, whatever the file holds.
#pragma once

#include <cstdint>

inline int32_t Saturate_Int32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return int32_t(v);
}

inline int64_t Saturate_Int64(double v) {
    if (!(v == v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return int64_t(v);
}
