#include <vector>

#include "tests/builtin/types_fixture.h"
#include "runner/script/value/weak_ref.h"

namespace types_test {
namespace {

// The arguments of the last call of the recording script, as numbers (NaN for anything else),
// and the self it ran with.
std::vector<double> g_received;
QZObjectBase* g_receivedSelf = nullptr;

RValue& Record(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    g_received.clear();
    g_receivedSelf = self;
    for (int32_t i = 0; i < argc; ++i) g_received.push_back(args[i]->Kind() == VALUE_REAL ? args[i]->real : NAN);
    result.InitReal(argc);
    return result;
}
RValue& Other(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) { return result; }

class MethodBuiltins : public TypesFixture {
protected:
    void SetUp() override {
        TypesFixture::SetUp();
        entry_test::Scripts().push_back({"zvs_Script_Record", Record, false});
        entry_test::Scripts().push_back({"zvs_Script_Other", Other, false});
        g_received.clear();
        g_receivedSelf = nullptr;
    }
    RValue Unbound(int32_t index) { return Call("method", {Undef(), Real(index)}); }
    static void ForgetStatics() {
        for (auto& script : entry_test::Scripts()) script.staticStruct = nullptr;
        Script_ResetStaticStructMap();
    }
    static CScriptRef* AsMethod(const RValue& v) {
        EXPECT_EQ(v.Kind(), VALUE_OBJECT);
        EXPECT_TRUE(v.obj && v.obj->IsMethod());
        return static_cast<CScriptRef*>(v.obj);
    }
};

TEST_F(MethodBuiltins, UnboundMethodsAreCachedBoundOnesAreNew) {
    for (int32_t index : {100000, IndexOf("typeof")}) {
        const RValue first = Unbound(index);
        const RValue second = Unbound(index);
        AsMethod(first);
        EXPECT_EQ(first.obj, second.obj) << index;
        EXPECT_EQ(Call("method_get_self", {first}).Kind(), VALUE_UNDEFINED) << index;

        QZObjectBase* s = NewStruct();
        const RValue a = Call("method", {Obj(s), Real(index)});
        const RValue b = Call("method", {Obj(s), Real(index)});
        EXPECT_NE(a.obj, b.obj) << index;
        EXPECT_NE(a.obj, first.obj) << index;
        EXPECT_EQ(Call("method_get_self", {a}).obj, s) << index;
        EXPECT_EQ(Call("method_get_self", {b}).obj, s) << index;
    }
}

TEST_F(MethodBuiltins, CachedMethodsDieWithTheirContainer) {
    const RValue before = Unbound(100000);
    // A relaunch frees every object, the container with them, and loads the scripts again.
    GC_FreeAllObjects();
    ForgetStatics();
    GC_SetGlobalContainer(new GCObjectContainer());
    const RValue after = Unbound(100000);
    ASSERT_NE(after.obj, nullptr);
    EXPECT_EQ(AsMethod(after)->compiledFunction, Record);
    EXPECT_EQ(Unbound(100000).obj, after.obj);
    // Without a container nothing keeps such an object alive, so nothing is cached.
    GC_FreeAllObjects();
    ForgetStatics();
    const RValue first = Unbound(100000);
    EXPECT_NE(Unbound(100000).obj, first.obj);
    (void)before;
}

TEST_F(MethodBuiltins, MethodOfAMethodRebindsACopy) {
    const RValue m = Unbound(100000);
    QZObjectBase* s = NewStruct();
    const RValue bound = Call("method", {Obj(s), m});
    EXPECT_NE(bound.obj, m.obj);
    EXPECT_EQ(AsMethod(bound)->compiledFunction, Record);
    EXPECT_EQ(Call("method_get_self", {bound}).obj, s);
    EXPECT_EQ(Call("method_get_self", {m}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("method_get_index", {bound}).real, 100000);

    // A method that runs no script (a built-in's function object) is answered as it is.
    const RValue builtin = Unbound(IndexOf("typeof"));
    EXPECT_EQ(Call("method", {Obj(s), builtin}).obj, builtin.obj);
    // A struct is no function.
    EXPECT_EQ(Call("method", {Undef(), Obj(NewStruct())}).Kind(), VALUE_UNDEFINED);
}

TEST_F(MethodBuiltins, BindsInstancesById) {
    UseWorld();
    world.objectNames = {"obj_player"};
    world.Add(100001, 0);
    const RValue m = Call("method", {Real(100001), Real(100000)});
    EXPECT_EQ(Call("method_get_self", {m}).real, 100001);
    EXPECT_EQ(Error("method", {Real(100099), Real(100000)}), "Unable to find instance for id 100099");
    const RValue unbound = Call("method", {Real(-16), Real(100000)});
    EXPECT_EQ(Call("method_get_self", {unbound}).Kind(), VALUE_UNDEFINED);
}

TEST_F(MethodBuiltins, FunctionIndicesThatNameNothing) {
    EXPECT_EQ(Unbound(-1).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Unbound(0x1000000 | 5000).Kind(), VALUE_UNDEFINED);
    const RValue missing = Unbound(100000 + 77);
    EXPECT_EQ(missing.Kind(), VALUE_OBJECT);
    EXPECT_EQ(missing.obj, nullptr);
}

TEST_F(MethodBuiltins, GetIndexNamesScriptsAndBuiltins) {
    EXPECT_EQ(Call("method_get_index", {Unbound(100001)}).real, 100001);
    EXPECT_EQ(Call("method_get_index", {Unbound(IndexOf("real"))}).real, IndexOf("real"));
    EXPECT_EQ(Method_GetFunctionIndex(Unbound(100000).obj), 100000);
    EXPECT_EQ(Call("method_get_index", {Real(100000)}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("method_get_index", {Obj(NewStruct())}).Kind(), VALUE_UNDEFINED);
}

TEST_F(MethodBuiltins, MethodCallPassesARangeOfTheArray) {
    const double undefinedArgument = -1;  // how the recorder shows an undefined argument
    const struct {
        std::vector<RValue> extra;  // offset, count
        std::vector<double> passed;
    } cases[] = {
        {{}, {1, 2, 3}},
        {{Real(1)}, {2, 3}},
        {{Real(-1), Real(-2)}, {3, 2}},
        {{Real(0), Real(0)}, {}},
        {{Real(1), Real(1)}, {2}},
        {{Real(2), Real(-5)}, {3, 2, 1}},
        {{Real(-5)}, {1, 2, 3}},
        {{Real(7)}, {}},
        {{Real(3), Real(-2)}, {undefinedArgument, 3}},
    };
    QZObjectBase* s = NewStruct();
    const RValue m = Call("method", {Obj(s), Real(100000)});
    for (const auto& c : cases) {
        std::vector<RValue> args = {m, Array({Real(1), Real(2), Real(3)})};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        g_received = {42};
        const RValue r = Call("method_call", args);
        for (double& d : g_received)
            if (std::isnan(d)) d = undefinedArgument;
        EXPECT_EQ(g_received, c.passed) << c.extra.size();
        EXPECT_EQ(r.real, double(c.passed.size()));
        EXPECT_EQ(g_receivedSelf, s);
    }
    EXPECT_EQ(Error("method_call", {m, Real(5)}), "method_call : argument 1 must be an array");
    g_received = {42};
    EXPECT_EQ(Call("method_call", {m}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(g_received, std::vector<double>{42});
}

TEST_F(MethodBuiltins, WeakReferencesFollowTheirTarget) {
    QZObjectBase* target = NewStruct();
    const RValue r = Call("weak_ref_create", {Obj(target)});
    ASSERT_EQ(r.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Text(Call("instanceof", {r})), "weakref");
    EXPECT_TRUE(IsBool(Call("weak_ref_alive", {r}), true));
    QZObjectBase::FreeNow(target, false);
    EXPECT_TRUE(IsBool(Call("weak_ref_alive", {r}), false));
    EXPECT_EQ(Call("weak_ref_alive", {Real(5)}).Kind(), VALUE_UNDEFINED);

    EXPECT_EQ(Error("weak_ref_create", {}), "incorrect number of arguments to weak_ref_create");
    EXPECT_EQ(Error("weak_ref_create", {Obj(NewStruct()), Real(1)}), "incorrect number of arguments to weak_ref_create");
    EXPECT_EQ(Error("weak_ref_create", {Real(5)}), "invalid argument passed to weak_ref_create");
    EXPECT_EQ(Error("weak_ref_create", {Obj(nullptr)}), "invalid argument passed to weak_ref_create");
    EXPECT_EQ(Error("weak_ref_alive", {}), "incorrect number of arguments to weak_ref_alive");
}

TEST_F(MethodBuiltins, AnyAliveLooksAtARange) {
    QZObjectBase* gone = NewStruct();
    const RValue dead = Call("weak_ref_create", {Obj(gone)});
    const RValue alive = Call("weak_ref_create", {Obj(NewStruct())});
    QZObjectBase::FreeNow(gone, false);
    const RValue pair = Array({dead, alive});

    const struct {
        const char* label;
        std::vector<RValue> args;
        int answer;  // 0 false, 1 true, -1 undefined
    } cases[] = {
        {"both", {pair}, 1},
        {"dead only", {Array({dead})}, 0},
        {"with a number", {Array({alive, Real(5)})}, -1},
        {"first only", {pair, Real(0), Real(1)}, 0},
        {"from the second", {pair, Real(1)}, 1},
        {"offset at the end", {pair, Real(2)}, -1},
        {"negative offset shortens", {pair, Real(-1), Real(2)}, 0},
        {"empty range", {pair, Real(0), Real(0)}, -1},
        {"long length", {pair, Real(1), Real(50)}, 1},
    };
    for (const auto& c : cases) {
        const RValue r = Call("weak_ref_any_alive", c.args);
        if (c.answer < 0) EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << c.label;
        else EXPECT_TRUE(IsBool(r, c.answer == 1)) << c.label;
    }
    EXPECT_EQ(Error("weak_ref_any_alive", {EmptyArray()}), "array passed to weak_ref_any_alive is invalid");
    EXPECT_EQ(Error("weak_ref_any_alive", {Real(5)}), "first argument to weak_ref_any_alive is not an array");
    EXPECT_EQ(Error("weak_ref_any_alive", {}), "incorrect number of arguments to weak_ref_any_alive");
    EXPECT_EQ(Error("weak_ref_any_alive", {pair, Real(0), Real(1), Real(2)}),
              "incorrect number of arguments to weak_ref_any_alive");
}

}  // namespace
}  // namespace types_test
