// A member a struct does not have yet, written by game code: the write every member of a struct
// under construction makes. Game code adds it to the struct's own map itself; it must leave the
// struct as the runtime's general write leaves it (the cell's kind, flags and payload, the
// references held, the prototype untouched), hand the write to a prototype's accessor, keep an
// existing member's cell, and report a stored struct to the collector.
#include <functional>
#include <string>
#include <vector>

#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/weak_ref.h"
#include "tests/game_api/game_fixture.h"

namespace new_member_game {

using namespace zvs;


// function NmWriteArg(_v) { nmFresh = _v; }
ZVS_SCRIPT(NmWriteArg) { self[v<"nmFresh">] = Arg(0); }
// function NmWriteNumber() { nmFresh = 2.5; nmOther = 7; }
ZVS_SCRIPT(NmWriteNumber) {
    self[v<"nmFresh">] = 2.5;
    self[v<"nmOther">] = 7;
}

}  // namespace new_member_game

namespace game_test {
namespace game_new_member_test {

using namespace new_member_game;

int32_t g_setterCalls = 0;
double g_setterValue = 0;

RValue& NmGetter(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.SetReal(-1);
    return result;
}
RValue& NmSetter(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    ++g_setterCalls;
    g_setterValue = argc > 0 && args[0]->Kind() == VALUE_REAL ? args[0]->real : -2;
    return result;
}

class GameNewMember : public FramedGameFixture {
public:
    // A rooted struct with the given prototype (none: null).
    QZObjectBase* Fresh(QZObjectBase* prototype) {
        QZObjectBase* object = NewStruct();
        object->prototype = prototype;
        Root("fresh" + std::to_string(count++), object);
        return object;
    }

    // A few cells on the pool's free-cell list, where a first write takes its cell from when it
    // can.
    static void FreeCellsAtHand() {
        RValue* cells[4];
        for (RValue*& cell : cells) cell = RValuePool_Alloc();
        for (RValue* cell : cells) RValuePool_Return(cell);
    }

protected:
    // Calls a game function with self = object and the given arguments.
    static void RunOn(QZObjectBase* object, ScriptFunction function, int32_t argc, RValue** args) {
        Value result;
        function(object, object, result.Raw(), argc, args);
    }

    int32_t count = 0;
};

struct StructSetup {
    const char* what;
    // Makes the prototype (or null) the written structs share.
    std::function<QZObjectBase*(GameNewMember&)> make;
    bool existing;  // the structs have the member before the write
};

TEST_F(GameNewMember, AFirstWriteLeavesTheStructAsTheGeneralWriteDoes) {
    Value text("text");
    Value array(NewArray(2));
    Value member{Obj(NewStruct())};
    Value flagged(4.0);
    flagged.Raw().flags = 3;  // attribute bits travel with the value
    Value big;
    big.Raw().InitInt64(int64_t(1) << 40);
    const Value values[] = {Value(1.5), Value(true), big, Value(), text, array, member, flagged};

    const StructSetup setups[] = {
        {"no prototype", [](GameNewMember&) -> QZObjectBase* { return nullptr; }, false},
        {"a prototype without the member", [](GameNewMember& t) { return t.Fresh(nullptr); }, false},
        {"a prototype holding the member",
         [](GameNewMember& t) {
             QZObjectBase* p = t.Fresh(nullptr);
             Obj{p}[v<"nmFresh">] = 99;
             return p;
         },
         false},
        {"a struct that has the member already", [](GameNewMember&) -> QZObjectBase* { return nullptr; }, true},
    };
    for (const StructSetup& p : setups) {
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(p.what) + ", kind " + std::to_string(value.Kind()));
            QZObjectBase* prototype = p.make(*this);
            QZObjectBase* byGame = Fresh(prototype);
            QZObjectBase* byRuntime = Fresh(prototype);
            QZObjectBase* byArgument = Fresh(prototype);
            if (p.existing) {
                for (QZObjectBase* o : {byGame, byRuntime, byArgument}) {
                    RValue before;
                    before.InitReal(5);
                    Object_SetVariable(o, v<"nmFresh">.Id(), ARRAY_NO_INDEX, &before);
                }
            }
            const int32_t countBefore = value.IsString() ? value.Raw().str->count.load() : 0;

            Obj{byGame}[v<"nmFresh">] = value;
            Object_SetVariable(byRuntime, v<"nmFresh">.Id(), ARRAY_NO_INDEX, &value.Raw());
            RValue* args[] = {const_cast<RValue*>(&value.Raw())};
            RunOn(byArgument, &zvs_Script_NmWriteArg, 1, args);

            const RValue* expected = byRuntime->FindVariable(v<"nmFresh">.Id());
            ASSERT_NE(expected, nullptr);
            for (QZObjectBase* o : {byGame, byArgument}) {
                const RValue* cell = o->FindVariable(v<"nmFresh">.Id());
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->kind, expected->kind);
                EXPECT_EQ(cell->flags, expected->flags);
                EXPECT_EQ(cell->bits, expected->bits);
                EXPECT_EQ(o->variables->Count(), byRuntime->variables->Count());
                // Read back through game code, in turn with another struct of the same layout.
                EXPECT_TRUE(Value(Obj{o}[v<"nmFresh">]) == value || value.IsUndefined());
                EXPECT_TRUE(Value(Obj{byRuntime}[v<"nmFresh">]) == value || value.IsUndefined());
            }
            if (prototype) {
                const RValue* inherited = prototype->FindVariable(v<"nmFresh">.Id());
                if (inherited) {
                    EXPECT_EQ(inherited->AsReal(), 99);
                }
            }
            // Each struct holds one reference of its own; the value keeps its own.
            if (value.IsString()) {
                EXPECT_EQ(value.Raw().str->count.load(), countBefore + 3);
            }
        }
    }
}

// The way a first write takes depends on the struct's map (none yet, empty, the member's home
// entry taken by another member, full enough to grow), on its prototype and on whether a free
// cell is at hand; every way must leave what the general write leaves, in the same map entry
// (members keep their order) and with the other members untouched.
TEST_F(GameNewMember, EveryWayToAFirstWriteEndsAsTheGeneralWrite) {
    const int32_t id = v<"nmFresh">.Id();
    // Other members, numbered by their ids: one whose home entry is the member's (ids 8 apart
    // share it in a map of 8 entries), and five that fill a map of 8 up to its growth point
    // without touching the member's home entry.
    const std::vector<int32_t> atHome = {id + 8};
    const std::vector<int32_t> filling = {id + 1, id + 2, id + 3, id + 4, id + 5};
    const struct {
        const char* what;
        bool slotArray;
        bool map;
        std::vector<int32_t> others;
    } states[] = {
        {"no map yet", false, false, {}},
        {"an empty map", false, true, {}},
        {"the member's home entry taken", false, true, atHome},
        {"a map due to grow", false, true, filling},
        {"a slot array", true, false, {}},
    };
    const struct {
        const char* what;
        std::vector<int32_t> members;  // none: no prototype
        bool none;
    } prototypes[] = {
        {"no prototype", {}, true},
        {"a prototype without members", {}, false},
        {"a prototype with other members", {id + 1}, false},
        {"a prototype holding the member", {id}, false},
    };
    Value text("first");
    Value flagged(4.0);
    flagged.Raw().flags = 3;
    Value big;
    big.Raw().InitInt64(int64_t(1) << 40);
    Value member{Obj(NewStruct())};
    Value array(NewArray(1));
    const Value values[] = {Value(1.5), text, Value(true), big, Value(), flagged, member, array};

    auto make = [&](bool slotArray, bool map, const std::vector<int32_t>& others, QZObjectBase* prototype) {
        QZObjectBase* o = slotArray ? QZObjectBase::Alloc(4, VALUE_UNSET, OBJECT_KIND_STRUCT, true) : NewStruct();
        Root("state" + std::to_string(count++), o);
        if (map) o->CreateVariableMap();
        for (int32_t other : others) o->GetOrCreateVariable(other)->InitReal(other);
        o->prototype = prototype;
        return o;
    };
    for (const auto& state : states) {
        for (const auto& proto : prototypes) {
            for (const bool drained : {false, true}) {
                for (const Value& value : values) {
                    SCOPED_TRACE(std::string(state.what) + ", " + proto.what + (drained ? ", no free cell" : "") +
                                 ", kind " + std::to_string(value.Kind()));
                    QZObjectBase* prototype = proto.none ? nullptr : make(false, true, proto.members, nullptr);
                    QZObjectBase* byGame = make(state.slotArray, state.map, state.others, prototype);
                    QZObjectBase* byRuntime = make(state.slotArray, state.map, state.others, prototype);
                    const int32_t countBefore = value.IsString() ? value.Raw().str->count.load() : 0;
                    // Free cells at hand, or every free cell taken, so that the write must ask the
                    // pool for one.
                    FreeCellsAtHand();
                    std::vector<RValue*> taken;
                    while (drained && RValuePool_FreeListCount() > 0) taken.push_back(RValuePool_Alloc());
                    if (value.Kind() == VALUE_REAL && !value.Raw().flags)
                        Obj{byGame}[v<"nmFresh">] = value.AsReal();
                    else
                        Obj{byGame}[v<"nmFresh">] = value;
                    for (RValue* cell : taken) RValuePool_Return(cell);
                    Object_SetVariable(byRuntime, id, ARRAY_NO_INDEX, &value.Raw());

                    const RValue* expected = byRuntime->FindVariable(id);
                    const RValue* cell = byGame->FindVariable(id);
                    ASSERT_NE(expected, nullptr);
                    ASSERT_NE(cell, nullptr);
                    EXPECT_EQ(cell->kind, expected->kind);
                    EXPECT_EQ(cell->flags, expected->flags);
                    EXPECT_EQ(cell->bits, expected->bits);
                    ASSERT_EQ(byGame->variables != nullptr, byRuntime->variables != nullptr);
                    if (byGame->variables) {
                        EXPECT_EQ(byGame->variables->Count(), byRuntime->variables->Count());
                        EXPECT_EQ(byGame->variables->Capacity(), byRuntime->variables->Capacity());
                        EXPECT_EQ(byGame->variables->FindIndex(id), byRuntime->variables->FindIndex(id));
                    }
                    for (int32_t other : state.others) {
                        const RValue* kept = byGame->FindVariable(other);
                        ASSERT_NE(kept, nullptr);
                        EXPECT_EQ(kept->AsReal(), other);
                    }
                    if (prototype) {
                        for (int32_t m : proto.members) EXPECT_EQ(prototype->FindVariable(m)->AsReal(), m);
                    }
                    if (value.IsString()) {
                        EXPECT_EQ(value.Raw().str->count.load(), countBefore + 2);
                    }
                    // Read back through game code, in turn with the other struct.
                    for (QZObjectBase* o : {byGame, byRuntime, byGame}) {
                        EXPECT_TRUE(Value(Obj{o}[v<"nmFresh">]) == value || value.IsUndefined());
                    }
                }
            }
        }
    }
}

TEST_F(GameNewMember, ADisposeHandlerWrittenFirstMakesTheStructSpecial) {
    // The collector looks for dispose handlers among its special objects only.
    static VarName dispose{"@@Dispose@@"};
    dispose.link.id = Variable_GetIdForName("@@Dispose@@");
    const int32_t saved = g_GCDisposeVariableId;
    g_GCDisposeVariableId = dispose.Id();
    for (const bool withMap : {false, true}) {
        SCOPED_TRACE(withMap ? "an empty map" : "no map yet");
        QZObjectBase* object = Fresh(nullptr);
        if (withMap) object->CreateVariableMap();
        FreeCellsAtHand();
        ASSERT_FALSE(GCObjectTable_IsSpecial(object->tableIndex));
        Obj{object}[dispose] = Value{Obj(Fresh(nullptr))};
        EXPECT_TRUE(GCObjectTable_IsSpecial(object->tableIndex));
        QZObjectBase* other = Fresh(nullptr);
        if (withMap) other->CreateVariableMap();
        FreeCellsAtHand();
        Obj{other}[dispose] = 1.0;
        EXPECT_TRUE(GCObjectTable_IsSpecial(other->tableIndex));
    }
    g_GCDisposeVariableId = saved;
}

TEST_F(GameNewMember, APrototypesAccessorTakesTheWrite) {
    QZObjectBase* prototype = Fresh(nullptr);
    {
        GCOwnerScope owner(prototype);
        RValue accessor;
        accessor.InitObject(PropertyObject_New(prototype, NmGetter, NmSetter));
        prototype->GetOrCreateVariable(v<"nmFresh">.Id())->Assign(accessor);
    }
    const struct {
        const char* what;
        std::function<void(QZObjectBase*)> write;
        double expected;
    } cases[] = {
        {"a value", [](QZObjectBase* o) { Obj{o}[v<"nmFresh">] = Value(3.0); }, 3},
        {"a number", [](QZObjectBase* o) { Obj{o}[v<"nmFresh">] = 4.0; }, 4},
        {"an argument",
         [](QZObjectBase* o) {
             Value five(5.0);
             RValue* args[] = {&five.Raw()};
             RunOn(o, &zvs_Script_NmWriteArg, 1, args);
         },
         5},
        {"the general write",
         [](QZObjectBase* o) {
             RValue six;
             six.InitReal(6);
             Object_SetVariable(o, v<"nmFresh">.Id(), ARRAY_NO_INDEX, &six);
         },
         6},
    };
    for (const auto& c : cases) {
      for (const bool withMap : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (withMap ? ", an empty map" : ", no map yet"));
        QZObjectBase* object = Fresh(prototype);
        if (withMap) object->CreateVariableMap();
        FreeCellsAtHand();
        g_setterCalls = 0;
        c.write(object);
        EXPECT_EQ(g_setterCalls, 1);
        EXPECT_EQ(g_setterValue, c.expected);
        // The accessor took it: the struct has no cell of its own.
        EXPECT_EQ(object->FindVariable(v<"nmFresh">.Id()), nullptr);
      }
    }
}

TEST_F(GameNewMember, NumbersWrittenFirstAreKeptForTheNextAccess) {
    // Many structs of one layout in turn, as a constructor builds them: each gets its own cells.
    QZObjectBase* structs[4];
    for (int32_t i = 0; i < 4; ++i) {
        structs[i] = Fresh(nullptr);
        RunOn(structs[i], &zvs_Script_NmWriteNumber, 0, nullptr);
        Obj{structs[i]}[v<"nmFresh">] += i;
    }
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Obj{structs[i]}[v<"nmFresh">].AsReal(), 2.5 + i);
        EXPECT_EQ(Obj{structs[i]}[v<"nmOther">].AsReal(), 7);
        const RValue* cell = structs[i]->FindVariable(v<"nmFresh">.Id());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, uint32_t(VALUE_REAL));
        EXPECT_EQ(cell->flags, 0u);
    }
}

TEST_F(GameNewMember, AStructStoredInANewMemberOfAnOldOneIsRemembered) {
    // An old struct given a young one in a member it did not have: the next young collection
    // must see the old struct's reference, or it frees the young struct under it.
    for (const bool withMap : {false, true}) {
        SCOPED_TRACE(withMap ? "an empty map" : "no map yet");
        QZObjectBase* old = NewStruct(4);
        Root(withMap ? "oldWithMap" : "old", old);
        if (withMap) old->CreateVariableMap();
        Value young{Obj(NewStruct())};
        CWeakRef* probe = Probe(young.Object().ptr);
        FreeCellsAtHand();
        Obj{old}[v<"nmFresh">] = young;
        young = Value();
        GC_Collect(0);
        FinishCollection();
        ASSERT_TRUE(Alive(probe));
        EXPECT_EQ(Value(Obj{old}[v<"nmFresh">]).Object().ptr, probe->target);
    }
}

}  // namespace game_new_member_test
}  // namespace game_test
