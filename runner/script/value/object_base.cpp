#include "runner/script/value/object_base.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_cells.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_names.h"
#include "runner/script/value/weak_ref.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#define OBJECT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define OBJECT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define OBJECT_POISON(p, n) ((void)(p), (void)(n))
#define OBJECT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

DefaultPropertyHooks g_DefaultPropertyHooks;
bool g_GameRunning = true;

namespace {

// Freed plain records per kind, linked through next (and prev). Main-thread state.
QZObjectBase* g_reuseLists[OBJECT_KIND_COUNT];

// Variables that hold runner prototypes; cleared when their prototype is deleted.
std::vector<QZObjectBase**>& PrototypeHolders() {
    static auto* holders = new std::vector<QZObjectBase**>();
    return *holders;
}

bool HoldsObject(const RValue& cell) {
    uint32_t kind = cell.Kind();
    return (kind == VALUE_OBJECT || kind == VALUE_ACCESSOR) && cell.obj;
}

bool IsStringOrArray(const RValue& cell) {
    uint32_t kind = cell.Kind();
    return kind == VALUE_STRING || kind == VALUE_ARRAY;
}

// The id of a name the runtime looks up often; resolved once the name is known (ids never change).
// A missing name is looked up again only once names have changed: every struct freed asks for
// "dispose", which most games never name.
int32_t CachedId(int32_t& cache, uint32_t& missedAt, const char* name) {
    if (cache >= 0) return cache;
    const uint32_t changes = Variable_NameChanges();
    if (missedAt == changes + 1) return -1;
    cache = Variable_FindId(name);
    if (cache < 0) missedAt = changes + 1;
    return cache;
}

void ReleaseCell(RValue* cell) {
    cell->Free();
    cell->InitUndefined();
}

// Calls visit with the cell of every entry of a map, in entry order; the entries must not change
// during the walk. A map of the default capacity is walked without a loop (kSmall: its capacity is
// known when compiling), so that each entry costs a test and no count.
template <size_t... I, class Visit>
inline void ForEachCellOfSmallMap(const VariableMap::Entry* entries, Visit& visit, std::index_sequence<I...>) {
    ((entries[I].hash != 0 ? visit(entries[I].cell) : void()), ...);
}
template <bool kSmall, class Visit>
inline void ForEachCellSized(const VariableMap::Entry* entries, int32_t capacity, Visit visit) {
    if constexpr (kSmall) {
        ForEachCellOfSmallMap(entries, visit, std::make_index_sequence<VariableMap::kDefaultCapacity>());
    } else {
        for (int32_t i = 0; i < capacity; ++i)
            if (entries[i].hash != 0) visit(entries[i].cell);
    }
}
template <class Visit>
inline void ForEachCell(const VariableMap::Entry* entries, int32_t capacity, Visit visit) {
    if (capacity == VariableMap::kDefaultCapacity) ForEachCellSized<true>(entries, capacity, visit);
    else ForEachCellSized<false>(entries, capacity, visit);
}

// Links the cells of a map's entries through their payload word and puts the run in front of the
// free-cell list.
inline void ReturnCellsAsRun(const VariableMap::Entry* entries, int32_t capacity, int32_t count) {
    RValue* head = nullptr;
    RValue* tail = nullptr;
    ForEachCell(entries, capacity, [&head, &tail](RValue* cell) {
        cell->ptr = head;
        tail = head ? tail : cell;
        head = cell;
    });
    RValuePool_SpliceReturnedInline(head, tail, count);
}

// The variables of a record swept with them in place, emptied as it is taken again. The sweep
// leaves them so only in a small map without slots; anything else takes the general path.
inline void EmptyStaleVariables(QZObjectBase* object) {
    VariableMap* const map = object->variables;
    if (object->slots || !map || map->Capacity() != VariableMap::kDefaultCapacity) [[unlikely]] {
        object->FreeVariables(true, nullptr);
        return;
    }
    if (map->Count() == 0) return;
    ReturnCellsAsRun(map->Entries(), VariableMap::kDefaultCapacity, map->Count());
    map->Clear();
}

void SetBit(uint32_t* bitmap, int32_t bitCount, int32_t index) {
    if (bitmap && index >= 0 && index < bitCount) bitmap[index >> 5] |= 1u << (index & 31);
}

}  // namespace

// --- making and destroying ---

QZObjectBase::QZObjectBase(int32_t count, uint32_t defaultKind)
    : slotCount(uint32_t(count < 0 ? 0 : count)),
      slotCapacity(slotCount),
      creationStamp(GC_CurrentStamp()),
      defaultCellKind(defaultKind) {}

QZObjectBase::~QZObjectBase() {
    if (tableIndex >= 0) GCObjectTable_Remove(this);
    if (variables) {
        const VariableMap::Entry* entries = variables->Entries();
        for (int32_t i = 0; i < variables->Capacity(); ++i) {
            if (entries[i].hash == 0) continue;
            ReleaseCell(entries[i].cell);
            RValuePool_Return(entries[i].cell);
        }
        delete variables;
        variables = nullptr;
    }
    if (slots) {
        for (uint32_t i = 0; i < slotCapacity; ++i) slots[i].Free();
        Mem_Free(slots);
        slots = nullptr;
    }
    // Normally detached before the object dies; deleted directly, it must not leave its weak
    // references pointing at freed memory.
    if (weakRefCount) QZObjectBase::DetachWeakRefs();
    Mem_Free(weakRefs);
    prototype = nullptr;
    if (objectKind == OBJECT_KIND_PROTOTYPE) {
        for (QZObjectBase** holder : PrototypeHolders())
            if (*holder == this) *holder = nullptr;
    }
}

QZObjectBase* QZObjectBase::Alloc(int32_t count, uint32_t defaultKind, int32_t kind, bool withSlotArray) {
    if (count < 0) count = 0;
    QZObjectBase* object = nullptr;
    if (kind >= 0 && kind < OBJECT_KIND_COUNT && (object = g_reuseLists[kind])) {
        QZObjectBase* const after = object->next;
        UnpoisonForReuse(object);
        g_reuseLists[kind] = after;
        if (after) {
            after->prev = nullptr;
            // The next record of the kind is usually taken by the next construction: its second
            // line (flags and map) is fetched now, its first being written here.
            __builtin_prefetch(reinterpret_cast<const char*>(after) + 64);
        }
        // The map's entries are read by the first member written.
        if (const VariableMap* map = object->variables) __builtin_prefetch(map->Entries());
        // A record swept with its variables in place is emptied now: its cells go back to the
        // cell pool and come straight out again for this object's members, still in the cache.
        if (object->flags & OBJECT_STALE_VARIABLES) EmptyStaleVariables(object);
        if (object->slotCapacity < uint32_t(count)) object->slotCapacity = uint32_t(count);
        object->slotCount = uint32_t(count);
        object->defaultCellKind = defaultKind;
        object->objectKind = kind;
        object->next = object->prev = object->prototype = nullptr;
        // A record freed by the collector thread still carries its former identity.
        object->className = nullptr;
        object->getOwnProperty = nullptr;
        object->deleteProperty = nullptr;
        object->defineProperty = nullptr;
        object->markStamp = 0;
    } else {
        object = new QZObjectBase(count, defaultKind);
        object->objectKind = kind;
    }
    if (withSlotArray && !object->slots && object->slotCapacity > 0) {
        object->slots = static_cast<RValue*>(CodeMain_Alloc(sizeof(RValue) * object->slotCapacity));
        for (uint32_t i = 0; i < object->slotCapacity; ++i) {
            object->slots[i].bits = 0;
            object->slots[i].flags = 0;
            object->slots[i].kind = defaultKind;
        }
    }
    object->flags = OBJECT_EXTENSIBLE;
    GC_RegisterQuietObject(object);
    // A slot array may hold the dispose handler, which the collector must find among the special.
    if (object->slots) GC_MarkSpecial(object);
    return object;
}

void QZObjectBase::FreeNow(QZObjectBase* object, bool keepSmallMap) {
    if (!object) return;
    // Freed at once, it must not stay behind in a remembered set.
    if (object->flags & OBJECT_REMEMBERED) GC_ForgetObject(object);
    if (object->objectKind == OBJECT_KIND_METHOD) {
        if (object->tableIndex >= 0) GCObjectTable_Remove(object);
        object->DetachWeakRefs();
        delete object;
        return;
    }
    if (object->tableIndex >= 0) {
        GCObjectTable_Remove(object);
        object->tableIndex = -1;
        object->generation = 0;
    }
    if (object->objectKind == OBJECT_KIND_STRUCT && g_CodeServices.methodCallOnSelf) {
        static int32_t disposeId = -1;
        static uint32_t disposeMissed = 0;
        int32_t id = CachedId(disposeId, disposeMissed, "dispose");
        RValue* handler = nullptr;
        for (QZObjectBase* level = object; id >= 0 && level && !handler; level = level->prototype)
            handler = level->FindVariable(id);
        if (handler && handler->Kind() == VALUE_OBJECT && handler->obj && handler->obj->IsMethod()) {
            RValue method = *handler;  // the handler may rewrite the cell
            RValue result;
            result.InitUndefined();
            g_CodeServices.methodCallOnSelf(method, object, &result);
            result.Free();
        }
    }
    object->className = nullptr;
    object->prototype = nullptr;
    object->flags = OBJECT_EXTENSIBLE;
    int32_t kind = object->objectKind;
    object->Free(keepSmallMap);  // deletes every kind that is not reused
    if (ObjectKind_IsReusable(kind)) {
        object->prev = nullptr;
        object->next = g_reuseLists[kind];
        if (object->next) object->next->prev = object;
        g_reuseLists[kind] = object;
        PoisonWhileFree(object);
    }
}

void QZObjectBase::PurgeFreeLists() {
    for (QZObjectBase*& head : g_reuseLists) {
        while (QZObjectBase* object = head) {
            head = object->next;
            UnpoisonForReuse(object);
            delete object;
        }
    }
    GCArrayThing::PurgePool();
}

void QZObjectBase::AppendToReuseList(int32_t kind, QZObjectBase* head, QZObjectBase* tail) {
    if (kind < 0 || kind >= OBJECT_KIND_COUNT || !head || !tail) return;
    tail->next = g_reuseLists[kind];
    if (tail->next) tail->next->prev = tail;
    head->prev = nullptr;
    g_reuseLists[kind] = head;
}

void QZObjectBase::PoisonWhileFree(QZObjectBase* object) {
    // Everything past the links: the class pointer and the links stay readable for the lists
    // (whose walks reach them in ways a poisoned head would trip), and every member read of a
    // stale value goes through the fields after them.
    // A small map kept for the record's reuse is still its own: its pointer stays readable, so
    // that the leak checker, which takes nothing in poisoned memory for a reference, sees it
    // held (libFuzzer's check after each input reported every such map as leaked).
    char* const record = reinterpret_cast<char*>(object);
    char* const afterLinks = reinterpret_cast<char*>(&object->prev + 1);
    char* const end = record + sizeof(QZObjectBase);
    if (!object->variables) {
        OBJECT_POISON(afterLinks, size_t(end - afterLinks));
        return;
    }
    char* const map = reinterpret_cast<char*>(&object->variables);
    OBJECT_POISON(afterLinks, size_t(map - afterLinks));
    OBJECT_POISON(map + sizeof object->variables, size_t(end - map - sizeof object->variables));
}

void QZObjectBase::UnpoisonForReuse(QZObjectBase* object) { OBJECT_UNPOISON(object, sizeof(QZObjectBase)); }

QZObjectBase* QZObjectBase::ReuseListHead(int32_t kind) {
    return kind >= 0 && kind < OBJECT_KIND_COUNT ? g_reuseLists[kind] : nullptr;
}

void QZObjectBase::FreeVariables(bool keepSmallMap, GCReleaseList* list) {
    if (slots) [[unlikely]] {
        // The runner never makes slot arrays; their cells go with the array.
        for (uint32_t i = 0; i < slotCapacity; ++i) ReleaseCell(&slots[i]);
        Mem_Free(slots);
        slots = nullptr;
        slotCount = slotCapacity = 0;
    }
    if (VariableMap* const map = variables) {
        const VariableMap::Entry* const entries = map->Entries();
        const int32_t capacity = map->Capacity();
        if (!list && (flags & OBJECT_STALE_VARIABLES)) {
            // Swept with its variables in place, which the sweep allows only when no cell holds
            // anything to release: the cells go straight back to the pool as one run (their
            // contents are the next user's to set).
            ReturnCellsAsRun(entries, capacity, map->Count());
        } else if (list) {
            // Every cell goes through the pending releases, in entry order: the main thread gives
            // them back in that order, so a record's cells come out of the free-cell list together
            // for the next record made. String and array counts are main-thread state: those cells
            // are released there. Any other value is released here; a plain value writes nothing.
            // Room for every entry the map can hold; without it the cells and their values are
            // kept for good (the game then ends for want of memory).
            if (list->ReservePending(capacity))
                ForEachCell(entries, capacity, [list](RValue* cell) {
                    if (IsStringOrArray(*cell)) {
                        list->QueueReserved(cell, GCReleaseList::kReturnCell);
                    } else {
                        cell->Free();
                        list->QueueReserved(cell, GCReleaseList::kReleasedCell);
                    }
                });
        } else {
            ForEachCellSized<false>(entries, capacity, [](RValue* cell) {
                ReleaseCell(cell);
                RValuePool_Return(cell);
            });
        }
        if (keepSmallMap && map->Capacity() <= 8) {
            map->Clear();
        } else {
            delete map;
            variables = nullptr;
        }
    }
    prototype = nullptr;
}

// --- the virtual operations ---

RValue* QZObjectBase::GetVariableForRead(int32_t id) {
    if (!variables) CreateVariableMap();
    RValue* cell = OwnCell(id);
    for (QZObjectBase* level = prototype; !cell && level; level = level->prototype)
        cell = level->OwnCell(id);
    if (!cell) return NewOwnCell(id);
    if (cell->Kind() == VALUE_OBJECT && cell->obj && cell->obj->IsAccessor()) {
        auto* temporary = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
        temporary->InitUndefined();
        RValue_GetElementOrProperty(temporary, cell, this, ARRAY_NO_INDEX, false, false);
        return temporary;
    }
    return cell;
}

RValue* QZObjectBase::GetVariableForWrite(int32_t id) { return GetOrCreateSlot(id); }

bool QZObjectBase::MarkShallow(uint32_t* bitmap, int32_t bitCount) {
    uint32_t stamp = GC_CurrentStamp();
    if (markStamp >= stamp) return false;
    markStamp = stamp;
    SetBit(bitmap, bitCount, tableIndex);
    return true;
}

bool QZObjectBase::VisitChildren(uint32_t* bitmap, int32_t bitCount) {
    if (prototype) prototype->MarkShallow(bitmap, bitCount);
    for (uint32_t i = 0; slots && i < slotCapacity; ++i)
        if (HoldsObject(slots[i])) slots[i].obj->MarkShallow(bitmap, bitCount);
    if (variables) {
        const VariableMap::Entry* entries = variables->Entries();
        for (int32_t i = 0; i < variables->Capacity(); ++i)
            if (entries[i].hash != 0 && HoldsObject(*entries[i].cell))
                entries[i].cell->obj->MarkShallow(bitmap, bitCount);
    }
    return true;
}

void QZObjectBase::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    // A record that no reuse list takes (a prototype, a runner object made by Alloc) would
    // otherwise be lost.
    if (!ObjectKind_IsReusable(objectKind)) delete this;
}

void QZObjectBase::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    if (!ObjectKind_IsReusable(objectKind)) delete this;
}

void QZObjectBase::DetachWeakRefs() {
    for (uint32_t i = 0; i < weakRefCount; ++i) weakRefs[i]->target = nullptr;
    Mem_Free(weakRefs);
    weakRefs = nullptr;
    weakRefCount = 0;
}

RValue* QZObjectBase::GetDisposeHandler() {
    static int32_t disposeId = -1;
    static uint32_t disposeMissed = 0;
    if (!g_GameRunning) return nullptr;
    int32_t id = CachedId(disposeId, disposeMissed, "@@Dispose@@");
    if (id < 0) return nullptr;
    RValue* cell = FindVariable(id);
    return cell && cell->Kind() == VALUE_OBJECT && cell->obj ? cell : nullptr;
}

// --- variables ---

RValue* QZObjectBase::NewOwnCell(int32_t id) {
    int32_t slot;
    return ObjectCells_Add(this, id, &slot);
}

RValue* QZObjectBase::NewOwnCellAtEmptyHome(int32_t id) {
    int32_t slot;
    return ObjectCells_Add<true>(this, id, &slot);
}

RValue* QZObjectBase::AddVariable(int32_t id, int32_t* slot) { return ObjectCells_Add(this, id, slot); }

VariableMap* QZObjectBase::CreateVariableMap() {
    if (!variables) variables = new VariableMap(8);
    return variables;
}

void QZObjectBase::ReserveVariables(int32_t count) {
    if (!variables) variables = new VariableMap(count);
    variables->Reserve(count);
}

RValue* QZObjectBase::GetOrCreateVariableWalking(int32_t id) {
    if (!variables) CreateVariableMap();
    RValue* cell = variables->Find(id);
    return cell ? cell : NewOwnCell(id);
}

RValue* QZObjectBase::GetOrCreateSlot(int32_t id) {
    if (slots && id >= 0 && uint32_t(id) < slotCapacity) return &slots[id];
    return GetOrCreateVariable(id);
}

bool QZObjectBase::HasVariable(const char* name) {
    int32_t id = Variable_FindId(name);
    if (id < 0 || !variables) return false;
    RValue* cell = variables->Find(id);
    return cell && cell->Kind() != VALUE_UNSET;
}

RValue* QZObjectBase::GetOrCreateNamedVariable(const char* name) {
    return GetOrCreateSlot(Variable_GetIdForName(name));
}

RValue* QZObjectBase::GetKnownNamedVariable(const char* name) {
    int32_t id = Variable_FindId(name);
    return id < 0 ? nullptr : GetOrCreateSlot(id);
}

// --- named members ---

RValue* QZObjectBase::MemberCellForWrite(const char* name) {
    if (!IsExtensible()) return nullptr;
    return GetOrCreateSlot(Variable_GetIdForName(name));
}

void QZObjectBase::AddNamedValue(const char* name, const RValue& value, uint32_t attributeFlags) {
    RValue* cell = MemberCellForWrite(name);
    if (!cell) return;
    if (cell != &value) {
        // The copy reports what it holds to the barrier with this object as the container.
        GCOwnerScope owner(this);
        RValue copy;
        copy.CopyInto(value);
        cell->Free();
        *cell = copy;
    }
    cell->flags = attributeFlags;
}

void QZObjectBase::AddNamedInt(const char* name, int32_t value, uint32_t attributeFlags) {
    AddNamedReal(name, double(value), attributeFlags);
}

void QZObjectBase::AddNamedReal(const char* name, double value, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->SetReal(value);
        cell->flags = attributeFlags;
    }
}

void QZObjectBase::AddNamedObject(const char* name, QZObjectBase* value, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->Free();
        cell->InitObject(value);
        cell->flags = attributeFlags;
        GC_WriteBarrier(this, value);
    }
}

void QZObjectBase::AddNamedPointer(const char* name, void* value, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->Free();
        cell->InitPointer(value);
        cell->flags = attributeFlags;
    }
}

void QZObjectBase::AddNamedInt64(const char* name, int64_t value, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->SetInt64(value);
        cell->flags = attributeFlags;
    }
}

void QZObjectBase::AddNamedBool(const char* name, uint8_t value, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->Free();
        cell->InitBool(false);
        cell->real = double(value);
        cell->flags = attributeFlags;
    }
}

void QZObjectBase::SetStringMember(const char* name, const char* text, uint32_t attributeFlags) {
    if (RValue* cell = MemberCellForWrite(name)) {
        cell->Free();
        RValue_InitString(cell, text);
        cell->flags = attributeFlags;
    }
}

// --- weak references ---

void QZObjectBase::AddWeakRef(CWeakRef* reference) {
    weakRefs = static_cast<CWeakRef**>(CodeMain_Realloc(weakRefs, sizeof(CWeakRef*) * (weakRefCount + 1)));
    weakRefs[weakRefCount++] = reference;
    // Its death must clear the reference before the game can read it again.
    GC_MarkSpecial(this);
    GC_WriteBarrier(this, reference);
}

void QZObjectBase::RemoveWeakRef(CWeakRef* reference) {
    for (uint32_t i = 0; i < weakRefCount; ++i) {
        if (weakRefs[i] != reference) continue;
        weakRefs[i] = weakRefs[--weakRefCount];
        if (weakRefCount == 0) {
            Mem_Free(weakRefs);
            weakRefs = nullptr;
        }
        return;
    }
}

// --- runner classes ---

void RunnerPrototype_RegisterHolder(QZObjectBase** holder) {
    auto& holders = PrototypeHolders();
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
}

void QZObjectBase::InitNativeClass(QZObjectBase** prototypeHolder, const char* name,
                                   const char* prototypeClassName, const NativeClassProperty* properties,
                                   int32_t propertyCount) {
    flags |= OBJECT_EXTENSIBLE;
    getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    defineProperty = g_DefaultPropertyHooks.defineProperty;
    className = name;
    if (!prototypeHolder) return;
    if (!*prototypeHolder) {
        QZObjectBase* objectPrototype = ObjectPrototype_Get();
        QZObjectBase* classPrototype = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROTOTYPE);
        classPrototype->prototype = objectPrototype;
        GC_WriteBarrier(classPrototype, objectPrototype);
        classPrototype->className = prototypeClassName;
        classPrototype->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
        for (int32_t i = 0; i < propertyCount; ++i) {
            const NativeClassProperty& property = properties[i];
            QZObjectBase* accessor = PropertyObject_New(nullptr, property.getter, property.setter);
            RValue* cell = classPrototype->GetOrCreateSlot(Variable_GetIdForName(property.name));
            cell->Free();
            cell->InitObject(accessor);
            GC_WriteBarrier(classPrototype, accessor);
        }
        ObjectContainer_Add(classPrototype);
        RunnerPrototype_RegisterHolder(prototypeHolder);
        *prototypeHolder = classPrototype;
    }
    prototype = *prototypeHolder;
    GC_WriteBarrier(this, prototype);
}

// --- array holders ---

GCArrayThing::GCArrayThing() : QZObjectBase(0, VALUE_UNSET), record_{} {
    objectKind = OBJECT_KIND_ARRAY;
    className = "array";
    record_.holder = this;
    array = &record_;
    GC_RegisterQuietObject(this);
}

GCArrayThing::~GCArrayThing() {
    if (!array) return;
    for (int32_t i = 0; i < array->length; ++i) array->elements[i].Free();
    Mem_Free(array->elements);
    array = nullptr;
}

namespace {
// Freed holders put aside for GCArrayThing::Make, linked through next. Main-thread state.
GCArrayThing* g_holderPool = nullptr;
GCArrayThing* g_holderPoolTail = nullptr;
// The largest element storage a recycled holder keeps (bytes).
constexpr size_t kKeptArrayStorage = 128;
}

GCArrayThing* GCArrayThing::Make() {
    GCArrayThing* holder = g_holderPool;
    if (!holder) return new GCArrayThing();
    g_holderPool = static_cast<GCArrayThing*>(holder->next);
    if (!g_holderPool) g_holderPoolTail = nullptr;
    // As a new one: what Recycle left is the kept variable map (empty) and the cleared record.
    holder->next = holder->prev = nullptr;
    holder->className = "array";
    holder->flags = OBJECT_EXTENSIBLE;
    holder->markStamp = 0;
    GC_RegisterQuietObject(holder);
    return holder;
}

void GCArrayThing::Recycle(GCArrayThing* holder, GCReleaseList* list) {
    if (!holder->array || !MemoryManager::PoolsEnabled()) {
        delete holder;
        return;
    }
    RefArray* a = holder->array;
    // The storage and length are read once: releasing an element changes neither.
    RValue* const elements = a->elements;
    for (int32_t i = 0, n = a->length; i < n; ++i) elements[i].Free();
    // Small storage stays with the holder for its next array; large storage goes.
    // The record's note of its storage's size, when it has one, spares asking the memory
    // manager; the size kept is noted for the next array, which then need not ask either.
    RValue* storage = a->elements;
    int32_t room = 0;
    if (storage) {
        const size_t bytes = a->room > 0 ? size_t(a->room) * sizeof(RValue) : MemoryManager::BlockSize(storage);
        if (bytes > kKeptArrayStorage) {
            Mem_Free(storage);
            storage = nullptr;
        } else if (bytes % sizeof(RValue) == 0) {
            room = int32_t(bytes / sizeof(RValue));
        }
    }
    holder->record_ = RefArray{};
    holder->record_.holder = holder;
    holder->record_.elements = storage;
    holder->record_.room = room;
    holder->array = &holder->record_;
    holder->prototype = nullptr;
    holder->getOwnProperty = nullptr;
    holder->deleteProperty = nullptr;
    holder->defineProperty = nullptr;
    if (holder->weakRefs) [[unlikely]] {
        Mem_Free(holder->weakRefs);
        holder->weakRefs = nullptr;
    }
    holder->weakRefCount = 0;
    holder->prev = nullptr;
    holder->next = list->recycledHead[OBJECT_KIND_ARRAY];
    if (!list->recycledHead[OBJECT_KIND_ARRAY]) list->recycledTail[OBJECT_KIND_ARRAY] = holder;
    list->recycledHead[OBJECT_KIND_ARRAY] = holder;
}

void GCArrayThing::AppendToPool(GCArrayThing* head, GCArrayThing* tail) {
    if (!head || !tail) return;
    // At the end: the holders freed longest ago are taken first, their lines long gone from the
    // cache of the thread that recycled them.
    tail->next = nullptr;
    if (g_holderPoolTail) g_holderPoolTail->next = head;
    else g_holderPool = head;
    g_holderPoolTail = tail;
}

void GCArrayThing::PurgePool() {
    while (GCArrayThing* holder = g_holderPool) {
        g_holderPool = static_cast<GCArrayThing*>(holder->next);
        delete holder;
    }
    g_holderPoolTail = nullptr;
}

void GCArrayThing::ReleaseElements(GCReleaseList* list) {
    RefArray* const a = array;
    if (!a) return;
    // The storage and length are read once: releasing an element changes neither.
    RValue* const elements = a->elements;
    const int32_t length = a->length;
    for (int32_t i = 0; i < length; ++i) {
        RValue& element = elements[i];
        if (list && IsStringOrArray(element)) {
            // The cell belongs to the element buffer, which lives until the holder is deleted.
            list->AddPending(&element, false);
            continue;
        }
        ReleaseCell(&element);
    }
    a->length = 0;
}

void GCArrayThing::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

void GCArrayThing::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    // A holder seldom has variables of its own.
    if (variables || slots) FreeVariables(keepSmallMap, list);
    else prototype = nullptr;
    ReleaseElements(list);
    if (list) list->AddArrayHolder(this);  // deleted once the pending releases are done
    else delete this;
}

// --- accessors ---

QZObjectBase* PropertyObject_New(QZObjectBase* target, ScriptFunction getter, ScriptFunction setter) {
    QZObjectBase* accessor = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_ACCESSOR);
    accessor->className = "Property";
    accessor->getOwnProperty = g_DefaultPropertyHooks.getOwnProperty;
    accessor->deleteProperty = g_DefaultPropertyHooks.deleteProperty;
    accessor->defineProperty = g_DefaultPropertyHooks.defineProperty;
    accessor->GetOrCreateVariable(0)->InitPointer(target);
    accessor->GetOrCreateVariable(1)->InitPointer(reinterpret_cast<void*>(getter));
    accessor->GetOrCreateVariable(2)->InitPointer(reinterpret_cast<void*>(setter));
    return accessor;
}
