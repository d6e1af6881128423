// A value that releases itself when its scope ends, also when an exception leaves it: for the
// temporaries that built-ins, conversions and compiled code fill and drop.
#pragma once

#include "runner/script/value/rvalue.h"

class ScopedValue {
public:
    ScopedValue() { v.InitUndefined(); }
    // Takes the value over as it is: its reference becomes this scope's to release.
    explicit ScopedValue(const RValue& from) { v = from; }
    ~ScopedValue() { v.Free(); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

    RValue* operator->() { return &v; }
    RValue& operator*() { return v; }

    RValue v;
};
