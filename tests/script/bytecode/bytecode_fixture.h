// Runs assembled programs on the interpreter inside a clean script runtime: a program is the text
// of the data-file builder's assembler, its result and error are given back as short texts
// ("real 3.5", "int32 -4", "string ab", "undefined") so that tables of cases read like the rules.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "runner/script/bytecode/vm.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/ref_array.h"
#include "tests/script/script_runtime_fixture.h"
#include "tools/datafile/bytecode_assembler.h"

namespace bytecode_test {

// One table serves every buffer a test assembles: Buffer appends to it and the runtime's string
// hook reads it by index, so entries must keep their places until SetUp clears them.
inline std::vector<std::string>& Strings() {
    static std::vector<std::string> strings;
    return strings;
}

// Fifteen significant digits hide the last bits of rounding: 0.1 + 0.2 gives "real 0.3". A bool is
// printed from its real field, so true reads "bool 1". A string without text gives "string " with
// nothing after it, a null array gives length -1, and a ref shows its high 32 bits in hex, then
// its low 32 bits in decimal.
inline std::string Describe(const RValue& v) {
    char b[128];
    switch (v.Kind()) {
        case VALUE_REAL: std::snprintf(b, sizeof b, "real %.15g", v.real); return b;
        case VALUE_INT32: return "int32 " + std::to_string(v.i32);
        case VALUE_INT64: return "int64 " + std::to_string(v.i64);
        case VALUE_BOOL: std::snprintf(b, sizeof b, "bool %g", v.real); return b;
        case VALUE_STRING: return std::string("string ") + (RValue_StringText(v) ? RValue_StringText(v) : "");
        case VALUE_UNDEFINED: return "undefined";
        case VALUE_ARRAY: return "array " + std::to_string(v.arr ? v.arr->length : -1);
        case VALUE_OBJECT: return "struct";
        case VALUE_PTR: return "ptr";
        case VALUE_REF: std::snprintf(b, sizeof b, "ref %x %u", unsigned(v.bits >> 32), unsigned(v.bits)); return b;
        case VALUE_UNSET: return "unset";
        default: return "kind " + std::to_string(v.Kind());
    }
}

// A script hides a built-in of the same name, because scripts are looked up first. A name that is
// neither gives -1.
inline AssemblerNames Names() {
    AssemblerNames names;
    names.function = [](const std::string& name) {
        if (const int32_t script = Script_FindByName(name.c_str()); script >= 0) return script;
        int32_t index = -1;
        return Function_Find(name.c_str(), &index) ? index : -1;
    };
    names.variable = [](const std::string& name) { return Variable_GetIdForName(name.c_str()); };
    return names;
}

// The message of a raised error: a ReferenceError's "message" member, else the exception's text.
template <class Fn>
std::string MessageOf(Fn fn) {
    // Only script exceptions are caught; any other C++ exception passes on to the test. An empty
    // text stands for "nothing was thrown".
    try {
        fn();
    } catch (const QZZVSException& e) {
        const RValue& v = e.Value();
        if (v.Kind() == VALUE_OBJECT && v.obj) {
            RValue message;
            message.InitUnset();
            JS_GetPropertyValue(v.obj, &message, "message");
            // The text is copied before message is freed, since the characters belong to that
            // value.
            std::string text = RValue_StringText(message) ? RValue_StringText(message) : e.Message();
            message.Free();
            return text;
        }
        return e.Message();
    }
    return "";
}

// An empty error means the run ended normally. The result is filled in either way.
struct Outcome {
    std::string result;
    std::string error;
};

class BytecodeFixture : public script_test::ScriptRuntimeFixture {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        InitInternalFunctions();
        Interpreter_Install();
        Strings().clear();
        // The hook reads the static table, as a lambda that captures nothing can. An index outside
        // the table gives null.
        g_VMStringTable = [](int32_t index) {
            return index >= 0 && size_t(index) < Strings().size() ? Strings()[size_t(index)].c_str() : nullptr;
        };
    }
    void TearDown() override {
        // As a member, codes_ would otherwise live until the fixture object is destroyed, after
        // the base has taken the runtime down.
        codes_.clear();
        g_VMStringTable = nullptr;
        ScriptRuntimeFixture::TearDown();
    }

    // Assembles text into a buffer of the memory manager.
    static VMBuffer* Buffer(const std::string& text) {
        AssembledCode code;
        std::string error;
        AssemblerNames names = Names();
        // Numbering goes on from the strings already held: after a program with two strings, the
        // next program's first is index 2, which is where the loop below puts it.
        names.firstString = int32_t(Strings().size());
        if (!Bytecode_Assemble(text, names, &code, &error)) {
            // This marks the test as failed without ending it, so the caller goes on with a null
            // buffer.
            ADD_FAILURE() << error << "\n" << text;
            return nullptr;
        }
        for (const std::string& s : code.strings) Strings().push_back(s);
        auto* buffer = new VMBuffer;
        // The size is in bytes, four to a word: three words give 12. The allocation has 4 bytes
        // more, which size does not count.
        buffer->size = int32_t(code.words.size() * 4);
        buffer->code = static_cast<uint8_t*>(MemoryManager::Alloc(size_t(buffer->size) + 4, __FILE__, __LINE__, true));
        std::memcpy(buffer->code, code.words.data(), size_t(buffer->size));
        return buffer;
    }

    // A code entry outside every table, running text.
    CCode* Code(const std::string& text, const char* name = "test", int32_t arguments = 0, int32_t flags = 0) {
        // Indices run 900000, 900001 and so on, distinct within a test because codes_ only grows
        // until TearDown.
        auto code = std::make_unique<CCode>(int32_t(900000 + codes_.size()), 0);
        code->codeBuffer = Buffer(text);
        code->name = name;
        code->arguments = arguments;
        code->codeFlags |= flags;
        codes_.push_back(std::move(code));
        // The pointer stays good when codes_ grows, since the vector moves only the owning
        // pointers and not the entries.
        return codes_.back().get();
    }

    // Takes over the references in args and frees them after the run, also when it threw. A caller
    // that still needs a value passes a Copy of it.
    Outcome RunCode(CCode* code, std::vector<RValue> args = {}, QZObjectBase* self = nullptr,
                    QZObjectBase* other = nullptr) {
        RValue result;
        // A run that stops before it gives a result is then described as "undefined".
        result.InitUndefined();
        Outcome out;
        out.error = MessageOf([&] {
            VM_ExecuteCode(code, self, other, &result, nullptr, int32_t(args.size()), args.empty() ? nullptr : args.data());
        });
        out.result = Describe(result);
        result.Free();
        for (RValue& a : args) a.Free();
        return out;
    }

    Outcome Run(const std::string& text, std::vector<RValue> args = {}, QZObjectBase* self = nullptr,
                QZObjectBase* other = nullptr) {
        return RunCode(Code(text), std::move(args), self, other);
    }

    // The result, or the error when there is one.
    std::string Answer(const std::string& text, std::vector<RValue> args = {}) {
        Outcome o = Run(text, std::move(args));
        // An error wins over whatever result was written: a division by zero reads "error: DoDiv
        // :: Divide by zero".
        return o.error.empty() ? o.result : "error: " + o.error;
    }

    std::vector<std::unique_ptr<CCode>> codes_;
};

inline RValue Real(double d) { RValue v; v.InitReal(d); return v; }
inline RValue Int32(int32_t i) { RValue v; v.InitInt32(i); return v; }
inline RValue Int64(int64_t l) { RValue v; v.InitInt64(l); return v; }
inline RValue Bool(bool b) { RValue v; v.InitBool(b); return v; }
// The caller owns the new string's reference and either frees it or hands it to a run.
inline RValue Str(const char* text) { RValue v; RValue_InitString(&v, text); return v; }
inline RValue Undefined() { RValue v; v.InitUndefined(); return v; }
// CopyInto fills the object it is called on from its argument, so c receives v. The copy needs a
// Free of its own.
inline RValue Copy(const RValue& v) { RValue c; c.CopyInto(v); return c; }
inline RValue Array() { RValue v; RValue_InitArray(&v, RefArray_New()); return v; }

}  // namespace bytecode_test
