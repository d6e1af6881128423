// What the graphics built-ins share beyond the binding kit: turning a texel read back into a
// script value by its surface format, and building and growing the arrays that several of them
// return.
#pragma once

#include <cstdint>
#include <initializer_list>

struct RValue;
struct RefArray;

// Sets result (which holds no reference) from one texel of the surface format: a number for the
// 8-bit and 4-bit formats (red in bits 0-7 ... alpha in bits 24-31; one channel or the 16-bit
// word for the one- and two-channel ones), an array of four numbers for the float formats.
// Returns 1; -1 for a format it does not know and 0 without a texel, the result then left as it
// was.
int32_t Graphics_PixelToValue(RValue* result, const uint8_t* texel, int32_t format);

// Appends a copy of value to the array that arrayValue holds (nothing when it holds none).
void Array_PushValue(RValue* arrayValue, const RValue& value);
void ArrayRecord_PushValue(RefArray* array, const RValue& value);
// The element count, or -1 when the value holds no array.
int32_t Value_GetArrayLength(const RValue& value);

// Makes result (which holds no reference) a new array of the numbers, in order.
void Value_MakeRealArray(RValue* result, int32_t n, const double* values);
void Value_MakeRealArray(RValue* result, std::initializer_list<double> values);
// An element that is a string when text is not null, otherwise the number.
struct MixedElement {
    double number;
    const char* text;
};
void Value_MakeMixedArray(RValue* result, std::initializer_list<MixedElement> elements);
