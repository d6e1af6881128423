// The collected object record, as far as values and arrays need it today. The collector's
// work brings the variable maps, prototype lookup and the full set of virtual operations.
#pragma once

#include <cstdint>
#include "runner/script/rvalue.h"

// A compiled script function: (self, other, result, argument count, argument pointers).
using ScriptFunction = RValue& (*)(QZObjectBase* self, QZObjectBase* other, RValue& result,
                                   int32_t argc, RValue** args);

enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_PROPERTY_PAIR = 2,
    OBJECT_KIND_METHOD = 3,
    OBJECT_KIND_ACCESSOR = 4,
    OBJECT_KIND_ARRAY = 5,
    OBJECT_KIND_WEAKREF = 6,
};

enum ObjectFlags : uint32_t {
    OBJECT_EXTENSIBLE = 0x1,
    OBJECT_DISPOSED = 0x2,
    OBJECT_CONSTRUCTOR = 0x4,
    OBJECT_QUEUED = 0x10,
    OBJECT_REMEMBERED = 0x20,
};

class QZObjectBase {
public:
    explicit QZObjectBase(int32_t objectKind, const char* className = "Object");
    virtual ~QZObjectBase();
    QZObjectBase(const QZObjectBase&) = delete;
    QZObjectBase& operator=(const QZObjectBase&) = delete;

    // Variable cells by id. Until the variable maps land, a small plain slot array serves.
    RValue* GetVariableForRead(int32_t id);
    RValue* GetVariableForWrite(int32_t id);

    // Leaves array values in this object's cells undefined without touching their records
    // (used when every object is freed at once).
    virtual void ForgetArrayReferences();

    bool IsMethod() const { return objectKind == OBJECT_KIND_METHOD; }
    bool IsInstance() const { return objectKind == OBJECT_KIND_INSTANCE; }
    bool IsAccessor() const { return objectKind == OBJECT_KIND_ACCESSOR; }

    RValue* slots = nullptr;
    QZObjectBase* next = nullptr;
    QZObjectBase* prev = nullptr;
    QZObjectBase* prototype = nullptr;
    const char* className;
    uint32_t slotCount = 0;
    uint32_t flags = OBJECT_EXTENSIBLE;
    uint32_t slotCapacity = 0;
    uint32_t markStamp = 0;
    int32_t generation = 0;
    uint32_t creationStamp = 0;
    int32_t tableIndex = -1;
    int32_t objectKind;
    uint32_t defaultCellKind = VALUE_UNSET;
};

struct RefArray;

// The collector object that owns one array record.
class GCArrayThing final : public QZObjectBase {
public:
    GCArrayThing();
    ~GCArrayThing() override;  // releases every element, frees the storage and the record
    void ForgetArrayReferences() override;
    RefArray* array;
};

// Accessor objects ("Property"): variables 0, 1, 2 hold the bound target, getter and setter
// as pointer values.
QZObjectBase* PropertyObject_New(QZObjectBase* target, ScriptFunction getter, ScriptFunction setter);
