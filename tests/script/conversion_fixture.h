// Shared helpers of the conversion and argument-read tests.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/protocol_services.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/script_ref.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace conv_test {

inline RValue Real(double d) { RValue v; v.InitReal(d); return v; }
inline RValue Bool(double payload) { RValue v; v.InitReal(payload); v.kind = VALUE_BOOL; return v; }
inline RValue I32(int32_t i) { RValue v; v.InitInt32(i); return v; }
inline RValue I64(int64_t i) { RValue v; v.InitInt64(i); return v; }
inline RValue Ptr(uintptr_t p) { RValue v; v.InitPointer(reinterpret_cast<void*>(p)); return v; }
inline RValue Undef() { RValue v; v.InitUndefined(); return v; }
inline RValue Unset() { RValue v; v.InitUnset(); return v; }
inline RValue Ref(uint32_t type, uint32_t index) { RValue v; v.InitRef(type, index); return v; }
inline RValue Obj(QZObjectBase* o) { RValue v; v.InitObject(o); return v; }
// A value of a payload-less kind (vec3, null, accessor, iterator, or a code outside the table).
inline RValue OfKind(uint32_t kind) { RValue v; v.InitUndefined(); v.kind = kind; return v; }

// Either both NaN or the same value (bitwise for zeros, so -0.0 and 0.0 differ).
inline bool SameReal(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

class ConversionFixture : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override { runtime.emplace(&clock); }
    void TearDown() override {
        Release();
        g_CurrentBuiltin = nullptr;
        g_CurrentArrayOwner = nullptr;
        Nursery_Reset();
        // The objects a failing read made go first (the harness's own free-all, after it stops the
        // collector, left the error structs to the leak checker); then the harness puts back the
        // protocol services a test installed.
        GC_FreeAllObjects();
        runtime.reset();
    }

    RValue StrNoRecord() { RValue v; v.bits = 0; v.flags = 0; v.kind = VALUE_STRING; return v; }
    RValue StrNoText() {
        RValue v;
        v.str = RefString::New(nullptr);
        v.flags = 0;
        v.kind = VALUE_STRING;
        return Keep(v);
    }
    // An array of n numbers 0, made by hand so these tests need no array routines.
    RValue Array(int32_t n) {
        auto* holder = new GCArrayThing();
        RefArray* a = holder->array;
        a->length = n;
        a->count = 1;
        a->elements = static_cast<RValue*>(CodeMain_Alloc(sizeof(RValue) * size_t(n)));
        for (int32_t i = 0; i < n; ++i) a->elements[i].InitReal(0);
        RValue v;
        RValue_InitArray(&v, a);
        return v;  // arrays are the collector's: freed by GC_FreeAllObjects
    }
    // A registered object of the kind (a method is a CScriptRef); freed by GC_FreeAllObjects.
    QZObjectBase* NewObject(int32_t kind) {
        if (kind == OBJECT_KIND_METHOD) return new CScriptRef();
        return QZObjectBase::Alloc(0, VALUE_UNSET, kind);
    }

    // Checks one case: the result, and for a faulting case the exact message and the result
    // when the error returns.
    template <class T, class Fn, class Eq>
    static void Expect(Fn fn, const std::string& message, T expected, Eq same) {
        if (message.empty()) {
            std::string raised;
            T got{};
            try {
                got = fn();
            } catch (const QZZVSException& e) {
                raised = e.Message();
            }
            EXPECT_EQ(raised, "");
            EXPECT_TRUE(same(got, expected)) << "got " << got << ", expected " << expected;
            return;
        }
        EXPECT_EQ(ErrorOf(fn), message);
        ScriptErrorSuppressor suppress;
        T got = fn();
        EXPECT_TRUE(Script_ErrorRaised());
        EXPECT_EQ(std::string(Script_LastErrorText()), message);
        EXPECT_TRUE(same(got, expected)) << "partial result " << got << ", expected " << expected;
    }
    template <class T, class Fn>
    static void Expect(Fn fn, const std::string& message, T expected) {
        Expect(fn, message, expected, [](const T& a, const T& b) { return a == b; });
    }

private:
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
};

}  // namespace conv_test
