// The operator instructions: arithmetic (add, sub, mul, div, rem, mod), bitwise and shifts (and,
// or, xor, shl, shr), the unary neg and not, and the conversion. Each has a typed semantics chosen
// by the operand types the instruction carries and, by its variant field, a script-object
// semantics that converts through the object protocol.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/platform/number_text.h"
#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_fast.h"
#include "runner/script/bytecode/vm_operands.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/text_parse.h"

// The test is written so that NaN fails it too, because casting NaN or an out-of-range double to
// int32_t is undefined in C++. The bounds are exclusive and one unit outside the int32 range,
// since truncation brings the fraction back in: -2147483648.9 still gives -2147483648. All other
// misfits answer INT32_MIN, so 3e9 and NaN look the same to the caller.
int32_t VM_Trunc32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return int32_t(v);
}

// The lower bound is inclusive here, unlike in the 32-bit form, because -2^63 is exactly a double
// and the next double below it is already out of range. 2^63 itself does not fit and is excluded.
// NaN, infinities and misfits answer INT64_MIN.
int64_t VM_Trunc64(double v) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
    return int64_t(v);
}

// Decodes one stack slot into an Operand by its type nibble, looking inside a variable slot for
// the kind it holds. A string pointer is taken without adding a reference, so the operand now owns
// the slot's reference and the instruction must release it or move it into the result. False comes
// back only for a variable whose kind cannot be an operand. In that case the slot is already
// cleared, the operand passed as before is released, and the error is raised.
bool VM_Fetch(VMExec* ctx, uint8_t* p, int32_t nibble, const char* handler, const char* position, bool bare,
              Operand* out, Operand* before) {
    out->variable = false;
    switch (nibble) {
        case VT_D: std::memcpy(&out->d, p, 8); out->type = W_REAL; return true;
        case VT_F: { float f; std::memcpy(&f, p, 4); out->d = f; out->type = W_FLOAT; return true; }
        case VT_I: std::memcpy(&out->i, p, 4); out->type = W_I32; return true;
        case VT_L: std::memcpy(&out->l, p, 8); out->type = W_I64; return true;
        case VT_B: std::memcpy(&out->i, p, 4); out->type = W_BOOL; return true;
        case VT_S: std::memcpy(&out->s, p, 8); out->type = W_STR; return true;
        case VT_V: break;
        // An unknown nibble is not a failure here. It becomes W_BAD, which no type test in the
        // operators accepts, so they end in their own Execution Error.
        default: out->type = W_BAD; return true;
    }
    // Only a variable slot comes this far, and its kind, not the nibble, now decides the working
    // type.
    out->variable = true;
    const auto* v = reinterpret_cast<const RValue*>(p);
    const char* problem = nullptr;
    switch (v->kind) {
        // A boolean inside a variable is read as a real, so W_BOOL can only come from a typed
        // boolean slot. The bitwise instructions depend on that distinction.
        case VALUE_REAL: case VALUE_BOOL: out->d = v->real; out->type = W_REAL; return true;
        case VALUE_INT32: out->i = v->i32; out->type = W_I32; return true;
        case VALUE_INT64: out->l = v->i64; out->type = W_I64; return true;
        case VALUE_STRING: out->s = v->str; out->type = W_STR; return true;
        case VALUE_ARRAY: problem = "illegal array use"; break;
        case VALUE_PTR: problem = "illegal pointer use"; break;
        case VALUE_UNDEFINED: problem = "undefined value"; break;
        default: problem = bare ? "Variable is malformed" : "Malformed variable"; break;
    }
    // The operands are the instruction's to let go, before the error leaves it (the value that
    // cannot be one, and the operand fetched before it).
    reinterpret_cast<RValue*>(p)->SetUndefined();
    // The operand fetched earlier may own a string, and after this failure nobody else would
    // release it. Clearing the pointer keeps a later release from dropping the reference twice.
    if (before && before->type == W_STR && before->s) RefString::Release(before->s);
    if (before) before->s = nullptr;
    // The text is made only here: formatting it for every instruction would cost more than the
    // instruction.
    if (bare)
        VM_Error(ctx, "%s", problem);
    else
        VM_Error(ctx, "%s %s %s", handler, position, problem);
    return false;
}

// Places a result so that its last byte sits just below end, the address past the consumed
// operands, and returns the new stack top. The stack grows downwards: with two int32 operands end
// is sp + 8 and an int32 result lands at sp + 4. The old slot contents are overwritten without
// being freed, so the operands must be read and their references settled before this call.
uint8_t* VM_WriteResult(uint8_t* end, bool asVariable, const Operand& r) {
    if (asVariable) {
        auto* v = reinterpret_cast<RValue*>(end - 16);
        switch (r.type) {
            case W_I32: v->InitInt32(r.i); break;
            case W_I64: v->InitInt64(r.l); break;
            // The string reference moves from the operand into the slot. No count is added, so the
            // caller must not release r.s afterwards.
            case W_STR: v->str = r.s; v->flags = 0; v->kind = VALUE_STRING; break;
            case W_BOOL: v->InitBool(r.i != 0); break;
            default: v->InitReal(r.d); break;
        }
        return end - 16;
    }
    switch (r.type) {
        // A typed boolean has the same four-byte form as an int32.
        case W_I32: case W_BOOL: std::memcpy(end - 4, &r.i, 4); return end - 4;
        case W_I64: std::memcpy(end - 8, &r.l, 8); return end - 8;
        case W_STR: std::memcpy(end - 8, &r.s, 8); return end - 8;
        default: std::memcpy(end - 8, &r.d, 8); return end - 8;
    }
}

namespace vm_arith_cpp {

// Gives back the reference of a string operand and does nothing for numbers, so error paths can
// call it on both operands without looking at their types. Clearing s makes a second call
// harmless.
void Release(Operand& o) {
    if (o.type == W_STR && o.s) RefString::Release(o.s);
    o.s = nullptr;
}

// A missing string object and a string without text both read as empty. The pointer belongs to the
// string, so it must be copied before the operand is released.
const char* Text(const Operand& o) { return o.s && o.s->text ? o.s->text : ""; }

// Step 2 of sub, div, rem, mod and the bitwise instructions: a string operand becomes a real. The
// other operand is let go too when the text is no number, before the error leaves the instruction.
bool StringToReal(VMExec* ctx, Operand& o, const char* handler, bool rightVariable, Operand* other = nullptr) {
    if (o.type != W_STR) return true;
    double number = 0;
    const bool parsed = o.s && o.s->text && Text_ToNumber(o.s->text, &number);
    // The text is copied first, because the release on the next line may destroy the string and
    // the error message below still needs its characters.
    std::string text = Text(o);
    Release(o);
    if (!parsed && other) Release(*other);
    if (parsed) {
        o.type = W_REAL;
        o.d = number;
        return true;
    }
    Script_RuntimeError("unable to convert string \"%s\" to float", text.c_str());
    // The message layout differs by handler: for DoDiv and DoRem the text carries a position
    // field, filled with 1 when rightVariable is set and left empty otherwise.
    if (std::strcmp(handler, "DoDiv") == 0 || std::strcmp(handler, "DoRem") == 0)
        VM_Error(ctx, "%s :%s: Execution Engine - Cannot operate on string type", handler, rightVariable ? "1" : "");
    else
        VM_Error(ctx, "%s :: Execution Engine - Cannot operate on string type", handler);
    return false;
}

// Any type but int32 is read through the int64 field, so the caller must have ruled out reals,
// booleans and strings first.
int64_t Wide(const Operand& o) { return o.type == W_I32 ? int64_t(o.i) : o.l; }
// An int64 beyond 2^53 in magnitude may be rounded here, so mixing it with a real can lose its low
// digits.
double Real(const Operand& o) { return o.type == W_REAL ? o.d : o.type == W_I32 ? double(o.i) : double(o.l); }
// Floats and booleans do not count as numbers for the typed operators. Arith answers them with an
// Execution Error, and Bitwise has its own boolean cases before it asks this.
bool Numeric(const Operand& o) { return o.type == W_REAL || o.type == W_I32 || o.type == W_I64; }

Operand MakeReal(double d) { Operand r; r.type = W_REAL; r.d = d; return r; }
Operand MakeI32(int32_t i) { Operand r; r.type = W_I32; r.i = i; return r; }
Operand MakeI64(int64_t l) { Operand r; r.type = W_I64; r.l = l; return r; }

// The result type of two numbers: real when either is, else int64 when either is, else int32.
int32_t NumericPair(const Operand& l, const Operand& r) {
    // The order of the tests sets the ranking: int64 with real gives real, int32 with int64 gives
    // int64. Both operands must already have passed Numeric, since any other type would fall
    // through to int32.
    if (l.type == W_REAL || r.type == W_REAL) return W_REAL;
    if (l.type == W_I64 || r.type == W_I64) return W_I64;
    return W_I32;
}

// Builds a new string with the text repeated and leaves the reference of the source to the caller.
// A zero or negative count, an empty text, or a total above 2^30 bytes gives an empty string
// instead of an error. The product is taken in 64 bits so that the limit is tested on the true
// size: 100000 characters times 100000 would overflow an int32.
RefString* Repeat(const Operand& text, int32_t times) {
    const int32_t length = text.s ? text.s->Length() : 0;
    if (times <= 0 || length == 0) return RefString::New("");
    const int64_t total = int64_t(length) * times;
    if (total > (1 << 30)) return RefString::New("");
    RefString* out = RefString::NewWithLength(int32_t(total));
    for (int32_t k = 0; k < times; ++k) std::memcpy(out->text + int64_t(k) * length, text.s->text, size_t(length));
    // The terminator goes right after the last copy, at index total, as the other readers of text
    // use it as a C string.
    out->text[total] = 0;
    return out;
}

// The order is relied on twice: HandlerName indexes its table by it, and RealArith treats
// everything after Div as having no real-number shortcut. A new operator must keep both in step.
enum class Op { Add, Sub, Mul, Div, Rem, Mod };

// These names are more than labels: StringToReal compares them to choose the layout of its
// message.
const char* HandlerName(Op op) {
    static const char* const kNames[] = {"DoAdd", "DoSub", "DoMul", "DoDiv", "DoRem", "DoMod"};
    return kNames[int(op)];
}

void ExecutionError(VMExec* ctx, Op op) {
    if (op == Op::Sub)
        VM_Error(ctx, "DoSub:: Execution Error");
    else
        VM_Error(ctx, "%s :: Execution Error", HandlerName(op));
}

// --- the script-object semantics ---

// Reads a slot as a value (Part of every operator's script-object semantics).
void ReadAsValue(RValue* out, const uint8_t* p, int32_t nibble) {
    switch (nibble) {
        // Integers become reals, since the script-object semantics knows one number type. An int64
        // beyond 2^53 may lose low digits here.
        case VT_I: { int32_t i; std::memcpy(&i, p, 4); out->InitReal(double(i)); return; }
        case VT_L: { int64_t l; std::memcpy(&l, p, 8); out->InitReal(double(l)); return; }
        case VT_D: case VT_F: case VT_B: case VT_V: case VT_S: VM_ReadValue(out, p, nibble); return;
        // The two missing cases differ: this nibble yields undefined, which goes on to be
        // converted, while an unknown one yields unset, which the operators report as a variable
        // that could not be found.
        case VT_U: out->InitUndefined(); return;
        default: out->InitUnset(); return;
    }
}

// Reads both operands of a binary instruction as script values. The right operand was pushed last
// and lies at sp, the left one above it, and end is the address past both, where the result is
// aligned.
struct ValueOperands {
    RValue left, right;
    uint8_t* end;
    bool stringsFromStack[2] = {false, false};
    ValueOperands(uint32_t word, uint8_t* sp) {
        const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
        ReadAsValue(&right, sp, t1);
        ReadAsValue(&left, sp + VM_OpSize(t1), t2);
        end = sp + VM_OpSize(t1) + VM_OpSize(t2);
    }
    // The values held the stack's references: released once.
    void Release() {
        left.Free();
        right.Free();
        // Resetting to unset makes Release repeatable. The operators call it by hand before
        // writing their result, and their guard calls it again on the way out.
        left.InitUnset();
        right.InitUnset();
    }
};

// Runs the object protocol's number conversion through a temporary value. On failure it returns
// false and leaves out unwritten, so the caller must not use the number.
bool ToNumber(const RValue& v, double* out) {
    RValue n;
    n.InitUnset();
    if (JS_ToNumber(&n, v, false) != 0) {
        n.Free();
        return false;
    }
    *out = n.AsReal();
    n.Free();
    return true;
}

// Script-object results take a full 16-byte value slot with a real in it, whatever the operand
// types were.
uint8_t* WriteNumber(uint8_t* end, double d) {
    reinterpret_cast<RValue*>(end - 16)->InitReal(d);
    return end - 16;
}

// Performs a binary operator under script-object rules: read both operands, report an unset one,
// convert left before right, compute in doubles, write one value slot. The left-to-right order is
// observable, because converting an object may run script code, and it also decides which error is
// seen when both sides fail.
uint8_t* ScriptObjectBinary(uint32_t word, uint8_t* sp, VMExec* ctx, Op op, int32_t variant) {
    ValueOperands v(word, sp);
    // Frees the operands on every exit, including the early returns through VM_Fail and an
    // exception out of a conversion.
    struct Guard { ValueOperands* v; ~Guard() { v->Release(); } } guard{&v};
    struct Texts { const char *missingLeft, *missingRight, *convLeft, *convRight; };
    Texts t{};
    switch (op) {
        case Op::Add:
            if (variant == 1)
                t = {"could not find variable before '+' operator", "could not find variable after '+' operator",
                     "Could not convert left-hand-side of add operator to a number",
                     "Could not convert right-hand-side of add operator to a number"};
            else
                t = {"could not find variable before '+'", "could not find variable after '+'",
                     "Could not convert left-hand-side of add operator to a number # 2",
                     "Could not convert right-hand-side of add operator to a number # 2"};
            break;
        case Op::Sub:
            t = {"could not find variable before '-'", "could not find variable after '-'",
                 "Could not convert left-hand-side of subtraction operator to a number",
                 "Could not convert right-hand-side of subtraction operator to a number"};
            break;
        case Op::Mul:
            t = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                 "Could not convert left-hand-side of '*' operator to a number",
                 "Could not convert right-hand-side of '*' operator to a number"};
            break;
        case Op::Div:
            t = {"could not find lhs variable on div", "could not find lhs variable on div",
                 "Could not convert left-hand-side of '*' operator to a number",
                 "Could not convert right-hand-side of '*' operator to a number"};
            break;
        // In practice this is Mod: Arith does not send Rem here.
        default:
            t = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                 "Could not convert left-hand-side of '%' operator to a number",
                 "Could not convert right-hand-side of '%' operator to a number"};
            break;
    }
    // Both operands are checked before either is converted, so an unknown name on the right is
    // reported before the left side has had any effect.
    if (v.left.Kind() == VALUE_UNSET) JS_ThrowReferenceError(t.missingLeft);
    if (v.right.Kind() == VALUE_UNSET) JS_ThrowReferenceError(t.missingRight);
    // Variant 1 is the full script '+', which first reduces both sides to primitives and then
    // decides between joining and adding. One string is enough to join: "a" and "b" give "ab",
    // while two numbers are added.
    if (op == Op::Add && variant == 1) {
        RValue lp, rp;
        lp.InitUnset();
        rp.InitUnset();
        // The primitives hold references of their own, apart from the operands, so they need a
        // second guard that covers each return below.
        struct G2 { RValue *a, *b; ~G2() { a->Free(); b->Free(); } } g2{&lp, &rp};
        if (F_JS_ToPrimitive(&lp, v.left, 0) != 0) {
            return VM_Fail(ctx, sp, "Could not convert left-hand-side of add operator to a primitive");
        }
        if (F_JS_ToPrimitive(&rp, v.right, 0) != 0) {
            return VM_Fail(ctx, sp, "Could not convert right-hand-side of add operator to a primitive");
        }
        if (lp.Kind() == VALUE_STRING || rp.Kind() == VALUE_STRING) {
            RValue ls, rs;
            ls.InitUnset();
            rs.InitUnset();
            JS_ToString(&ls, lp);
            JS_ToString(&rs, rp);
            // The joined text is a copy of its own, so both strings and then the operands can be
            // let go before the result is created. A null text counts as empty.
            std::string joined = std::string(RValue_StringText(ls) ? RValue_StringText(ls) : "") +
                                 (RValue_StringText(rs) ? RValue_StringText(rs) : "");
            ls.Free();
            rs.Free();
            // The result overlays the operand slots. Their references are held by v, so the slot
            // is initialised and not freed first.
            auto* out = reinterpret_cast<RValue*>(v.end - 16);
            v.Release();
            RValue_InitString(out, joined.c_str());
            return v.end - 16;
        }
        double a, b;
        if (!ToNumber(lp, &a)) { return VM_Fail(ctx, sp, "%s", t.convLeft); }
        if (!ToNumber(rp, &b)) { return VM_Fail(ctx, sp, "%s", t.convRight); }
        v.Release();
        return WriteNumber(v.end, a + b);
    }
    // Reached by the other operators and by Add under variant 2. There is no primitive step here,
    // so a string operand is converted to a number and never joined.
    double a, b;
    if (!ToNumber(v.left, &a)) { return VM_Fail(ctx, sp, "%s", t.convLeft); }
    if (!ToNumber(v.right, &b)) { return VM_Fail(ctx, sp, "%s", t.convRight); }
    double r;
    switch (op) {
        case Op::Add: r = a + b; break;
        case Op::Sub: r = a - b; break;
        case Op::Mul: r = a * b; break;
        case Op::Div: r = a / b; break;
        default: {
            // These are the cases where a remainder does not exist: a NaN on either side, an
            // infinite dividend or a zero divisor. The answer is a NaN with one fixed bit pattern,
            // instead of whichever NaN the maths library would return.
            if (std::isnan(a) || std::isnan(b) || std::isinf(a) || b == 0) {
                uint64_t bits = 0x7fffffffffffffffull;
                std::memcpy(&r, &bits, 8);
            } else if (std::isinf(b) || a == 0) {
                // A finite dividend is its own remainder by infinity, so 7 by infinity is 7.
                // Returning a itself also keeps the sign of a zero dividend.
                r = a;
            } else {
                // The result takes the sign of the dividend: -7 by 3 gives -1, not 2.
                r = std::fmod(a, b);
            }
            break;
        }
    }
    v.Release();
    return WriteNumber(v.end, r);
}

// Offers the instruction to VM_RealArith before anything is decoded. When that returns true, the
// stack pointer has been updated through sp and the instruction is finished.
inline bool RealArith(uint32_t word, uint8_t** sp, Op op) {
    // Rem and Mod come after Div in the enum and have no shortcut. The opcode choice below names
    // only the first four operators and would take either for a division.
    if (op > Op::Div) return false;
    const uint32_t opcode = op == Op::Add ? OP_ADD : op == Op::Sub ? OP_SUB : op == Op::Mul ? OP_MUL : OP_DIV;
    return VM_RealArith(opcode, word, sp);
}

// Runs one arithmetic instruction and returns the new stack top. The order is shortcut,
// script-object variant, then typed semantics: fetch right and left, turn strings into reals where
// the operator wants that, handle the string forms of add and mul, and finally compute by the
// wider of the two number types. After an error it returns sp unchanged.
uint8_t* Arith(uint32_t word, uint8_t* sp, VMExec* ctx, Op op) {
    if (RealArith(word, &sp, op)) return sp;
    const int32_t variant = VM_Variant(word);
    if (variant && op != Op::Rem) {
        // Variant 1 is claimed by all the operators that get here, variant 2 by Add alone. Any
        // other variant falls through to the typed semantics below.
        const bool claimed = (op == Op::Add && (variant == 1 || variant == 2)) || variant == 1;
        if (claimed) return ScriptObjectBinary(word, sp, ctx, op, variant);
    }
    const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    // One variable operand makes the result a variable. Its 16-byte slot then always has room,
    // because it reuses the space of that operand.
    const bool asVariable = t1 == VT_V || t2 == VT_V;
    Operand R, L;
    if (!VM_Fetch(ctx, sp, t1, HandlerName(op), ":1:", op == Op::Mul, &R)) return sp;
    // R is passed along so that a bad left operand also releases a string already taken from the
    // right one.
    if (!VM_Fetch(ctx, sp + VM_OpSize(t1), t2, HandlerName(op), ":2:", op == Op::Mul, &L, &R)) return sp;
    uint8_t* end = sp + VM_OpSize(t1) + VM_OpSize(t2);
    // Add and Mul keep their strings, which mean joining and repeating there. The other four
    // operators have no string form and need numbers.
    if (op != Op::Add && op != Op::Mul) {
        // The right side is converted first, and L goes with it so that its string is released if
        // this conversion fails. In the second call R is already free of strings, so nothing is
        // passed.
        if (!StringToReal(ctx, R, HandlerName(op), t1 == VT_V, &L)) return sp;
        if (!StringToReal(ctx, L, HandlerName(op), false)) return sp;
    }
    Operand result;
    if (op == Op::Add && L.type == W_STR && R.type == W_STR) {
        const int32_t a = L.s ? L.s->Length() : 0, b = R.s ? R.s->Length() : 0;
        // The length excludes the terminator, which is stored separately below. Both sources are
        // released only after their bytes are copied.
        RefString* joined = RefString::NewWithLength(a + b);
        if (a) std::memcpy(joined->text, L.s->text, size_t(a));
        if (b) std::memcpy(joined->text + a, R.s->text, size_t(b));
        joined->text[a + b] = 0;
        Release(L);
        Release(R);
        result.type = W_STR;
        result.s = joined;
        return VM_WriteResult(end, asVariable, result);
    }
    // With a number on the left and text on the right, the number's type decides how the text is
    // read and what the result is. The reverse order, text plus number, has no case and ends in
    // the Execution Error.
    if (op == Op::Add && Numeric(L) && R.type == W_STR) {
        const std::string text = Text(R);
        Release(R);
        bool failed = false;
        if (L.type == W_REAL) {
            const double parsed = VM_StringToReal(text.c_str(), true, &failed);
            if (failed) return sp;
            // The parsed text is cut to an int32 before it is added: 1.5 plus "2.7" gives 1.5 + 2
            // = 3.5.
            result = MakeReal(L.d + VM_Trunc32(parsed));
        } else {
            const int64_t parsed = VM_StringToInt64(text.c_str(), true, &failed);
            if (failed) return sp;
            // The sums are made unsigned so that overflow wraps and is not undefined. For an int32
            // only the low 32 bits of the parsed number take part, so "4294967297" adds 1.
            result = L.type == W_I32 ? MakeI32(int32_t(uint32_t(L.i) + uint32_t(parsed))) : MakeI64(int64_t(uint64_t(L.l) + uint64_t(parsed)));
        }
        return VM_WriteResult(end, asVariable, result);
    }
    // The count stands on the left and the text on the right, as a real or an int32. An int64
    // count is not accepted and goes on to the Execution Error.
    if (op == Op::Mul && R.type == W_STR && (L.type == W_REAL || L.type == W_I32)) {
        // A real count is truncated: 2.9 times "ab" gives "abab". NaN or an out-of-range count
        // becomes INT32_MIN, for which Repeat returns an empty string.
        const int32_t times = L.type == W_REAL ? VM_Trunc32(L.d) : L.i;
        result.type = W_STR;
        result.s = Repeat(R, times);
        Release(R);
        return VM_WriteResult(end, asVariable, result);
    }
    // The last gate before the number cases. Strings that found no meaning above are released
    // here, and from this point on Real and Wide may be used on both operands.
    if (!Numeric(L) || !Numeric(R)) {
        Release(L);
        Release(R);
        ExecutionError(ctx, op);
        return sp;
    }
    const int32_t pair = NumericPair(L, R);
    switch (op) {
        case Op::Add: case Op::Sub: case Op::Mul: {
            if (pair == W_REAL) {
                const double a = Real(L), b = Real(R);
                result = MakeReal(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b);
            } else if (pair == W_I64) {
                // Unsigned arithmetic gives two's complement wrap-around, where signed overflow
                // would be undefined. INT64_MAX + 1 becomes INT64_MIN.
                const uint64_t a = uint64_t(Wide(L)), b = uint64_t(Wide(R));
                result = MakeI64(int64_t(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b));
            } else {
                const uint32_t a = uint32_t(L.i), b = uint32_t(R.i);
                result = MakeI32(int32_t(op == Op::Add ? a + b : op == Op::Sub ? a - b : a * b));
            }
            break;
        }
        case Op::Div:
            if (pair == W_REAL) {
                // Reals have no zero check: dividing by 0.0 yields an infinity or a NaN, while the
                // integer branch below raises an error.
                result = MakeReal(Real(L) / Real(R));
            } else {
                if (Wide(R) == 0) { VM_Error(ctx, "DoDiv :: Divide by zero"); return sp; }
                // A divisor of -1 is done as an unsigned negation, because INT64_MIN / -1
                // overflows and can trap on common processors. The int32 branch does the same.
                // Other quotients are cut toward zero, so 7 / 2 is 3 and -7 / 2 is -3.
                if (pair == W_I64)
                    result = MakeI64(Wide(R) == -1 ? int64_t(0 - uint64_t(Wide(L))) : Wide(L) / Wide(R));
                else
                    result = MakeI32(R.i == -1 ? int32_t(0 - uint32_t(L.i)) : L.i / R.i);
            }
            break;
        case Op::Rem: {
            // Integer division keeping the quotient; a real divisor below 1 in magnitude is zero.
            const bool zero = R.type == W_REAL ? VM_Trunc32(std::fabs(R.d)) == 0 : Wide(R) == 0;
            // Past this check no divisor below can truncate to zero. A real one is at least 1 in
            // magnitude or NaN, and NaN truncates to the smallest integer, which is not zero.
            if (zero) { VM_Error(ctx, "DoRem :: Divide by zero"); return sp; }
            // Shared by the 64-bit cases, with the same detour for -1 as in Div.
            auto div64 = [](int64_t a, int64_t b) { return b == -1 ? int64_t(0 - uint64_t(a)) : a / b; };
            // The result type is not the usual pair: real by int64 gives int64, while int64 by
            // real gives real. VM_BinaryResultType repeats this exception and has to change with
            // it. For two reals, 7.9 by 2.0 truncates to 7 / 2 and gives 3.0.
            if (L.type == W_REAL && R.type == W_I64) result = MakeI64(div64(VM_Trunc64(L.d), R.l));
            else if (L.type == W_REAL && R.type == W_REAL) result = MakeReal(double(div64(VM_Trunc64(L.d), VM_Trunc64(R.d))));
            else if (L.type == W_REAL) result = MakeReal(double(div64(VM_Trunc64(L.d), R.i)));
            else if (L.type == W_I32 && R.type == W_REAL) {
                // An int32 by a real is divided in 32 bits. A divisor too large for that becomes
                // INT32_MIN, so 5 by 3e9 still gives 0.
                const int32_t b = VM_Trunc32(R.d);
                result = MakeReal(double(b == -1 ? int32_t(0 - uint32_t(L.i)) : L.i / b));
            } else if (L.type == W_I64 && R.type == W_REAL) result = MakeReal(double(div64(L.l, VM_Trunc64(R.d))));
            else if (pair == W_I64) result = MakeI64(div64(Wide(L), Wide(R)));
            else result = MakeI32(R.i == -1 ? int32_t(0 - uint32_t(L.i)) : L.i / R.i);
            break;
        }
        case Op::Mod:
            if (pair == W_REAL) {
                const double b = Real(R);
                // A real divisor within 1e-10 of zero counts as zero, whereas an integer one must
                // be exactly 0. So 5.0 by 1e-11 raises an error although fmod could compute it.
                if (R.type == W_REAL ? std::fabs(b) < 1e-10 : Wide(R) == 0) { VM_Error(ctx, "DoMod :: Divide by zero"); return sp; }
                result = MakeReal(std::fmod(Real(L), b));
            } else {
                if (Wide(R) == 0) { VM_Error(ctx, "DoMod :: Divide by zero"); return sp; }
                // Any integer leaves 0 when divided by -1. Answering it directly avoids INT64_MIN
                // % -1, which overflows just as the division does. Otherwise the remainder keeps
                // the sign of the dividend: -7 % 3 is -1.
                if (pair == W_I64) result = MakeI64(Wide(R) == -1 ? 0 : Wide(L) % Wide(R));
                else result = MakeI32(R.i == -1 ? 0 : L.i % R.i);
            }
            break;
    }
    // Both operands are plain numbers by now, so no reference is left to release.
    return VM_WriteResult(end, asVariable, result);
}

}  // namespace vm_arith_cpp

using namespace vm_arith_cpp;

// The six arithmetic entries differ only in the Op they pass, and none of them uses the third
// argument.
uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Add); }
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Sub); }
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Mul); }
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Div); }
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Rem); }
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Arith(w, sp, ctx, Op::Mod); }

// --- bitwise and shifts ---

namespace vm_arith_cpp {

// The order is the index into both the handler names and the operator symbols used in messages.
enum class Bit { And, Or, Xor, Shl, Shr };

const char* BitName(Bit b) {
    static const char* const kNames[] = {"DoAnd", "DoOr", "DoXor", "DoShl", "DoShr"};
    return kNames[int(b)];
}

// Converts both operands to 32-bit integers by the object protocol and writes the result as a real
// in a value slot. Even int64 operands are reduced to 32 bits here, unlike in the typed path of
// Bitwise.
uint8_t* ScriptObjectBitwise(uint32_t word, uint8_t* sp, VMExec* ctx, Bit op) {
    ValueOperands v(word, sp);
    struct Guard { ValueOperands* v; ~Guard() { v->Release(); } } guard{&v};
    // Bit 15 of the instruction word asks for a shift that fills with zeros. In this function it
    // affects the right shift alone.
    const bool unsignedShift = word & 0x8000;
    static const char* const kSymbol[] = {"&", "|", "^", "<<", ">>"};
    char missingLeft[64], missingRight[64];
    std::snprintf(missingLeft, sizeof missingLeft, "could not find variable before '%s'", kSymbol[int(op)]);
    std::snprintf(missingRight, sizeof missingRight, "could not find variable after '%s'", kSymbol[int(op)]);
    const char* convLeft;
    const char* convRight;
    switch (op) {
        case Bit::And: convLeft = "DoAdd - could not convert lhs expr to a number"; convRight = "DoAdd - could not convert rhs expr to a number"; break;
        case Bit::Xor: convLeft = "DoXor - could not convert lhs expr to a number"; convRight = "DoXor - could not convert rhs expr to a number"; break;
        case Bit::Shr:
            convLeft = unsignedShift ? "DoOr - could not convert lhs expr to a number #1" : "DoOr - could not convert lhs expr to a number #2";
            convRight = unsignedShift ? "DoOr - could not convert rhs expr to a number #1" : "DoOr - could not convert rhs expr to a number #2";
            break;
        default: convLeft = "DoOr - could not convert lhs expr to a number"; convRight = "DoOr - could not convert rhs expr to a number"; break;
    }
    if (v.left.Kind() == VALUE_UNSET) JS_ThrowReferenceError(missingLeft);
    if (v.right.Kind() == VALUE_UNSET) JS_ThrowReferenceError(missingRight);
    // Returns the integer as a double so that one variable can carry both ranges: a uint32 such as
    // 4294967295 would not fit an int32.
    auto toInt = [](const RValue& value, bool asUnsigned, double* out) {
        RValue n;
        n.InitUnset();
        const int32_t code = asUnsigned ? JS_ToUint32(&n, value) : JS_ToInt32(&n, value);
        if (code != 0) { n.Free(); return false; }
        *out = n.AsReal();
        n.Free();
        return true;
    };
    double a, b;
    const bool leftUnsigned = op == Bit::Shr && unsignedShift;
    // The count of a right shift is always converted as unsigned. The left side is unsigned only
    // for the zero-filling form.
    const bool rightUnsigned = op == Bit::Shr;
    if (!toInt(v.left, leftUnsigned, &a)) { return VM_Fail(ctx, sp, "%s", convLeft); }
    if (!toInt(v.right, rightUnsigned, &b)) { return VM_Fail(ctx, sp, "%s", convRight); }
    // The step through int64 keeps the bit pattern: 4294967295 becomes -1, whereas a direct cast
    // from the double would be out of range.
    const int32_t l = int32_t(int64_t(a)), r = int32_t(int64_t(b));
    double out;
    switch (op) {
        case Bit::And: out = l & r; break;
        case Bit::Or: out = l | r; break;
        case Bit::Xor: out = l ^ r; break;
        // The count is taken modulo 32, so shifting by 33 shifts by 1. The shift is done unsigned,
        // because shifting a negative number or into the sign bit is not dependable in older C++
        // standards.
        case Bit::Shl: out = int32_t(uint32_t(l) << (uint32_t(r) & 31)); break;
        default:
            // Works from the unsigned value and stays non-negative: -1 shifted by 28 is 4294967295
            // >> 28 = 15. The signed form below copies the sign bit and would give -1.
            if (leftUnsigned) out = double(uint32_t(int64_t(a)) >> (uint32_t(r) & 31));
            else out = l >> (uint32_t(r) & 31);
            break;
    }
    v.Release();
    return WriteNumber(v.end, out);
}

// Runs one typed bitwise or shift instruction and returns the new stack top. Strings become reals
// first, then shifts choose their width by the left operand and the type of the count, and and,
// or, xor go through the boolean cases before the number cases.
uint8_t* Bitwise(uint32_t word, uint8_t* sp, VMExec* ctx, Bit op) {
    // Any nonzero variant goes to the script-object form, while Arith accepts only certain ones.
    if (VM_Variant(word)) return ScriptObjectBitwise(word, sp, ctx, op);
    const int32_t t1 = VM_Type1(word), t2 = VM_Type2(word);
    const bool asVariable = t1 == VT_V || t2 == VT_V;
    Operand R, L;
    if (!VM_Fetch(ctx, sp, t1, BitName(op), op == Bit::Shl ? "::" : ":1:", false, &R)) return sp;
    if (!VM_Fetch(ctx, sp + VM_OpSize(t1), t2, BitName(op), ":2:", false, &L, &R)) return sp;
    uint8_t* end = sp + VM_OpSize(t1) + VM_OpSize(t2);
    // As in Arith, L is handed over so that its string is released if the right one cannot be
    // parsed.
    if (!StringToReal(ctx, R, BitName(op), false, &L)) return sp;
    if (!StringToReal(ctx, L, BitName(op), false)) return sp;
    Operand result;
    if (op == Bit::Shl || op == Bit::Shr) {
        // A typed boolean is not numeric, so shifting one or shifting by one ends here. No string
        // can be left at this point.
        if (!Numeric(L) || !Numeric(R)) { VM_Error(ctx, "%s :: Execution Error", BitName(op)); return sp; }
        const bool unsignedShift = word & 0x8000;
        // A real count is truncated toward zero. A negative count is not rejected: the mask below
        // turns -1 into 63 for 64-bit shifts and 31 for 32-bit ones.
        const int64_t count = R.type == W_REAL ? VM_Trunc64(R.d) : Wide(R);
        auto shift64 = [&](int64_t v) {
            const uint32_t c = uint32_t(count) & 63;
            if (op == Bit::Shl) return int64_t(uint64_t(v) << c);
            return unsignedShift ? int64_t(uint64_t(v) >> c) : v >> c;
        };
        auto shift32 = [&](int32_t v) {
            const uint32_t c = uint32_t(count) & 31;
            if (op == Bit::Shl) return int32_t(uint32_t(v) << c);
            return unsignedShift ? int32_t(uint32_t(v) >> c) : v >> c;
        };
        // A real on the left is shifted as an int64 and handed back as a real, so 5.9 shifted left
        // by 1 is 10.0.
        if (L.type == W_REAL) result = MakeReal(double(shift64(VM_Trunc64(L.d))));
        else if (L.type == W_I32 && R.type == W_REAL) {
            // With a real count an int32 is still shifted in 32 bits, but the answer is a real.
            // The type of the count matters too: an int32 1 shifted left by an int32 40 gives 1 <<
            // 8 = 256, and by an int64 40 it gives 2^40.
            const int32_t s = shift32(L.i);
            // When bit 15 is set the 32 bits are read as unsigned, so -1 shifted by 0 gives
            // 4294967295.0 and not -1.0.
            result = MakeReal(unsignedShift ? double(uint32_t(s)) : double(s));
        } else if (L.type == W_I32 && R.type == W_I32) result = MakeI32(shift32(L.i));
        else if (L.type == W_I32) result = MakeI64(shift64(L.i));
        else if (R.type == W_REAL) result = MakeReal(double(shift64(L.l)));
        else result = MakeI64(shift64(L.l));
        return VM_WriteResult(end, asVariable, result);
    }
    // Both sides are widened to int64 first. One lambda then serves all widths, as the low 32 bits
    // of the answer equal those of a 32-bit operation.
    auto apply = [op](int64_t a, int64_t b) { return op == Bit::And ? a & b : op == Bit::Or ? a | b : a ^ b; };
    if (L.type == W_BOOL && R.type == W_BOOL) {
        // Each side is reduced to true or false first, so the stored result is exactly 0 or 1 even
        // if a slot held another nonzero number.
        const bool a = L.i != 0, b = R.i != 0;
        result.type = W_BOOL;
        result.i = op == Bit::And ? (a && b) : op == Bit::Or ? (a || b) : (a != b);
        return VM_WriteResult(end, asVariable, result);
    }
    // How a boolean reads as an integer depends on the operator: and takes the stored number as it
    // is, or asks whether it is exactly 1. The two agree for slots holding 0 or 1. Xor is refused
    // before this is used.
    auto boolAsInt = [op](const Operand& o) { return op == Bit::And ? int64_t(o.i) : int64_t(o.i == 1); };
    if ((L.type == W_BOOL && R.type == W_REAL) || (L.type == W_REAL && R.type == W_BOOL)) {
        if (op == Bit::Xor) { VM_Error(ctx, "DoXor :: Execution Error"); return sp; }
        const int64_t a = L.type == W_BOOL ? boolAsInt(L) : VM_Trunc64(L.d);
        const int64_t b = R.type == W_BOOL ? boolAsInt(R) : VM_Trunc64(R.d);
        result = MakeReal(double(apply(a, b)));
        return VM_WriteResult(end, asVariable, result);
    }
    // A boolean paired with an integer has no meaning here and raises, unlike one paired with a
    // real.
    if (!Numeric(L) || !Numeric(R)) { VM_Error(ctx, "%s :: Execution Error", BitName(op)); return sp; }
    if (L.type == W_REAL || R.type == W_REAL) {
        // Reals take part through their integer part: 5.9 and 3 gives 5 & 3 = 1, returned as 1.0.
        // Results beyond 2^53 may be rounded on the way back to a real.
        const int64_t a = L.type == W_REAL ? VM_Trunc64(L.d) : Wide(L);
        const int64_t b = R.type == W_REAL ? VM_Trunc64(R.d) : Wide(R);
        result = MakeReal(double(apply(a, b)));
    } else if (L.type == W_I64 || R.type == W_I64) {
        result = MakeI64(apply(Wide(L), Wide(R)));
    } else {
        result = MakeI32(int32_t(apply(L.i, R.i)));
    }
    return VM_WriteResult(end, asVariable, result);
}

}  // namespace vm_arith_cpp

// As with the arithmetic entries, the operator passed is the sole difference between these five.
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Bitwise(w, sp, ctx, Bit::And); }
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Bitwise(w, sp, ctx, Bit::Or); }
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Bitwise(w, sp, ctx, Bit::Xor); }
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Bitwise(w, sp, ctx, Bit::Shl); }
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Bitwise(w, sp, ctx, Bit::Shr); }

// --- unary ---

namespace vm_arith_cpp {

// Serves four operations, chosen by neg and variant. With neg, variant 1 negates and variant 2
// merely converts to a number. Without neg, variant 1 is the logical not and variant 2 the bitwise
// complement.
uint8_t* ScriptObjectUnary(uint32_t word, uint8_t* sp, VMExec* ctx, bool neg, int32_t variant) {
    const int32_t t = VM_Type1(word);
    RValue v;
    ReadAsValue(&v, sp, t);
    uint8_t* end = sp + VM_OpSize(t);
    // Covers the failure returns and exceptions. The normal paths free v by hand and set it to
    // unset, so this second Free has nothing left to let go.
    struct Guard { RValue* v; ~Guard() { v->Free(); } } guard{&v};
    if (neg) {
        if (v.Kind() == VALUE_UNSET)
            JS_ThrowReferenceError(variant == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2");
        double d;
        if (!ToNumber(v, &d)) { return VM_Fail(ctx, sp, "Unary - could not convert expr to a number"); }
        if (variant == 1) {
            // A NaN is replaced by the one fixed pattern that the script-object remainder uses, so
            // negation does not pass its sign or payload on.
            if (std::isnan(d)) {
                uint64_t bits = 0x7fffffffffffffffull;
                std::memcpy(&d, &bits, 8);
            } else {
                d = -d;
            }
        }
        v.Free();
        v.InitUnset();
        return WriteNumber(end, d);
    }
    if (v.Kind() == VALUE_UNSET)
        JS_ThrowReferenceError(variant == 1 ? "could not find lhs variable in logical not" : "could not find lhs variable in binary not");
    if (variant == 1) {
        // The logical not is the odd one out: its result is a four-byte integer slot and not a
        // 16-byte value, so the returned stack top differs accordingly.
        const int32_t answer = !JS_ToBoolean(v);
        v.Free();
        v.InitUnset();
        std::memcpy(end - 4, &answer, 4);
        return end - 4;
    }
    RValue n;
    n.InitUnset();
    if (JS_ToInt32(&n, v) != 0) { n.Free(); return VM_Fail(ctx, sp, "Unary ~ could not convert expr to a number"); }
    // Goes through int64 before narrowing, as in the binary form. The complement of 5 is then -6.
    const int32_t i = int32_t(int64_t(n.AsReal()));
    n.Free();
    v.Free();
    v.InitUnset();
    return WriteNumber(end, double(~i));
}

// Applies the typed neg or not. Numbers are changed in place, since operand and result have the
// same size, and sp is returned as it came. Variants other than 1 and 2 are treated as typed.
uint8_t* Unary(uint32_t word, uint8_t* sp, VMExec* ctx, bool neg) {
    const int32_t variant = VM_Variant(word);
    if (variant == 1 || variant == 2) return ScriptObjectUnary(word, sp, ctx, neg, variant);
    const char* name = neg ? "DoNeg" : "DoNot";
    // Toggles the sign bit directly, so 0.0 becomes -0.0 and a NaN keeps its payload. Subtracting
    // from zero would give 0.0 for 0.0.
    auto flipSign = [](double d) {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        bits ^= 0x8000000000000000ull;
        std::memcpy(&d, &bits, 8);
        return d;
    };
    // Consumes the string's reference whether or not the text parses, so neither caller may touch
    // s afterwards. The text is copied before that for use in the message.
    auto stringNumber = [&](RefString* s, double* out) {
        double number = 0;
        const bool parsed = s && s->text && Text_ToNumber(s->text, &number);
        const std::string text = s && s->text ? s->text : "";
        if (s) RefString::Release(s);
        if (!parsed) {
            Script_RuntimeError("unable to convert string \"%s\" to float", text.c_str());
            VM_Error(ctx, "%s :: Execution Engine - Cannot operate on string type", name);
            return false;
        }
        *out = number;
        return true;
    };
    switch (VM_Type1(word)) {
        case VT_D: {
            double d;
            std::memcpy(&d, sp, 8);
            // Not on a real complements its truncated integer: 5.7 becomes 5, then -6.0.
            d = neg ? flipSign(d) : double(~VM_Trunc64(d));
            std::memcpy(sp, &d, 8);
            return sp;
        }
        case VT_F: {
            float f;
            std::memcpy(&f, sp, 4);
            f = neg ? -f : float(~VM_Trunc32(f));
            std::memcpy(sp, &f, 4);
            return sp;
        }
        case VT_I: case VT_B: {
            int32_t i;
            std::memcpy(&i, sp, 4);
            // Negating through unsigned makes INT32_MIN answer itself instead of overflowing. For
            // not, an integer is complemented while a boolean is logically inverted to 0 or 1.
            if (VM_Type1(word) == VT_I) i = neg ? int32_t(0 - uint32_t(i)) : ~i;
            else i = neg ? int32_t(0 - uint32_t(i)) : (i == 0);
            std::memcpy(sp, &i, 4);
            return sp;
        }
        case VT_L: {
            int64_t l;
            std::memcpy(&l, sp, 8);
            l = neg ? int64_t(0 - uint64_t(l)) : ~l;
            std::memcpy(sp, &l, 8);
            return sp;
        }
        case VT_S: {
            RefString* s;
            std::memcpy(&s, sp, 8);
            double d;
            if (!stringNumber(s, &d)) return sp;
            d = neg ? -d : double(~VM_Trunc64(d));
            // The eight-byte string slot becomes a 16-byte value holding a real, so the stack
            // grows by eight bytes. This is the one typed case that moves sp.
            sp -= 8;
            reinterpret_cast<RValue*>(sp)->InitReal(d);
            return sp;
        }
        case VT_V: break;
        default: return sp;
    }
    auto* v = reinterpret_cast<RValue*>(sp);
    switch (v->kind) {
        // Only the payload changes. The kind stays as it was, so a value that held a boolean
        // remains marked as one.
        case VALUE_REAL: case VALUE_BOOL: v->real = neg ? flipSign(v->real) : double(~VM_Trunc64(v->real)); return sp;
        case VALUE_INT32: v->i32 = neg ? int32_t(0 - uint32_t(v->i32)) : ~v->i32; return sp;
        case VALUE_INT64: v->i64 = neg ? int64_t(0 - uint64_t(v->i64)) : ~v->i64; return sp;
        case VALUE_STRING: {
            double d;
            RefString* s = v->str;
            // The slot is emptied before stringNumber drops the reference. If an error leaves from
            // there, the stack does not hold a pointer to a released string.
            v->InitUndefined();
            if (!stringNumber(s, &d)) return sp;
            v->InitReal(neg ? -d : double(~VM_Trunc64(d)));
            return sp;
        }
        default: break;
    }
    // The operand is the instruction's to let go, before the error leaves it.
    const uint32_t kind = v->kind;
    // The kind was saved first, because this overwrites it and the messages below depend on it.
    v->SetUndefined();
    if (!neg) {
        VM_Error(ctx, kind == VALUE_ARRAY ? "DoNot :: illegal array use" : "DoNot :: Malformed variable");
        return sp;
    }
    switch (kind) {
        case VALUE_ARRAY: VM_Error(ctx, "DoNeg :1: illegal array use"); break;
        case VALUE_PTR: VM_Error(ctx, "DoNeg :1: illegal pointer use"); break;
        case VALUE_UNDEFINED: VM_Error(ctx, "DoNeg :1: undefined value"); break;
        case VALUE_REF: VM_Error(ctx, "DoNeg :1: illegal reference use"); break;
        default: VM_Error(ctx, "DoNeg :1: Malformed variable"); break;
    }
    return sp;
}

}  // namespace vm_arith_cpp

uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Unary(w, sp, ctx, true); }
uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMExec* ctx) { return Unary(w, sp, ctx, false); }

// --- conversion ---

uint8_t* DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExec* ctx) {
    // Type 1 names what lies on the stack and type 2 what must replace it.
    const int32_t source = VM_Type1(word), target = VM_Type2(word);
    const int32_t variant = VM_Variant(word);
    // The two low bits of the variant choose the script-object form: bit 0 asks for a boolean, bit
    // 1 for a number. Bit 0 is tested first and wins when both are set.
    if (variant & 3) {
        RValue v;
        ReadAsValue(&v, sp, source);
        uint8_t* end = sp + VM_OpSize(source);
        struct Guard { RValue* v; ~Guard() { v->Free(); } } guard{&v};
        if (v.Kind() == VALUE_UNSET) JS_ThrowReferenceError("could not find lhs variable on conv");
        if (variant & 1) {
            const int32_t b = JS_ToBoolean(v);
            v.Free();
            v.InitUnset();
            // The truth value is left as a four-byte slot, while the number form below leaves a
            // 16-byte value.
            std::memcpy(end - 4, &b, 4);
            return end - 4;
        }
        double d;
        if (!ToNumber(v, &d)) { return VM_Fail(ctx, sp, "DoConv - could not convert expr to a number"); }
        v.Free();
        v.InitUnset();
        return WriteNumber(end, d);
    }
    // VT_S is the highest type the typed conversion covers, so the switch over targets below can
    // treat its default as the string case.
    if (source > VT_S || target > VT_S) {
        VM_Error(ctx, "DoConv :: Execution Error");
        return sp;
    }
    uint8_t* end = sp + VM_ItemSize(source);
    // The source, by its working type.
    int32_t w = source;
    // Just one of these five is filled, the one that w names. A variable source replaces w with
    // the type of its content, so the target cases need not know about variables.
    double d = 0;
    float f = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    switch (source) {
        case VT_D: std::memcpy(&d, sp, 8); break;
        case VT_F: std::memcpy(&f, sp, 4); break;
        case VT_I: case VT_B: std::memcpy(&i, sp, 4); break;
        case VT_L: std::memcpy(&l, sp, 8); break;
        case VT_S: std::memcpy(&s, sp, 8); break;
        case VT_V: {
            const auto* v = reinterpret_cast<const RValue*>(sp);
            switch (v->kind) {
                case VALUE_REAL: case VALUE_BOOL: w = VT_D; d = v->real; break;
                case VALUE_STRING: w = VT_S; s = v->str; break;
                // Takes the low 32 bits of the payload as they are, for a reference as for an
                // int32.
                case VALUE_INT32: case VALUE_REF: w = VT_I; i = int32_t(uint32_t(v->bits)); break;
                case VALUE_INT64: case VALUE_PTR: case VALUE_OBJECT: w = VT_L; l = v->i64; break;
                case VALUE_UNDEFINED: case VALUE_NULL:
                    // Undefined and null can become a boolean and nothing else, not even a
                    // variable. The check comes before w is set, so no other target sees them.
                    if (target != VT_B) { VM_Error(ctx, "DoConv :1: illegal undefined/null use"); return sp; }
                    w = VT_B;
                    i = int32_t(uint32_t(v->bits));
                    break;
                // The operand is the instruction's to let go, before the error leaves it.
                case VALUE_ARRAY:
                    // The array's reference is dropped here, because the instruction is left
                    // through an error and nobody else would release it.
                    reinterpret_cast<RValue*>(sp)->SetUndefined();
                    VM_Error(ctx, "DoConv :1: illegal array use");
                    return sp;
                case VALUE_UNSET: VM_Error(ctx, "DoConv :1: Could not find variable"); return sp;
                default:
                    reinterpret_cast<RValue*>(sp)->SetUndefined();
                    VM_Error(ctx, "DoConv :1: Malformed variable");
                    return sp;
            }
            break;
        }
        default: break;
    }
    // A value slot holding an object keeps its reference only as a number: release what it held.
    const bool fromObjectValue = source == VT_V && Kind_IsRef(reinterpret_cast<const RValue*>(sp)->kind) && w != VT_S;
    RValue sourceCopy;
    // The result may overwrite the source slot, so the 16 bytes are kept aside as the owner of the
    // old reference. Strings are left out, since release handles them through s.
    if (fromObjectValue) std::memcpy(static_cast<void*>(&sourceCopy), sp, 16);
    auto releaseSource = [&] {
        if (fromObjectValue) sourceCopy.Free();
    };
    // This points into s, so the text must be read before release is called. The string cases
    // below keep that order.
    const char* text = s && s->text ? s->text : "";
    bool failed = false;
    auto release = [&] {
        if (w == VT_S && s) RefString::Release(s);
        s = nullptr;
    };
    // A text that does not read as the type raises: the string is given back all the same.
    auto fromText = [&](auto read) {
        try {
            return read();
        } catch (...) {
            // An exception from the reader would otherwise skip the release that follows each
            // successful read.
            release();
            throw;
        }
    };
    char buffer[64];
    switch (target) {
        case VT_D: {
            double out = 0;
            switch (w) {
                case VT_D: out = d; break;
                case VT_F: out = double(VM_Trunc32(f)); break;
                case VT_I: out = i; break;
                case VT_L: out = double(l); break;
                case VT_B: out = i ? 1.0 : 0.0; break;
                default: out = fromText([&] { return VM_StringToReal(text, true, &failed); }); release(); break;
            }
            releaseSource();
            std::memcpy(end - 8, &out, 8);
            return end - 8;
        }
        case VT_F: {
            float out = 0;
            switch (w) {
                case VT_D: out = float(d); break;
                case VT_F: out = f; break;
                case VT_I: out = float(i); break;
                case VT_L: out = float(l); break;
                case VT_B: out = i ? 1.0f : 0.0f; break;
                default: out = float(fromText([&] { return VM_StringToReal(text, true, &failed); })); release(); break;
            }
            releaseSource();
            std::memcpy(end - 4, &out, 4);
            return end - 4;
        }
        case VT_I: case VT_L: {
            int64_t out = 0;
            switch (w) {
                // A real outside the target's range gives the smallest integer of that type, as
                // does NaN. A fraction is cut, so -2.9 becomes -2.
                case VT_D: out = target == VT_I ? VM_Trunc32(d) : VM_Trunc64(d); break;
                case VT_F: out = target == VT_I ? VM_Trunc32(f) : VM_Trunc64(f); break;
                case VT_I: out = i; break;
                case VT_L: out = l; break;
                case VT_B: out = i != 0; break;
                default: out = fromText([&] { return VM_StringToInt64(text, true, &failed); }); release(); break;
            }
            releaseSource();
            if (target == VT_I) {
                // Wider numbers keep their low 32 bits: an int64 or a text of 4294967297 becomes
                // 1. Going through unsigned makes the cut explicit.
                const int32_t low = int32_t(uint32_t(uint64_t(out)));
                std::memcpy(end - 4, &low, 4);
                return end - 4;
            }
            std::memcpy(end - 8, &out, 8);
            return end - 8;
        }
        case VT_B: {
            int32_t out = 0;
            switch (w) {
                // Truth is a threshold and not a test for nonzero: 0.5 and -3.0 are both false,
                // 0.6 is true. Integers follow the same idea with above zero, so -1 is false. The
                // script-object form asks JS_ToBoolean instead.
                case VT_D: out = d > 0.5; break;
                case VT_F: out = f > 0.5f; break;
                case VT_I: out = i > 0; break;
                case VT_L: out = l > 0; break;
                case VT_B: out = i != 0; break;
                default: out = fromText([&] { return VM_StringToBool(text, true, &failed); }); release(); break;
            }
            releaseSource();
            std::memcpy(end - 4, &out, 4);
            return end - 4;
        }
        case VT_V: {
            // No release happens in this case, because the reference moves with the value into the
            // result.
            RValue out;
            switch (w) {
                // When the source was already a variable, its 16 bytes are copied whole, which
                // keeps the kind and flags. So an int32 inside a variable stays an int32, while a
                // typed int32 slot becomes a real.
                case VT_D: out.InitReal(d); if (source == VT_V) std::memcpy(static_cast<void*>(&out), sp, 16); break;
                case VT_F: out.InitReal(double(f)); break;
                case VT_I: out.InitReal(double(i)); if (source == VT_V) std::memcpy(static_cast<void*>(&out), sp, 16); break;
                case VT_L: out.InitInt64(l); if (source == VT_V) std::memcpy(static_cast<void*>(&out), sp, 16); break;
                case VT_B: out.InitBool(i != 0); if (source == VT_V) std::memcpy(static_cast<void*>(&out), sp, 16); break;
                default: out.str = s; out.flags = 0; out.kind = VALUE_STRING; break;
            }
            // The value is complete in a local before it is stored, since the target slot can
            // overlap the source. A four-byte source makes the stack grow by twelve bytes.
            std::memcpy(end - 16, static_cast<const void*>(&out), 16);
            return end - 16;
        }
        default: {
            RefString* out = nullptr;
            switch (w) {
                case VT_D: NumberText_Print(buffer, sizeof buffer, "%g", d); break;
                case VT_F: NumberText_Print(buffer, sizeof buffer, "%g", double(f)); break;
                case VT_I: std::snprintf(buffer, sizeof buffer, "%d", i); break;
                case VT_L: std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(l)); break;
                case VT_B: std::snprintf(buffer, sizeof buffer, "%s", i ? "true" : "false"); break;
                // A string to a string passes the same object on. Its reference moves to the
                // result, so neither release nor a new string is involved.
                default: out = s; break;
            }
            releaseSource();
            if (w != VT_S) out = RefString::New(buffer);
            std::memcpy(end - 8, &out, 8);
            return end - 8;
        }
    }
}

// Tells in advance which type a binary operator leaves for two operand types, or -1 if they do not
// go together. It restates the case choices of Arith and Bitwise without running them, so a change
// to the result types there must be made here as well.
int32_t VM_BinaryResultType(uint32_t op, int32_t left, int32_t right) {
    if (left > VT_S || right > VT_S) return -1;
    // One variable operand settles the answer even if its content later proves unusable, because
    // the kind is known only when the instruction runs.
    if (left == VT_V || right == VT_V) return VT_V;
    // Float and boolean are missing, matching Numeric: apart from the boolean cases of and, or and
    // xor, they lead to -1.
    auto numeric = [](int32_t t) { return t == VT_D || t == VT_I || t == VT_L; };
    auto pair = [](int32_t a, int32_t b) { return (a == VT_D || b == VT_D) ? VT_D : (a == VT_L || b == VT_L) ? VT_L : VT_I; };
    switch (op & 0x1F) {
        case 0x0C:  // add
            if (left == VT_S && right == VT_S) return VT_S;
            // Number plus text keeps the number's type, whereas text plus number is refused.
            if (numeric(left) && right == VT_S) return left;
            return numeric(left) && numeric(right) ? pair(left, right) : -1;
        case 0x08:  // mul
            // An int64 count is left out, as it is in the repeat case of Arith.
            if ((left == VT_D || left == VT_I) && right == VT_S) return VT_S;
            return numeric(left) && numeric(right) ? pair(left, right) : -1;
        default: break;
    }
    // Every other operator reads strings as reals first.
    if (left == VT_S) left = VT_D;
    // This mirrors StringToReal, so from here a string operand follows every rule for a real.
    if (right == VT_S) right = VT_D;
    switch (op & 0x1F) {
        case 0x09: case 0x0B: case 0x0D:
            return numeric(left) && numeric(right) ? pair(left, right) : -1;
        case 0x0A:  // rem
            if (!numeric(left) || !numeric(right)) return -1;
            // The one uneven pair of rem: real by int64 is int64, but int64 by real stays real
            // through pair.
            if (left == VT_D && right == VT_L) return VT_L;
            return pair(left, right);
        case 0x0E: case 0x0F: case 0x10:  // and, or, xor
            if (left == VT_B && right == VT_B) return VT_B;
            // And and or mix a boolean with a real and give a real. Xor has no such case and
            // raises when run, so it has no type here.
            if ((left == VT_B && right == VT_D) || (left == VT_D && right == VT_B)) return (op & 0x1F) == 0x10 ? -1 : VT_D;
            return numeric(left) && numeric(right) ? pair(left, right) : -1;
        case 0x13: case 0x14:  // shl, shr
            if (!numeric(left) || !numeric(right)) return -1;
            if (left == VT_D || right == VT_D) return VT_D;
            // With reals gone, an int32 shifted by an int32 stays int32, and shifted by an int64
            // it is widened to int64. An int64 on the left stays int64 for either count.
            if (left == VT_I) return right;
            return VT_L;
        default:
            return -1;
    }
}
