/*
 * Provides the script maths functions twice over: as built-ins that take an argument array, and as
 * plain Math_ functions for C++ code that already holds its numbers or value addresses. A built-in
 * reads its arguments through ArgView, computes in double or single precision and stores a real in
 * result; minimum and maximum instead copy the winning argument. Clamping, sign and the lengthdir
 * pair have one implementation used by both forms, so a change there reaches both. The state
 * shared here is g_CompareEpsilon, which F_MathSetEpsilon writes and the inverse sine and cosine
 * read as their input tolerance.
 */
#include "runner/builtin/math_builtins.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/rvalue.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Single-precision twin of kPi: with it the float formulas stay in float instead of being promoted
// to double, which would change their rounding.
constexpr float kPiF = 3.1415927f;

// Reads argument i of a list of value addresses, numbering it i + 1 in an error.
double RealAt(RValue** args, int32_t i) {
    const RValue& v = *args[i];
    if (v.Kind() == VALUE_REAL || v.Kind() == VALUE_BOOL) return v.real;
    std::vector<RValue> view(size_t(i) + 1);
    for (RValue& slot : view) slot.InitUndefined();
    view[size_t(i)] = v;  // a bitwise view: the read neither keeps nor releases it
    return Arg_GetReal(view.data(), i);
}

// The argument whose number is smallest (less) or largest, a copy with its kind kept; ties keep
// the earlier one and a NaN neither replaces nor is replaced.
template <typename Read>
void PickExtreme(RValue& result, int32_t argc, bool less, Read read, RValue* (*at)(void*, int32_t), void* list) {
    // No arguments gives 0, and read(0) below is not reached without an argument to read.
    if (argc <= 0) {
        result.SetReal(0.0);
        return;
    }
    int32_t best = 0;
    double bestValue = read(0);
    for (int32_t i = 1; i < argc; ++i) {
        const double v = read(i);
        // Strict comparisons give the tie and NaN rules: the smallest of 3, 1, 1 is the argument
        // at index 1, the largest of 5, NaN is 5, and the largest of NaN, 5 is NaN.
        if (less ? v < bestValue : v > bestValue) {
            best = i;
            bestValue = v;
        }
    }
    // The callers differ in layout, one passing an array of values and the other an array of
    // addresses; at must cast list back to the type its caller passed.
    result.Assign(*at(list, best));
}

void SetResult(RValue& result, double value) { result.SetReal(value); }

// Takes the whole part when the fractional part is negligible: results just beyond a whole
// number snap to it.
// The whole part is taken by truncation, as modf would split it: an infinity or NaN leaves a
// NaN fraction, which keeps the product.
float Snap(float product) {
    // Only a small excess away from zero snaps: 5.00005 becomes 5, while 4.99995 truncates to 4,
    // leaves a fraction of 0.99995 and stays as it is.
    const float whole = std::trunc(product);
    const float fraction = product - whole;
    return std::fabs(fraction) < 0.0001f ? whole : product;
}

// Clamps x into [-1, 1] when it lies within the epsilon of that range; false otherwise (NaN
// included).
bool InTolerance(double& x) {
    const double e = g_CompareEpsilon;
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused.
    // With an epsilon of 0.001, 1.0005 passes and is clamped to 1, while 1.002 is refused. Without
    // the clamp the inverse functions would return NaN for 1.0005.
    if (!(x >= -1.0 - e && x <= 1.0 + e)) return false;
    if (x < -1.0) x = -1.0;
    if (x > 1.0) x = 1.0;
    return true;
}

int CompareDoubles(const void* a, const void* b) {
    // Reduced to a sign rather than cast to int, as a gap of 0.25 would truncate to 0 and count as
    // equal.
    const double d = *static_cast<const double*>(a) - *static_cast<const double*>(b);
    if (d < 0.0) return -1;
    if (d == 0.0) return 0;
    return 1;
}

}  // namespace

// --- direct entries ---
double Math_Abs(double x) { return std::fabs(x); }
double Math_Cos(double x) { return std::cos(x); }
double Math_DegToRad(double x) { return x * kPi / 180.0; }
double Math_Sign(double x) {
    if (x > 0.0) return 1.0;
    if (x == 0.0) return 0.0;
    return -1.0;
}
double Math_Clamp(double x, double lo, double hi) {
    // The upper bound is applied last, so it wins when the bounds are crossed: x = 5, lo = 10, hi
    // = 0 gives 0. A NaN x fails both comparisons and comes back as NaN.
    const double low = x < lo ? lo : x;
    return hi < low ? hi : low;
}
float Math_LengthdirX(float length, float direction) {
    return Snap(length * std::cos(direction * kPiF / 180.0f));
}
float Math_LengthdirY(float length, float direction) {
    // Negated because y grows downwards: length 10 at direction 90 gives -10, matching
    // F_PointDirection, which reports 90 for a target with a smaller y.
    return Snap(-(length * std::sin(direction * kPiF / 180.0f)));
}

void Math_Min(RValue& result, int32_t argc, RValue** args) {
    PickExtreme(result, argc, true, [args](int32_t i) { return RealAt(args, i); },
                [](void* list, int32_t i) { return static_cast<RValue**>(list)[i]; }, args);
}
void Math_Max(RValue& result, int32_t argc, RValue** args) {
    PickExtreme(result, argc, false, [args](int32_t i) { return RealAt(args, i); },
                [](void* list, int32_t i) { return static_cast<RValue**>(list)[i]; }, args);
}

// --- one argument, double precision ---
#define UNARY(name, expr)                               \
    BUILTIN(name) {                                     \
        const double x = ArgView(argc, args).Real(0);   \
        SetResult(result, (expr));                      \
    }

// In these definitions x is a local already read from argument 0, so an expression may use it
// twice, as F_Sqr does. The plain trigonometric forms work in radians and the D forms convert from
// or to degrees. Inputs outside a logarithm's domain raise no script error here: the C library's
// negative infinity or NaN is the result.
UNARY(F_Abs, std::fabs(x))
UNARY(F_Floor, std::floor(x))
UNARY(F_Ceil, std::ceil(x))
UNARY(F_Sign, Math_Sign(x))
UNARY(F_Sqr, x * x)
UNARY(F_Exp, std::exp(x))
UNARY(F_Ln, std::log(x))
UNARY(F_Log2, std::log(x) / std::log(2.0))
UNARY(F_Log10, std::log10(x))
UNARY(F_Sin, std::sin(x))
UNARY(F_Cos, std::cos(x))
UNARY(F_Tan, std::tan(x))
UNARY(F_Arctan, std::atan(x))
UNARY(F_Dsin, std::sin(x * kPi / 180.0))
UNARY(F_Dcos, std::cos(x * kPi / 180.0))
UNARY(F_Dtan, std::tan(x * kPi / 180.0))
UNARY(F_Darctan, std::atan(x) * 180.0 / kPi)
UNARY(F_Degtorad, x * kPi / 180.0)
UNARY(F_Radtodeg, x * 180.0 / kPi)

#undef UNARY

BUILTIN(F_Round) {
    ArgView a(argc, args);
    const double x = a.Real(0);
    // Ties to even through a 64-bit integer; values beyond its range are whole already.
    if (!std::isfinite(x) || std::fabs(x) >= 9223372036854775808.0) {
        // Returned before the cast below, because converting a NaN, an infinity or a value of 2^63
        // or more to int64_t is undefined.
        SetResult(result, x);
        return;
    }
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The trip through the integer also
    // drops a negative zero, so -0.3 gives plain 0.
    SetResult(result, double(int64_t(std::nearbyint(x))));
}

BUILTIN(F_Frac) {
    ArgView a(argc, args);
    double whole = 0.0;
    // The fraction keeps the sign of its input: -3.25 gives -0.25.
    SetResult(result, std::modf(a.Real(0), &whole));
}

BUILTIN(F_Sqrt) {
    ArgView a(argc, args);
    const double x = a.Real(0);
    if (x < 0.0) {
        result.SetReal(0.0);
        Script_RuntimeError("Cannot apply sqrt to negative number.");
        return;
    }
    // Needs its own test, since a NaN is not less than 0 and passes the check above.
    if (std::isnan(x)) {
        result.SetReal(0.0);
        Script_RuntimeError("Cannot apply sqrt to NaN");
        return;
    }
    SetResult(result, std::sqrt(x));
}

BUILTIN(F_Logn) {
    ArgView a(argc, args);
    const double n = a.Real(0);
    const double x = a.Real(1);
    // The base is the first argument: 2 and 8 give about 3.
    SetResult(result, std::log(x) / std::log(n));
}

BUILTIN(F_Power) {
    ArgView a(argc, args);
    const double x = a.Real(0);
    const double n = a.Real(1);
    SetResult(result, std::pow(x, n));
}

BUILTIN(F_Arctan2) {
    ArgView a(argc, args);
    const double y = a.Real(0);
    const double x = a.Real(1);
    SetResult(result, std::atan2(y, x));
}

BUILTIN(F_Darctan2) {
    ArgView a(argc, args);
    const double y = a.Real(0);
    const double x = a.Real(1);
    // Takes y before x, so 1 and 0 give 90. The y axis is not flipped here, unlike in
    // F_PointDirection.
    SetResult(result, std::atan2(y, x) * 180.0 / kPi);
}

// --- inverse sine and cosine with the epsilon as input tolerance ---
BUILTIN(F_Arcsin) {
    ArgView a(argc, args);
    // Read in single precision, unlike in the three functions below: 1.00000001 is already 1 as a
    // float before the tolerance is tested.
    const float f = a.Float(0);
    double x = f;
    // Set before the check, so the error path leaves 0 as the result.
    result.SetReal(0.0);
    if (!InTolerance(x)) {
        Script_RuntimeError("Error in function arcsin().");
        return;
    }
    SetResult(result, double(std::asin(float(x))));
}

BUILTIN(F_Arccos) {
    ArgView a(argc, args);
    double x = a.Real(0);
    result.SetReal(0.0);
    if (!InTolerance(x)) {
        Script_RuntimeError("Error in function arccos().");
        return;
    }
    SetResult(result, std::acos(x));
}

BUILTIN(F_Darcsin) {
    ArgView a(argc, args);
    double x = a.Real(0);
    result.SetReal(0.0);
    if (!InTolerance(x)) {
        Script_RuntimeError("Error in function arcsin().");
        return;
    }
    SetResult(result, std::asin(x) * 180.0 / kPi);
}

BUILTIN(F_Darccos) {
    ArgView a(argc, args);
    double x = a.Real(0);
    result.SetReal(0.0);
    if (!InTolerance(x)) {
        Script_RuntimeError("Error in function arccos().");
        return;
    }
    SetResult(result, std::acos(x) * 180.0 / kPi);
}

// --- any number of arguments ---
BUILTIN(F_Min) {
    ArgView a(argc, args);
    PickExtreme(result, argc, true, [a](int32_t i) { return a.Real(i); },
                [](void* list, int32_t i) { return static_cast<RValue*>(list) + i; }, args);
}

BUILTIN(F_Max) {
    ArgView a(argc, args);
    PickExtreme(result, argc, false, [a](int32_t i) { return a.Real(i); },
                [](void* list, int32_t i) { return static_cast<RValue*>(list) + i; }, args);
}

BUILTIN(F_Mean) {
    ArgView a(argc, args);
    if (argc <= 0) {
        SetResult(result, 0.0);
        return;
    }
    double sum = 0.0;
    for (int32_t i = 0; i < argc; ++i) sum += a.Real(i);
    SetResult(result, sum / argc);
}

BUILTIN(F_Median) {
    ArgView a(argc, args);
    if (argc <= 0) {
        SetResult(result, 0.0);
        return;
    }
    // Sorting works on a copy, so the caller's arguments keep their order.
    std::vector<double> values(size_t(argc), 0.0);
    for (int32_t i = 0; i < argc; ++i) values[size_t(i)] = a.Real(i);
    std::qsort(values.data(), values.size(), sizeof(double), CompareDoubles);
    // An even count takes the upper of the two middle values, not their mean: 1, 2, 3, 4 gives 3.
    SetResult(result, values[size_t(argc / 2)]);
}

BUILTIN(F_Clamp) {
    ArgView a(argc, args);
    const double x = a.Real(0);
    const double lo = a.Real(1);
    const double hi = a.Real(2);
    SetResult(result, Math_Clamp(x, lo, hi));
}

BUILTIN(F_Lerp) {
    ArgView a(argc, args);
    const double from = a.Real(0);
    const double to = a.Real(1);
    const double t = a.Real(2);
    // t is not limited to 0 to 1: from 10 to 20 with t = 1.5 gives 25.
    SetResult(result, t * (to - from) + from);
}

// --- vectors and angles, single precision ---
BUILTIN(F_PointDistance) {
    ArgView a(argc, args);
    // Coordinates are narrowed to float before subtracting, so whole numbers above 16777216 may
    // lose their last units.
    const float x1 = a.Float(0), y1 = a.Float(1);
    const float x2 = a.Float(2), y2 = a.Float(3);
    const float dx = x2 - x1, dy = y2 - y1;
    SetResult(result, double(std::sqrt(dx * dx + dy * dy)));
}

BUILTIN(F_PointDistance3d) {
    ArgView a(argc, args);
    const float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2);
    const float x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    const float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    SetResult(result, double(std::sqrt(dx * dx + dy * dy + dz * dz)));
}

BUILTIN(F_PointDirection) {
    ArgView a(argc, args);
    const float x1 = a.Float(0), y1 = a.Float(1);
    const float x2 = a.Float(2), y2 = a.Float(3);
    const float dx = x2 - x1, dy = y2 - y1;
    float direction = 0.0f;
    // A NaN dx takes this branch so that it carries through to the result; the vertical cases
    // below give exact angles, and coincident points give 0.
    if (dx != 0.0f || std::isnan(dx)) {
        const float r = std::atan2(dy, dx) * 180.0f / kPiF;
        // Turns the signed angle, measured with y downwards, into a counterclockwise one: dx = 1,
        // dy = -1 has r = -45 and gives 45, while dx = 1, dy = 1 has r = 45 and gives 315.
        direction = r <= 0.0f ? -r : 360.0f - r;
    } else if (dy > 0.0f) {
        direction = 270.0f;
    } else if (dy < 0.0f) {
        direction = 90.0f;
    }
    SetResult(result, double(direction));
}

BUILTIN(F_LengthdirX) {
    ArgView a(argc, args);
    const float length = a.Float(0);
    const float direction = a.Float(1);
    SetResult(result, double(Math_LengthdirX(length, direction)));
}

BUILTIN(F_LengthdirY) {
    ArgView a(argc, args);
    const float length = a.Float(0);
    const float direction = a.Float(1);
    SetResult(result, double(Math_LengthdirY(length, direction)));
}

BUILTIN(F_AngleDifference) {
    ArgView a(argc, args);
    const float from = a.Float(0);
    const float to = a.Float(1);
    // Adding 540 makes the inner remainder positive before the second fmod, and subtracting 180
    // brings the result into -180 up to but not including 180. For 10 and 350: -340, then 200,
    // then 20. Angles exactly opposite give -180.
    SetResult(result, double(std::fmod(std::fmod(from - to, 360.0f) + 540.0f, 360.0f) - 180.0f));
}

BUILTIN(F_DotProduct) {
    ArgView a(argc, args);
    const double x1 = a.Real(0), y1 = a.Real(1);
    const double x2 = a.Real(2), y2 = a.Real(3);
    SetResult(result, x1 * x2 + y1 * y2);
}

BUILTIN(F_DotProduct3d) {
    ArgView a(argc, args);
    const double x1 = a.Real(0), y1 = a.Real(1), z1 = a.Real(2);
    const double x2 = a.Real(3), y2 = a.Real(4), z2 = a.Real(5);
    SetResult(result, x1 * x2 + y1 * y2 + z1 * z2);
}

BUILTIN(F_DotProductNormalised) {
    ArgView a(argc, args);
    const float x1 = a.Float(0), y1 = a.Float(1);
    const float x2 = a.Float(2), y2 = a.Float(3);
    const float length1 = std::sqrt(x1 * x1 + y1 * y1);
    const float length2 = std::sqrt(x2 * x2 + y2 * y2);
    // Dividing by both lengths leaves the cosine of the angle between the vectors: (3, 0) and (4,
    // 4) give 12 / (3 * 5.657), about 0.707.
    SetResult(result, double((x1 * x2 + y1 * y2) / (length2 * length1)));
}

BUILTIN(F_DotProduct3dNormalised) {
    ArgView a(argc, args);
    const float x1 = a.Float(0), y1 = a.Float(1), z1 = a.Float(2);
    const float x2 = a.Float(3), y2 = a.Float(4), z2 = a.Float(5);
    const float length1 = std::sqrt(x1 * x1 + y1 * y1 + z1 * z1);
    const float length2 = std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
    SetResult(result, double((x1 * x2 + y1 * y2 + z1 * z2) / (length2 * length1)));
}

// --- the comparison epsilon ---
BUILTIN(F_MathSetEpsilon) {
    ArgView a(argc, args);
    const double e = a.Real(0);
    // The negated test also turns away a NaN; a refused value leaves the current epsilon in place.
    if (!(e >= 0.0 && e < 1.0)) return;
    // Zero is stored as 1e-11, so the epsilon set here stays positive and F_MathGetEpsilon then
    // returns 1e-11, not 0.
    g_CompareEpsilon = e == 0.0 ? 1e-11 : e;
}

BUILTIN(F_MathGetEpsilon) {
    SetResult(result, g_CompareEpsilon);
}
