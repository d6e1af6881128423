// ChangeManager: temporary changes of one variable of an instance or struct, taken back in any
// order; the variable always shows the newest change still in force, or its value from before
// the first one. A key is [target, "name"]; an entry is [key, value, level], level 0 the base.
#include <utility>

#include "runner/script/game_api/game_api.h"

namespace util {

using namespace zvs;

// function ChangeManager() constructor { ListChanges = new List(); Set = ...; Back = ...; }
ZVS_CONSTRUCTOR(ChangeManager) { self[v<"ListChanges">] = New(script<"List">); }

// Set(key, value): applies the value, records the change over a base entry made when no change
// of the key is in force, and returns the change's level.
ZVS_METHOD(ChangeManager, Set) {
    const Value key = Arg(0);
    const Value value = Arg(1);
    const Value changes = self[v<"ListChanges">];
    auto same = [&](const Value& a, const Value& b) { return Call(fn<"array_equals">, a, b).AsBool(); };
    Value top = 0;
    const Value entries = changes.Call(v<"GetArray">);
    for (int32_t i = 0; i < entries.Length(); ++i) {
        const Value entry = entries[i];
        if (same(entry[0], key) && entry[2] > top) top = entry[2];
    }
    const Value present = Call(fn<"variable_instance_get">, key[0], key[1]);
    const Value level = top + 1;
    if (top == 0) {
        Value base = Call(fn<"array_create">, 0);
        base.Push(key), base.Push(present), base.Push(0);
        changes.Call(v<"Add">, base);
    }
    Value entry = Call(fn<"array_create">, 0);
    entry.Push(key), entry.Push(value), entry.Push(level);
    changes.Call(v<"Add">, entry);
    Call(fn<"variable_instance_set">, key[0], key[1], value);
    return level;
}

// Back(key, level): the change of that level ends and the key's highest remaining level (the
// earliest among equals) is written back; a key with nothing left is not touched.
ZVS_METHOD(ChangeManager, Back) {
    const Value key = Arg(0);
    const Value level = Arg(1);
    const Value changes = self[v<"ListChanges">];
    auto same = [&](const Value& a, const Value& b) { return Call(fn<"array_equals">, a, b).AsBool(); };
    const Value entries = changes.Call(v<"GetArray">);
    for (int32_t i = 0; i < entries.Length(); ++i) {
        const Value entry = entries[i];
        if (same(entry[0], key) && entry[2] == level) changes.Call(v<"Remove">, entry);
    }
    const Value left = changes.Call(v<"GetArray">);
    Value best;  // the entry in force
    for (int32_t i = 0; i < left.Length(); ++i) {
        const Value entry = left[i];
        if (!same(entry[0], key)) continue;
        if (best.IsUndefined() || entry[2] > std::as_const(best)[2]) best = entry;
    }
    if (!best.IsUndefined()) Call(fn<"variable_instance_set">, key[0], key[1], Value(std::as_const(best)[1]));
}

}  // namespace util
