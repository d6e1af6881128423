/*
 * Converts raw texel bytes to script values and builds script arrays. The integer formats set a
 * plain number, while the float formats read their channels one by one and hand them to
 * Value_MakeRealArray. The array makers fill a new RefArray completely before the result takes it;
 * the push functions grow an existing array by one cell and copy the value in.
 */
#include "runner/graphics/graphics_builtin_support.h"

#include <cstring>
#include <vector>

#include "runner/buffer/byte_buffer.h"
#include "runner/graphics/texture.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace graphics_builtin_support_cpp {

// Copied with memcpy because a texel pointer need not be aligned for the wider type; the bytes are
// taken in the machine's own order.
uint32_t Word32(const uint8_t* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}
uint16_t Word16(const uint8_t* p) {
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}
float Float32(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

}  // namespace graphics_builtin_support_cpp

using namespace graphics_builtin_support_cpp;

int32_t Graphics_PixelToValue(RValue* result, const uint8_t* texel, int32_t format) {
    if (!texel) return 0;
    switch (format) {
        case kTexFormatRGBA8: result->InitReal(double(Word32(texel))); return 1;
        case kTexFormatR8: result->InitReal(double(texel[0])); return 1;
        case kTexFormatRG8: result->InitReal(double(Word16(texel))); return 1;
        case kTexFormatRGBA4: {
            // Blue in bits 0-3, green 4-7, red 8-11, alpha 12-15; each 4-bit channel n is n x 17.
            const uint16_t w = Word16(texel);
            const uint32_t b = (w & 0xF) * 17, g = ((w >> 4) & 0xF) * 17, r = ((w >> 8) & 0xF) * 17,
                           a = ((w >> 12) & 0xF) * 17;
            // Red and blue trade ends here: the word 0xF00F has alpha and blue at 15, both become
            // 255, and the result is 0xFFFF0000, or 4294901760. Unsigned arithmetic keeps a high
            // alpha from turning it negative.
            result->InitReal(double(r | g << 8 | b << 16 | a << 24));
            return 1;
        }
        // A one-channel float texel still gives four numbers, the other three 0, alpha included.
        case kTexFormatR16F:
            Value_MakeRealArray(result, {double(Buffer_HalfToFloat(Word16(texel))), 0, 0, 0});
            return 1;
        case kTexFormatR32F: Value_MakeRealArray(result, {double(Float32(texel)), 0, 0, 0}); return 1;
        case kTexFormatRGBA16F: {
            double c[4];
            for (int i = 0; i < 4; ++i) c[i] = double(Buffer_HalfToFloat(Word16(texel + 2 * i)));
            Value_MakeRealArray(result, 4, c);
            return 1;
        }
        case kTexFormatRGBA32F: {
            double c[4];
            for (int i = 0; i < 4; ++i) c[i] = double(Float32(texel + 4 * i));
            Value_MakeRealArray(result, 4, c);
            return 1;
        }
        default: return -1;
    }
}

void ArrayRecord_PushValue(RefArray* array, const RValue& value) {
    if (!array) return;
    // The old length is the new cell's index, so it is read before the resize: 3 elements become 4
    // and the value lands in cell 3.
    const int32_t n = array->length;
    RefArray_Resize(array, n + 1);
    RValue* cell = &array->elements[n];
    cell->InitUndefined();
    // Through the owner stack, so that the write barrier sees the array take the value.
    GCOwnerStack_Push(reinterpret_cast<QZObjectBase*>(array->holder));
    if (value.IsRefKind())
        cell->CopyRefPayload(value);
    else
        std::memcpy(static_cast<void*>(cell), &value, sizeof(RValue));
    GCOwnerStack_Pop(1);
}

void Array_PushValue(RValue* arrayValue, const RValue& value) {
    if (!arrayValue || arrayValue->Kind() != VALUE_ARRAY) return;
    ArrayRecord_PushValue(arrayValue->arr, value);
}

int32_t Value_GetArrayLength(const RValue& value) {
    // An array kind with a null record also gives -1, which keeps 0 for an empty array.
    if (value.Kind() != VALUE_ARRAY || !value.arr) return -1;
    return value.arr->length;
}

void Value_MakeRealArray(RValue* result, int32_t n, const double* values) {
    RefArray* array = RefArray_NewSized(n);
    for (int32_t i = 0; i < n; ++i) array->elements[i].InitReal(values[i]);
    RValue_InitArray(result, array);
}

void Value_MakeRealArray(RValue* result, std::initializer_list<double> values) {
    Value_MakeRealArray(result, int32_t(values.size()), values.begin());
}

void Value_MakeMixedArray(RValue* result, std::initializer_list<MixedElement> elements) {
    RefArray* array = RefArray_NewSized(int32_t(elements.size()));
    int32_t i = 0;
    for (const MixedElement& e : elements) {
        RValue* cell = &array->elements[i++];
        // Only a null pointer selects the number: an empty text still makes a string.
        if (e.text)
            RValue_InitString(cell, e.text);
        else
            cell->InitReal(e.number);
    }
    RValue_InitArray(result, array);
}
