// The gesture_* built-ins: each recogniser setting read and written by scripts. Times are given
// in seconds and kept in microseconds.
#include "runner/input/gestures.h"
#include "runner/script/code/builtin_kit.h"

namespace gesture_builtins_cpp {

// The setting is a template argument, a pointer to a member of GestureSettings, so one body yields
// a separate function for each setting, all with the plain built-in signature that the table below
// needs.
template <int64_t GestureSettings::*Field>
BUILTIN(F_GestureSetTime) {
    // The cast drops any fraction of a microsecond: 0.25 is stored as 250000, and 0.0000005
    // becomes 0.
    g_GestureSettings.*Field = int64_t(ArgView(argc, args).Real(0) * 1000000.0);
}
template <int64_t GestureSettings::*Field>
BUILTIN(F_GestureGetTime) {
    // Dividing as double gives back fractions of a second: 250000 reads as 0.25.
    result.SetReal(double(g_GestureSettings.*Field) / 1000000.0);
}
template <float GestureSettings::*Field>
BUILTIN(F_GestureSetFloat) {
    g_GestureSettings.*Field = ArgView(argc, args).Float(0);
}
template <float GestureSettings::*Field>
BUILTIN(F_GestureGetFloat) {
    result.SetReal(g_GestureSettings.*Field);
}

BUILTIN(F_GestureTapCount) { g_GestureSettings.tapCount = ArgView(argc, args).Bool(0); }
// The flag goes back to the script as the number 1 or 0.
BUILTIN(F_GestureGetTapCount) { result.SetReal(g_GestureSettings.tapCount ? 1 : 0); }

using Settings = GestureSettings;
// Setters are listed with one argument and getters with none. The int64 settings must go through
// the Time templates and the float ones through the Float templates: a member pointer of the other
// type does not match the template parameter and will not compile. A new setting needs a row in
// both halves to be readable as well as writable.
constexpr BuiltinFunctionEntry kGestureRows[] = {
    {"gesture_drag_time", F_GestureSetTime<&Settings::dragTime>, 1},
    {"gesture_drag_distance", F_GestureSetFloat<&Settings::dragDistance>, 1},
    {"gesture_flick_speed", F_GestureSetFloat<&Settings::flickSpeed>, 1},
    {"gesture_double_tap_time", F_GestureSetTime<&Settings::doubleTapTime>, 1},
    {"gesture_double_tap_distance", F_GestureSetFloat<&Settings::doubleTapDistance>, 1},
    {"gesture_pinch_distance", F_GestureSetFloat<&Settings::pinchDistance>, 1},
    {"gesture_pinch_angle_towards", F_GestureSetFloat<&Settings::pinchAngleTowards>, 1},
    {"gesture_pinch_angle_away", F_GestureSetFloat<&Settings::pinchAngleAway>, 1},
    {"gesture_rotate_time", F_GestureSetTime<&Settings::rotateTime>, 1},
    {"gesture_rotate_angle", F_GestureSetFloat<&Settings::rotateAngle>, 1},
    {"gesture_tap_count", F_GestureTapCount, 1},
    {"gesture_get_drag_time", F_GestureGetTime<&Settings::dragTime>, 0},
    {"gesture_get_drag_distance", F_GestureGetFloat<&Settings::dragDistance>, 0},
    {"gesture_get_flick_speed", F_GestureGetFloat<&Settings::flickSpeed>, 0},
    {"gesture_get_double_tap_time", F_GestureGetTime<&Settings::doubleTapTime>, 0},
    {"gesture_get_double_tap_distance", F_GestureGetFloat<&Settings::doubleTapDistance>, 0},
    {"gesture_get_pinch_distance", F_GestureGetFloat<&Settings::pinchDistance>, 0},
    {"gesture_get_pinch_angle_towards", F_GestureGetFloat<&Settings::pinchAngleTowards>, 0},
    {"gesture_get_pinch_angle_away", F_GestureGetFloat<&Settings::pinchAngleAway>, 0},
    {"gesture_get_rotate_time", F_GestureGetTime<&Settings::rotateTime>, 0},
    {"gesture_get_rotate_angle", F_GestureGetFloat<&Settings::rotateAngle>, 0},
    {"gesture_get_tap_count", F_GestureGetTapCount, 0},
};

}  // namespace gesture_builtins_cpp

void Gesture_RegisterBuiltins() { Builtins_Register(gesture_builtins_cpp::kGestureRows); }
