// The comparison instruction: six typed comparisons with the comparison epsilon, and the
// script-object comparisons (relational, loose and strict equality, the in test). Compiled code
// compares with RValue_Compare instead; the two answer differently on NaN, refs and int32.
#include <cmath>
#include <cstring>
#include <string>

#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_fast.h"
#include "runner/script/bytecode/vm_operands.h"
#include "runner/script/error/error.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/js_protocol.h"

namespace vm_compare_cpp {

// Replaces two stack operands, the right one on top, with an int32 answer of 0 or 1. DoSet hands
// codes 7 and up to ScriptObject and tries RealSet for the rest; what remains goes through Fetch,
// which sorts each operand into one of these kinds. The pair of kinds decides how a Difference is
// formed, and Test turns a number or an order into the answer. An operand that holds a reference
// gives it up here, since its slot is dead stack once the answer is written.
enum Work { C_REAL, C_FLOAT, C_I32, C_I64, C_BOOL, C_STR, C_PTR, C_ARRAY, C_UNDEF };

// One decoded operand. The string pointer is borrowed from the stack without counting a reference,
// so the text may be read only until DoSet releases it.
struct Side {
    Work type = C_REAL;
    double d = 0;
    int64_t l = 0;  // int32, int64, bool, and addresses
    RefString* s = nullptr;
    bool variable = false;
    // Set for a variable that holds undefined, not for an operand whose type nibble Fetch doesn't
    // know; both have type C_UNDEF, but only the former may be ordered against an array without an
    // error.
    bool undefinedVariable = false;
};

// Reads with memcpy because stack items are packed at 4-byte steps and an 8-byte one may be
// misaligned. False means the error is already raised and the run stopped, so the caller must not
// compare.
bool Fetch(VMExec* ctx, const uint8_t* p, int32_t nibble, const char* which, Side* out) {
    switch (nibble) {
        case VT_D: std::memcpy(&out->d, p, 8); out->type = C_REAL; return true;
        case VT_F: { float f; std::memcpy(&f, p, 4); out->d = f; out->type = C_FLOAT; return true; }
        case VT_I: { int32_t i; std::memcpy(&i, p, 4); out->l = i; out->type = C_I32; return true; }
        case VT_L: std::memcpy(&out->l, p, 8); out->type = C_I64; return true;
        case VT_B: { int32_t i; std::memcpy(&i, p, 4); out->l = i; out->type = C_BOOL; return true; }
        case VT_S: std::memcpy(&out->s, p, 8); out->type = C_STR; return true;
        case VT_V: break;
        default: out->type = C_UNDEF; return true;
    }
    out->variable = true;
    const auto* v = reinterpret_cast<const RValue*>(p);
    switch (v->kind) {
        // A bool held in a variable becomes a real here, so it is tested with the epsilon; C_BOOL
        // arises from raw bool stack items alone.
        case VALUE_REAL: case VALUE_BOOL: out->type = C_REAL; out->d = v->real; return true;
        case VALUE_STRING: out->type = C_STR; out->s = v->str; return true;
        // A reference takes part by its low 32 bits, as a signed int32; two references that differ
        // only in the upper half compare as equal.
        case VALUE_INT32: case VALUE_REF: out->type = C_I32; out->l = int32_t(uint32_t(v->bits)); return true;
        case VALUE_INT64: out->type = C_I64; out->l = v->i64; return true;
        case VALUE_PTR: case VALUE_OBJECT: out->type = C_PTR; out->l = int64_t(v->bits); return true;
        case VALUE_ARRAY: out->type = C_ARRAY; out->l = int64_t(v->bits); return true;
        case VALUE_UNDEFINED: out->type = C_UNDEF; out->l = int32_t(uint32_t(v->bits)); out->undefinedVariable = true; return true;
        default: VM_Error(ctx, "DoSet :%s: Malformed variable", which); return false;
    }
}

const char* Text(const Side& s) { return s.s && s.s->text ? s.s->text : ""; }

// The outcome of a difference: d (tested against epsilon), or an order tested against 0, or a
// fixed answer.
struct Difference {
    // kNumber tests d against the epsilon, kOrder tests a d of -1, 0 or 1 against 0, and kFixed
    // ignores d and uses answer.
    enum { kNumber, kOrder, kFixed } how = kNumber;
    double d = 0;
    bool answer = false;
};

bool Test(int32_t code, double d, double e) { return VM_CompareTest(code, d, e); }

// C_FLOAT is left out, so the string branch in DoSet has to name it separately.
bool IsNumber(Work w) { return w == C_REAL || w == C_I32 || w == C_I64 || w == C_BOOL; }

void Release(Side& s) {
    if (s.type == C_STR && s.s) RefString::Release(s.s);
    if (s.variable && (s.type == C_ARRAY || s.type == C_PTR)) {
        // The slot's own value: released as a whole by the caller.
    }
}

// Works on RValue copies of both operands. Codes 7 to 10 are the relational tests, 11 is the in
// test, 12 and 13 are loose equality and its negation, and the rest are strict equality and its
// negation.
uint8_t* ScriptObject(uint32_t word, uint8_t* sp, VMExec* ctx, int32_t code) {
    const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    RValue right, left;
    auto read = [](RValue* out, const uint8_t* p, int32_t nibble) {
        switch (nibble) {
            case VT_I: { int32_t i; std::memcpy(&i, p, 4); out->InitReal(double(i)); return; }
            // Integers become doubles, so int64 values beyond 2^53 may lose their low digits
            // before the comparison.
            case VT_L: { int64_t l; std::memcpy(&l, p, 8); out->InitReal(double(l)); return; }
            case VT_D: case VT_F: case VT_B: case VT_V: case VT_S: VM_ReadValue(out, p, nibble); return;
            case VT_U: out->InitUndefined(); return;
            default: out->InitUnset(); return;
        }
    };
    read(&right, sp, t1);
    read(&left, sp + VM_OpSize(t1), t2);
    uint8_t* end = sp + VM_OpSize(t1) + VM_OpSize(t2);
    // The copies took over the stack's references, so they are freed on each way out, including a
    // thrown reference error. After a failure the run's cleanup releases just what lies below the
    // operands.
    struct Guard { RValue *a, *b; ~Guard() { a->Free(); b->Free(); } } guard{&left, &right};
    int32_t answer = 0;
    if (code <= 10) {
        if (left.Kind() == VALUE_UNSET || right.Kind() == VALUE_UNSET)
            JS_ThrowReferenceError("could not find lhs variable on assignment");
        RValue r;
        r.InitUnset();
        // One less-than serves four tests by swapping operands and negating. Code 9 on left 3 and
        // right 5 asks whether 5 < 3, gets no, and negates it to 1, which is 3 <= 5.
        const int32_t failed = (code == 7 || code == 10) ? JS_LessThan(&r, left, right, true) : JS_LessThan(&r, right, left, false);
        if (failed) {
            r.Free();
            return VM_Fail(ctx, sp, "Could not compare the operands");
        }
        // An undefined result, which ECMAScript gives when an operand is NaN, must leave 0 for all
        // four codes; without this check the negated codes 9 and 10 could answer 1.
        if (r.Kind() != VALUE_UNDEFINED) {
            const bool yes = r.AsReal() != 0;
            answer = (code == 7 || code == 8) ? yes : !yes;
        }
        r.Free();
    } else if (code == 11) {
        if (left.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable before 'in'");
        if (right.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable after 'in'");
        if (right.Kind() != VALUE_OBJECT || !right.obj)
            return VM_Fail(ctx, sp, "right-hand side of in operator must be an object");
        RValue name;
        name.InitUnset();
        if (JS_ToString(&name, left) != 0) {
            name.Free();
            return VM_Fail(ctx, sp, "could not convert left-hand side of in operator to a string");
        }
        const int32_t id = Variable_FindId(RValue_StringText(name) ? RValue_StringText(name) : "");
        name.Free();
        RValue found;
        found.InitUnset();
        // A negative id answers 0 without asking the object, and a member that is found but unset
        // counts as absent.
        answer = id >= 0 && Object_GetVariableValue(right.obj, id, ARRAY_NO_INDEX, &found, false, false) &&
                 found.Kind() != VALUE_UNSET;
        found.Free();
    } else if (code <= 13) {
        if (left.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable before comparison");
        if (right.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable after comparison");
        double equal = 0;
        if (JS_AbstractEquals(&equal, left, right) != 0) return VM_Fail(ctx, sp, "Could not compare the operands");
        answer = code == 12 ? equal != 0 : equal == 0;
    } else {
        if (left.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable before '==='/'!=='");
        if (right.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find variable after '==='/'!=='");
        const bool equal = JS_StrictEquals(left, right);
        answer = code == 14 ? equal : !equal;
    }
    // The answer takes the last four bytes of the left operand's space, the stack growing
    // downward. Two int32 operands at sp end at sp + 8, so the answer goes to sp + 4, the new
    // stack pointer.
    std::memcpy(end - 4, &answer, 4);
    return end - 4;
}

}  // namespace vm_compare_cpp

using namespace vm_compare_cpp;

namespace vm_compare_cpp {

// A comparison of a real value on the left with a real value, double or int32 on the right (a
// loop's test): the general path's answer without its operand decoding. False for other cases.
bool RealSet(uint32_t word, uint8_t** sp, int32_t code) { return VM_RealSet(word, sp, code); }

}  // namespace vm_compare_cpp

uint8_t* DoSet(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    const int32_t code = VM_Variant(word);
    // These codes must leave before Fetch, which has no reading for unset variables and would
    // report them as malformed.
    if (code >= 7) return ScriptObject(word, sp, ctx, code);
    if (RealSet(word, &sp, code)) return sp;
    const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    Side R, L;
    if (!Fetch(ctx, sp, t1, "1", &R)) return sp;
    if (!Fetch(ctx, sp + VM_OpSize(t1), t2, "2", &L)) return sp;
    uint8_t* end = sp + VM_OpSize(t1) + VM_OpSize(t2);
    // Codes 3 and 4 are equal and not equal. The others need an order, which makes array misuse an
    // error and is passed on to the text conversions.
    const bool ordering = code != 3 && code != 4;
    if (ordering && (L.type == C_ARRAY || R.type == C_ARRAY)) {
        const bool both = L.type == C_ARRAY && R.type == C_ARRAY;
        const bool withUndefined = (L.type == C_ARRAY && R.undefinedVariable) || (R.type == C_ARRAY && L.undefinedVariable);
        if (!both && !withUndefined) {
            Release(L);
            Release(R);
            VM_Error(ctx, "illegal array use");
            return sp;
        }
    }
    // A text that does not read as a number raises: the strings are given back all the same.
    auto fromText = [&](auto read) {
        try {
            return read();
        } catch (...) {
            if (L.type == C_STR && L.s) RefString::Release(L.s);
            if (R.type == C_STR && R.s) RefString::Release(R.s);
            throw;
        }
    };
    const double e = g_CompareEpsilon;
    Difference diff;
    bool readFailed = false;
    auto isInt = [](Work w) { return w == C_I32 || w == C_BOOL; };
    auto sideAsReal = [](const Side& s) { return s.type == C_REAL || s.type == C_FLOAT ? s.d : double(s.l); };
    if (L.type == C_REAL && R.type == C_REAL) {
        diff.d = L.d - R.d;
        if (std::isnan(diff.d)) {
            // Infinities of the same sign subtract to NaN but must count as equal. Two NaNs get a
            // difference beyond the epsilon, so they are not equal; a single NaN leaves the
            // difference NaN for Test.
            if (std::isinf(L.d) && std::isinf(R.d)) diff.d = 0;
            else if (std::isnan(L.d) && std::isnan(R.d)) diff.d = 2 * e;
        }
    } else if ((L.type == C_REAL && (R.type == C_I32 || R.type == C_I64)) ||
               (R.type == C_REAL && (L.type == C_I32 || L.type == C_I64))) {
        diff.d = sideAsReal(L) - sideAsReal(R);
    } else if ((L.type == C_REAL && R.type == C_BOOL) || (L.type == C_BOOL && R.type == C_REAL)) {
        // The difference passes through a 32-bit integer before the epsilon test: 0.5 against a
        // raw true gives -0.5, which truncates to 0 and so compares as equal.
        diff.d = double(VM_Trunc32(sideAsReal(L) - sideAsReal(R)));
    } else if (isInt(L.type) && isInt(R.type)) {
        // Both sides hold int32 values in 64 bits, so even INT32_MIN minus INT32_MAX, -4294967295,
        // does not overflow.
        diff.d = double(L.l - R.l);
    } else if ((L.type == C_I64 && (R.type == C_I32 || R.type == C_I64 || R.type == C_BOOL)) ||
               (R.type == C_I64 && (L.type == C_I32 || L.type == C_BOOL))) {
        // Subtracting as unsigned makes an overflow wrap, where signed subtraction would be
        // undefined behaviour.
        diff.d = double(int64_t(uint64_t(L.l) - uint64_t(R.l)));
    } else if ((L.type == C_STR) != (R.type == C_STR) && (IsNumber(L.type) || IsNumber(R.type) || L.type == C_FLOAT || R.type == C_FLOAT)) {
        const Side& str = L.type == C_STR ? L : R;
        const Side& other = L.type == C_STR ? R : L;
        // The text is converted to the other side's kind, whichever side it is on, and this keeps
        // the sign as left minus right: "3" on the left of 5 gives -2, on the right 2.
        const bool strLeft = L.type == C_STR;
        if (other.type == C_REAL || other.type == C_FLOAT) {
            const double n = fromText([&] { return VM_StringToReal(Text(str), ordering, &readFailed); });
            diff.d = strLeft ? n - other.d : other.d - n;
            if (std::isnan(diff.d) && std::isinf(n) && std::isinf(other.d)) diff.d = 0;
        } else if (other.type == C_I32 || other.type == C_I64) {
            // Reading the text as int64 keeps large integers exact, where a double would round
            // them.
            const int64_t n = fromText([&] { return VM_StringToInt64(Text(str), ordering, &readFailed); });
            diff.d = double(strLeft ? int64_t(uint64_t(n) - uint64_t(other.l)) : int64_t(uint64_t(other.l) - uint64_t(n)));
        } else {
            const int32_t b = fromText([&] { return VM_StringToBool(Text(str), ordering, &readFailed); });
            diff.d = double(strLeft ? b - int32_t(other.l) : int32_t(other.l) - b);
        }
    } else if (L.type == C_STR && R.type == C_STR) {
        // Strings are ordered byte by byte, so case matters, and a null string compares as an
        // empty one.
        const int c = std::strcmp(Text(L), Text(R));
        diff.how = Difference::kOrder;
        diff.d = c < 0 ? -1 : c > 0 ? 1 : 0;
    } else if (L.type == C_ARRAY && R.type == C_ARRAY && ordering && L.l != R.l) {
        // Two arrays have no order: only the same record compares (as equal).
        diff.how = Difference::kFixed;
        diff.answer = false;
    } else if ((L.type == C_PTR || L.type == C_ARRAY) && (R.type == C_PTR || R.type == C_ARRAY)) {
        // Objects, pointers and arrays compare by address. The same array on both sides gives 0,
        // which is how an ordering test on it can hold.
        diff.how = Difference::kOrder;
        const int64_t d = int64_t(uint64_t(L.l) - uint64_t(R.l));
        diff.d = d < 0 ? -1 : d > 0 ? 1 : 0;
    } else if (L.type == C_UNDEF && R.type == C_UNDEF) {
        // Undefined operands compare by their low 32 bits, with 0 standing in for an operand of
        // unknown type.
        diff.d = double(int32_t(L.l) - int64_t(int32_t(R.l)));
    } else {
        diff.how = Difference::kFixed;
        // Kinds with no common measure, such as a string and undefined, are simply unequal: not
        // equal answers 1, the other codes 0.
        diff.answer = code == 4;
    }
    // The values the stack held lose their references.
    if (L.type == C_STR && L.s) RefString::Release(L.s);
    if (R.type == C_STR && R.s) RefString::Release(R.s);
    // Strings are skipped because their reference has just been dropped through the Side; freeing
    // the slot too would drop it twice. This has to come before the answer overwrites the end of
    // the left slot.
    if (L.variable && L.type != C_STR) reinterpret_cast<RValue*>(sp + VM_OpSize(t1))->Free();
    if (R.variable && R.type != C_STR) reinterpret_cast<RValue*>(sp)->Free();
    int32_t answer;
    // A text that is not a number equals no number: "abc" against 5 gives 0 for code 3 and 1 for
    // code 4, whatever was left in diff.
    if (readFailed && !ordering) answer = code == 4;
    else if (diff.how == Difference::kFixed) answer = diff.answer;
    else if (diff.how == Difference::kOrder) answer = Test(code, diff.d, 0);
    else answer = Test(code, diff.d, e);
    std::memcpy(end - 4, &answer, 4);
    return end - 4;
}
