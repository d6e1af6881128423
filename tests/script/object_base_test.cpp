// Collected objects: variables and the prototype chain, accessors, freeing and reuse, named
// members, dispose handlers and runner classes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "runner/script/error/error.h"
#include "runner/script/registry/code_services.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/object_container.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/script_ref.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_names.h"

namespace object_base_test {

// Checks script objects one behaviour at a time: lookup along the prototype chain, freeing and
// reuse, named members, dispose handlers, marking and callable values. SetUp installs a new global
// container and TearDown frees every object, so the tests build small object graphs and never free
// the leftovers themselves. Many tests compare a counter or a reuse list head before and after one
// call, which works only while nothing between the two reads makes or frees objects or cells.
// Tests of the deferred free play the main thread's part by hand: they take the object out of the
// object table, free it into a release list and then work that list off.
class Objects : public ::testing::Test {
protected:
    void SetUp() override {
        container_ = new GCObjectContainer();
        GC_SetGlobalContainer(container_);
    }
    void TearDown() override {
        // The dispose hook and the game flag are globals, so a test that changed them would pass
        // its setting on to the next one. They are put back here rather than in the tests, because
        // a failed ASSERT leaves a test early.
        g_CodeServices.methodCallOnSelf = nullptr;
        g_GameRunning = true;
        GC_FreeAllObjects();
    }
    // The result is held by nothing but the caller's pointer until a test stores it somewhere, so
    // no collection may run while a test still uses it.
    static QZObjectBase* Struct(uint32_t defaultKind = VALUE_UNSET) {
        return QZObjectBase::Alloc(0, defaultKind, OBJECT_KIND_STRUCT);
    }
    static int32_t Id(const char* name) { return Variable_GetIdForName(name); }

    GCObjectContainer* container_ = nullptr;
};

// --- variables and the prototype chain ---

TEST_F(Objects, AVariableNoObjectOfTheChainHasBecomesAnOwnCellOfTheDefaultKind) {
    struct Case {
        uint32_t defaultKind;
        // The cell exists in both cases. HasVariable answers false while it is still unset, but
        // true once it holds undefined.
        bool hasVariable;
    } cases[] = {{VALUE_UNSET, false}, {VALUE_UNDEFINED, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultKind);
        QZObjectBase* proto = Struct();
        QZObjectBase* object = Struct(c.defaultKind);
        object->prototype = proto;
        // The read itself makes the cell, on the object that was asked and not on its prototype.
        RValue* cell = object->GetVariableForRead(Id("missing"));
        EXPECT_EQ(cell->Kind(), c.defaultKind);
        EXPECT_EQ(cell->bits, 0u);
        EXPECT_EQ(object->FindVariable(Id("missing")), cell);
        EXPECT_EQ(proto->FindVariable(Id("missing")), nullptr);
        EXPECT_EQ(object->HasVariable("missing"), c.hasVariable);
    }
    // Here the name has no id at all, unlike "missing", which Id registered above.
    EXPECT_FALSE(Struct()->HasVariable("never registered anywhere"));
}

TEST_F(Objects, ReadingFindsThePrototypesCellAndWritingShadowsIt) {
    QZObjectBase* grandparent = Struct();
    QZObjectBase* parent = Struct();
    QZObjectBase* child = Struct();
    parent->prototype = grandparent;
    child->prototype = parent;
    int32_t hp = Id("hp");
    // The value sits two steps up, so a lookup from child has to pass through parent, which has no
    // such variable.
    grandparent->GetOrCreateVariable(hp)->InitReal(10);

    RValue* inherited = child->GetVariableForRead(hp);
    EXPECT_EQ(inherited, grandparent->FindVariable(hp));  // the prototype's own cell, not a copy
    EXPECT_EQ(child->FindVariable(hp), nullptr);

    // Asking for write access is what makes child's own cell. From then on child reads 3, while
    // parent still reads the grandparent's 10.
    RValue* own = child->GetVariableForWrite(hp);
    EXPECT_NE(own, inherited);
    own->InitReal(3);
    EXPECT_EQ(child->GetVariableForRead(hp)->real, 3);
    EXPECT_EQ(parent->GetVariableForRead(hp)->real, 10);
    EXPECT_EQ(grandparent->FindVariable(hp)->real, 10);
}

// A member added with its entry index: the index leads to the new cell, also when the object had
// no map yet, when its map was reserved for many members, and when the add made the map grow
// (cells never move, so members added before keep theirs).
TEST_F(Objects, AddedVariableComesWithTheIndexOfItsEntry) {
    struct Case {
        const char* what;
        int32_t reserved;  // 0: no reservation
        int32_t members;
    };
    const Case cases[] = {
        {"the first member makes the map", 0, 1},
        {"a map reserved for many", 12, 12},
        {"the sixth member grows the map", 0, 7},
    };
    for (const Case& c : cases) {
        QZObjectBase* object = Struct(VALUE_UNDEFINED);
        // Only the second case reserves: room for 12 members before the first is added. The other
        // two leave the object without a map, so the first add has to make it.
        if (c.reserved) object->ReserveVariables(c.reserved);
        std::vector<RValue*> cells;
        for (int32_t i = 0; i < c.members; ++i) {
            const int32_t id = Id(("added member " + std::to_string(i)).c_str());
            // Starts at an impossible index, so an AddVariable that forgets to set it fails the
            // next check.
            int32_t slot = -1;
            RValue* cell = object->AddVariable(id, &slot);
            // These two are ASSERTs because the lines after them index the entry table with slot.
            ASSERT_GE(slot, 0) << c.what;
            ASSERT_LT(slot, object->variables->Capacity()) << c.what;
            EXPECT_EQ(object->variables->Entries()[slot].id, id) << c.what;
            EXPECT_EQ(object->variables->Entries()[slot].cell, cell) << c.what;
            EXPECT_EQ(cell->Kind(), VALUE_UNDEFINED) << c.what;
            cell->InitReal(i);
            cells.push_back(cell);
        }
        // Looks every member up again after the last add. With seven members, the first five went
        // in before the map grew and must still lead to the cells returned then.
        for (int32_t i = 0; i < c.members; ++i)
            EXPECT_EQ(object->FindVariable(Id(("added member " + std::to_string(i)).c_str())), cells[size_t(i)])
                << c.what;
    }
}

TEST_F(Objects, NamedLookupsRegisterOnlyWhenAsked) {
    QZObjectBase* object = Struct();
    // The lookup must neither make a cell nor register the name, which the -1 on the next line
    // shows. This holds only while nothing else in the process has used the name.
    EXPECT_EQ(object->GetKnownNamedVariable("not yet a name 1"), nullptr);
    EXPECT_EQ(Variable_FindId("not yet a name 1"), -1);
    RValue* made = object->GetOrCreateNamedVariable("not yet a name 1");
    int32_t id = Variable_FindId("not yet a name 1");
    // Names registered at run time get their ids from this base upwards.
    EXPECT_GE(id, VARIABLE_DYNAMIC_ID_BASE);
    EXPECT_EQ(object->FindVariable(id), made);
    // A known name gets its cell made on another object too.
    QZObjectBase* other = Struct();
    RValue* known = other->GetKnownNamedVariable("not yet a name 1");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(other->FindVariable(id), known);
}

// The object HpGetter last ran on. It is a global because the getter is a plain function with no
// other place to leave it.
QZObjectBase* g_getterSelf = nullptr;
RValue& HpGetter(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    g_getterSelf = self;
    result.InitReal(99);
    return result;
}

TEST_F(Objects, ReadingAnAccessorGivesTheGettersResult) {
    int32_t id = Id("computed");
    QZObjectBase* proto = Struct();
    QZObjectBase* accessor = PropertyObject_New(nullptr, HpGetter, nullptr);
    EXPECT_STREQ(accessor->className, "Property");
    EXPECT_EQ(accessor->objectKind, OBJECT_KIND_ACCESSOR);
    proto->GetOrCreateVariable(id)->InitObject(accessor);

    struct Case {
        const char* name;
        QZObjectBase* reader;
    } cases[] = {{"own", proto}, {"inherited", Struct()}};
    // The second reader has no variable of its own, so it reaches the accessor through proto. The
    // getter must still run on the reader and not on proto, where the accessor was found.
    cases[1].reader->prototype = proto;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the check below sees this read's call and not the one before.
        g_getterSelf = nullptr;
        RValue* read = c.reader->GetVariableForRead(id);
        ASSERT_EQ(read->Kind(), VALUE_REAL);
        EXPECT_EQ(read->real, 99);
        EXPECT_EQ(g_getterSelf, c.reader);  // an unbound getter runs on the reader
        EXPECT_EQ(proto->FindVariable(id)->obj, accessor);  // the cell keeps the accessor
    }
}

// --- making, freeing and reuse ---

TEST_F(Objects, AStructTakenFromTheReuseListStartsClean) {
    QZObjectBase* proto = Struct();
    // This first life sets every field that the second must not inherit: prototype, class name, an
    // extra flag, a variable and two slots.
    QZObjectBase* object = QZObjectBase::Alloc(2, VALUE_UNSET, OBJECT_KIND_STRUCT);
    object->prototype = proto;
    object->className = "Thing";
    object->flags |= OBJECT_CONSTRUCTOR;
    object->AddNamedReal("a", 1, 0);
    int32_t oldIndex = object->tableIndex;
    EXPECT_GE(oldIndex, 0);

    QZObjectBase::FreeNow(object, true);
    QZObjectBase::UnpoisonForReuse(object);  // sanitizer builds poison a record on the list
    // An index of -1 means the object is no longer in the object table.
    EXPECT_EQ(object->tableIndex, -1);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), object);

    // Slot count and default kind differ from the first life (5 against 2, undefined against
    // unset), so a value left over from it would show.
    QZObjectBase* again = QZObjectBase::Alloc(5, VALUE_UNDEFINED, OBJECT_KIND_STRUCT);
    ASSERT_EQ(again, object);
    // The freed struct was the only record on its list, so taking it leaves the list empty. A
    // struct left there by an earlier test would break this.
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), nullptr);
    ASSERT_NE(again->variables, nullptr);  // the small map stays for the next life
    EXPECT_EQ(again->variables->Count(), 0);
    EXPECT_EQ(again->prototype, nullptr);
    EXPECT_EQ(again->className, nullptr);
    EXPECT_EQ(again->flags, OBJECT_EXTENSIBLE);
    EXPECT_GE(again->tableIndex, 0);
    EXPECT_EQ(again->slotCount, 5u);
    EXPECT_EQ(again->slotCapacity, 5u);
    EXPECT_EQ(again->defaultCellKind, uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(again->next, nullptr);
}

TEST_F(Objects, FreeingKeepsOnlyASmallMap) {
    struct Case {
        int32_t variables;
        // What the caller asks for; mapKept is what comes of it. With 6 variables the map is
        // dropped although keep is set.
        bool keep;
        bool mapKept;
    } cases[] = {{3, true, true}, {3, false, false}, {6, true, false}};  // 6 grow the map to 16
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variables << " variables, keep " << c.keep);
        QZObjectBase* object = Struct();
        // The loop counter serves directly as the variable id, so no names are registered.
        for (int32_t i = 0; i < c.variables; ++i) object->GetOrCreateVariable(i)->InitReal(i);
        // Read after the variables are made, since making them takes cells out of the pool.
        int64_t freeCells = RValuePool_FreeListCount();
        object->FreeVariables(c.keep, nullptr);
        EXPECT_EQ(object->variables != nullptr, c.mapKept);
        // The cells go back to the pool whether or not the map stays: 3, 3 and 6 of them.
        EXPECT_EQ(RValuePool_FreeListCount(), freeCells + c.variables);
    }
}

TEST_F(Objects, FreeNowDeletesAMethodAndNeverReusesIt) {
    auto* method = new CScriptRef();
    // Counted after the constructor, which may also make the shared method prototype and so add a
    // second object.
    int64_t live = GC_LiveObjectCount();
    QZObjectBase::FreeNow(method, true);
    EXPECT_EQ(GC_LiveObjectCount(), live - 1);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_METHOD), nullptr);
}

// One call of the dispose hook. Both pointers are only compared and never followed, because self
// has been freed by the time the test looks.
struct DisposeCall {
    QZObjectBase* method;
    QZObjectBase* self;
};
std::vector<DisposeCall> g_disposeCalls;
// Takes the place of the runtime's method call. It runs no script, but notes the method and the
// object and reports success with a result of 1.
bool RecordDispose(const RValue& method, QZObjectBase* self, RValue* result) {
    g_disposeCalls.push_back({method.obj, self});
    result->SetReal(1);
    return true;
}

TEST_F(Objects, FreeNowRunsAStructsInheritedDisposeMethod) {
    g_CodeServices.methodCallOnSelf = RecordDispose;
    // The list is global, so calls noted in an earlier run of the test would spoil the count
    // below.
    g_disposeCalls.clear();
    auto* method = new CScriptRef();
    QZObjectBase* proto = Struct();
    proto->AddNamedObject("dispose", method, 0);

    // Has no dispose member of its own, so FreeNow must follow the prototype to find the method.
    QZObjectBase* object = Struct();
    object->prototype = proto;
    // Has its own dispose member, but it holds the number 1 and not a method, so nothing may be
    // called.
    QZObjectBase* numberDispose = Struct();
    numberDispose->AddNamedReal("dispose", 1, 0);
    // Inherits the same method as object and differs only in its kind.
    QZObjectBase* pair = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_PROPERTY_PAIR);
    pair->prototype = proto;

    QZObjectBase::FreeNow(object, false);
    QZObjectBase::FreeNow(numberDispose, false);
    QZObjectBase::FreeNow(pair, false);  // only plain structs are disposed
    // Three objects were freed and only one call may result. It is an ASSERT because the next
    // lines read entry 0.
    ASSERT_EQ(g_disposeCalls.size(), 1u);
    EXPECT_EQ(g_disposeCalls[0].method, method);
    EXPECT_EQ(g_disposeCalls[0].self, object);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_PROPERTY_PAIR), pair);
}

TEST_F(Objects, ARecordOfAKindThatIsNotReusedIsDeletedWhenFreed) {
    QZObjectBase* runnerObject = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_NINE_SLICE);
    // Gives the record something to release, so deleting it has to free the string and its map as
    // well.
    runnerObject->SetStringMember("label", "x", 0);
    int64_t live = GC_LiveObjectCount();
    QZObjectBase::FreeNow(runnerObject, false);  // ASan reports a leak if it is not deleted
    EXPECT_EQ(GC_LiveObjectCount(), live - 1);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_NINE_SLICE), nullptr);
}

TEST_F(Objects, PurgeDeletesEveryPooledRecord) {
    // The two kinds have separate reuse lists, and one purge has to empty both.
    QZObjectBase* a = Struct();
    QZObjectBase* b = PropertyObject_New(nullptr, nullptr, nullptr);
    QZObjectBase::FreeNow(a, true);
    QZObjectBase::FreeNow(b, true);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), a);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_ACCESSOR), b);
    QZObjectBase::PurgeFreeLists();
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_STRUCT), nullptr);
    EXPECT_EQ(QZObjectBase::ReuseListHead(OBJECT_KIND_ACCESSOR), nullptr);
}

// The collector thread's free leaves strings and arrays to the main thread: every cell is queued
// in entry order, the string and array cells untouched, the others marked as released already.
TEST_F(Objects, FreeingWithAReleaseListQueuesStringsAndArrays) {
    QZObjectBase* object = Struct();
    object->SetStringMember("name", "text", 0);
    RValue list;
    RValue_InitArray(&list, RefArray_New());
    object->AddNamedValue("list", list, 0);
    object->AddNamedReal("n", 1, 0);
    // The cells are looked up now because the object has no map once it is freed, as checked
    // below.
    RValue* nameCell = object->FindVariable(Id("name"));
    RValue* listCell = object->FindVariable(Id("list"));
    RValue* numberCell = object->FindVariable(Id("n"));
    // Read after the member was added, so any reference the member holds is already counted. The
    // drop by one further down is measured from here.
    const int32_t listCount = list.arr->count;
    GCObjectTable_Remove(object);  // the main thread's part of a threaded sweep

    GCReleaseList release;
    object->FreeDeferred(false, &release);
    ASSERT_EQ(release.pendingCount, 3);
    std::vector<RValue*> pending(release.pending, release.pending + 3);
    std::vector<RValue*> cells{nameCell, listCell, numberCell};
    // Compared without regard to order, so the check doesn't depend on where the three names
    // landed in the map.
    EXPECT_EQ(std::multiset<RValue*>(pending.begin(), pending.end()),
              std::multiset<RValue*>(cells.begin(), cells.end()));
    for (int32_t i = 0; i < 3; ++i) {
        // All three cells are queued, but only the number is marked as released already. The
        // string and the array still hold values that GC_RunPendingReleases has to free before
        // their cells can go back.
        EXPECT_EQ(release.pendingReturnCell[i], pending[i] == numberCell ? GCReleaseList::kReleasedCell
                                                                         : GCReleaseList::kReturnCell);
    }
    EXPECT_STREQ(RValue_StringText(*nameCell), "text");  // untouched until the main thread runs
    EXPECT_EQ(listCell->Kind(), VALUE_ARRAY);
    EXPECT_EQ(list.arr->count, listCount);
    EXPECT_EQ(release.returnedCount, 0);
    EXPECT_EQ(object->variables, nullptr);

    // What the main thread does with it: the array's count drops, every cell goes back once.
    int64_t freeCells = RValuePool_FreeListCount();
    GC_RunPendingReleases(&release);
    EXPECT_EQ(RValuePool_FreeListCount(), freeCells + 3);
    // The count is checked only with copy-on-write on; the return of the three cells is checked
    // either way.
    if (g_CopyOnWriteEnabled) {
        EXPECT_EQ(list.arr->count, listCount - 1);
    }
    // Drops the test's own reference, separate from the one the member held.
    list.Free();
    release.FreeStorage();
    // FreeDeferred emptied the object without deleting it, and it has left the object table, so
    // the test has to delete it.
    delete object;
}

TEST_F(Objects, AnArrayHolderFreedWithAReleaseListIsDeletedLater) {
    RValue value;
    RValue_InitArray(&value, RefArray_NewSized(3));
    RefArray* array = value.arr;
    // Only elements 0 and 2 get a value that needs releasing. Element 1 stays plain, so two of the
    // three elements are expected in the list.
    RValue_SetString(&array->elements[0], "a");
    RValue_InitArray(&array->elements[2], RefArray_New());
    GCArrayThing* holder = array->holder;
    GCObjectTable_Remove(holder);

    GCReleaseList release;
    holder->FreeDeferred(false, &release);
    ASSERT_EQ(release.pendingCount, 2);
    EXPECT_EQ(release.pending[0], &array->elements[0]);
    EXPECT_EQ(release.pending[1], &array->elements[2]);
    EXPECT_EQ(release.pendingReturnCell[0], 0);  // the cells belong to the element buffer
    EXPECT_EQ(release.pendingReturnCell[1], 0);
    // The plain element needs no main thread: it is cleared during the free itself, and the length
    // drops from 3 to 0 with it.
    EXPECT_EQ(array->elements[1].Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(array->length, 0);
    ASSERT_EQ(release.holderCount, 1);
    EXPECT_EQ(release.holders[0], holder);

    // Does the main thread's work by hand. The values go first because they lie in the array's
    // element buffer, which must still be there when they are freed; the holder is deleted after
    // them.
    for (int32_t i = 0; i < release.pendingCount; ++i) release.pending[i]->Free();
    delete release.holders[0];
    release.FreeStorage();
}

TEST_F(Objects, AFreedArrayHolderComesBackEmptyForTheNextArray) {
    RValue first;
    RValue_InitArray(&first, RefArray_NewSized(3));
    GCArrayThing* holder = first.arr->holder;
    holder->array->owner = &holder;  // any owner: it must not outlive the array
    // The count of a fresh array with one reference, which the second array must start with as
    // well.
    const int32_t count = first.arr->count;
    GCObjectTable_Remove(holder);
    GCReleaseList release;
    // Passes true where the test above passes false. With the pools on, the holder is then kept
    // for reuse instead of being deleted.
    holder->FreeDeferred(true, &release);
    GC_DeleteArrayHolders(&release);
    GC_SpliceRecycledLists(&release);
    release.FreeStorage();

    RValue second;
    RValue_InitArray(&second, RefArray_New());
    // Recycled when the pools are on (off in sanitizer builds, where the holder was deleted).
    if (MemoryManager::PoolsEnabled()) {
        EXPECT_EQ(second.arr->holder, holder);
    }
    // This is the old holder or a new one, and the checks are the same for both: nothing of the
    // first life may show, neither the length of 3 nor the owner set above.
    GCArrayThing* made = second.arr->holder;
    EXPECT_EQ(made->array->holder, made);
    EXPECT_EQ(made->array->length, 0);
    EXPECT_EQ(made->array->owner, nullptr);
    EXPECT_EQ(made->array->flags, 0);
    EXPECT_EQ(made->array->count, count);
    EXPECT_EQ(made->objectKind, OBJECT_KIND_ARRAY);
    EXPECT_STREQ(made->className, "array");
    EXPECT_EQ(made->flags, uint32_t(OBJECT_EXTENSIBLE));
    EXPECT_GE(made->tableIndex, 0);
    EXPECT_EQ(made->markStamp, 0u);
    RefArray_Resize(second.arr, 5);  // storage it kept, or new
    // A freed array leaves plain elements undefined, as the test above shows, so storage kept from
    // the first life must be set to reals again.
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(second.arr->elements[i].Kind(), VALUE_REAL);
    second.Free();
}

// --- named members ---

TEST_F(Objects, NamedMembersStoreTheirValueAndAttributeFlags) {
    QZObjectBase* other = Struct();
    // Only its address matters, as a pointer value that can be recognised.
    int marker = 0;
    struct Case {
        const char* name;
        // Adds or replaces the member "m" with flags 7. It runs twice for each case, once on an
        // extensible object and once on a sealed one.
        std::function<void(QZObjectBase*)> add;
        uint32_t kind;
        std::function<bool(const RValue&)> holds;
    } cases[] = {
        {"int", [](QZObjectBase* o) { o->AddNamedInt("m", -4, 7); }, VALUE_REAL,
         [](const RValue& v) { return v.real == -4; }},
        {"real", [](QZObjectBase* o) { o->AddNamedReal("m", 2.5, 7); }, VALUE_REAL,
         [](const RValue& v) { return v.real == 2.5; }},
        {"int64", [](QZObjectBase* o) { o->AddNamedInt64("m", int64_t(1) << 40, 7); }, VALUE_INT64,
         [](const RValue& v) { return v.i64 == int64_t(1) << 40; }},
        {"bool", [](QZObjectBase* o) { o->AddNamedBool("m", 1, 7); }, VALUE_BOOL,
         [](const RValue& v) { return v.real == 1.0; }},
        {"bool byte", [](QZObjectBase* o) { o->AddNamedBool("m", 2, 7); }, VALUE_BOOL,
         [](const RValue& v) { return v.real == 2.0; }},
        {"pointer", [&](QZObjectBase* o) { o->AddNamedPointer("m", &marker, 7); }, VALUE_PTR,
         [&](const RValue& v) { return v.ptr == &marker; }},
        {"object", [&](QZObjectBase* o) { o->AddNamedObject("m", other, 7); }, VALUE_OBJECT,
         [&](const RValue& v) { return v.obj == other; }},
        {"string", [](QZObjectBase* o) { o->SetStringMember("m", "text", 7); }, VALUE_STRING,
         [](const RValue& v) { return std::strcmp(RValue_StringText(v), "text") == 0; }},
        {"value", [](QZObjectBase* o) {
             RValue s;
             RValue_InitString(&s, "copied");
             o->AddNamedValue("m", s, 7);
             // On the extensible object the count is 2, the local and the member. On the sealed
             // one nothing is stored and it stays 1.
             EXPECT_EQ(s.str->count.load(), o->IsExtensible() ? 2 : 1);  // the member holds a reference
             s.Free();
         },
         VALUE_STRING, [](const RValue& v) { return std::strcmp(RValue_StringText(v), "copied") == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZObjectBase* object = Struct();
        object->SetStringMember("m", "replaced", 0);  // the old value is released (ASan: no leak)
        c.add(object);
        const RValue* cell = object->FindVariable(Id("m"));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->Kind(), c.kind);
        EXPECT_TRUE(c.holds(*cell));
        // The member was first made with flags 0, so this shows that replacing the value replaces
        // the flags too.
        EXPECT_EQ(cell->flags, 7u);

        QZObjectBase* sealed = Struct();
        // Without this flag an object takes no new members, so each add must leave it without "m".
        sealed->flags &= ~uint32_t(OBJECT_EXTENSIBLE);
        c.add(sealed);
        EXPECT_EQ(sealed->FindVariable(Id("m")), nullptr);
    }
}

TEST_F(Objects, StoredObjectsAreReportedWithTheObjectAsContainer) {
    QZObjectBase* object = Struct();
    QZObjectBase* member = Struct();
    RValue value;
    value.InitObject(member);
    int32_t depth = GCOwnerStack_Depth();
    uint64_t before = GC_WriteBarrierCount();
    object->AddNamedValue("a", value, 0);
    object->AddNamedObject("b", member, 0);
    // Each of the two stores is reported once, although both store the same member object.
    EXPECT_EQ(GC_WriteBarrierCount(), before + 2);
    // The container pushed for a report has to be popped again, or later stores would be reported
    // against the wrong object.
    EXPECT_EQ(GCOwnerStack_Depth(), depth);
}

// --- dispose handlers ---

TEST_F(Objects, TheDisposeHandlerIsAnOwnObjectMemberWhileTheGameRuns) {
    auto* method = new CScriptRef();
    QZObjectBase* proto = Struct();
    proto->AddNamedObject("@@Dispose@@", method, 0);
    QZObjectBase* own = Struct();
    own->AddNamedObject("@@Dispose@@", method, 0);
    QZObjectBase* inherited = Struct();
    // Unlike "dispose" in the test above, this handler isn't looked up along the prototype chain,
    // so inherited has none.
    inherited->prototype = proto;
    QZObjectBase* number = Struct();
    number->AddNamedReal("@@Dispose@@", 1, 0);

    ASSERT_NE(own->GetDisposeHandler(), nullptr);
    EXPECT_EQ(own->GetDisposeHandler()->obj, method);
    EXPECT_EQ(inherited->GetDisposeHandler(), nullptr);
    EXPECT_EQ(number->GetDisposeHandler(), nullptr);
    // TearDown sets the flag back.
    g_GameRunning = false;
    EXPECT_EQ(own->GetDisposeHandler(), nullptr);
}

// --- marking helpers ---

TEST_F(Objects, ShallowMarkingStampsOnceAndVisitsOnlyDirectChildren) {
    // It runs before the objects are made, as they are held only by local pointers.
    GC_Collect(0);  // a collection moves the stamp past that of new objects
    ASSERT_GT(GC_CurrentStamp(), 0u);
    QZObjectBase* proto = Struct();
    QZObjectBase* object = Struct();
    QZObjectBase* member = Struct();
    QZObjectBase* grandchild = Struct();
    object->prototype = proto;
    object->AddNamedObject("member", member, 0);
    object->AddNamedReal("number", 1, 0);
    member->AddNamedObject("deeper", grandchild, 0);

    std::vector<uint32_t> bitmap(8, 0);
    // 8 words of 32 bits give room for table indexes 0 to 255.
    int32_t bits = int32_t(bitmap.size() * 32);
    // Marking needs every index to fit the bitmap. Only the grandchild, made last, is checked.
    ASSERT_LT(grandchild->tableIndex, bits);
    EXPECT_TRUE(object->MarkShallow(bitmap.data(), bits));
    // The second call finds the current stamp already on the object and answers false, which is
    // how a caller knows not to visit it again.
    EXPECT_FALSE(object->MarkShallow(bitmap.data(), bits));
    EXPECT_TRUE(object->VisitChildren(bitmap.data(), bits));
    // Reads one bit: the index divided by 32 picks the word and the remainder picks the bit. Index
    // 70 is bit 6 of word 2.
    auto marked = [&](QZObjectBase* o) { return (bitmap[o->tableIndex >> 5] >> (o->tableIndex & 31)) & 1; };
    EXPECT_TRUE(marked(object));
    EXPECT_TRUE(marked(proto));
    EXPECT_TRUE(marked(member));
    EXPECT_FALSE(marked(grandchild));
    EXPECT_EQ(member->markStamp, GC_CurrentStamp());
}

// --- callable values ---

TEST_F(Objects, CallableValuesAreMethodsOrIndexesOfFunctionsThatExist) {
    // Built-in indexes 0 to 9 exist. 10 is therefore the first that doesn't, which int32Value
    // tests.
    g_BuiltinFunctionCount = 10;
    // Script indexes start at 100000, so 100003 asks for script 3, the only one that exists here,
    // and 100004 asks for script 4.
    g_CodeServices.scriptExists = [](int32_t index) { return index == 3; };
    auto* method = new CScriptRef();
    auto number = [](double v) { RValue r; r.InitReal(v); return r; };
    auto object = [](QZObjectBase* o) { RValue r; r.InitObject(o); return r; };
    auto ref = [](uint32_t type, uint32_t index) { RValue r; r.InitRef(type, index); return r; };
    RValue int32Value, int64Value, boolValue, undefined;
    int32Value.InitInt32(10);
    // Above the built-in count but one short of the first script index, so it names no function of
    // either sort.
    int64Value.InitInt64(99999);
    boolValue.InitBool(true);
    undefined.InitUndefined();
    struct Case {
        const char* name;
        RValue value;
        bool callable;
    } cases[] = {
        {"method", object(method), true},
        {"struct", object(Struct()), false},
        {"built-in index", number(5), true},
        {"bool as index 1", boolValue, true},
        {"negative index", number(-1), false},
        {"index at the built-in count", int32Value, false},
        {"index below 100000", int64Value, false},
        {"existing script", number(100003), true},
        {"missing script", number(100004), false},
        {"script reference", ref(REFTYPE_SCRIPT, 3), true},
        {"sprite reference", ref(REFTYPE_SPRITE, 3), false},
        {"undefined", undefined, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Method_IsCallableValue(c.value), c.callable) << c.name;
    // Without the hook no script can be confirmed, so even 100003 stops being callable.
    g_CodeServices.scriptExists = nullptr;
    EXPECT_FALSE(Method_IsCallableValue(number(100003)));
    // TearDown doesn't reset this global, so the test does. The checks above are all EXPECTs, so a
    // failure among them doesn't skip this line.
    g_BuiltinFunctionCount = 0;
}

}  // namespace object_base_test
