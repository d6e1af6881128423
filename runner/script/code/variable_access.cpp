// Variable reads and writes of compiled code and the interpreter, on objects and on targets
// named by code (self, other, all, noone, global, an object index, an instance id).
#include <cstring>

#include "runner/script/registry/builtin_variables.h"
#include "runner/script/registry/interpreter_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/registry/variable_registry.h"

// The lambda fills a non-const local and returns it, so the constant can be set up through
// InitUndefined, which changes the value it is called on.
const RValue g_UndefinedArgument = [] {
    RValue value;
    value.InitUndefined();
    return value;
}();

// Raised by Variable_GetByTarget when a target code finds nobody. The report functions read it to
// choose between the "no instance" message and the general one.
bool g_VariableNoInstance = false;
QZObjectBase* g_ObjectBeingRead = nullptr;

namespace {

// Two grades of absence: LiveInstance refuses only the gone flags, so a deactivated instance can
// still be read and written by id, while IsActive refuses deactivated ones too.
constexpr uint32_t kGoneFlags = InstanceSeam::DESTROYED | InstanceSeam::BEING_DESTROYED;
constexpr uint32_t kInactiveFlags = kGoneFlags | InstanceSeam::DEACTIVATED;
constexpr uint32_t kAllExtraLists = InstanceSeam::CHANGED_THIS_PASS | InstanceSeam::ACTIVATED_THIS_PASS;
// Members that scripts create: enumerable, configurable, writable.
constexpr uint32_t kScriptMemberFlags = 7;

// Names the struct being read for the length of a read (accessor getters look at it).
class ObjectBeingReadScope {
public:
    // The previous object is kept and put back, so a getter that reads another object in the
    // middle of a read leaves the outer read's object in place when it returns.
    explicit ObjectBeingReadScope(QZObjectBase* object) : saved_(g_ObjectBeingRead) { g_ObjectBeingRead = object; }
    ~ObjectBeingReadScope() { g_ObjectBeingRead = saved_; }
    ObjectBeingReadScope(const ObjectBeingReadScope&) = delete;
    ObjectBeingReadScope& operator=(const ObjectBeingReadScope&) = delete;
private:
    QZObjectBase* saved_;
};

// Both flags outlive the call that raised them. They must be cleared before a read whose failure
// will be reported, or an older failure would choose the message.
void ClearFailureFlags() {
    g_ArrayIndexError.pending = false;
    g_VariableNoInstance = false;
}

// The kind alone does not settle it: the cell may hold an ordinary object or a null pointer, so
// the pointer is tested before the object is asked.
bool HoldsAccessorObject(const RValue& cell) {
    const uint32_t kind = cell.Kind();
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && cell.obj && cell.obj->IsAccessor();
}

// Structs answer false whatever the id, so a struct variable with a built-in's id is looked up as
// an ordinary cell.
bool IsBuiltinInstanceVariable(QZObjectBase* object, int32_t id) {
    return object->IsInstance() && id >= 0 && id <= kLastBuiltinVariableId && id < BuiltinVar_InstanceMark();
}

// --- instances through the seam ---

uint32_t InstanceState(QZObjectBase* instance) {
    // Without a seam or its state callback the answer is 0, meaning no flag is set, and the
    // instance counts as active and live.
    return g_InstanceSeam && g_InstanceSeam->state ? g_InstanceSeam->state(instance) : 0;
}

bool IsActive(QZObjectBase* instance) { return (InstanceState(instance) & kInactiveFlags) == 0; }

QZObjectBase* FindInstance(int32_t id) {
    return g_InstanceSeam && g_InstanceSeam->findById ? g_InstanceSeam->findById(id) : nullptr;
}

// The instance with that id unless it is missing, destroyed or being destroyed.
QZObjectBase* LiveInstance(int32_t id) {
    // The null test comes first because InstanceState hands the pointer straight to the seam.
    QZObjectBase* instance = FindInstance(id);
    return instance && (InstanceState(instance) & kGoneFlags) == 0 ? instance : nullptr;
}

// Structs and null give -1, so the error reports can call this on whatever object they were given.
int32_t ObjectIndexOf(QZObjectBase* object) {
    if (!object || !object->IsInstance() || !g_InstanceSeam || !g_InstanceSeam->objectIndex) return -1;
    return g_InstanceSeam->objectIndex(object);
}

int32_t InstanceIdOf(QZObjectBase* instance) {
    return g_InstanceSeam && g_InstanceSeam->instanceId ? g_InstanceSeam->instanceId(instance) : 0;
}

const char* ObjectName(int32_t objectIndex) {
    // The name ends up behind a %s in the error texts, so a null is replaced here.
    const char* name = g_InstanceSeam && g_InstanceSeam->objectName ? g_InstanceSeam->objectName(objectIndex) : nullptr;
    return name ? name : "(null)";
}

bool StopAtFirst(QZObjectBase* instance, void* context) {
    *static_cast<QZObjectBase**>(context) = instance;
    // False ends the walk at the first instance; the visitors that write to each target return
    // true to go on.
    return false;
}

// The first active instance of the running room; *noRoom tells a room that is not running.
QZObjectBase* FirstInRoom(bool* noRoom) {
    QZObjectBase* first = nullptr;
    // The walk's own answer is taken as "the room is running". An empty running room therefore
    // leaves first null with *noRoom false, and callers can tell the two cases apart.
    bool running = g_InstanceSeam && g_InstanceSeam->forEachInRoom && g_InstanceSeam->forEachInRoom(StopAtFirst, &first);
    if (noRoom) *noRoom = !running;
    return first;
}

// The first active instance of the object, its descendants and the instances changed into or
// activated as one of them during this pass.
QZObjectBase* FirstOfObject(int32_t objectIndex) {
    QZObjectBase* first = nullptr;
    if (g_InstanceSeam && g_InstanceSeam->forEachOfObject)
        g_InstanceSeam->forEachOfObject(objectIndex, kAllExtraLists, StopAtFirst, &first);
    return first;
}

bool IsManaged(QZObjectBase* instance) {
    return instance && instance->IsInstance() && g_InstanceSeam && g_InstanceSeam->isManaged &&
           g_InstanceSeam->isManaged(instance);
}

// The instance a value refers to (an instance object, or an instance reference that exists).
QZObjectBase* ReferencedInstance(const RValue& value) {
    // An object value that is a struct gives null, so the managed-object check in
    // Object_SetVariable lets structs pass.
    if (value.Kind() == VALUE_OBJECT) return value.obj && value.obj->IsInstance() ? value.obj : nullptr;
    // A reference packs its type in the upper 32 bits and its id in the lower 32. Other reference
    // types are refused here, because their low half is not an instance id.
    if (value.Kind() == VALUE_REF && uint32_t(value.bits >> 32) == REFTYPE_INSTANCE)
        return FindInstance(int32_t(uint32_t(value.bits)));
    return nullptr;
}

// The target code of a value that is not an object.
int32_t TargetCodeOf(const RValue& target) {
    const uint32_t kind = target.Kind();
    // For a reference only the low half is kept: one whose low half is 7 gives code 7, whatever
    // type its high half names.
    if (kind == VALUE_INT32 || kind == VALUE_REF) return int32_t(uint32_t(target.bits));
    return RValue_ToInt32(target);
}

bool IsNumberOrBoolKind(uint32_t kind) {
    return kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_BOOL || kind == VALUE_REF;
}

// --- failure reports ---

void ReportIndexOutOfRange(int32_t where, int32_t id, int32_t arrayIndex) {
    // These numbers come from g_ArrayIndexError, so the report has to be made before another
    // ClearFailureFlags call or failing read.
    Script_RuntimeError("Variable Index [%d] out of range [%d] - %d.%d(%d,%d)", g_ArrayIndexError.index,
                        g_ArrayIndexError.length, where, id, id, arrayIndex);
}

void ReportNoInstance(int32_t code) {
    Script_RuntimeError("Unable to find any instance for object index '%d' name '%s'", code, ObjectName(code));
}

// A failed read through a target code: by the flags the read left.
void ReportTargetFailure(int32_t code, int32_t id, int32_t arrayIndex) {
    // The index error is tested first: it means a variable was reached and only its element was
    // missing, which is the more exact message.
    if (g_ArrayIndexError.pending) {
        ReportIndexOutOfRange(code, id, arrayIndex);
    } else if (g_VariableNoInstance) {
        ReportNoInstance(code);
    } else {
        int32_t shown = code;
        // The bare self code says little in a message, so the running instance's id is shown in
        // its place when the service can supply it.
        if (code == TARGET_SELF && g_InterpreterServices.runningSelfInstanceId)
            shown = g_InterpreterServices.runningSelfInstanceId();
        Script_RuntimeError("Variable Get %d (%d, %d)", shown, id, arrayIndex);
    }
}

bool ReadObjectOrReport(QZObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result, bool createArray,
                        bool grow) {
    ClearFailureFlags();
    // A null object skips the read and, with both flags just cleared, ends in the last message
    // below.
    if (object && Object_GetVariableValue(object, id, arrayIndex, result, createArray, grow)) return true;
    if (g_ArrayIndexError.pending) {
        ReportIndexOutOfRange(ObjectIndexOf(object), id, arrayIndex);
    } else if (g_VariableNoInstance) {
        const int32_t objectIndex = ObjectIndexOf(object);
        Script_RuntimeError("Unable to find any instance for object index '%d' name '%s'", objectIndex,
                            ObjectName(objectIndex));
    } else {
        Script_RuntimeError("Unable to get variable %s from object %p\n", Variable_GetName(0, id),
                            static_cast<void*>(object));
    }
    return false;
}

// A write that skips the built-in path: the instance's own cell, made when absent.
void WriteOwnCell(QZObjectBase* instance, int32_t id, int32_t arrayIndex, const RValue* value) {
    // The owner scope opens before the cell is fetched, so it covers both the creation of an
    // absent cell and the write into it. Unlike Object_SetVariable, this path makes no
    // managed-object check, calls no built-in setter and looks at no prototype.
    GCOwnerScope owner(instance);
    RValue_SetElementOrProperty(instance->GetVariableForWrite(id), value, instance, arrayIndex);
}

struct OwnCellWrite {
    int32_t id;
    int32_t arrayIndex;
    const RValue* value;
};

// The context is one OwnCellWrite shared by the whole walk; it is only read, so each instance
// receives the same value.
bool VisitOwnCellWrite(QZObjectBase* instance, void* context) {
    const auto* write = static_cast<const OwnCellWrite*>(context);
    WriteOwnCell(instance, write->id, write->arrayIndex, write->value);
    return true;
}

// The request and its outcome travel together through the seam's void pointer. A count of 0 after
// the walk means that nobody was visited, which a false answer alone could not tell.
struct VariableWrite {
    int32_t id;
    int32_t arrayIndex;
    const RValue* value;
    int32_t count = 0;
    bool answer = false;
};

bool VisitVariableWrite(QZObjectBase* instance, void* context) {
    auto* write = static_cast<VariableWrite*>(context);
    ++write->count;
    // Each visit overwrites the answer, so the last instance visited decides it: false, false,
    // true ends as true.
    write->answer = Object_SetVariable(instance, write->id, write->arrayIndex, write->value);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Objects

bool BuiltinVar_Get(QZObjectBase* self, int32_t id, int32_t arrayIndex, RValue* result) {
    // The result is emptied before the entry is looked up, so an id without an entry or getter
    // leaves it unset instead of holding its old value.
    result->Free();
    result->InitUnset();
    const BuiltinVariableEntry* entry = BuiltinVar_Entry(id);
    if (!entry || !entry->getter) return false;
    return entry->getter(self, arrayIndex, result);
}

bool BuiltinVar_Set(QZObjectBase* self, int32_t id, int32_t arrayIndex, const RValue* value) {
    const BuiltinVariableEntry* entry = BuiltinVar_Entry(id);
    if (!entry) return false;
    // A missing entry fails silently, whereas an entry without a setter is reported by name.
    if (!entry->setter) {
        // A read-only variable is refused the same way on both write paths.
        Script_RuntimeError("unable to set built in variable %s\n", entry->name);
        return false;
    }
    return entry->setter(self, arrayIndex, value);
}

bool Object_GetVariableValue(QZObjectBase* object, int32_t id, int32_t arrayIndex, RValue* result, bool createArray,
                             bool grow) {
    // Built-ins are answered first and never reach the cells; createArray and grow play no part
    // for them.
    if (IsBuiltinInstanceVariable(object, id)) return BuiltinVar_Get(object, id, arrayIndex, result);

    QZObjectBase* owner = object;
    RValue* cell = object->FindVariable(id);
    if (!cell) {
        // A struct without a prototype inherits from the static struct of the running code.
        QZObjectBase* level = object->prototype;
        // The running code's static struct is asked for only when the object has no prototype of
        // its own; the walk then follows that struct's prototypes in turn.
        if (!level && g_InterpreterServices.runningStaticStruct) level = g_InterpreterServices.runningStaticStruct();
        for (; level; level = level->prototype) {
            if ((cell = level->FindVariable(id))) {
                // Remembered so that the read below can name the level that holds the variable,
                // which may differ from the object asked.
                owner = level;
                break;
            }
        }
    }
    if (!cell) {
        // With createArray an absent variable becomes a new array on the object itself, never on a
        // prototype. Without it the read fails with an unset result.
        if (!createArray) {
            result->Free();
            result->InitUnset();
            return false;
        }
        GCOwnerScope scope(object);
        cell = object->GetVariableForWrite(id);
        cell->Free();
        RValue_InitArray(cell, RefArray_New());
        // The barrier follows the store because the object now points at the array's holder, a
        // link the collector has to be told about.
        GC_WriteBarrier(object, cell->arr->holder);
    }
    // The two objects can differ. If c inherits the variable from p, g_ObjectBeingRead is p while
    // c is passed on as the object the read is made for.
    ObjectBeingReadScope reading(owner);
    return RValue_GetElementOrProperty(result, cell, object, arrayIndex, createArray, grow);
}

bool Object_SetVariable(QZObjectBase* object, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (!object) return false;
    // The cheap flag comes first, so a game without managed objects does not ask the seam about
    // each write.
    if (g_ManagedObjectLock.managedObjectsExist && IsManaged(object)) {
        const int32_t objectIndex = ObjectIndexOf(object);
        if (g_ManagedObjectLock.writeLockCount > 0) {
            Script_RuntimeError("Writing to variable '%s' in managed object '%s' which is read-only. %s",
                                Variable_GetName(0, id), ObjectName(objectIndex), g_ManagedObjectLock.reason);
            // Reached when the report returns instead of throwing. True marks the write as dealt
            // with, although the variable is unchanged.
            return true;
        }
        // Only values that refer to an instance are checked. Numbers, strings, structs and
        // references to missing instances give null and go on to the normal write.
        QZObjectBase* referenced = ReferencedInstance(*value);
        if (referenced && !IsManaged(referenced)) {
            Script_RuntimeError("Writing reference to unmanaged object '%s' to variable '%s' in managed object '%s'.",
                                ObjectName(ObjectIndexOf(referenced)), Variable_GetName(0, id),
                                ObjectName(objectIndex));
            return true;
        }
    }
    if (IsBuiltinInstanceVariable(object, id)) {
        const BuiltinVariableEntry* entry = BuiltinVar_Entry(id);
        // The entry's settable field decides whether the setter is tried at all. A refused
        // built-in returns false and does not fall through to an own cell, which reads would never
        // look at.
        if (entry && entry->settable) return BuiltinVar_Set(object, id, arrayIndex, value);
        Script_RuntimeError("unable to set built in variable %s\n", BuiltinVar_GetName(id));
        return false;
    }

    GCOwnerScope owner(object);
    RValue* cell = object->FindVariable(id);
    if (!cell && object->prototype) {
        // An accessor of the immediate prototype takes the write; a plain inherited value is
        // shadowed by a new own cell.
        RValue* inherited = object->prototype->FindVariable(id);
        if (inherited && HoldsAccessorObject(*inherited)) {
            // The accessor's cell belongs to the prototype, but the write is made on behalf of the
            // object, so that is what is passed.
            RValue_SetElementOrProperty(inherited, value, object, arrayIndex);
            return true;
        }
    }
    // The cell is made only after the prototype check; made earlier, it would shadow an inherited
    // accessor.
    if (!cell) cell = object->GetVariableForWrite(id);
    // A whole-cell write over a plain value (no array to write into, no accessor to run) is the
    // assignment the general write path would come to.
    const uint32_t kind = cell->Kind();
    // For example, x = 5 over a real 3, or over a newly made cell, takes the short way. x[2] = 5,
    // or a whole write over a cell that holds an object, goes to the general path, which can deal
    // with arrays and accessors.
    if (arrayIndex == ARRAY_NO_INDEX && kind != VALUE_ARRAY && kind != VALUE_OBJECT && kind != VALUE_ACCESSOR) {
        cell->Assign(*value);
        return true;
    }
    RValue_SetElementOrProperty(cell, value, object, arrayIndex);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Targets

bool Variable_GetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, RValue* result, bool createArray,
                          bool grow) {
    // Object values do their own clearing and reporting in ReadObjectOrReport; the rest of the
    // function deals with codes only.
    if (target.Kind() == VALUE_OBJECT) return ReadObjectOrReport(target.obj, id, arrayIndex, result, createArray, grow);

    const int32_t code = TargetCodeOf(target);
    ClearFailureFlags();
    QZObjectBase* from = nullptr;
    // The ranges are tested from the top down. Instance ids are also at or above 0, so swapping
    // the first two tests would treat every instance id as an object index.
    if (code >= kInstanceIdBase) {
        from = LiveInstance(code);
        if (!from) return true;  // gone: the preset result stands
    } else if (code >= 0) {
        from = FirstOfObject(code);
        // As with a missing instance, this counts as success and leaves the result untouched, so
        // the caller must have put a usable value there beforehand.
        if (!from) return true;
    } else if (code == TARGET_GLOBAL) {
        from = GlobalStruct_Get();
    } else if (code == TARGET_NOONE) {
        result->Free();
        result->InitUndefined();
        return true;
    } else if (code == TARGET_ALL) {
        bool noRoom = false;
        from = FirstInRoom(&noRoom);
        // A room that is not running fails without a report. A running room with nobody in it
        // leaves from null and goes on to ReportTargetFailure.
        if (noRoom) return false;
    }
    if (from && Object_GetVariableValue(from, id, arrayIndex, result, createArray, grow)) return true;
    ReportTargetFailure(code, id, arrayIndex);
    return false;
}

bool Variable_GetOnTargetOrSelf(const RValue& target, int32_t id, int32_t arrayIndex, RValue* result,
                                QZObjectBase* self, QZObjectBase* other) {
    const uint32_t kind = target.Kind();
    if (kind == VALUE_OBJECT) {
        ClearFailureFlags();
        // This branch fails silently, for a null object too, but leaves the failure flags set for
        // the caller to look at.
        return target.obj && Object_GetVariableValue(target.obj, id, arrayIndex, result, false, false);
    }
    // Strings, undefined and other kinds are refused before TargetCodeOf could try to convert
    // them.
    if (!IsNumberOrBoolKind(kind)) return false;
    int32_t code = TargetCodeOf(target);
    if (code == TARGET_SELF || code == TARGET_OTHER) {
        QZObjectBase* object = code == TARGET_SELF ? self : other;
        // A struct has no instance id: its own variables are read.
        if (object && !object->IsInstance()) return ReadObjectOrReport(object, id, arrayIndex, result, false, false);
        // Self and other are swapped for their instance id and found again by it, so an instance
        // that has been destroyed fails here even though a pointer to it is at hand. With no
        // object, the code itself is passed on.
        code = object ? InstanceIdOf(object) : code;
    }
    return Variable_GetByInstanceId(code, id, arrayIndex, result);
}

bool Variable_GetByTarget(int32_t code, int32_t id, int32_t arrayIndex, RValue* result, bool createArray, bool grow) {
    ClearFailureFlags();
    QZObjectBase* from = nullptr;
    if (code == TARGET_ALL) {
        from = FirstInRoom(nullptr);
    } else if (code >= kInstanceIdBase) {
        from = LiveInstance(code);
    } else if (code >= 0) {
        from = FirstOfObject(code);
    } else {
        // Codes that name no instance or object fail with the no-instance flag clear, so a later
        // report uses the general "Variable Get" message.
        return false;
    }
    if (!from) {
        // Nothing is reported here; the flag lets the caller, such as Variable_GetByInstanceId,
        // word the failure.
        g_VariableNoInstance = true;
        return false;
    }
    return Object_GetVariableValue(from, id, arrayIndex, result, createArray, grow);
}

bool Variable_GetByInstanceId(int32_t code, int32_t id, int32_t arrayIndex, RValue* result) {
    if (Variable_GetByTarget(code, id, arrayIndex, result, false, false)) return true;
    ReportTargetFailure(code, id, arrayIndex);
    return false;
}

void Variable_SetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, const RValue* value) {
    if (target.Kind() == VALUE_OBJECT) {
        // The answer is dropped: this form of write has no way to tell its caller of a failure.
        // Objects get the full path of Object_SetVariable, while codes below get the own-cell
        // path.
        Object_SetVariable(target.obj, id, arrayIndex, value);
        return;
    }
    Variable_SetByInstanceId(TargetCodeOf(target), id, arrayIndex, value);
}

void Variable_SetByInstanceId(int32_t code, int32_t id, int32_t arrayIndex, const RValue* value) {
    OwnCellWrite write{id, arrayIndex, value};
    if (code == TARGET_ALL) {
        if (g_InstanceSeam && g_InstanceSeam->forEachInRoom) g_InstanceSeam->forEachInRoom(VisitOwnCellWrite, &write);
    } else if (code >= kInstanceIdBase) {
        // A missing or destroyed instance is passed over without a report, unlike in
        // Variable_SetOnInstanceId.
        if (QZObjectBase* instance = LiveInstance(code)) WriteOwnCell(instance, id, arrayIndex, value);
    } else if (code >= 0) {
        // Only the changed-this-pass list is added here, while FirstOfObject and
        // Variable_SetOnInstanceId also ask for instances activated during the pass.
        if (g_InstanceSeam && g_InstanceSeam->forEachOfObject)
            g_InstanceSeam->forEachOfObject(code, InstanceSeam::CHANGED_THIS_PASS, VisitOwnCellWrite, &write);
    }
}

bool Variable_TrySetOnTarget(const RValue& target, int32_t id, int32_t arrayIndex, const RValue* value) {
    const uint32_t kind = target.Kind();
    if (kind == VALUE_OBJECT) return Object_SetVariable(target.obj, id, arrayIndex, value);
    // Kinds that cannot be a target code are refused quietly, which Variable_SetOnTarget does not
    // do.
    if (!IsNumberOrBoolKind(kind)) return false;
    return Variable_SetOnInstanceId(TargetCodeOf(target), id, arrayIndex, value);
}

bool Variable_SetOnInstanceId(int32_t code, int32_t id, int32_t arrayIndex, const RValue* value) {
    VariableWrite write{id, arrayIndex, value};
    if (code == TARGET_ALL) {
        if (g_InstanceSeam && g_InstanceSeam->forEachInRoom) g_InstanceSeam->forEachInRoom(VisitVariableWrite, &write);
        // A visit count of 0 covers an empty room, a room that is not running and an absent seam
        // alike.
        if (write.count == 0) Script_RuntimeError("Unable to find any instance for object index '%d'", code);
        return write.answer;
    }
    if (code >= kInstanceIdBase) {
        // FindInstance is used instead of LiveInstance to keep two cases apart: an unknown id is
        // reported, while an instance that exists but is being destroyed refuses the write
        // silently.
        QZObjectBase* instance = FindInstance(code);
        if (!instance) {
            Script_RuntimeError("Unable to find any instance for object index '%d'", code);
            return false;
        }
        if (InstanceState(instance) & kGoneFlags) return false;
        return Object_SetVariable(instance, id, arrayIndex, value);
    }
    if (code >= 0) {
        // The write goes to every instance the walk visits, not just the first as a read does.
        if (g_InstanceSeam && g_InstanceSeam->forEachOfObject)
            g_InstanceSeam->forEachOfObject(code, kAllExtraLists, VisitVariableWrite, &write);
        if (write.count == 0) ReportNoInstance(code);
        return write.answer;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Globals

QZObjectBase* GlobalStruct_Get() {
    // Made on first use and shared from then on, so callers need no set-up call before touching a
    // global.
    if (g_GlobalObject) return g_GlobalObject;
    // Made as game load makes it: old from the start, and a root of the oldest collections.
    const int32_t generation = GC_GetAllocGeneration();
    GC_SetAllocGeneration(4);
    QZObjectBase* global = QZObjectBase::Alloc(g_StructSlotCount, VALUE_UNSET, OBJECT_KIND_STRUCT);
    // The earlier generation is put back straight after the one allocation; left at 4, later
    // objects would be allocated as old too.
    GC_SetAllocGeneration(generation);
    global->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    global->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    global->defineProperty = g_DefaultPropertyHooks.defineProperty;
    // The collector learns of the struct before the pointer is stored for others to use.
    GC_SetGlobalStruct(global);
    g_GlobalObject = global;
    return global;
}

bool Variable_GetGlobal(int32_t slot, int32_t arrayIndex, RValue* result, bool createArray, bool grow) {
    QZObjectBase* global = GlobalStruct_Get();
    // A global struct without slots fails before the result is touched.
    if (global->slotCount == 0) return false;
    // Reading also goes through the for-write lookup, so there is a cell to work on even for a
    // global that was never assigned.
    RValue* cell = global->GetVariableForWrite(slot);
    if (createArray && cell->Kind() != VALUE_ARRAY) {
        GCOwnerScope owner(global);
        // The member flags are saved around Free and RValue_InitArray, so turning the global into
        // an array keeps its attributes.
        const uint32_t flags = cell->flags;
        cell->Free();
        RValue_InitArray(cell, RefArray_New());
        cell->flags = flags;
        GC_WriteBarrier(global, cell->arr->holder);
    }
    bool answer;
    {
        // The inner block ends the scope as soon as the read is done, so the function lookup below
        // runs without the global struct named as being read.
        ObjectBeingReadScope reading(global);
        answer = RValue_GetElementOrProperty(result, cell, global, arrayIndex, createArray, grow);
    }
    if (result->Kind() != VALUE_UNSET) return answer;
    // An unset global named like a built-in function reads as that function.
    const char* name = Variable_GetGlobalName(slot);
    if (!name) return answer;
    for (int32_t i = 0, n = Function_Count(); i < n; ++i) {
        const BuiltinFunctionEntry* entry = Function_Entry(i);
        if (!entry || !entry->name || std::strcmp(entry->name, name) != 0) continue;
        // The position in the function table doubles as the function's index, so the first entry
        // whose name matches is the one wrapped.
        Method_NewFromIndex(result, i);
        return true;
    }
    return answer;
}

void Variable_SetGlobal(int32_t slot, int32_t arrayIndex, const RValue* value) {
    QZObjectBase* global = GlobalStruct_Get();
    if (global->slotCount == 0) return;
    GCOwnerScope owner(global);
    RValue* cell = global->GetVariableForWrite(slot);
    // Kind and flags are both taken before the write, which may change them.
    const bool wasUnset = cell->Kind() == VALUE_UNSET;
    const uint32_t flags = cell->flags;
    RValue_SetElementOrProperty(cell, value, global, arrayIndex);
    // A first write gives the global the flags of a script member, 7; a later write puts back
    // whatever flags the cell had.
    cell->flags = wasUnset ? kScriptMemberFlags : flags;
}

QZObjectBase* Instance_FindByTarget(QZObjectBase* self, QZObjectBase* other, int32_t code) {
    switch (code) {
    case TARGET_SELF:
        // Self and other are handed back as they are, null or inactive included; the active test
        // applies only to lookups by id.
        return self;
    case TARGET_OTHER:
        return other;
    case TARGET_ALL:
        return FirstInRoom(nullptr);
    default:
        break;
    }
    if (code >= kInstanceIdBase) {
        QZObjectBase* instance = FindInstance(code);
        // Stricter than LiveInstance: a deactivated instance is not found here, so a with-block on
        // its id visits nothing.
        return instance && IsActive(instance) ? instance : nullptr;
    }
    return code >= 0 ? FirstOfObject(code) : nullptr;
}
