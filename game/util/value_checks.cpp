// The range and nothing tests, and the two easing steps that move a shown value (a bar's fill, a
// fade, a scroll offset) towards its goal a little every frame.
#include <cmath>

#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

// check_in_range(value, low, high): low <= value <= high by the runtime's comparison (numbers
// within its epsilon); a pair that cannot be compared makes it false.
ZVS_SCRIPT(check_in_range) {
    const Value value = Arg(0);
    const int32_t low = Compare(value, Arg(1));
    if (low == kIncomparable || low < 0) return false;
    const int32_t high = Compare(value, Arg(2));
    return high != kIncomparable && high <= 0;
}

// check_noone(value): whether the value is one of the "nothing" answers: undefined, noone, -1.
ZVS_SCRIPT(check_noone) {
    const Value value = Arg(0);
    return value == Value() || value == noone || value == -1;
}

// approach(value, step, target): one step (its sign ignored) towards the target, never past it.
ZVS_SCRIPT(approach) {
    const Value value = Arg(0);
    const double step = std::fabs(Arg(1).AsReal());
    const Value target = Arg(2);
    if (value > target) {
        const Value next = value - step;
        return next > target ? next : target;
    }
    const Value next = value + step;
    return next < target ? next : target;
}

// approach_smooth(value, target, divisor): a divisor-th of the remaining distance towards the
// target, never past it (a divisor below 1 would overshoot).
ZVS_SCRIPT(approach_smooth) {
    const Value value = Arg(0);
    const Value target = Arg(1);
    const Value next = value + (target - value) / Value(Arg(2));
    if (value > target) return next > target ? next : target;
    return next < target ? next : target;
}

}  // namespace util
