// A member a struct does not have yet, written by game code: the write every member of a struct
// under construction makes. Game code adds it to the struct's own map itself; it must leave the
// struct as the runtime's general write leaves it (the cell's kind, flags and payload, the
// references held, the prototype untouched), hand the write to a prototype's accessor, keep an
// existing member's cell, and report a stored struct to the collector.
#include <functional>
#include <string>

#include "runner/script/weak_ref.h"
#include "tests/script/game_fixture.h"

namespace new_member_game {

using namespace zvs;

ZVS_VAR(nmFresh);
ZVS_VAR(nmOther);

// function NmWriteArg(_v) { nmFresh = _v; }
ZVS_SCRIPT(NmWriteArg) { self[v::nmFresh] = Arg(0); }
// function NmWriteNumber() { nmFresh = 2.5; nmOther = 7; }
ZVS_SCRIPT(NmWriteNumber) {
    self[v::nmFresh] = 2.5;
    self[v::nmOther] = 7;
}

}  // namespace new_member_game

namespace game_test {
namespace {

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
             Obj{p}[v::nmFresh] = 99;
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
                    Object_SetVariable(o, v::nmFresh.Id(), ARRAY_NO_INDEX, &before);
                }
            }
            const int32_t countBefore = value.IsString() ? value.Raw().str->count.load() : 0;

            Obj{byGame}[v::nmFresh] = value;
            Object_SetVariable(byRuntime, v::nmFresh.Id(), ARRAY_NO_INDEX, &value.Raw());
            RValue* args[] = {const_cast<RValue*>(&value.Raw())};
            RunOn(byArgument, &zvs_Script_NmWriteArg, 1, args);

            const RValue* expected = byRuntime->FindVariable(v::nmFresh.Id());
            ASSERT_NE(expected, nullptr);
            for (QZObjectBase* o : {byGame, byArgument}) {
                const RValue* cell = o->FindVariable(v::nmFresh.Id());
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->kind, expected->kind);
                EXPECT_EQ(cell->flags, expected->flags);
                EXPECT_EQ(cell->bits, expected->bits);
                EXPECT_EQ(o->variables->Count(), byRuntime->variables->Count());
                // Read back through game code, in turn with another struct of the same layout.
                EXPECT_TRUE(Value(Obj{o}[v::nmFresh]) == value || value.IsUndefined());
                EXPECT_TRUE(Value(Obj{byRuntime}[v::nmFresh]) == value || value.IsUndefined());
            }
            if (prototype) {
                const RValue* inherited = prototype->FindVariable(v::nmFresh.Id());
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

TEST_F(GameNewMember, APrototypesAccessorTakesTheWrite) {
    QZObjectBase* prototype = Fresh(nullptr);
    {
        GCOwnerScope owner(prototype);
        RValue accessor;
        accessor.InitObject(PropertyObject_New(prototype, NmGetter, NmSetter));
        prototype->GetOrCreateVariable(v::nmFresh.Id())->Assign(accessor);
    }
    const struct {
        const char* what;
        std::function<void(QZObjectBase*)> write;
        double expected;
    } cases[] = {
        {"a value", [](QZObjectBase* o) { Obj{o}[v::nmFresh] = Value(3.0); }, 3},
        {"a number", [](QZObjectBase* o) { Obj{o}[v::nmFresh] = 4.0; }, 4},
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
             Object_SetVariable(o, v::nmFresh.Id(), ARRAY_NO_INDEX, &six);
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QZObjectBase* object = Fresh(prototype);
        g_setterCalls = 0;
        c.write(object);
        EXPECT_EQ(g_setterCalls, 1);
        EXPECT_EQ(g_setterValue, c.expected);
        // The accessor took it: the struct has no cell of its own.
        EXPECT_EQ(object->FindVariable(v::nmFresh.Id()), nullptr);
    }
}

TEST_F(GameNewMember, NumbersWrittenFirstAreKeptForTheNextAccess) {
    // Many structs of one layout in turn, as a constructor builds them: each gets its own cells.
    QZObjectBase* structs[4];
    for (int32_t i = 0; i < 4; ++i) {
        structs[i] = Fresh(nullptr);
        RunOn(structs[i], &zvs_Script_NmWriteNumber, 0, nullptr);
        Obj{structs[i]}[v::nmFresh] += i;
    }
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Obj{structs[i]}[v::nmFresh].AsReal(), 2.5 + i);
        EXPECT_EQ(Obj{structs[i]}[v::nmOther].AsReal(), 7);
        const RValue* cell = structs[i]->FindVariable(v::nmFresh.Id());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->kind, uint32_t(VALUE_REAL));
        EXPECT_EQ(cell->flags, 0u);
    }
}

TEST_F(GameNewMember, AStructStoredInANewMemberOfAnOldOneIsRemembered) {
    // An old struct given a young one in a member it did not have: the next young collection
    // must see the old struct's reference, or it frees the young struct under it.
    QZObjectBase* old = NewStruct(4);
    Root("old", old);
    Value young{Obj(NewStruct())};
    CWeakRef* probe = Probe(young.Object().ptr);
    Obj{old}[v::nmFresh] = young;
    young = Value();
    GC_Collect(0);
    FinishCollection();
    ASSERT_TRUE(Alive(probe));
    EXPECT_EQ(Value(Obj{old}[v::nmFresh]).Object().ptr, probe->target);
}

}  // namespace
}  // namespace game_test
