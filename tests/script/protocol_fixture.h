// Shared set-up of the object-protocol tests: the entry-point fixture with the protocol's seams
// installed (and put back afterwards), and small compiled functions to use as methods.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "tests/script/entry_fixture.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/code/internal_builtins.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/protocol_services.h"
#include "tests/support/runtime_harness.h"

namespace protocol_test {

using namespace entry_test;

inline RValue Bool(bool b) { RValue v; v.InitBool(b); return v; }
inline RValue Null() { RValue v; v.InitNull(); return v; }
inline RValue I64(int64_t i) { RValue v; v.InitInt64(i); return v; }
// A value of a kind that carries no payload the tests care about (array, ptr, vec3 ...).
inline RValue OfKind(uint32_t kind) { RValue v; v.InitUndefined(); v.kind = kind; return v; }

inline std::string Text(const RValue& v) {
    const char* text = RValue_StringText(v);
    return text ? text : "<no text>";
}

// Either both NaN or the same number.
inline bool SameNumber(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

class ProtocolFixture : public EntryFixture {
protected:
    void SetUp() override {
        EntryFixture::SetUp();
        Protocol_Install();
    }
    void TearDown() override { EntryFixture::TearDown(); }

    // A struct made by the protocol ("Object" prototype, default hooks).
    static QZObjectBase* NewObject() {
        ScopedValue t;
        JS_NewObject(&t.v);
        return t.v.obj;
    }
    // A method value for a compiled function (unbound).
    static QZObjectBase* NewMethod(ScriptFunction function) {
        ScopedValue t;
        Method_Make(&t.v, function, nullptr);
        return t.v.obj;
    }
    // Stores a member with attribute flags through the default define hook.
    // (The define takes its own reference; the caller keeps its value.)
    static void Define(QZObjectBase* o, const char* name, const RValue& value, uint32_t attributeFlags) {
        RValue view = value;
        view.flags = attributeFlags;
        ASSERT_EQ(JS_DefineOwnPropertyDefault(o, name, &view, false), 1);
    }
    // The own cell of a member, or null.
    static RValue* Cell(QZObjectBase* o, const char* name) {
        const int32_t id = Variable_FindId(name);
        return id < 0 ? nullptr : o->FindVariable(id);
    }

    // Every seam Protocol_Install fills, put back when the test ends.
    test_support::RuntimeServices seams;
};

}  // namespace protocol_test
