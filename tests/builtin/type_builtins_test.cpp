/*
 * Calls the built-ins that test, name and convert the kind of a value through their registered
 * entries, and checks both answers and error texts. TypeBuiltins adds two scripts to the inherited
 * set-up, which take the indexes 100000 and 100001 that the tests use as plain numbers. Samples
 * hands out labelled values, and the table tests pass them to the built-ins by label, so a kind
 * added there is met by each predicate in the table. The prototype tests build their own chains of
 * structs, because there the answer depends on the class names along the chain.
 */
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "tests/builtin/types_fixture.h"
#include "runner/script/value/weak_ref.h"

namespace types_test {
namespace {

// The script bodies do no work. What matters is that each is a separate function, because a method
// value made from ScriptBody has to lead back to the script registered with that body.
RValue& ScriptBody(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) { return result; }
RValue& OtherBody(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) { return result; }

class TypeBuiltins : public TypesFixture {
protected:
    // The base set-up runs first since it provides the fresh tables these entries are pushed into.
    // The order of the two pushes decides their indexes: StructCard becomes 100000 and Other
    // 100001.
    void SetUp() override {
        TypesFixture::SetUp();
        entry_test::Scripts().push_back({"zvs_Script_StructCard", ScriptBody, true});
        entry_test::Scripts().push_back({"zvs_Script_Other", OtherBody, true});
    }
    // One value of every kind the predicates tell apart, by label.
    std::map<std::string, RValue> Samples() {
        // The instance sample is added to the world, so the world must be in use, and object 0
        // named, before the map is built.
        UseWorld();
        world.objectNames = {"obj_player"};
        RValue method;
        method.InitUndefined();
        Method_Make(&method, ScriptBody, nullptr);
        RValue int64;
        int64.InitInt64(7);
        RValue boolean;
        boolean.InitBool(true);
        RValue pointer;
        pointer.InitPointer(this);
        RValue handle;
        handle.InitRef(REFTYPE_DS_LIST, 3);
        RValue marked = Real(1);
        // Kind() still reports a real here, but the raw kind field no longer equals VALUE_REAL, so
        // code that compares the raw field sees a different value.
        marked.kind |= 0x40000000;  // a data structure's mark in the top byte
        // The weak reference sample points at this same struct, which the struct sample keeps in
        // the map.
        QZObjectBase* s = NewStruct();
        return {
            {"real", Real(1.5)},        {"string", Str("12")},     {"array", Array({Real(1)})},
            {"ptr", pointer},           {"undefined", Undef()},  {"struct", Obj(s)},
            {"method", Keep(method)},   {"instance", Obj(world.Add(100001, 0))},
            {"int32", I32(4)},          {"int64", int64},        {"bool", boolean},
            {"handle", handle},         {"weakref", Obj(WeakRef_Create(s))}, {"marked real", marked},
        };
    }
};

TEST_F(TypeBuiltins, KindPredicatesAnswerForEachKind) {
    // A label missing from a set is a demand for false, so the table checks each predicate against
    // all the samples. Two results are easy to break: is_real refuses the marked real while
    // is_numeric accepts it, and is_struct takes methods and weak references but not instances.
    const std::map<std::string, std::set<std::string>> trueFor = {
        {"is_real", {"real"}},
        {"is_numeric", {"real", "int32", "int64", "bool", "handle", "marked real"}},
        {"is_string", {"string"}},
        {"is_array", {"array"}},
        {"is_undefined", {"undefined"}},
        {"is_int32", {"int32"}},
        {"is_int64", {"int64"}},
        {"is_bool", {"bool"}},
        {"is_ptr", {"ptr"}},
        {"is_handle", {"handle"}},
        {"is_struct", {"struct", "method", "weakref"}},
        {"is_method", {"method"}},
    };
    const auto samples = Samples();
    for (const auto& [predicate, expected] : trueFor) {
        for (const auto& [label, value] : samples) {
            const bool want = expected.count(label) > 0;
            EXPECT_TRUE(IsBool(Call(predicate.c_str(), {value}), want)) << predicate << "(" << label << ")";
        }
    }
}

TEST_F(TypeBuiltins, IsCallableNamesExistingFunctionsOnly) {
    // Script indexes start at 100000 and two scripts are registered, so 100001 is the last that
    // answers true. Built-ins are looked up by the index the registry gave them. The name of a
    // function, even an existing one, is not callable.
    const struct {
        RValue value;
        bool callable;
    } cases[] = {
        {Real(IndexOf("typeof")), true}, {I32(IndexOf("real")), true},     {Real(100000), true},
        {Real(100001), true},            {Real(100002), false},            {Real(999999), false},
        {Real(-1), false},               {Str("typeof"), false},             {Undef(), false},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(IsBool(Call("is_callable", {c.value}), c.callable)) << RValue_KindName(c.value);
}

TEST_F(TypeBuiltins, IsNanReadsTextsAndNumbersWithoutRaising) {
    RValue pointer;
    pointer.InitPointer(this);
    // Values that cannot be read as a number at all fall into two groups: undefined, arrays,
    // structs and texts without a leading number answer true, while a pointer and an unset value
    // answer false. A text needs only to begin with a number, so 12abc is read as 12.
    const struct {
        const char* label;
        RValue value;
        bool nan;
    } cases[] = {
        {"undefined", Undef(), true},
        {"array", Array({}), true},
        {"struct", Obj(NewStruct()), true},
        {"text abc", Str("abc"), true},
        {"empty text", Str(""), true},
        {"text 12", Str("12"), false},
        {"text 12abc", Str("12abc"), false},
        {"5", Real(5), false},
        {"NaN", Real(std::nan("")), true},
        {"int32", I32(3), false},
        {"pointer (not readable)", pointer, false},
        {"unset (not readable)", Unset(), false},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(IsBool(Call("is_nan", {c.value}), c.nan)) << c.label;
        // Trying to read abc as a number must not leave the error flag set, or the script would
        // stop at a question that has an answer.
        EXPECT_FALSE(Script_ErrorRaised()) << c.label;
    }
}

TEST_F(TypeBuiltins, IsInfinityIsQuietForTexts) {
    const struct {
        RValue value;
        bool infinite;
    } cases[] = {
        {Real(INFINITY), true}, {Real(-INFINITY), true}, {Real(1e308), false},
        {Str("abc"), false},      {Str("inf"), true},        {Undef(), false},
    };
    for (const auto& c : cases) {
        // An empty error text means that nothing was raised, which matters for abc: the text is
        // not a number, yet the answer is a plain false.
        EXPECT_EQ(Error("is_infinity", {c.value}), "");
        EXPECT_TRUE(IsBool(Call("is_infinity", {c.value}), c.infinite)) << RValue_KindName(c.value);
    }
}

TEST_F(TypeBuiltins, CheckKeepsTheCallersSuppressedErrorState) {
    // A caller that has suppressed errors and already met one keeps both facts.
    ScriptErrorSuppressor quiet;
    // With errors suppressed this sets the raised flag and the last text but lets the test go on.
    // The call below must bring back both, since a check that simply cleared the state on its way
    // out would hide the caller's own error.
    Script_RuntimeError("earlier trouble");
    ASSERT_TRUE(Script_ErrorRaised());
    EXPECT_TRUE(IsBool(Call("is_nan", {Real(1)}), false));
    EXPECT_TRUE(Script_ErrorsSuppressed());
    EXPECT_TRUE(Script_ErrorRaised());
    EXPECT_STREQ(Script_LastErrorText(), "earlier trouble");
}

TEST_F(TypeBuiltins, TypeofNamesTheKind) {
    const auto samples = Samples();
    const std::map<std::string, std::string> expected = {
        {"real", "number"}, {"string", "string"}, {"array", "array"}, {"ptr", "ptr"},
        {"undefined", "undefined"}, {"struct", "struct"}, {"method", "method"}, {"int32", "int32"},
        {"int64", "int64"}, {"bool", "bool"}, {"handle", "ref"}, {"marked real", "number"},
    };
    // The instance and weak reference samples have no row here, so their names are not fixed by
    // this test.
    for (const auto& [label, name] : expected) EXPECT_EQ(Text(Call("typeof", {samples.at(label)})), name) << label;
    EXPECT_EQ(Error("typeof", {Unset()}), "typeof : argument is unset");
}

TEST_F(TypeBuiltins, InstanceofNamesStructsByTheirPrototype) {
    // The card carries no class name of its own; its answer comes from its prototype, with the
    // zvs_Script_ prefix removed. The literal and Vector rows put the name on the struct itself. A
    // name beginning with ___struct___ is reported as struct, and a struct with no name anywhere
    // as <unknown>.
    QZObjectBase* card = NewStruct();
    Struct_SetPrototype(card, NewStructNamed("zvs_Script_StructCard"));
    QZObjectBase* holder = NewStruct();
    // The global object is recognised by identity, so a nameless struct answers global as soon as
    // it is put in this place.
    g_GlobalObject = holder;
    const auto samples = Samples();
    const struct {
        const char* label;
        RValue value;
        const char* name;  // null: undefined
    } cases[] = {
        {"constructed", Obj(card), "StructCard"},
        {"literal", Obj(NewStructNamed("___struct___42")), "struct"},
        {"plain class name", Obj(NewStructNamed("Vector")), "Vector"},
        {"nameless", Obj(NewStruct()), "<unknown>"},
        {"global object", Obj(holder), "global"},
        {"method", samples.at("method"), "function"},
        {"instance", samples.at("instance"), "instance"},
        {"weak reference", samples.at("weakref"), "weakref"},
        {"5", Real(5), nullptr},
        {"object value without object", Obj(nullptr), nullptr},
    };
    for (const auto& c : cases) {
        const RValue r = Call("instanceof", {c.value});
        if (c.name) EXPECT_EQ(Text(r), c.name) << c.label;
        else EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << c.label;
    }
    EXPECT_EQ(Error("instanceof", {Real(1), Real(2)}), "too many arguments to instanceof");
    EXPECT_EQ(Error("instanceof", {}), "too many arguments to instanceof");
}

TEST_F(TypeBuiltins, IsInstanceofWalksThePrototypeChain) {
    // card -> StructCard's statics -> Base statics
    QZObjectBase* base = NewStructNamed("zvs_Script_Base");
    QZObjectBase* cardStatics = NewStructNamed("zvs_Script_StructCard");
    Struct_SetPrototype(cardStatics, base);
    QZObjectBase* card = NewStruct();
    Struct_SetPrototype(card, cardStatics);
    // The derived struct reaches the StructCard statics in two steps, through the Derived statics,
    // so a test of the direct prototype alone would miss it.
    QZObjectBase* derived = NewStruct();
    Struct_SetPrototype(derived, NewStructNamed("zvs_Script_Derived"));
    Struct_SetPrototype(derived->prototype, cardStatics);

    RValue cardConstructor;
    cardConstructor.InitUndefined();
    // This method has the same body as script 100000, which is why it must give the same answer as
    // the plain index in the rows below.
    Method_Make(&cardConstructor, ScriptBody, nullptr);
    Keep(cardConstructor);
    RValue builtinFunction = Call("method", {Undef(), Real(IndexOf("typeof"))});
    const auto samples = Samples();
    world.objectNames = {"obj_player"};

    // The walk starts at the prototype and not at the value, so the StructCard statics are not an
    // instance of StructCard: the first name met above them is Base. An index with no script, such
    // as -1 or 100050, answers false without raising, and so does 100000 with the 0x1000000 bit
    // set, which is then no longer a script index.
    const struct {
        const char* label;
        RValue value;
        RValue constructor;
        bool answer;
    } cases[] = {
        {"card, StructCard method", Obj(card), cardConstructor, true},
        {"card, StructCard index", Obj(card), Real(100000), true},
        {"derived through its parent", Obj(derived), cardConstructor, true},
        {"card, Other", Obj(card), Real(100001), false},
        {"the statics themselves", Obj(cardStatics), cardConstructor, false},
        {"5, StructCard", Real(5), cardConstructor, false},
        {"card, -1", Obj(card), Real(-1), false},
        {"card, unknown script", Obj(card), Real(100050), false},
        {"card, code flag", Obj(card), Real(0x1000000 | 100000), false},
        {"card, built-in function object", Obj(card), builtinFunction, false},
        {"method, built-in named typeof", samples.at("method"), Real(IndexOf("typeof")), false},
    };
    for (const auto& c : cases) EXPECT_TRUE(IsBool(Call("is_instanceof", {c.value, c.constructor}), c.answer)) << c.label;
}

TEST_F(TypeBuiltins, IsInstanceofTestsInstancesByObjectName) {
    UseWorld();
    // Instances are matched by the name of their object. Script 100000 stands for StructCard, so
    // the instance of object 1 matches and the one of object 0 does not, though neither has been
    // given a prototype here.
    world.objectNames = {"obj_player", "StructCard"};
    QZObjectBase* player = world.Add(100001, 0);
    QZObjectBase* card = world.Add(100002, 1);
    EXPECT_TRUE(IsBool(Call("is_instanceof", {Obj(card), Real(100000)}), true));
    EXPECT_TRUE(IsBool(Call("is_instanceof", {Obj(player), Real(100000)}), false));
}

TEST_F(TypeBuiltins, ConversionsConvertOrRaise) {
    const RValue r = Call("real", {Real(2.5)});
    EXPECT_EQ(r.kind, VALUE_REAL);
    EXPECT_EQ(r.real, 2.5);
    EXPECT_EQ(Call("real", {Str("2.5")}).real, 2.5);
    EXPECT_EQ(Call("real", {I32(-4)}).real, -4.0);
    EXPECT_EQ(Error("real", {Str("abc")}), "unable to convert string \"abc\" to number");
    EXPECT_EQ(Error("real", {Unset()}), "REAL argument is unset");

    EXPECT_TRUE(IsBool(Call("bool", {Real(0.6)}), true));
    // The limit itself is false: a number has to be greater than 0.5 to become true.
    EXPECT_TRUE(IsBool(Call("bool", {Real(0.5)}), false));
    EXPECT_TRUE(IsBool(Call("bool", {Str("true")}), true));
    EXPECT_EQ(Error("bool", {Str("maybe")}), "unable to convert string \"maybe\" to bool");

    const RValue i = Call("int64", {Real(-2.9)});
    EXPECT_EQ(i.kind, VALUE_INT64);
    // Conversion drops the fraction towards zero, so -2.9 becomes -2 and not -3, and NaN becomes
    // 0.
    EXPECT_EQ(i.i64, -2);
    EXPECT_EQ(Call("int64", {Real(std::nan(""))}).i64, 0);
    EXPECT_EQ(Error("int64", {Undef()}), "I64 argument is undefined");

    const RValue p = Call("ptr", {Real(4096)});
    EXPECT_EQ(p.kind, VALUE_PTR);
    // The number becomes the address itself. It is compared as an integer and the pointer is not
    // followed.
    EXPECT_EQ(reinterpret_cast<intptr_t>(p.ptr), 4096);
    EXPECT_EQ(Error("ptr", {Undef()}), "PTR argument is undefined");
}

// Leaving the argument out is accepted, but an argument that is present must be readable as a
// string, so an unset value raises.
TEST_F(TypeBuiltins, QzAsmReadsItsTextAndAnswersUndefined) {
    EXPECT_EQ(Call("qzAsm", {Str("mov a, b")}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("qzAsm", {}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Error("qzAsm", {Unset()}), "qzAsm argument 1 incorrect type (unknown) expecting a String (QZGS)");
}

}  // namespace
}  // namespace types_test
