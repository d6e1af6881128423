// The maths built-ins: rounding, powers and logarithms, trigonometry in radians and degrees,
// vectors and angles, min/max/mean/median, clamp, lerp, and the comparison epsilon that script
// comparisons use (g_CompareEpsilon). Compiled code calls the Math_* entries directly.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_Abs);
BUILTIN(F_Round);
BUILTIN(F_Floor);
BUILTIN(F_Ceil);
BUILTIN(F_Frac);
BUILTIN(F_Sign);
BUILTIN(F_Sqrt);
BUILTIN(F_Sqr);
BUILTIN(F_Exp);
BUILTIN(F_Ln);
BUILTIN(F_Log2);
BUILTIN(F_Log10);
BUILTIN(F_Logn);
BUILTIN(F_Power);
BUILTIN(F_Sin);
BUILTIN(F_Cos);
BUILTIN(F_Tan);
BUILTIN(F_Arcsin);
BUILTIN(F_Arccos);
BUILTIN(F_Arctan);
BUILTIN(F_Arctan2);
BUILTIN(F_Dsin);
BUILTIN(F_Dcos);
BUILTIN(F_Dtan);
BUILTIN(F_Darcsin);
BUILTIN(F_Darccos);
BUILTIN(F_Darctan);
BUILTIN(F_Darctan2);
BUILTIN(F_Degtorad);
BUILTIN(F_Radtodeg);
BUILTIN(F_Min);
BUILTIN(F_Max);
BUILTIN(F_Mean);
BUILTIN(F_Median);
BUILTIN(F_Clamp);
BUILTIN(F_Lerp);
BUILTIN(F_PointDistance);
BUILTIN(F_PointDistance3d);
BUILTIN(F_PointDirection);
BUILTIN(F_LengthdirX);
BUILTIN(F_LengthdirY);
BUILTIN(F_AngleDifference);
BUILTIN(F_DotProduct);
BUILTIN(F_DotProduct3d);
BUILTIN(F_DotProductNormalised);    // also dot_product_normalized
BUILTIN(F_DotProduct3dNormalised);  // also dot_product_3d_normalized
BUILTIN(F_MathSetEpsilon);
BUILTIN(F_MathGetEpsilon);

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
