// The bytecode interpreter: the instruction word and its operand types, the execution context,
// the value stack with its call frames, and the handlers of every instruction family. Bytecode
// runs only for code entries that carry it; compiled code never passes through here.
#pragma once

#include <cstdint>

#include "runner/script/code/code.h"
#include "runner/script/value/rvalue.h"

class QZObjectBase;
struct VMExec;

// Every instruction runs through one of these: (instruction word, stack top, operand bytes,
// context) -> the new stack top. The stack grows towards lower addresses.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx);

// Operand type nibbles.
enum VMType : int32_t {
    VT_D = 0, VT_F = 1, VT_I = 2, VT_L = 3, VT_B = 4, VT_V = 5, VT_S = 6, VT_DS = 7,
    VT_DEL = 8, VT_U = 9, VT_E = 15,
};

// Opcode bytes.
enum VMOpcode : uint32_t {
    OP_POPV = 0x05, OP_CONV = 0x07, OP_MUL = 0x08, OP_DIV = 0x09, OP_REM = 0x0A, OP_MOD = 0x0B,
    OP_ADD = 0x0C, OP_SUB = 0x0D, OP_AND = 0x0E, OP_OR = 0x0F, OP_XOR = 0x10, OP_NEG = 0x11,
    OP_NOT = 0x12, OP_SHL = 0x13, OP_SHR = 0x14, OP_SET = 0x15, OP_POP = 0x45, OP_PUSHV = 0x80,
    OP_PUSHI = 0x84, OP_DUP = 0x86, OP_CALLV = 0x99, OP_RET = 0x9C, OP_EXIT = 0x9D, OP_POPZ = 0x9E,
    OP_B = 0xB6, OP_BT = 0xB7, OP_BF = 0xB8, OP_PUSHENV = 0xBA, OP_POPENV = 0xBB, OP_PUSH = 0xC0,
    OP_PUSHLOC = 0xC1, OP_PUSHGLB = 0xC2, OP_PUSHBLTN = 0xC3, OP_CALL = 0xD9, OP_BREAK = 0xFF,
};

inline uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
inline int32_t VM_Type1(uint32_t word) { return int32_t((word >> 16) & 0xF); }
inline int32_t VM_Type2(uint32_t word) { return int32_t((word >> 20) & 0xF); }
inline int32_t VM_Immediate(uint32_t word) { return int32_t(int16_t(word & 0xFFFF)); }
inline int32_t VM_Variant(uint32_t word) { return int32_t((word >> 8) & 0xF); }
inline bool VM_HasOperand(uint32_t word) { return (word >> 24) & 0x40; }
inline bool VM_IsBranch(uint32_t word) { return ((word >> 24) & 0x20) && ((word >> 24) & 0x80) && !((word >> 24) & 0x40); }
// The signed 23-bit word offset of a branch form.
inline int32_t VM_BranchWords(uint32_t word) { return int32_t(word << 9) >> 9; }

// Bytes of an operand of the nibble: 8 for .d and .l; 4 for .f .i .b .v .s .ds; else 0.
uint32_t VM_OperandSize(int32_t nibble);
// Bytes of the instruction at code (its word and its operand). The loop asks it for every word:
// the operand sizes by first nibble are one packed constant (.d .l 8; .f .i .b .v .s .ds 4).
inline uint32_t VM_InstructionSize(uint32_t word) {
    constexpr uint64_t kOperandBytes = 0x44448448u;
    return 4 + (VM_HasOperand(word) ? uint32_t(kOperandBytes >> (((word >> 16) & 0xF) * 4)) & 0xF : 0);
}
// Bytes of a stack item of the nibble (0 for nibbles that name no item).
int32_t VM_ItemSize(int32_t nibble);
// The mnemonic of the word ("unknown" for an opcode outside the table) and the nibble's suffix.
const char* VM_OpcodeName(uint32_t word);
const char* VM_TypeSuffix(int32_t nibble);

// The variable-reference operand.
constexpr uint32_t VREF_ID_MASK = 0x07FFFFFF;
constexpr uint32_t VREF_ARRAY_BUILD = 1u << 28;
constexpr uint32_t VREF_SCOPE_IMMEDIATE = 1u << 29;
constexpr uint32_t VREF_INSTANCE_SCOPE = 1u << 30;
constexpr uint32_t VREF_NO_INDEX = 1u << 31;

// Extended instructions (opcode 0xFF): the sub-operation in the immediate.
enum VMBreakOp : int32_t {
    BRK_BREAK = 0, BRK_CHKINDEX = -1, BRK_PUSHAF = -2, BRK_POPAF = -3, BRK_PUSHAC = -4, BRK_SETOWNER = -5,
    BRK_ISSTATICOK = -6, BRK_SETSTATIC = -7, BRK_SAVEAREF = -8, BRK_RESTOREAREF = -9, BRK_ISNULLISH = -10,
    BRK_PUSHREF = -11,
};
const char* VM_BreakName(int32_t subOperation);

// The bytecode's own try record, linked from a call frame (48 bytes).
struct VMTryRecord {
    VMTryRecord* previous;
    QZObjectBase* self;
    QZObjectBase* other;
    int32_t stackPos;      // from the stack block's end: where the catch resumes
    int32_t catchOffset;   // -1: none
    int32_t finallyOffset; // -1: none
    int32_t argCount;
    int32_t argsPos;       // from the stack block's end
    int32_t ownerDepth;
};

// The record a call leaves on the value stack below its arguments (104 bytes). It keeps only what
// the call changes: the caller's name, source and line table come back from its code.
struct VMCallFrame {
    uint32_t marker;
    int32_t savedPc;
    int32_t savedInt;
    int32_t savedArgCount;
    int32_t savedFramePos;      // from the stack block's end; -1: none
    int32_t savedLocalsBorrowed;
    int32_t savedArgsPos;       // from the stack block's end
    int32_t reserved;           // where the result goes, from the stack block's end
    QZObjectBase* savedSelf;
    QZObjectBase* savedOther;
    CCode* savedCode;
    VMBuffer* savedBuffer;
    VMTryRecord* tryRecord;
    QZObjectBase* savedLocals;
    QZObjectBase* savedPrototype;  // read back only when the callee's code sets a static prototype
    struct VMSlotLocals* savedSlots;  // the caller's locals by slot, or null
    int32_t savedOrdinal;       // the decoded instruction at savedPc (the call is the one before)
    uint16_t argsOwned;         // the frame's arguments are released on return
    uint16_t profiled;          // the call opened a profiler section, which its return closes
};
static_assert(sizeof(VMCallFrame) == 104, "the call frame is 104 bytes");

// The locals of code that reaches each of its locals by a fixed id in its instructions (push.l, a
// pop to a local, a push or pop of the local scope with the id in its operand): every id has a
// slot, resolved when the code is prepared (VMBuffer::localsPlan; null for code whose locals go by
// name, VM_NoLocals() for code that reaches none).
constexpr int32_t kVMMostLocalSlots = 64;
struct VMLocalsPlan {
    int32_t count = 0;
    int32_t ids[kVMMostLocalSlots];
};
// The locals object of a call of such code, its cells for the plan's ids made already: the fast
// loop reaches a local's cell by its slot, and everything else finds the same cells by id. A run
// keeps the ones its returned calls leave (their cells emptied) for the next call of the same code,
// and frees them when it ends.
struct VMSlotLocals {
    VMSlotLocals* next;  // the run's kept ones
    const VMLocalsPlan* plan;
    QZObjectBase* object;
    RValue* cells[kVMMostLocalSlots];  // by slot
};
constexpr uint32_t kFrameMarker = 0xAABBCCDD;

// A cell an instruction found by id in an object's variable map, with the map's stamp: while the
// stamp is unchanged that id still leads to that cell, so a loop reading the same variable skips
// the map's lookup. Each decoded instruction has its own (the loop's cases and the instruction's
// handler share it: the instruction names one id).
struct VMCellCache {
    uint64_t stamp;  // 0: empty (no map has stamp 0)
    RValue* cell;
    int32_t id;
    int32_t reserved;
};

// What the fast loop does with an instruction, chosen when its buffer is prepared: the common
// cases run in the loop itself; VK_HANDLER goes through the instruction's handler in the prepared
// table (so the general paths and every error stay the handlers' own); VK_END follows the last
// instruction. Each in-loop kind falls back to the handler for anything but its plain case.
enum VMOpKind : uint32_t {
    VK_HANDLER, VK_END, VK_PUSHLOC, VK_POPLOC, VK_PUSHREF, VK_POPREF, VK_PUSHI, VK_PUSH4, VK_PUSH8, VK_CONVIV,
    VK_SET, VK_B, VK_BT, VK_BF, VK_POPZV,
    // Arithmetic by the right operand's type (a value, a double, an int32), checked when decoded.
    VK_ADD_V, VK_ADD_D, VK_ADD_I, VK_SUB_V, VK_SUB_D, VK_SUB_I, VK_MUL_V, VK_MUL_D, VK_MUL_I, VK_DIV_V, VK_DIV_D,
    VK_DIV_I,
    // Runs of instructions that start with a push of a local or a member, done at once: a local
    // copied into a local; a number added to a local or to a member; a local compared with a
    // constant or a local, then a branch on the answer; a local and a constant added, taken,
    // multiplied or divided. The instructions of the run keep their own forms after the first
    // (a branch may land inside it), and a value outside the run's plain case takes the first
    // instruction's own case.
    VK_MOVLOC, VK_INCLOC, VK_CMPBR_K, VK_CMPBR_L, VK_INCREF, VK_LOCADDK, VK_LOCSUBK, VK_LOCMULK, VK_LOCDIVK,
    // A call of a value (call.v) and a return of a value (ret.v): a call of a bytecode method and
    // the return to a bytecode caller switch frames in the loop; every other case is the handler's.
    // A local's method value called at once (pushloc, call.v) reads the callee from its cell.
    VK_CALLV, VK_RETV, VK_LOCCALLV,
    // A push of one of the running call's first 256 arguments (a VK_PUSHREF of the argument scope).
    VK_PUSHARG,
    // A number constant pushed and made a value (push.i or push.d, then conv to .v): a real value.
    VK_PUSHKV,
    VK_COUNT
};

// One instruction decoded once for the fast loop: its size, operand, branch target and cell cache
// worked out before the code first runs (64 bytes).
struct VMOp {
    uint32_t kind;
    uint32_t word;
    int32_t offset;      // of the instruction
    int32_t next;        // of the instruction after it
    int64_t operand;     // the constant's bytes, the immediate, or the variable id
    int32_t target;      // a branch's target, as an ordinal; a local's slot (push.l, a pop to a local)
    int32_t scope;       // a reference's scope; a comparison's test
    VMCellCache cache;
    double constant;     // a run's number
};
// Whether the code reads or writes its call's locals (its plan says): a call of code that
// does not runs without a locals object. True for code that cannot be prepared.
bool VMBuffer_Prepare(VMBuffer* buffer);
// The plan of a prepared buffer whose code reaches no locals (its localsPlan; it has no slots).
const struct VMLocalsPlan* VM_NoLocals();
inline bool VM_CodeUsesLocals(CCode* code) {
    VMBuffer* buffer = code ? code->codeBuffer : nullptr;
    if (!buffer || (!buffer->handlerTable && !VMBuffer_Prepare(buffer)) || !buffer->decoded) return true;
    return buffer->localsPlan != VM_NoLocals();
}
static_assert(sizeof(VMOp) == 64, "a decoded instruction is 64 bytes");

// The execution context of one run (VM_ExecuteCode), on the native stack of its caller.
struct VMExec {
    VMExec* inner = nullptr;
    VMExec* outer = nullptr;
    uint8_t* stack = nullptr;   // the value-stack block
    int32_t stackSize = 0;
    uint8_t* stackEnd = nullptr;  // stack + stackSize: positions count from here
    int32_t localsBorrowed = 0;
    QZObjectBase* locals = nullptr;
    QZObjectBase* self = nullptr;
    QZObjectBase* other = nullptr;
    CCode* code = nullptr;
    RValue* args = nullptr;
    int32_t argCount = 0;
    const uint8_t* bytes = nullptr;
    VMCallFrame* frame = nullptr;
    VMBuffer* buffer = nullptr;
    int32_t pc = 0;
    int32_t ordinal = 0;
    int32_t depth = 0;
    int32_t size = 0;
    int32_t instrStart = 0;
    VMHandler* handlers = nullptr;
    int32_t* wordToOrdinal = nullptr;
    VMOp* ops = nullptr;  // the decoded instructions, the end's VK_END after them
    int32_t savedInt = 0;
    // Where the running call's own stack begins: nothing may be popped past it.
    uint8_t* floor = nullptr;
    RValue* result = nullptr;
    bool resultSet = false;
    // The offset of the ret or exit that ended the run, -1 while none has (the end of the code).
    int32_t endAt = -1;
    // Set when a handler stopped the run (an error while errors are suppressed).
    bool stopped = false;
    // The array-owner object saved by "savearef".
    QZObjectBase* savedArrayOwner = nullptr;
    // The running call's locals by slot (its locals object is theirs), null when they go by name;
    // and the ones the run keeps for later calls.
    VMSlotLocals* slots = nullptr;
    VMSlotLocals* keptSlots = nullptr;
};

// The running code's name ("" for none), source text and line table, its own (a call changes
// only the code).
inline const char* VM_Name(const VMExec* ctx) { return ctx->code && ctx->code->name ? ctx->code->name : ""; }
inline const char* VM_Source(const VMExec* ctx) { return ctx->code ? ctx->code->source : nullptr; }
inline const VMBuffer* VM_LineTable(const VMExec* ctx) { return ctx->code ? ctx->code->debugBuffer : nullptr; }

// The running context (the innermost), null when no bytecode runs.
extern VMExec* g_VMCurrent;

// The debugger link as the interpreter sees it: set while a link exists, and every run then goes
// through the debug loop (VM_InterpretDebug); null otherwise, and runs take the fast loop.
constexpr int32_t kVMServiceInterval = 20000;
struct VMDebugLink {
    // Services the link when that is due (the link keeps the time); the debug loop calls it every
    // kVMServiceInterval instructions so that a long run still answers the debugger.
    void (*service)();
    // A step has arrived at the context's current instruction: holds the game there until the
    // debugger resumes or steps it (the step is already cleared).
    void (*hold)(VMExec* ctx);
};
extern const VMDebugLink* g_VMDebugLink;

// A step the debugger asked for: mode -1 none, 0 into, 1 over, 2 out, with where it was asked.
struct VMStep {
    int32_t mode = -1;
    const void* source = nullptr;  // the code's source text; its bytes when it has none
    int32_t line = -1;             // without a line table each instruction is a line of its own
    int32_t depthSum = 0;          // (call depth + 1) summed over every running context
};
extern VMStep g_VMStep;
// Where the context's current instruction stands, as a step records it (mode left -1); an empty
// position for no context.
VMStep VM_StepPosition(const VMExec* ctx);
// Whether a step recorded in g_VMStep stops at the context's current instruction.
bool VM_StepArrives(const VMExec* ctx);

// --- buffers (vm_buffer.cpp) ---
// Verifies the buffer and builds its own handler table and word-to-ordinal map on first use.
// False for bytecode that is not a whole number of instructions or that the check refuses.
bool VMBuffer_Prepare(VMBuffer* buffer);
void VMBuffer_Release(VMBuffer* buffer);
// The listing of one instruction at offset; returns the next offset.
int32_t Debug_FormatInstruction(const uint8_t* code, int32_t size, int32_t offset, char* line, size_t capacity);
// Lists every instruction of the buffer on the console, after the code's name.
void Debug_ListCode(const CCode* code, const VMBuffer* buffer, class tagIConsole* console);
// Whether the byte is an opcode of the table (every other byte stops the run).
bool VM_IsKnownOpcode(uint32_t opcode);
// The handler of the 32-entry table for a word.
VMHandler VM_TableHandler(uint32_t word);

// --- running (vm_exec.cpp) ---
// Runs the code of the entry; the result receives the value returned at depth 0 (unchanged
// when nothing was returned). locals: a borrowed locals object, or null for one of its own.
void VM_ExecuteCode(CCode* code, QZObjectBase* self, QZObjectBase* other, RValue* result,
                    QZObjectBase* locals, int32_t argc, RValue* args);
// A new locals object of slotCount slots, kept in the global container until released.
QZObjectBase* VM_NewLocals(int32_t slotCount);
// Takes the locals out of the global container, and frees them when free is set.
void VM_ReleaseLocals(QZObjectBase* locals, bool free);
// The interpreter's error: formats, stops the run while errors are suppressed, else raises it.
[[gnu::format(printf, 2, 3)]] void VM_Error(VMExec* ctx, const char* fmt, ...);
// Raises a script error and stops the run (for a handler that then leaves the stack as it was:
// when the raise returns, errors are suppressed and the run must not go on); returns sp.
[[gnu::format(printf, 3, 4)]] uint8_t* VM_Fail(VMExec* ctx, uint8_t* sp, const char* fmt, ...);
// Checks that n bytes may be popped; raises "Stack underflow" and answers false otherwise.
bool VM_CheckPop(VMExec* ctx, const uint8_t* sp, int32_t n);
// Makes sure n more bytes fit below sp; returns the (possibly moved) stack pointer.
uint8_t* VM_Reserve(uint8_t* sp, VMExec* ctx, int32_t n);
// Releases the value in a stack slot (strings, arrays, objects).
void VM_ReleaseSlot(uint8_t* slot, int32_t nibble);
// Reads the item of the nibble at sp as a value (references shared, not taken).
void VM_ReadValue(RValue* out, const uint8_t* sp, int32_t nibble);
// Returns from the innermost bytecode call (depth > 0) with the value at sp as its result; the
// items the callee leaves above it are released. endAt: the offset of the ret or exit that
// returns, -1 for running off the end of the code.
uint8_t* VM_ReturnFromCall(VMExec* ctx, uint8_t* sp, bool unwinding, int32_t endAt = -1);
// Switches the context into the script's bytecode with argc arguments at args (a script without
// bytecode gives undefined at once); returns the new stack pointer.
uint8_t* VM_PushScriptFrame(struct CScript* script, int32_t argc, uint8_t* args, VMExec* ctx, QZObjectBase* locals,
                            bool localsOwned);
// The id of a method's "length" variable (the arguments its call makes at least), registered on
// first use.
int32_t VM_LengthId();
// The method's "length" cell (null for none), through the call instruction's cache entry (null:
// none): while the method's map keeps its stamp and its count of ids, no id came or went, so the
// cell found there, or its absence, still stands (the value in it is read afresh).
const RValue* VM_MethodLength(class CScriptRef* method, VMCellCache* cache);
// Jumps to a byte offset (checked).
void VM_Jump(VMExec* ctx, int64_t target);
// Stack positions as distances from the block's end.
inline int32_t VM_PosOf(const VMExec* ctx, const void* p) {
    return int32_t(ctx->stackEnd - static_cast<const uint8_t*>(p));
}
inline uint8_t* VM_AtPos(const VMExec* ctx, int32_t pos) { return ctx->stackEnd - pos; }

// --- handlers ---
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPush(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushLocal(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushGlobal(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushImmediate(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPop(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPopLocal(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPopNull(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoConvIntToVar(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoCall(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoCallBuiltin(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoCallScript(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoRet(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoExit(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranch(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranchTrue(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBranchFalse(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPushEnv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoPopEnv(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoBreak(uint32_t, uint8_t*, const uint8_t*, VMExec*);
uint8_t* DoUnknown(uint32_t, uint8_t*, const uint8_t*, VMExec*);

// --- text readings shared by the conversion and comparison instructions ---
bool VM_StringToBool(const char* text, bool report, bool* failed);
double VM_StringToReal(const char* text, bool report, bool* failed);
int64_t VM_StringToInt64(const char* text, bool report, bool* failed);

// --- try records and the unwinder (vm_try.cpp) ---
// Above 0 while frames are being unwound for an exception (locals freed on the way may run
// their dispose methods meanwhile); the interpreter seam's exceptionUnwinding answers it.
extern int32_t g_VMUnwinding;
struct VMUnwindingScope {
    VMUnwindingScope() { ++g_VMUnwinding; }
    ~VMUnwindingScope() { --g_VMUnwinding; }
    VMUnwindingScope(const VMUnwindingScope&) = delete;
    VMUnwindingScope& operator=(const VMUnwindingScope&) = delete;
};
// True when any frame of any running context has a try record with a catch or finally.
bool VM_FindActiveTry();
// Hands a caught exception to this context: true when the run resumes here (pc and sp set).
bool VM_UnwindTo(VMExec* ctx, const RValue& exception, uint8_t** sp);
// Frees every try record of a frame.
void VM_FreeTryRecords(VMCallFrame* frame);
// Installs the bytecode sides of the try built-ins.
void VM_InstallTryBuiltins();
// An exception still pending when the outermost run ends was handled outside bytecode: no later
// finally block may throw it again.
void VM_ForgetPendingException();

// "-trace": every run and call prints the code's name.
extern bool g_RunnerTrace;
// Every bytecode run lists its code on the debug console first ("-vmtrace").
extern bool g_RunnerListCode;
// The host's message pump, run every 4096 branches (null: none).
extern void (*g_VMPumpMessages)();
// The texts of the data file's string table that ".s" operands index (null: none).
extern const char* (*g_VMStringTable)(int32_t index);

// While set (debug_event "VMBadRefsIgnore"), unresolvable targets read as undefined.
extern bool g_VMBadRefsIgnore;

// Fills the runtime's interpreter seam (g_InterpreterServices) and the interpreter's built-ins.
void Interpreter_Install();
// Runaway recursion: "Stack Overflow detected!!! exiting..." on standard output, the error report
// naming the code, and the process ends with exit code 1. Runs nested through native calls reach
// it when the native stack is nearly used up; one run's value stack when it would pass this size.
[[noreturn]] void VM_StackOverflow(const char* codeName);
constexpr int32_t kVMMaxStackBytes = 64 << 20;
