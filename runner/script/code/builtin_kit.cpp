#include "runner/script/code/builtin_kit.h"

#include "runner/script/error/error.h"

void Builtins_Register(std::span<const BuiltinFunctionEntry> rows) {
    for (const BuiltinFunctionEntry& row : rows) Function_Add(row.name, row.routine, row.argumentCount, false);
}

RValue* Builtin_MissingArguments() {
    // Never written: every routine reads its arguments without taking a reference.
    static RValue* const values = [] {
        // Filled once, on the first call, and shared by all later ones.
        static RValue storage[kBuiltinMaxArguments];
        for (RValue& v : storage) v.InitUndefined();
        return storage;
    }();
    return values;
}

// Raising the error does not leave the routine; the caller must return when this gives false.
bool ArgView::Expect(int32_t low, int32_t high, const char* name) const {
    if (argc_ >= low && argc_ <= high) return true;
    Script_RuntimeError("%s() - wrong number of arguments", name);
    return false;
}

bool ArgView::ExpectText(int32_t low, int32_t high, const char* message) const {
    if (argc_ >= low && argc_ <= high) return true;
    Script_RuntimeErrorText(message);
    return false;
}
