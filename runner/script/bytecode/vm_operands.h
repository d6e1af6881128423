// What the operator instructions share: an operand fetched from its stack slot by its declared
// type and given a working type, the result-slot rule, and the reading of a slot as a value for
// the script-object semantics.
#pragma once

#include <cstdint>
#include <cstring>

#include "runner/script/bytecode/vm.h"
#include "runner/script/value/ref_string.h"

enum WorkType : int32_t { W_REAL = 0, W_FLOAT = 1, W_I32 = 2, W_I64 = 3, W_BOOL = 4, W_STR = 6, W_BAD = -1 };

struct Operand {
    int32_t type = W_BAD;  // working type
    double d = 0;
    int32_t i = 0;
    int64_t l = 0;
    RefString* s = nullptr;
    bool variable = false;  // held in a value slot
};

// Bytes an operator's operand of the nibble takes (types 7 to 15 take none).
inline int32_t VM_OpSize(int32_t nibble) { return nibble <= VT_S ? VM_ItemSize(nibble) : 0; }

// The two truncations toward zero; a value that does not fit gives the most negative integer.
int32_t VM_Trunc32(double v);
int64_t VM_Trunc64(double v);

// Fetches the operand at p by its declared nibble. A value slot gets its working type from its
// kind; errors ("illegal array use" and the rest) are raised after the handler's name and the
// operand's position, as in "DoAdd :1: " (bare texts: neither); false after an error, the value at
// p and the operand fetched before (when given) let go before it is raised.
bool VM_Fetch(VMExec* ctx, uint8_t* p, int32_t nibble, const char* handler, const char* position,
              bool bareTexts, Operand* out, Operand* before = nullptr);

// Writes a result of working type type (W_REAL, W_I32, W_I64, W_STR, W_BOOL) ending at end: a
// value slot when asVariable, else the raw item; returns the new top.
uint8_t* VM_WriteResult(uint8_t* end, bool asVariable, const Operand& result);

// The static result of a typed binary operator on declared types (left, right): the nibble of the
// result item, or -1 when the pair always fails. Op is the opcode byte.
int32_t VM_BinaryResultType(uint32_t op, int32_t left, int32_t right);


