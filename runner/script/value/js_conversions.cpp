// The object protocol's abstract conversions (to primitive, text, number, int32, uint32 and
// boolean), its equality and ordering tests, and the bytecode operand decoder.
#include <cmath>
#include <cstring>

#include "runner/script/value/conversions.h"
#include "runner/script/value/conversions_internal.h"
#include "runner/script/value/dtoa.h"
#include "runner/script/value/calls.h"
#include "runner/script/value/instance_seam.h"
#include "runner/script/error/error.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/scoped_value.h"
#include "runner/script/value/text_parse.h"

namespace {

// These kinds pass through F_JS_ToPrimitive unchanged, and JS_DefaultValue accepts only these as
// the answer of a script method. Objects and unset values are not among them.
bool IsPrimitiveKind(uint32_t kind) {
    switch (kind) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_NULL:
    case VALUE_BOOL:
    case VALUE_REF:
        return true;
    default:
        return false;
    }
}

// Bool is left out although NumericValue can read it; JS_StrictEquals adds it itself.
bool IsNumberKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_REF;
}

// The numeric value of a number kind (number, int32, int64, ref) or bool.
double NumericValue(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return value.real;
    case VALUE_INT64:
        return double(value.i64);
    default:
        return double(Low32(value.bits));
    }
}

bool IsClass(const QZObjectBase* object, const char* name) {
    // An object without a class name matches no name.
    return object->className && std::strcmp(object->className, name) == 0;
}

// The old contents of result are released before text is read, so text must not point into result.
void SetText(RValue* result, const char* text) {
    result->Free();
    RValue_InitString(result, text);
}

// Number to text: "NaN", the infinities, "0", else the shortest text that reads back the same.
void NumberToText(RValue* result, double d) {
    if (std::isnan(d)) return SetText(result, "NaN");
    if (std::isinf(d)) return SetText(result, d > 0 ? "Infinity" : "-Infinity");
    // This also catches negative zero, which therefore reads "0" without a sign.
    if (d == 0.0) return SetText(result, "0");
    char buffer[256];
    if (!Dtoa_Format(buffer, d, 0, sizeof buffer)) buffer[0] = '\0';
    SetText(result, buffer);
}

// Integer modulo 2^32 of a finite number, in [0, 2^32).
double Modulo2To32(double d) {
    constexpr double kTwo32 = 4294967296.0;
    // fmod keeps the sign of its first argument, hence the correction below: -1.5 truncates to -1,
    // stays -1 after fmod and becomes 4294967295.
    double m = std::fmod(std::trunc(d), kTwo32);
    if (m < 0) m += kTwo32;
    return m;
}

}  // namespace

// --- to primitive ---

int32_t F_JS_ToPrimitive(RValue* result, const RValue& value, int32_t hint) {
    // The hint matters only for objects; a primitive is handed back as it is, and no script code
    // runs for it.
    const uint32_t kind = value.Kind();
    if (IsPrimitiveKind(kind)) {
        result->Assign(value);
        return JS_OK;
    }
    if (kind == VALUE_OBJECT) {
        // An object value without an object stands for null.
        if (!value.obj) {
            result->Free();
            result->InitNull();
            return JS_OK;
        }
        return JS_DefaultValue(value.obj, result, hint);
    }
    Script_RuntimeError("unhandled type for F_JS_ToPrimitive (%d)", int(kind));
    return JS_FAILED;
}

// Looks up each candidate method by name, calls it with the object as self and takes the first
// primitive answer. The text order tries toString and then valueOf; the number order tries valueOf
// alone and never falls back to toString.
int32_t JS_DefaultValue(QZObjectBase* object, RValue* result, int32_t hint) {
    if (!object) return JS_FAILED;
    const bool numberHint = hint == VALUE_REAL || hint == VALUE_INT32 || hint == VALUE_INT64;
    // A Date takes the text order unless the hint is one of the three number kinds, so a call
    // without a preference gives its text.
    const bool stringOrder = hint == JS_HINT_STRING || (IsClass(object, "Date") && !numberHint);
    static const char* const kStringOrder[] = {"toString", "valueOf"};
    static const char* const kNumberOrder[] = {"valueOf"};
    const char* const* names = stringOrder ? kStringOrder : kNumberOrder;
    const int count = stringOrder ? 2 : 1;

    for (int i = 0; i < count; ++i) {
        RValue found;
        JS_GetProperty(object, &found, names[i]);
        ScopedValue callee;
        // A property defined by accessors holds a pair, not the method; its getter has to run
        // first to produce the callee.
        if (Value_IsPropertyPair(found)) {
            Accessor_CallGetter(object, &callee.v, found);
        } else if (found.Kind() != VALUE_UNSET) {
            callee.v.CopyInto(found);
        }
        // A missing or uncallable property is no error: the loop just moves on to the next name.
        if (!JS_IsCallable(callee.v)) continue;
        ScopedValue answer;
        // Unwinding must reach the caller at once, so no second method is tried and result stays
        // untouched.
        if (Method_Invoke(object, object, &answer.v, callee.v.obj, 0, nullptr) == JS_UNWINDING) return JS_UNWINDING;
        if (IsPrimitiveKind(answer.v.Kind())) {
            result->Assign(answer.v);
            return JS_OK;
        }
    }
    // The two orders end differently when no method gives a primitive: text fails, while number
    // succeeds with NaN. An object with no valueOf therefore converts to NaN with JS_OK.
    if (stringOrder) return JS_FAILED;
    result->SetReal(kProtocolNaN);
    return JS_OK;
}

// --- to text, number, integers and boolean ---

int32_t JS_ToString(RValue* result, const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
        // Every number kind goes through a double, so an int64 above 2^53 may be rounded first:
        // 9007199254740993 becomes 9007199254740992.
        NumberToText(result, NumericValue(value));
        return JS_OK;
    case VALUE_STRING:
        result->Assign(value);
        return JS_OK;
    case VALUE_UNDEFINED:
        SetText(result, "undefined");
        return JS_OK;
    case VALUE_NULL:
        SetText(result, "null");
        return JS_OK;
    case VALUE_BOOL:
        SetText(result, value.real != 0.0 ? "true" : "false");
        return JS_OK;
    case VALUE_OBJECT: {
        ScopedValue primitive;
        const int32_t answer = F_JS_ToPrimitive(&primitive.v, value, JS_HINT_STRING);
        if (answer != JS_OK) return answer;
        // The recursion is one level deep, because a successful F_JS_ToPrimitive leaves a
        // primitive here. An object value with a null pointer arrives as null and gives "null".
        return JS_ToString(result, primitive.v);
    }
    default:
        // A kind without a rule still succeeds, with a placeholder text; JS_ToNumber fails in the
        // same case.
        SetText(result, "[[unknown]]");
        return JS_OK;
    }
}

// keepInt64 affects only text, where it is passed to the parser, and objects, whose primitive may
// be text. The other kinds give a real whatever its value.
int32_t JS_ToNumber(RValue* result, const RValue& value, bool keepInt64) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        result->SetReal(value.real);
        return JS_OK;
    case VALUE_INT32:
    case VALUE_REF:
        result->SetReal(double(Low32(value.bits)));
        return JS_OK;
    case VALUE_INT64:
        result->SetReal(double(value.i64));
        return JS_OK;
    case VALUE_NULL:
        result->SetReal(0.0);
        return JS_OK;
    case VALUE_UNDEFINED:
        result->SetReal(kProtocolNaN);
        return JS_OK;
    case VALUE_STRING: {
        // text points into value, and result is released before the parse, so the two must be
        // separate variables, as they are in all calls in these conversions.
        const char* text = RValue_StringText(value);
        result->Free();
        JS_StringToNumber(result, text ? text : "", keepInt64);
        return JS_OK;
    }
    case VALUE_OBJECT: {
        QZObjectBase* object = value.obj;
        // An instance converts to its id without its valueOf being asked. When the seam or its
        // instanceId entry is null, it is treated like an ordinary object.
        if (object && object->IsInstance() && g_InstanceSeam && g_InstanceSeam->instanceId) {
            result->SetReal(double(g_InstanceSeam->instanceId(object)));
            return JS_OK;
        }
        ScopedValue primitive;
        const int32_t answer = F_JS_ToPrimitive(&primitive.v, value, JS_HINT_NUMBER);
        if (answer != JS_OK) return answer;
        return JS_ToNumber(result, primitive.v, keepInt64);
    }
    default:
        result->SetReal(kProtocolNaN);
        return JS_FAILED;
    }
}

namespace {

// The start both integer conversions share: the number, or false with the result 0 for NaN,
// the infinities and 0.
bool IntegerStart(RValue* result, const RValue& value, double* number, int32_t* answer) {
    ScopedValue converted;
    *answer = JS_ToNumber(&converted.v, value, false);
    const double d = NumericValue(converted.v);
    // A false return is not in itself an error: the callers return *answer, so NaN, an infinity or
    // 0 gives 0 with JS_OK, while a failed or unwinding conversion passes on its own code.
    if (*answer != JS_OK || std::isnan(d) || std::isinf(d) || d == 0.0) {
        result->SetReal(0.0);
        return false;
    }
    *number = d;
    return true;
}

}  // namespace

int32_t JS_ToInt32(RValue* result, const RValue& value) {
    double d = 0.0;
    int32_t answer = JS_OK;
    if (!IntegerStart(result, value, &d, &answer)) return answer;
    double m = Modulo2To32(d);
    // The upper half of the 32-bit range is the negative half.
    if (m >= 2147483648.0) m -= 4294967296.0;
    // For 4294967295 the remainder is in the upper half, so 4294967296 is taken off and the result
    // is -1; 2147483647 stays as it is.
    result->SetReal(m);
    return JS_OK;
}

int32_t JS_ToUint32(RValue* result, const RValue& value) {
    double d = 0.0;
    int32_t answer = JS_OK;
    if (!IntegerStart(result, value, &d, &answer)) return answer;
    // The remainder is already in the unsigned range, so -1 gives 4294967295.
    result->SetReal(Modulo2To32(d));
    return JS_OK;
}

// No script code runs here, unlike in the other conversions: an object is judged by its pointer
// alone, whatever its valueOf would return.
bool JS_ToBoolean(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF: {
        const double d = NumericValue(value);
        return !(d == 0.0 || std::isnan(d));
    }
    case VALUE_OBJECT:
        return value.obj != nullptr;
    case VALUE_STRING: {
        const char* text = RValue_StringText(value);
        // Only the length counts, so the text "0" is true and the empty text is false.
        return text && *text;
    }
    case VALUE_BOOL:
        return value.real != 0.0;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return false;
    default:
        Script_RuntimeError("unhandled type (%d) for JS_ToBoolean", int(value.Kind()));
        return false;
    }
}

// --- equality and ordering ---

int32_t JS_AbstractEquals(double* result, const RValue& a, const RValue& b) {
    ScopedValue left;
    ScopedValue right;
    // The rounds below replace these working values by their conversions, so a and b themselves
    // stay as they were.
    left.v.CopyInto(a);
    right.v.CopyInto(b);
    *result = 0.0;
    // Each round converts one side towards the other's kind; a few rounds settle every pair.
    for (;;) {
        const uint32_t lk = left.v.Kind();
        const uint32_t rk = right.v.Kind();
        if (lk == rk) {
            bool equal = false;
            switch (lk) {
            case VALUE_REAL:
                equal = !std::isnan(left.v.real) && !std::isnan(right.v.real) && left.v.real == right.v.real;
                break;
            case VALUE_STRING: {
                const char* l = RValue_StringText(left.v);
                const char* r = RValue_StringText(right.v);
                // A string value without text compares as the empty string.
                equal = std::strcmp(l ? l : "", r ? r : "") == 0;
                break;
            }
            case VALUE_UNDEFINED:
            case VALUE_NULL:
                equal = true;
                break;
            case VALUE_OBJECT:
                // Two objects are equal only when they are the same object; neither is converted
                // to a primitive.
                equal = left.v.obj == right.v.obj;
                break;
            case VALUE_BOOL:
                equal = left.v.real == right.v.real;
                break;
            default:
                break;
            }
            *result = equal ? 1.0 : 0.0;
            return JS_OK;
        }
        if ((lk == VALUE_UNDEFINED && rk == VALUE_NULL) || (lk == VALUE_NULL && rk == VALUE_UNDEFINED)) {
            *result = 1.0;
            return JS_OK;
        }
        // A bool always becomes a number first. For true == "1" the left turns into 1, the next
        // round turns the text into 1, and the third compares two reals and finds them equal.
        if (lk == VALUE_BOOL || (lk == VALUE_STRING && rk == VALUE_REAL)) {
            ScopedValue converted;
            const int32_t answer = JS_ToNumber(&converted.v, left.v, false);
            // Unwinding is passed on without a report of its own; only a plain failure raises the
            // message below.
            if (answer == JS_UNWINDING) return answer;
            if (answer != JS_OK) {
                Script_RuntimeError("Failed to convert left-hand-side of == to a number.");
                return JS_FAILED;
            }
            left.v.Assign(converted.v);
            continue;
        }
        // The mirror of the case above. With "1" == true the right side becomes 1 here, and the
        // left follows in the next round.
        if ((lk == VALUE_REAL && rk == VALUE_STRING) || rk == VALUE_BOOL) {
            ScopedValue converted;
            const int32_t answer = JS_ToNumber(&converted.v, right.v, false);
            if (answer == JS_UNWINDING) return answer;
            if (answer != JS_OK) {
                Script_RuntimeError("Failed to convert right-hand-side of == to a number.");
                return JS_FAILED;
            }
            right.v.Assign(converted.v);
            continue;
        }
        // An object facing a bool also ends up here, one round after the bool has become a number.
        // The conversion leaves a primitive, so the same side cannot come back as an object and
        // the loop ends.
        if ((lk == VALUE_REAL || lk == VALUE_STRING) && rk == VALUE_OBJECT) {
            ScopedValue converted;
            const int32_t answer = F_JS_ToPrimitive(&converted.v, right.v, JS_HINT_NUMBER);
            if (answer == JS_UNWINDING) return answer;
            if (answer != JS_OK) {
                Script_RuntimeError("Failed to convert right-hand-side of == to a primitive.");
                return JS_FAILED;
            }
            right.v.Assign(converted.v);
            continue;
        }
        // An object whose valueOf returns 5 becomes 5 here, and the next round finds it equal to
        // the real 5.
        if (lk == VALUE_OBJECT && (rk == VALUE_REAL || rk == VALUE_STRING)) {
            ScopedValue converted;
            const int32_t answer = F_JS_ToPrimitive(&converted.v, left.v, JS_HINT_NUMBER);
            if (answer == JS_UNWINDING) return answer;
            if (answer != JS_OK) {
                Script_RuntimeError("Failed to convert left-hand-side of == to a primitive.");
                return JS_FAILED;
            }
            left.v.Assign(converted.v);
            continue;
        }
        // Pairs no rule covers, such as undefined and a number, are simply unequal: *result is
        // still 0.0 and no error is raised.
        return JS_OK;
    }
}

bool JS_StrictEquals(const RValue& a, const RValue& b) {
    const uint32_t ak = a.Kind();
    const uint32_t bk = b.Kind();
    // For this test the number kinds and bool count as one kind, so an int32 3 equals a real 3.0.
    // Nothing else is converted: the text "3" does not equal 3.
    const auto numeric = [](uint32_t kind) { return IsNumberKind(kind) || kind == VALUE_BOOL; };
    if (numeric(ak) && numeric(bk)) {
        const double l = RValue_ToReal(a);
        const double r = RValue_ToReal(b);
        return !std::isnan(l) && !std::isnan(r) && l == r;
    }
    if (ak != bk) return false;
    switch (ak) {
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_STRING: {
        const char* l = RValue_StringText(a);
        const char* r = RValue_StringText(b);
        return std::strcmp(l ? l : "", r ? r : "") == 0;
    }
    case VALUE_OBJECT:
        return a.obj == b.obj;
    default:
        return false;
    }
}

// Answers a < b with 1 or 0, or undefined when either side is NaN. leftFirst changes only which
// operand is converted first, which shows when a valueOf has side effects; the operands never
// change places in the comparison.
int32_t JS_LessThan(RValue* result, const RValue& a, const RValue& b, bool leftFirst) {
    ScopedValue left;
    ScopedValue right;
    const int32_t first = leftFirst ? F_JS_ToPrimitive(&left.v, a, JS_HINT_NUMBER)
                                    : F_JS_ToPrimitive(&right.v, b, JS_HINT_NUMBER);
    // A failure of the first conversion is carried over, and the other operand is then not
    // converted at all, so its methods do not run.
    const int32_t second = first != JS_OK ? first
                           : leftFirst    ? F_JS_ToPrimitive(&right.v, b, JS_HINT_NUMBER)
                                          : F_JS_ToPrimitive(&left.v, a, JS_HINT_NUMBER);
    if (second == JS_UNWINDING) return second;
    if (second != JS_OK) {
        Script_RuntimeError("Comparison failed to convert left argument to primitive value.");
        return JS_FAILED;
    }

    // Text order applies only if both primitives are strings: "10" < "9" is true because '1' comes
    // before '9', but "10" < 9 compares numbers and is false.
    if (left.v.Kind() == VALUE_STRING && right.v.Kind() == VALUE_STRING) {
        const char* l = RValue_StringText(left.v);
        const char* r = RValue_StringText(right.v);
        if (!l) l = "";
        if (!r) r = "";
        bool less = false;
        const size_t ln = std::strlen(l);
        const size_t rn = std::strlen(r);
        // Equal texts end here as well. "abc" < "ab" stops at this test with false; "ab" < "abc"
        // passes it and is settled by the next one with true.
        if (std::strncmp(l, r, rn) == 0) {
            less = false;  // the left starts with the right
        } else if (std::strncmp(r, l, ln) == 0) {
            less = true;  // the right starts with the left
        } else {
            for (;;) {
                // Malformed bytes can decode alike: the end of either text decides then.
                if (*l == '\0' || *r == '\0') {
                    less = *l == '\0' && *r != '\0';
                    break;
                }
                // The order is that of code points, and the first difference decides. The loop
                // relies on Next moving the pointer it is given.
                const uint32_t lc = Utf8Reader::Next(l);
                const uint32_t rc = Utf8Reader::Next(r);
                if (lc != rc) {
                    less = lc < rc;
                    break;
                }
            }
        }
        result->SetReal(less ? 1.0 : 0.0);
        return JS_OK;
    }

    ScopedValue ln;
    ScopedValue rn;
    int32_t answer = JS_ToNumber(&ln.v, left.v, false);
    if (answer == JS_OK) answer = JS_ToNumber(&rn.v, right.v, false);
    // A failure here is returned without a message, unlike one in the conversion to primitives
    // above.
    if (answer != JS_OK) return answer;
    const double l = NumericValue(ln.v);
    const double r = NumericValue(rn.v);
    if (std::isnan(l) || std::isnan(r)) {
        // Undefined keeps "cannot be ordered" apart from "not less", so a caller that derives
        // another comparison by negating the answer has to check for it.
        result->SetUndefined();
        return JS_OK;
    }
    bool less;
    // Equality goes first, so 0 and -0, or two infinities of the same sign, are not less than each
    // other.
    if (l == r) less = false;
    else if (l == INFINITY) less = false;
    else if (r == INFINITY) less = true;
    else if (r == -INFINITY) less = false;
    else if (l == -INFINITY) less = true;
    else less = l < r;
    result->SetReal(less ? 1.0 : 0.0);
    return JS_OK;
}

bool JS_SameValue(const RValue& a, const RValue& b) {
    const uint32_t kind = a.Kind();
    // Stricter than JS_StrictEquals: the kinds must match exactly, so an int32 3 and a real 3.0
    // are not the same value.
    if (kind != b.Kind()) return false;
    switch (kind) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
    case VALUE_BOOL:
        return a.real == b.real;
    case VALUE_STRING: {
        const char* l = RValue_StringText(a);
        const char* r = RValue_StringText(b);
        return std::strcmp(l ? l : "", r ? r : "") == 0;
    }
    case VALUE_UNDEFINED:
    case VALUE_NULL:
        return true;
    case VALUE_OBJECT:
        return a.obj == b.obj;
    default:
        return false;
    }
}

// --- bytecode operands ---

const uint8_t* VM_ReadOperand(RValue* result, int32_t operandType, const uint8_t* bytes) {
    // Each case decodes one operand and returns the address just after it, so the width returned
    // must match what the operand occupies in the stream. The bytes are copied out with memcpy
    // because they need not be aligned for their type.
    switch (operandType) {
    case 0: {
        double d;
        std::memcpy(&d, bytes, sizeof d);
        result->InitReal(d);
        return bytes + 8;
    }
    case 1: {
        float f;
        std::memcpy(&f, bytes, sizeof f);
        result->InitReal(double(f));
        return bytes + 4;
    }
    case 2: {
        int32_t i;
        std::memcpy(&i, bytes, sizeof i);
        result->InitReal(double(i));
        return bytes + 4;
    }
    case 3: {
        int64_t i;
        std::memcpy(&i, bytes, sizeof i);
        // A double cannot hold every int64, so an operand beyond 2^53 may be rounded.
        result->InitReal(double(i));
        return bytes + 8;
    }
    case 4: {
        int32_t i;
        std::memcpy(&i, bytes, sizeof i);
        // The bool takes a full 32-bit field, and any value but 0 is true.
        result->InitBool(i != 0);
        return bytes + 4;
    }
    case 5:
        // The value lies in the stream in its memory form and is copied bit by bit, so anything it
        // points to is shared with the stream.
        std::memcpy(static_cast<void*>(result), bytes, sizeof(RValue));
        return bytes + sizeof(RValue);
    case 6: {
        RefString* record;
        // The stream holds the address of a string record, not its characters. The result points
        // to that same record, and no reference is counted here.
        std::memcpy(&record, bytes, sizeof record);
        result->str = record;
        result->flags = 0;
        result->kind = VALUE_STRING;
        return bytes + 8;
    }
    case 9:
        // Undefined has no bytes of its own, so the address returned is the one passed in.
        result->InitUndefined();
        return bytes;
    default:
        // An unknown type consumes nothing and leaves result as it was, so a caller that goes on
        // to read result must have set it beforehand.
        return bytes;
    }
}
