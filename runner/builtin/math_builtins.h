// The maths built-ins: rounding, powers and logarithms, trigonometry in radians and degrees,
// vectors and angles, min/max/mean/median, clamp, lerp, and the comparison epsilon that script
// comparisons use (g_CompareEpsilon). Compiled code calls the Math_* entries directly.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define MATH_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)

MATH_BUILTIN(F_Abs);
MATH_BUILTIN(F_Round);
MATH_BUILTIN(F_Floor);
MATH_BUILTIN(F_Ceil);
MATH_BUILTIN(F_Frac);
MATH_BUILTIN(F_Sign);
MATH_BUILTIN(F_Sqrt);
MATH_BUILTIN(F_Sqr);
MATH_BUILTIN(F_Exp);
MATH_BUILTIN(F_Ln);
MATH_BUILTIN(F_Log2);
MATH_BUILTIN(F_Log10);
MATH_BUILTIN(F_Logn);
MATH_BUILTIN(F_Power);
MATH_BUILTIN(F_Sin);
MATH_BUILTIN(F_Cos);
MATH_BUILTIN(F_Tan);
MATH_BUILTIN(F_Arcsin);
MATH_BUILTIN(F_Arccos);
MATH_BUILTIN(F_Arctan);
MATH_BUILTIN(F_Arctan2);
MATH_BUILTIN(F_Dsin);
MATH_BUILTIN(F_Dcos);
MATH_BUILTIN(F_Dtan);
MATH_BUILTIN(F_Darcsin);
MATH_BUILTIN(F_Darccos);
MATH_BUILTIN(F_Darctan);
MATH_BUILTIN(F_Darctan2);
MATH_BUILTIN(F_Degtorad);
MATH_BUILTIN(F_Radtodeg);
MATH_BUILTIN(F_Min);
MATH_BUILTIN(F_Max);
MATH_BUILTIN(F_Mean);
MATH_BUILTIN(F_Median);
MATH_BUILTIN(F_Clamp);
MATH_BUILTIN(F_Lerp);
MATH_BUILTIN(F_PointDistance);
MATH_BUILTIN(F_PointDistance3d);
MATH_BUILTIN(F_PointDirection);
MATH_BUILTIN(F_LengthdirX);
MATH_BUILTIN(F_LengthdirY);
MATH_BUILTIN(F_AngleDifference);
MATH_BUILTIN(F_DotProduct);
MATH_BUILTIN(F_DotProduct3d);
MATH_BUILTIN(F_DotProductNormalised);    // also dot_product_normalized
MATH_BUILTIN(F_DotProduct3dNormalised);  // also dot_product_3d_normalized
MATH_BUILTIN(F_MathSetEpsilon);
MATH_BUILTIN(F_MathGetEpsilon);

#undef MATH_BUILTIN

// Direct entries of compiled code, with the built-ins' formulas.
double Math_Abs(double x);
double Math_Cos(double x);
double Math_DegToRad(double x);
double Math_Sign(double x);
double Math_Clamp(double x, double lo, double hi);
float Math_LengthdirX(float length, float direction);
float Math_LengthdirY(float length, float direction);
// min and max over argument value addresses: the result is a copy of the chosen argument.
void Math_Min(RValue& result, int32_t argc, RValue** args);
void Math_Max(RValue& result, int32_t argc, RValue** args);
