// The collected object record. Every struct, instance, method, weak reference, array holder,
// accessor and runner object whose lifetime the collector governs is a QZObjectBase. An object
// keeps its variables in a VariableMap from variable id to a value cell of the RValuePool.
#pragma once

#include <cstdint>
#include "runner/script/value/rvalue.h"
#include "runner/script/value/variable_map.h"

class CWeakRef;
struct GCReleaseList;

// A compiled script function: (self, other, result, argument count, argument pointers).
using ScriptFunction = RValue& (*)(QZObjectBase* self, QZObjectBase* other, RValue& result,
                                   int32_t argc, RValue** args);

// Property hooks of the object protocol, in the order the record keeps them.
using GetOwnPropertyHook = void (*)(QZObjectBase* object, RValue* result, const char* name);
using DeletePropertyHook = void (*)(QZObjectBase* object, RValue* result, const char* name, bool strict);
using DefinePropertyHook = int (*)(QZObjectBase* object, const char* name, const RValue* value, bool throwOnFail);

// The protocol's default hooks; null until the object protocol installs them.
struct DefaultPropertyHooks {
    GetOwnPropertyHook getOwnProperty = nullptr;
    DeletePropertyHook deleteProperty = nullptr;
    DefinePropertyHook defineProperty = nullptr;
};
extern DefaultPropertyHooks g_DefaultPropertyHooks;

enum ObjectKind : int32_t {
    OBJECT_KIND_STRUCT = 0,           // plain struct, locals, the global struct, static structs
    OBJECT_KIND_INSTANCE = 1,
    OBJECT_KIND_PROPERTY_PAIR = 2,
    OBJECT_KIND_METHOD = 3,           // CScriptRef
    OBJECT_KIND_ACCESSOR = 4,         // class "Property"
    OBJECT_KIND_ARRAY = 5,            // GCArrayThing
    OBJECT_KIND_WEAKREF = 6,          // CWeakRef
    OBJECT_KIND_CONTAINER = 7,        // GCObjectContainer and the runner's collector proxies
    OBJECT_KIND_SEQUENCE_FIRST = 8,   // 8 to 18: sequence classes
    OBJECT_KIND_SEQUENCE_LAST = 18,
    OBJECT_KIND_NINE_SLICE = 20,
    OBJECT_KIND_FILTER_HOST = 21,
    OBJECT_KIND_EFFECT_INSTANCE = 22,
    OBJECT_KIND_SKELETON_SKIN = 23,
    OBJECT_KIND_AUDIO_BUS = 26,
    OBJECT_KIND_AUDIO_EFFECT = 27,
    OBJECT_KIND_ZIP_FILE = 28,
    OBJECT_KIND_PROTOTYPE = 29,       // runner prototypes ("Object", "[[Method]]", native classes)
    OBJECT_KIND_COUNT = 30,
};

// Kinds 0, 2 and 4 are plain records, reused after death; every other kind is deleted.
constexpr bool ObjectKind_IsReusable(int32_t kind) {
    return kind == OBJECT_KIND_STRUCT || kind == OBJECT_KIND_PROPERTY_PAIR || kind == OBJECT_KIND_ACCESSOR;
}

enum ObjectFlags : uint32_t {
    OBJECT_EXTENSIBLE = 0x1,
    OBJECT_DISPOSED = 0x2,
    OBJECT_CONSTRUCTOR = 0x4,
    OBJECT_QUEUED = 0x10,
    OBJECT_REMEMBERED = 0x20,
    // A freed record on a reuse list whose variables still hold their cells (values that need no
    // release): the main thread empties them when it takes the record again.
    OBJECT_STALE_VARIABLES = 0x40,
};

// One accessor member of a runner-defined class.
struct NativeClassProperty {
    const char* name;
    ScriptFunction getter;
    ScriptFunction setter;
};

class QZObjectBase {
public:
    // Every field cleared; slot count and capacity = slotCount, flags 1, table index -1,
    // creation stamp = the current collection stamp. Not registered: Alloc and the subclass
    // constructors register.
    QZObjectBase(int32_t slotCount, uint32_t defaultCellKind);
    QZObjectBase(const QZObjectBase&) = delete;
    QZObjectBase& operator=(const QZObjectBase&) = delete;

    // --- the ten virtual operations, in slot order ---
    // 0: releases and returns every cell, frees the map, the slot array and the weak-reference
    // array. Leaves the object table when still registered and clears the targets of weak
    // references still listed, so an object deleted directly leaves nothing dangling.
    virtual ~QZObjectBase();
    // 1: own cell, else a prototype's cell, else a new own cell; an accessor reads through its
    // getter into a nursery temporary.
    virtual RValue* GetVariableForRead(int32_t id);
    // 2: the own cell, made when absent.
    virtual RValue* GetVariableForWrite(int32_t id);
    // 3: the collector's mark (defined with the collector).
    virtual bool Mark(uint32_t* bitmap, int32_t bitCount);
    // 4: stamps the object and sets its bit once per collection; true when it did.
    virtual bool MarkShallow(uint32_t* bitmap, int32_t bitCount);
    // 5: MarkShallow on the prototype and on every object held by a cell.
    virtual bool VisitChildren(uint32_t* bitmap, int32_t bitCount);
    // 6: DetachWeakRefs, then FreeVariables without a release list. A record of a kind that is
    // not reused is deleted.
    virtual void Free(bool keepSmallMap);
    // 7: the collector thread's free: FreeVariables with the release list (deletes a record of
    // a kind that is not reused).
    virtual void FreeDeferred(bool keepSmallMap, GCReleaseList* list);
    // 8: clears the target of every weak reference to this object.
    virtual void DetachWeakRefs();
    // 9: the own "@@Dispose@@" cell when it holds an object value, while the game runs.
    virtual RValue* GetDisposeHandler();

    // --- making, freeing and reuse ---
    // A registered object of the kind, from the kind's reuse list when it has one.
    static QZObjectBase* Alloc(int32_t slotCount, uint32_t defaultCellKind, int32_t objectKind,
                               bool withSlotArray = false);
    // Frees at once: a method is deleted; a plain struct first runs its "dispose" method; plain
    // records go to their reuse list, other kinds are deleted.
    static void FreeNow(QZObjectBase* object, bool keepSmallMap);
    // Deletes every object on the reuse lists.
    static void PurgeFreeLists();
    // Puts a linked run of freed records (through next) in front of the kind's reuse list.
    static void AppendToReuseList(int32_t kind, QZObjectBase* head, QZObjectBase* tail);
    // The head of a kind's reuse list.
    static QZObjectBase* ReuseListHead(int32_t kind);
    // Sanitizer builds poison a record while it waits on a reuse list, all but its list links, so
    // that a value still naming a freed struct trips the sanitizer at its first read. Nothing
    // in other builds.
    static void PoisonWhileFree(QZObjectBase* object);
    static void UnpoisonForReuse(QZObjectBase* object);

    // The body of slots 6 and 7. With a list, strings and arrays are left to the main thread.
    void FreeVariables(bool keepSmallMap, GCReleaseList* list);

    // --- variables ---
    VariableMap* CreateVariableMap();
    // The own cell of id, made when absent. Inline for the usual cases, decided by one look at
    // the id's home entry: the id is there, or the entry is empty and the id is added there.
    RValue* GetOrCreateVariable(int32_t id) {
        if (const VariableMap* const map = variables) [[likely]] {
            const VariableMap::Entry& home = map->HomeOf(id);
            if (VariableMap::Holds(home, id)) return home.cell;
            if (home.hash == 0) return NewOwnCellAtEmptyHome(id);
        }
        return GetOrCreateVariableWalking(id);
    }
    // A new own cell (of the default kind) for an id the caller has just failed to find.
    RValue* AddVariable(int32_t id) { return NewOwnCell(id); }
    // The same, with the index of its entry in the variable map (valid until the map changes)
    // in *slot, so that a caller keeping the entry need not look the id up again.
    RValue* AddVariable(int32_t id, int32_t* slot);
    RValue* GetOrCreateSlot(int32_t id);
    // Makes the variable map, while it holds nothing, large enough for count members.
    void ReserveVariables(int32_t count);
    // The own cell of id, or null (inline: member lookups walk prototype chains with it).
    RValue* FindVariable(int32_t id) { return OwnCell(id); }
    bool HasVariable(const char* name);
    RValue* GetOrCreateNamedVariable(const char* name);
    RValue* GetKnownNamedVariable(const char* name);
    bool IsExtensible() const { return flags & OBJECT_EXTENSIBLE; }

    // --- named members (runner code building structs); nothing unless extensible ---
    void AddNamedValue(const char* name, const RValue& value, uint32_t attributeFlags);
    void AddNamedInt(const char* name, int32_t value, uint32_t attributeFlags);
    void AddNamedReal(const char* name, double value, uint32_t attributeFlags);
    void AddNamedObject(const char* name, QZObjectBase* value, uint32_t attributeFlags);
    void AddNamedPointer(const char* name, void* value, uint32_t attributeFlags);
    void AddNamedInt64(const char* name, int64_t value, uint32_t attributeFlags);
    void AddNamedBool(const char* name, uint8_t value, uint32_t attributeFlags);
    void SetStringMember(const char* name, const char* text, uint32_t attributeFlags);

    // --- weak references and runner classes ---
    void AddWeakRef(CWeakRef* reference);
    // Removes the reference from the weak-reference array (the last entry takes its place).
    void RemoveWeakRef(CWeakRef* reference);
    // Makes this an instance of a runner-defined class whose prototype is built once into
    // *prototypeHolder.
    void InitNativeClass(QZObjectBase** prototypeHolder, const char* name, const char* prototypeClassName,
                         const NativeClassProperty* properties, int32_t propertyCount);

    bool IsMethod() const { return objectKind == OBJECT_KIND_METHOD; }
    bool IsInstance() const { return objectKind == OBJECT_KIND_INSTANCE; }
    bool IsAccessor() const { return objectKind == OBJECT_KIND_ACCESSOR; }

    // --- fields, in order ---
    RValue* slots = nullptr;                  // plain slot array; the runner never makes one
    QZObjectBase* next = nullptr;             // reuse-list links; a locals object's prev is its parent
    QZObjectBase* prev = nullptr;
    QZObjectBase* prototype = nullptr;
    const char* className = nullptr;
    GetOwnPropertyHook getOwnProperty = nullptr;
    DeletePropertyHook deleteProperty = nullptr;
    DefinePropertyHook defineProperty = nullptr;
    VariableMap* variables = nullptr;         // made on first use
    CWeakRef** weakRefs = nullptr;            // the weak references that point at this object
    uint32_t weakRefCount = 0;
    uint32_t slotCount;
    uint32_t flags = OBJECT_EXTENSIBLE;
    uint32_t slotCapacity;
    uint32_t markStamp = 0;
    int32_t generation = 0;
    uint32_t creationStamp;
    int32_t tableIndex = -1;  // negative out of the table: -1, or the entry it left (GC_FormerEntry)
    int32_t objectKind = OBJECT_KIND_STRUCT;
    uint32_t defaultCellKind;

private:
    RValue* OwnCell(int32_t id) {
        if (slots && id >= 0 && uint32_t(id) < slotCapacity) [[unlikely]]
            return &slots[id];
        return variables ? variables->Find(id) : nullptr;
    }
    RValue* NewOwnCell(int32_t id);
    // NewOwnCell for an id whose home entry in the map (which exists) was just seen empty.
    RValue* NewOwnCellAtEmptyHome(int32_t id);
    // GetOrCreateVariable past the home entry (or without a map yet).
    RValue* GetOrCreateVariableWalking(int32_t id);
    RValue* MemberCellForWrite(const char* name);
};

// The collector object that owns one array record. The record is part of the holder (one block
// for both); `array` points at it.
class GCArrayThing final : public QZObjectBase {
public:
    GCArrayThing();  // registered, with an empty record pointing back at it
    ~GCArrayThing() override;  // releases every element and frees the storage
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;

    // Releases every element (with a list, strings and arrays are queued for the main thread
    // and their cells stay in the element buffer); the length becomes 0.
    void ReleaseElements(GCReleaseList* list);

    // A registered holder with an empty record, made or taken from the holders put aside.
    static GCArrayThing* Make();
    // The end of a freed holder (its elements released): the holder goes on the list's recycled
    // holders for Make, with its storage when that is small, rather than being deleted, so that
    // making arrays costs no heap traffic between the threads. On any thread. Deleted instead
    // when the pools are off (sanitizer builds, so a stale holder is caught) or its record is
    // missing.
    static void Recycle(GCArrayThing* holder, GCReleaseList* list);
    // Puts a run of recycled holders (linked through next) aside for Make (main thread).
    static void AppendToPool(GCArrayThing* head, GCArrayThing* tail);
    // Deletes the holders put aside.
    static void PurgePool();

    RefArray* array;

private:
    RefArray record_;
};

// Accessor objects ("Property"): variables 0, 1, 2 hold the bound target, getter and setter
// as pointer values.
QZObjectBase* PropertyObject_New(QZObjectBase* target, ScriptFunction getter, ScriptFunction setter);

// The runner's "Object" prototype, made on first use and kept in the global container.
QZObjectBase* ObjectPrototype_Get();
// Lists a variable that holds a runner prototype (kind 29); it is cleared when that prototype is
// deleted, so the next use makes a new one.
void RunnerPrototype_RegisterHolder(QZObjectBase** holder);

// Dispose handlers run only while the game runs; the host sets it when the game starts and
// clears it when the loop stops (true for a runtime without a host).
extern bool g_GameRunning;
