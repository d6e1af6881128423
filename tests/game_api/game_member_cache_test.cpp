// Game code remembers the cell each member name last led to, and trusts it while the variable
// map's stamp is unchanged. These cases change the map, the cell or the rules under a kept cell
// and check that the next access sees the change: a removed member, a cleared and reused record,
// a grown map, a new prototype, a managed instance under a write lock, accessors, a replaced
// method, and the references a store over a kept cell releases. A name also keeps the entry index
// its member was found at and tries it first on the next object: other layouts, removals, moved
// entries and replaced cells must still lead to that object's own cell.
#include <functional>
#include <memory>

#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"
#include "tests/game_api/game_fixture.h"

namespace game_test {
namespace game_member_cache_test {

using namespace dungeon;

TEST(VariableMapStamp, ChangesOnlyWhenAnIdStopsLeadingToItsCell) {
    RValue cells[40];
    struct Case {
        const char* what;
        std::function<void(VariableMap&)> change;
        bool changesStamp;
    };
    const Case cases[] = {
        {"a new id", [&](VariableMap& m) { m.InsertNew(7, &cells[7]); }, false},
        {"a new id through Insert", [&](VariableMap& m) { m.Insert(8, &cells[8]); }, false},
        {"the same cell again", [&](VariableMap& m) { m.Insert(1, &cells[1]); }, false},
        {"growth past the threshold",
         [&](VariableMap& m) {
             for (int32_t id = 10; id < 40; ++id) m.InsertNew(id, &cells[id]);
         },
         false},
        {"an absent id removed", [&](VariableMap& m) { EXPECT_EQ(m.Remove(99), nullptr); }, false},
        {"a cell replaced", [&](VariableMap& m) { m.Insert(1, &cells[2]); }, true},
        {"an id removed", [&](VariableMap& m) { EXPECT_EQ(m.Remove(1), &cells[1]); }, true},
        {"a clear", [&](VariableMap& m) { m.Clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariableMap map;
        map.InsertNew(1, &cells[1]);
        const uint64_t before = map.Stamp();
        c.change(map);
        EXPECT_EQ(map.Stamp() != before, c.changesStamp);
        EXPECT_NE(map.Stamp(), 0u);
    }
    // Stamps are unique among maps, so one map's stamp never vouches for another's cell.
    VariableMap a;
    VariableMap b;
    EXPECT_NE(a.Stamp(), b.Stamp());
}

RValue& TwiceHp(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**);
RValue& RecordSet(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args);
double g_lastSet = 0;
int32_t g_setCount = 0;

class GameMemberCache : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        top = std::make_unique<Frame>("test", caller, caller);
    }
    void TearDown() override {
        g_ManagedObjectLock = ManagedObjectLock{};
        top.reset();
        GameFixture::TearDown();
    }

    // A rooted struct whose hp has been written and read, so its cell is the one kept for hp.
    QZObjectBase* StructWithKeptHp(const char* root, double hp) {
        QZObjectBase* object = NewStruct();
        Root(root, object);
        Obj own(object);
        own[v<"hp">] = hp;
        EXPECT_EQ(own[v<"hp">].AsReal(), hp);
        return object;
    }

    std::unique_ptr<Frame> top;
};

TEST_F(GameMemberCache, RemovedMemberIsMissingAndItsFreedCellIsNotWritten) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    // Removed as the runtime removes a member: the cell goes back to the pool ...
    RValue* cell = a->variables->Remove(v<"hp">.Id());
    ASSERT_NE(cell, nullptr);
    cell->Free();
    cell->InitUndefined();
    RValuePool_Return(cell);
    // ... and the next struct's first member takes it.
    QZObjectBase* b = NewStruct();
    Obj{b}[v<"maxHp">] = 50;
    ASSERT_EQ(b->FindVariable(v<"maxHp">.Id()), cell);
    Root("b", b);

    EXPECT_TRUE(Obj{a}[v<"hp">].IsUndefined());
    char expected[128];
    std::snprintf(expected, sizeof expected, "Unable to get variable hp from object %p\n", static_cast<void*>(a));
    EXPECT_EQ(ErrorOf([&] { Value(Obj(a))[v<"hp">].Read(); }), expected);
    Obj{a}[v<"hp">] = 7;
    Obj{a}[v<"hp">] += 1;
    EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 8);
    EXPECT_EQ(Obj{b}[v<"maxHp">].AsReal(), 50);
    EXPECT_NE(a->FindVariable(v<"hp">.Id()), cell);
}

TEST_F(GameMemberCache, ARecordFreedAndReusedStartsWithoutMembers) {
    QZObjectBase* a = NewStruct();
    Obj{a}[v<"hp">] = 3;
    EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 3);
    // Freed keeping its small map (cleared), then handed out again as a new struct.
    QZObjectBase::FreeNow(a, true);
    QZObjectBase* again = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
    Root("again", again);
    ASSERT_EQ(again, a);
    ASSERT_NE(again->variables, nullptr);
    EXPECT_TRUE(Obj{again}[v<"hp">].IsUndefined());
    // The write makes the new struct's own cell rather than landing in the cell freed with it.
    Obj{again}[v<"hp">] = 2;
    const RValue* cell = again->FindVariable(v<"hp">.Id());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->real, 2);
}

TEST_F(GameMemberCache, GrownMapKeepsEveryMemberInItsCell) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    const uint64_t stamp = a->variables->Stamp();
    // Enough members to grow the map several times; the kept cell stays valid and correct.
    const VarName* names[] = {&v<"maxHp">, &v<"name">, &v<"count">, &v<"loot">, &v<"spawner">, &v<"healer">,
                              &v<"code">, &v<"level">, &v<"order">, &v<"visits">, &v<"ticks">, &v<"hitBy">};
    int32_t n = 0;
    for (const VarName* name : names) Obj{a}[*name] = ++n;
    EXPECT_GT(a->variables->Capacity(), 8);
    EXPECT_EQ(a->variables->Stamp(), stamp);
    Obj{a}[v<"hp">] += 4;
    EXPECT_EQ(a->FindVariable(v<"hp">.Id())->real, 5);
    n = 0;
    for (const VarName* name : names) EXPECT_EQ(Obj{a}[*name].AsReal(), ++n);
}

TEST_F(GameMemberCache, InheritedMembersFollowTheCurrentPrototype) {
    QZObjectBase* first = StructWithKeptHp("first", 10);
    QZObjectBase* second = StructWithKeptHp("second", 20);
    QZObjectBase* child = NewStruct();
    Root("child", child);
    Struct_SetPrototype(child, first);
    Value childValue{Obj(child)};
    EXPECT_EQ(childValue[v<"hp">].AsReal(), 10);
    Struct_SetPrototype(child, second);
    EXPECT_EQ(childValue[v<"hp">].AsReal(), 20);
    // A write makes an own cell that shadows the prototype's and leaves it alone.
    childValue[v<"hp">] = 5;
    EXPECT_EQ(childValue[v<"hp">].AsReal(), 5);
    EXPECT_EQ(Obj{second}[v<"hp">].AsReal(), 20);
    // Reads of the prototype through its own name keep working after the child's.
    EXPECT_EQ(Obj{first}[v<"hp">].AsReal(), 10);
}

TEST_F(GameMemberCache, ManagedInstanceUnderAWriteLockRefusesWritesToAKeptCell) {
    UseWorld();
    QZObjectBase* goblin = world.Add(100001, oGoblin);
    world.room.back().managed = true;
    Obj own(goblin);
    own[v<"hp">] = 1;
    EXPECT_EQ(own[v<"hp">].AsReal(), 1);

    g_ManagedObjectLock.managedObjectsExist = true;
    g_ManagedObjectLock.writeLockCount = 1;
    g_ManagedObjectLock.reason = "Rollback is simulating.";
    const char* refused =
        "Writing to variable 'hp' in managed object 'oGoblin' which is read-only. Rollback is simulating.";
    EXPECT_EQ(ErrorOf([&] { own[v<"hp">] = 2; }), refused);
    EXPECT_EQ(ErrorOf([&] { own[v<"hp">] += 2; }), refused);
    EXPECT_EQ(ErrorOf([&] { own[v<"hp">] = Value("two"); }), refused);
    EXPECT_EQ(own[v<"hp">].AsReal(), 1);

    // Unlocked, writes go through again.
    g_ManagedObjectLock.writeLockCount = 0;
    own[v<"hp">] = 3;
    EXPECT_EQ(own[v<"hp">].AsReal(), 3);
}

// Takes member id out of object as the runtime does: the cell goes back to the pool.
void RemoveMember(QZObjectBase* object, int32_t id) {
    RValue* cell = object->variables->Remove(id);
    ASSERT_NE(cell, nullptr);
    cell->Free();
    cell->InitUndefined();
    RValuePool_Return(cell);
}

TEST_F(GameMemberCache, AnotherStructsMemberIsFoundByItsOwnEntry) {
    const int32_t hp = v<"hp">.Id();
    // Ids 8 apart share a home entry in a map of 8: the filler pushes hp one entry past its home.
    const int32_t filler = hp + 8;
    const int32_t otherFiller = hp + 16;
    auto withFillerAndHp = [&](double value) {
        QZObjectBase* object = NewStruct();
        object->AddVariable(filler)->InitReal(-1);
        Obj{object}[v<"hp">] = value;
        return object;
    };
    struct Case {
        const char* what;
        std::function<QZObjectBase*()> make;
        bool hpMissing;
    };
    RValue* replacedCell = nullptr;
    const Case cases[] = {
        {"the same layout", [&] { return withFillerAndHp(2); }, false},
        {"a larger map, hp elsewhere",
         [&] {
             QZObjectBase* object = NewStruct();
             for (int32_t k = 1; k <= 12; ++k) object->AddVariable(hp + k)->InitReal(-1);
             Obj{object}[v<"hp">] = 2;
             return object;
         },
         false},
        {"hp removed",
         [&] {
             QZObjectBase* object = withFillerAndHp(2);
             RemoveMember(object, hp);
             return object;
         },
         true},
        {"hp moved back to its home when the filler was removed",
         [&] {
             QZObjectBase* object = withFillerAndHp(2);
             RemoveMember(object, filler);
             return object;
         },
         false},
        {"another id in the kept entry",
         [&] {
             QZObjectBase* object = withFillerAndHp(2);
             RemoveMember(object, filler);
             object->AddVariable(otherFiller)->InitReal(-1);
             return object;
         },
         false},
        {"hp's cell replaced",
         [&] {
             QZObjectBase* object = withFillerAndHp(-5);
             replacedCell = object->FindVariable(hp);
             RValue* cell = RValuePool_Alloc();
             cell->InitReal(2);
             object->variables->Insert(hp, cell);
             return object;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replacedCell = nullptr;
        QZObjectBase* a = withFillerAndHp(1);
        Root("a", a);
        EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 1);
        QZObjectBase* b = c.make();
        Root("b", b);

        if (c.hpMissing) {
            EXPECT_TRUE(Obj{b}[v<"hp">].IsUndefined());
        } else {
            EXPECT_EQ(Obj{b}[v<"hp">].AsReal(), 2);
        }
        Obj{b}[v<"hp">] = 7;
        Obj{b}[v<"hp">] += 1;
        // Back and forth: each write lands in its own object's cell.
        Obj{a}[v<"hp">] += 10;
        Obj{b}[v<"hp">] += 100;
        EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 11);
        EXPECT_EQ(Obj{b}[v<"hp">].AsReal(), 108);
        ASSERT_NE(b->FindVariable(hp), nullptr);
        EXPECT_EQ(a->FindVariable(hp)->real, 11);
        EXPECT_EQ(b->FindVariable(hp)->real, 108);
        // The neighbours are untouched.
        for (QZObjectBase* object : {a, b}) {
            const VariableMap& map = *object->variables;
            for (int32_t i = 0; i < map.Capacity(); ++i) {
                const VariableMap::Entry& entry = map.Entries()[i];
                if (entry.hash != 0 && entry.id != hp) {
                    EXPECT_EQ(entry.cell->real, -1) << entry.id;
                }
            }
        }
        if (replacedCell) {
            EXPECT_NE(b->FindVariable(hp), replacedCell);
            EXPECT_EQ(replacedCell->real, -5);
            replacedCell->InitUndefined();
            RValuePool_Return(replacedCell);
        }
    }
}

TEST_F(GameMemberCache, AKeptEntryIndexPastAnotherMapsEndIsNotRead) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    detail::MemberCache cache = v<"hp">.cache;
    cache.stamp = 0;
    for (int32_t slot : {a->variables->Capacity(), a->variables->Capacity() + 8, 1 << 20}) {
        cache.slot = slot;
        EXPECT_FALSE(detail::IsKept(a, cache, v<"hp">.Id())) << slot;
    }
    EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 1);
}

TEST_F(GameMemberCache, AnotherManagedInstanceUnderAWriteLockIsRefusedToo) {
    UseWorld();
    QZObjectBase* first = world.Add(100001, oGoblin);
    world.room.back().managed = true;
    QZObjectBase* second = world.Add(100002, oGoblin);
    world.room.back().managed = true;
    Obj{second}[v<"hp">] = 2;
    Obj{first}[v<"hp">] = 1;
    EXPECT_EQ(Obj{first}[v<"hp">].AsReal(), 1);

    g_ManagedObjectLock.managedObjectsExist = true;
    g_ManagedObjectLock.writeLockCount = 1;
    g_ManagedObjectLock.reason = "Rollback is simulating.";
    EXPECT_EQ(ErrorOf([&] { Obj{second}[v<"hp">] += 2; }),
              "Writing to variable 'hp' in managed object 'oGoblin' which is read-only. Rollback is simulating.");
    EXPECT_EQ(Obj{second}[v<"hp">].AsReal(), 2);
}

RValue& TwiceHp(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.InitReal(2 * (self ? Obj{self}[v<"maxHp">].AsReal() : 0));
    return result;
}

RValue& RecordSet(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    ++g_setCount;
    g_lastSet = argc > 0 ? args[0]->AsReal() : -1;
    return result;
}

TEST_F(GameMemberCache, AccessorStoredInAKeptCellTakesReadsAndWrites) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    Obj own(a);
    own[v<"maxHp">] = 21;
    own[v<"hp">] = Obj(PropertyObject_New(a, TwiceHp, RecordSet));
    g_setCount = 0;

    EXPECT_EQ(own[v<"hp">].AsReal(), 42);
    EXPECT_EQ(Value(own[v<"hp">]).AsReal(), 42);
    EXPECT_EQ(Value(Obj(a))[v<"hp">].AsReal(), 42);
    own[v<"hp">] = 5;
    EXPECT_EQ(g_lastSet, 5);
    own[v<"hp">] = true;
    EXPECT_EQ(g_lastSet, 1);
    own[v<"hp">] += 1;  // read through the getter, written through the setter
    EXPECT_EQ(g_lastSet, 43);
    EXPECT_EQ(g_setCount, 3);
    // The accessor is still the member: nothing wrote over it.
    EXPECT_EQ(own[v<"hp">].AsReal(), 42);
}

TEST_F(GameMemberCache, MethodReplacedInItsCellIsTheOneCalled) {
    Value goblin = top->New(script<"Goblin">, 10);
    EXPECT_EQ(goblin.Call(v<"TakeHit">, 2).AsReal(), 8);
    // The cursed ring rewrites the goblin's TakeHit cell with a method that doubles damage.
    Value ring = top->New(script<"ItemCursedRing">);
    ring.Call(v<"Equip">, goblin);
    EXPECT_EQ(goblin.Call(v<"TakeHit">, 2).AsReal(), 4);
}

TEST_F(GameMemberCache, StoresOverAKeptCellReleaseWhatItHeld) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    Obj own(a);
    Value text("first");
    RefString* first = text.Raw().str;
    own[v<"hp">] = text;
    EXPECT_EQ(first->count.load(), 2);
    own[v<"hp">] = Value("second");
    EXPECT_EQ(first->count.load(), 1);
    EXPECT_EQ(Text(own[v<"hp">]), "second");
    own[v<"hp">] = text;
    own[v<"hp">] = 4.5;
    EXPECT_EQ(first->count.load(), 1);
    EXPECT_EQ(own[v<"hp">].AsReal(), 4.5);
}

// The error a failed access raises leaves the access as before: the same message, once, and
// nothing left behind for the accesses after it, which still find their cells. Game code that
// catches it keeps the numbers it was computing.
TEST_F(GameMemberCache, AFailedAccessRaisesItsOwnErrorAndLeavesNothingBehind) {
    QZObjectBase* a = StructWithKeptHp("a", 1);
    QZObjectBase* b = StructWithKeptHp("b", 2);
    Value first(Obj{a});
    Value second(Obj{b});
    auto missing = [](QZObjectBase* object) {
        char text[128];
        std::snprintf(text, sizeof text, "Unable to get variable healer from object %p\n", static_cast<void*>(object));
        return std::string(text);
    };
    const struct {
        const char* what;
        std::function<void(Value&)> access;
    } cases[] = {
        {"a number read", [](Value& s) { (void)s[v<"healer">].AsReal(); }},
        {"a value read", [](Value& s) { (void)s[v<"healer">].Read(); }},
        {"a read into an argument", [&](Value& s) { top->Call(fn<"min">, s[v<"healer">], 1); }},
        {"an addition", [](Value& s) { s[v<"healer">] += 1; }},
        {"an addition of a value", [](Value& s) { s[v<"healer">] += Value("x"); }},
        {"a product", [](Value& s) { s[v<"healer">] *= Value(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each object's own error, in turn: the second is not the first raised again.
        EXPECT_EQ(ErrorOf([&] { c.access(first); }), missing(a));
        EXPECT_EQ(ErrorOf([&] { c.access(second); }), missing(b));
        EXPECT_EQ(first.Raw().obj->FindVariable(v<"healer">.Id()), nullptr);
        // Accesses that miss the kept cell go on as usual.
        EXPECT_EQ(first[v<"hp">].AsReal(), 1);
        EXPECT_EQ(second[v<"hp">].AsReal(), 2);
        second[v<"hp">] += 1;
        second[v<"hp">] = 2.0;
        EXPECT_EQ(Text(second[v<"hp">]), "2");
    }
    // Numbers computed around a caught error keep their values.
    double sum = 0.5;
    for (int32_t i = 0; i < 3; ++i) {
        try {
            sum += first[v<"healer">].AsReal();
        } catch (const Thrown&) {
            sum += 0.25;
        }
        sum += second[v<"hp">].AsReal() + first[v<"hp">].AsReal();
    }
    EXPECT_EQ(sum, 0.5 + 3 * (0.25 + 3));
}

// A number written over a kept cell, of the same struct or of another struct of one layout (the
// kept entry index), replaces whatever the cell held: its kind, its flags and its reference.
TEST_F(GameMemberCache, ANumberWrittenOverAKeptCellReplacesEveryKind) {
    Value text("held");
    RefString* record = text.Raw().str;
    const struct {
        const char* what;
        std::function<void(RValue&)> fill;
    } cases[] = {
        {"a number", [](RValue& c) { c.InitReal(1); }},
        {"a number with flags", [](RValue& c) {
             c.InitReal(1);
             c.flags = 0x10;
         }},
        {"a number with high kind bits", [](RValue& c) {
             c.InitReal(1);
             c.kind |= 0x01000000;
         }},
        {"a bool", [](RValue& c) { c.InitBool(true); }},
        {"an int32", [](RValue& c) { c.InitInt32(3); }},
        {"an int64", [](RValue& c) { c.InitInt64(4); }},
        {"undefined", [](RValue& c) { c.InitUndefined(); }},
        {"a string", [&](RValue& c) { detail::Copy(&c, text.Raw()); }},
    };
    for (const bool sameStruct : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (sameStruct ? ", same struct" : ", another struct"));
            QZObjectBase* a = StructWithKeptHp("a", 1);
            QZObjectBase* b = a;
            if (!sameStruct) {
                b = NewStruct();
                Root("b", b);
                Obj{b}[v<"hp">] = 5;
                EXPECT_EQ(Obj{a}[v<"hp">].AsReal(), 1);  // the name keeps a's cell again
            }
            RValue* cell = b->FindVariable(v<"hp">.Id());
            ASSERT_NE(cell, nullptr);
            c.fill(*cell);  // over a number: nothing to release
            Obj{b}[v<"hp">] = 2.5;
            EXPECT_EQ(cell->kind, uint32_t(VALUE_REAL));
            EXPECT_EQ(cell->flags, 0u);
            EXPECT_EQ(cell->real, 2.5);
            EXPECT_EQ(record->count.load(), 1);
            EXPECT_EQ(b->FindVariable(v<"hp">.Id()), cell);
        }
    }
}

}  // namespace game_member_cache_test
}  // namespace game_test
