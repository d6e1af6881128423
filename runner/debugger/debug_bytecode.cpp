#include "runner/debugger/debug_bytecode.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "runner/script/bytecode/vm.h"
#include "runner/script/bytecode/vm_lines.h"
#include "runner/script/code/code.h"
#include "runner/script/code/script.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/rvalue.h"
#include "runner/platform/timing.h"

BytecodeTrapHooks g_BytecodeTrapHooks;
EvaluationLimits g_EvaluationLimits;

namespace debug_bytecode_cpp {

uint64_t AddressOf(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

// A prepared handler table with traps in it: the real handlers as they were, and the trapped
// instructions' breakpoints.
struct Trapped {
    std::vector<VMHandler> originals;
    std::map<int32_t, std::vector<uint8_t>> breakpoints;  // by ordinal: the condition
};

struct State {
    std::map<VMHandler*, Trapped> tables;
    std::map<uint64_t, std::pair<VMHandler*, int32_t>> byAddress;
    bool suspended = false;
    bool evaluating = false;
    QZObjectBase* scratch = nullptr;
    // The running evaluation's budget: when it began, the instructions counted so far (in the
    // interpreter's service steps) and whether it ran out.
    int64_t evaluationStart = 0;
    int64_t evaluationInstructions = 0;
    bool overBudget = false;
    // What the running evaluation may take: its own limits, or less when a watch's share of the
    // service's budget is smaller.
    int64_t instructionLimit = 0;
    int64_t microsecondLimit = 0;
    // The service of the link running now: what its watches have run together, when it began
    // and how long it may take.
    int64_t serviceInstructions = 0;
    int64_t serviceStart = 0;
    int64_t serviceMicroseconds = 0;
    const VMDebugLink* outerLink = nullptr;
};

State& S() {
    static auto* state = new State();
    return *state;
}

uint8_t* Trap(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx);

// Every instruction of the table gets the trap or its own handler back, as the table's
// breakpoints ask; a table without any is forgotten.
void Refresh(VMHandler* table) {
    State& s = S();
    auto it = s.tables.find(table);
    if (it == s.tables.end()) return;
    Trapped& t = it->second;
    for (size_t i = 0; i < t.originals.size(); ++i) {
        const bool trapped = !s.suspended && t.breakpoints.count(int32_t(i));
        table[i] = trapped ? Trap : t.originals[i];
    }
    if (t.breakpoints.empty()) s.tables.erase(it);
}

Trapped& Track(VMHandler* table) {
    State& s = S();
    auto it = s.tables.find(table);
    if (it != s.tables.end()) return it->second;
    Trapped& t = s.tables[table];
    for (size_t i = 0; table[i]; ++i) t.originals.push_back(table[i]);
    return t;
}

uint8_t* Trap(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExec* ctx) {
    State& s = S();
    const int32_t ordinal = ctx->ordinal - 1;
    auto it = s.tables.find(ctx->handlers);
    // Taken now: the hold may clear the trap and forget the table.
    const VMHandler original = it != s.tables.end() && size_t(ordinal) < it->second.originals.size()
                                   ? it->second.originals[size_t(ordinal)]
                                   : VM_TableHandler(word);
    if (it != s.tables.end() && !s.evaluating) {
        auto bp = it->second.breakpoints.find(ordinal);
        if (!s.suspended && bp != it->second.breakpoints.end()) {
            const std::vector<uint8_t> condition = bp->second;
            if (g_BytecodeTrapHooks.breakpointReached) g_BytecodeTrapHooks.breakpointReached(ctx, condition);
        }
    }
    return original(word, sp, operand, ctx);
}

// The entry whose prepared bytecode has an instruction starting at address.
bool Locate(uint64_t address, VMHandler** table, int32_t* ordinal, int32_t* offset) {
    for (CCode* entry = Code_ListHead(); entry; entry = entry->next) {
        VMBuffer* buffer = entry->codeBuffer;
        if (entry->compiled || !buffer || !buffer->code || buffer->size <= 0) continue;
        const uint64_t start = AddressOf(buffer->code);
        if (address < start || address >= start + uint64_t(buffer->size)) continue;
        const auto at = int32_t(address - start);
        if ((at & 3) || !VMBuffer_Prepare(buffer)) return false;
        const int32_t k = buffer->wordToOrdinal[at / 4];
        if (k < 0) return false;
        *table = static_cast<VMHandler*>(buffer->handlerTable);
        *ordinal = k;
        *offset = at;
        return true;
    }
    return false;
}

// --- expressions ---

constexpr int32_t kExpressionStrings = 0x40000000;  // .ds operands of an expression start here
std::vector<std::string> g_expressionStrings;
const char* (*g_gameStrings)(int32_t) = nullptr;

const char* ExpressionString(int32_t index) {
    if (index >= kExpressionStrings) {
        const size_t k = size_t(index - kExpressionStrings);
        return k < g_expressionStrings.size() ? g_expressionStrings[k].c_str() : nullptr;
    }
    return g_gameStrings ? g_gameStrings(index) : nullptr;
}

uint32_t Word(const std::vector<uint8_t>& code, uint32_t at) {
    uint32_t w;
    std::memcpy(&w, code.data() + at, 4);
    return w;
}
void SetWord(std::vector<uint8_t>& code, uint32_t at, uint32_t w) { std::memcpy(code.data() + at, &w, 4); }

int32_t FunctionIndex(const std::string& name) {
    if (const int32_t script = Script_FindByName(name.c_str()); script >= 0) return script;
    int32_t index = -1;
    return Function_Find(name.c_str(), &index) ? index : -1;
}

// The expression's bytecode with its names and strings put in; false when any offset lies
// outside the code or a name is unknown.
bool FixUp(const uint8_t* expression, size_t size, bool condition, std::vector<uint8_t>* code,
           std::vector<std::string>* strings) {
    PacketReader r(expression, size);
    r.String();
    const uint32_t length = r.U32();
    const uint8_t* bytes = r.Take(length);
    if (r.Failed() || length == 0 || (length & 3)) return false;
    code->assign(bytes, bytes + length);
    const uint32_t variables = r.Count(8);
    for (uint32_t i = 0; i < variables && !r.Failed(); ++i) {
        const int32_t id = Variable_GetIdForName(r.String().c_str());
        const uint32_t refs = r.Count(8);
        for (uint32_t k = 0; k < refs && !r.Failed(); ++k) {
            r.U32();  // the scope: every scope's variables go by the same ids here
            const uint32_t offset = r.U32();
            if (uint64_t(offset) + 8 > length || id < 0) return false;
            SetWord(*code, offset + 4, (Word(*code, offset + 4) & ~VREF_ID_MASK) | (uint32_t(id) & VREF_ID_MASK));
        }
    }
    const uint32_t functions = r.Count(8);
    for (uint32_t i = 0; i < functions && !r.Failed(); ++i) {
        const int32_t index = FunctionIndex(r.String());
        const uint32_t refs = r.Count(4);
        for (uint32_t k = 0; k < refs && !r.Failed(); ++k) {
            const uint64_t at = uint64_t(r.U32()) + (condition ? 4 : 0);
            if (at + 4 > length || index < 0) return false;
            SetWord(*code, uint32_t(at), uint32_t(index));
        }
    }
    const uint32_t count = r.Count(4);
    for (uint32_t i = 0; i < count && !r.Failed(); ++i) strings->push_back(r.String());
    const uint32_t pushes = r.Count(4);
    for (uint32_t i = 0; i < pushes && !r.Failed(); ++i) {
        const uint32_t offset = r.U32();
        if (offset < 4 || uint64_t(offset) + 4 > length) return false;
        const uint32_t index = Word(*code, offset);
        if (index >= strings->size()) return false;
        SetWord(*code, offset - 4, 0xC0070000u);
        SetWord(*code, offset, uint32_t(kExpressionStrings) + index);
    }
    return !r.Failed();
}

}  // namespace debug_bytecode_cpp

using namespace debug_bytecode_cpp;

bool DebugBytecode_Find(uint64_t address, int32_t* offset) {
    VMHandler* table;
    int32_t ordinal;
    return Locate(address, &table, &ordinal, offset);
}

bool DebugBytecode_SetBreakpoint(uint64_t address, std::vector<uint8_t> condition) {
    VMHandler* table;
    int32_t ordinal, offset;
    if (!Locate(address, &table, &ordinal, &offset)) return false;
    Track(table).breakpoints[ordinal] = std::move(condition);
    S().byAddress[address] = {table, ordinal};
    Refresh(table);
    return true;
}

void DebugBytecode_ClearBreakpoint(uint64_t address) {
    State& s = S();
    auto it = s.byAddress.find(address);
    if (it == s.byAddress.end()) return;
    const auto [table, ordinal] = it->second;
    s.byAddress.erase(it);
    if (auto t = s.tables.find(table); t != s.tables.end()) t->second.breakpoints.erase(ordinal);
    Refresh(table);
}

void DebugBytecode_ClearAll() {
    State& s = S();
    for (auto& [table, t] : s.tables) t.breakpoints.clear();
    s.byAddress.clear();
    std::vector<VMHandler*> tables;
    for (auto& entry : s.tables) tables.push_back(entry.first);
    for (VMHandler* table : tables) Refresh(table);
}

void DebugBytecode_Suspend(bool suspended) {
    State& s = S();
    if (s.suspended == suspended) return;
    s.suspended = suspended;
    std::vector<VMHandler*> tables;
    for (auto& entry : s.tables) tables.push_back(entry.first);
    for (VMHandler* table : tables) Refresh(table);
}

namespace debug_bytecode_cpp {

// The debug loop offers its service every so many instructions: an evaluation counts them and
// reads the clock there, and one that has run past its budget stops the code that runs now
// (every run of a nested call stops in turn at its next service). A watch that loops thus ends
// with an error instead of freezing the game, however it loops.
void EvaluationService() {
    State& s = S();
    s.evaluationInstructions += kVMServiceInterval;
    if (!s.overBudget) {
        const bool tooLong = s.evaluationInstructions > s.instructionLimit;
        const bool tooSlow = Timing_Time() - s.evaluationStart > s.microsecondLimit;
        if (!tooLong && !tooSlow) return;
        s.overBudget = true;
    }
    if (g_VMCurrent) VM_Error(g_VMCurrent, "Evaluation stopped: over its budget");
}

void EvaluationHold(VMExec* ctx) {
    const VMDebugLink* outer = S().outerLink;
    if (outer && outer->hold) outer->hold(ctx);
}

constexpr VMDebugLink kEvaluationLink = {EvaluationService, EvaluationHold};

}  // namespace debug_bytecode_cpp

namespace debug_bytecode_cpp {

bool Evaluate(const uint8_t* expression, size_t size, bool condition, const VMExec* ctx, QZObjectBase* self,
              QZObjectBase* other, RValue* result, int64_t instructionLimit, int64_t microsecondLimit) {
    State& s = S();
    result->InitUnset();
    s.evaluationInstructions = 0;
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    bool failed = !FixUp(expression, size, condition, &code, &strings);
    if (!failed) {
        if (!s.scratch) {
            s.scratch = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
            ObjectContainer_Add(s.scratch);
        }
        QZObjectBase* locals = ctx ? ctx->locals : nullptr;
        if (ctx) self = ctx->self, other = ctx->other;
        if (!self) self = s.scratch;
        if (!other) other = s.scratch;
        CCode entry(0x7ffffff0, 0);
        entry.name = "watch";
        entry.codeBuffer = new VMBuffer;
        entry.codeBuffer->size = int32_t(code.size());
        entry.codeBuffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(code.size() + 4, __FILE__, __LINE__, true));
        std::memcpy(entry.codeBuffer->code, code.data(), code.size());
        if (!VMBuffer_Prepare(entry.codeBuffer)) {
            failed = true;
        } else {
            g_expressionStrings = std::move(strings);
            g_gameStrings = g_VMStringTable;
            g_VMStringTable = ExpressionString;
            s.evaluating = true;
            s.evaluationStart = Timing_Time();
            s.evaluationInstructions = 0;
            s.overBudget = false;
            s.instructionLimit = instructionLimit;
            s.microsecondLimit = microsecondLimit;
            // The run goes through the debug loop, which keeps the budget.
            s.outerLink = g_VMDebugLink;
            g_VMDebugLink = &kEvaluationLink;
            // No step stops inside the expression; the step asked before it stays asked.
            const int32_t stepMode = g_VMStep.mode;
            g_VMStep.mode = -1;
            struct Restore {
                int32_t stepMode;
                ~Restore() {
                    g_VMStringTable = g_gameStrings;
                    g_VMStep.mode = stepMode;
                    g_VMDebugLink = S().outerLink;
                    S().outerLink = nullptr;
                    S().evaluating = false;
                }
            } restore{stepMode};
            ScriptErrorSuppressor suppress;
            Script_ClearErrorRaised();
            try {
                VM_ExecuteCode(&entry, self, other, result, locals, 0, nullptr);
                failed = Script_ErrorRaised() || s.overBudget;
            } catch (const QZZVSException&) {
                failed = true;
            }
            Script_ClearErrorRaised();
        }
    }
    if (failed) {
        result->Free();
        RValue_InitString(result, "Unable to evaluate");
    }
    return !failed;
}

}  // namespace debug_bytecode_cpp

bool DebugBytecode_Evaluate(const uint8_t* expression, size_t size, bool condition, const VMExec* ctx,
                            QZObjectBase* self, QZObjectBase* other, RValue* result) {
    return Evaluate(expression, size, condition, ctx, self, other, result, g_EvaluationLimits.instructions,
                    g_EvaluationLimits.microseconds);
}

bool DebugBytecode_EvaluateWatch(const uint8_t* expression, size_t size, const VMExec* ctx, QZObjectBase* self,
                                 QZObjectBase* other, RValue* result) {
    State& s = S();
    const EvaluationLimits& l = g_EvaluationLimits;
    const int64_t instructions = std::min(l.instructions, l.serviceInstructions - s.serviceInstructions);
    const int64_t microseconds = std::min(l.microseconds, DebugBytecode_ServiceTimeLeft());
    if (instructions <= 0 || microseconds <= 0) {
        RValue_InitString(result, "Unable to evaluate");
        return false;
    }
    const bool evaluated = Evaluate(expression, size, false, ctx, self, other, result, instructions, microseconds);
    s.serviceInstructions += s.evaluationInstructions;
    return evaluated;
}

void DebugBytecode_NewService(int64_t microseconds) {
    State& s = S();
    s.serviceInstructions = 0;
    s.serviceStart = Timing_Time();
    s.serviceMicroseconds = microseconds;
}

int64_t DebugBytecode_ServiceTimeLeft() {
    const State& s = S();
    return s.serviceMicroseconds - (Timing_Time() - s.serviceStart);
}

bool DebugBytecode_Evaluating() { return S().evaluating; }

void DebugBytecode_Release() {
    State& s = S();
    if (s.scratch) ObjectContainer_Remove(s.scratch);
    s.scratch = nullptr;
}
