// The runner's protocol objects, the default text of a struct, JSON trees of structs, and the
// internal built-ins.
#include <json-c/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/protocol_fixture.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/protocol_services.h"

namespace protocol_test {
namespace {

// function Point(_x) constructor { x = _x; from = other; }
RValue& zvs_Script_Point(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, RValue** args) {
    // CompiledFrame is given the function's name, self and the result slot, as in zvs_Script_plain
    // below; the result itself is returned untouched, so what a test sees of this call is what it
    // leaves on self.
    CompiledFrame f("zvs_Script_Point", self, result);
    self->AddNamedValue("x", Script_Argument(argc, args, 0), PROPERTY_SCRIPT_MEMBER);
    // Keeping other as a member lets NewRunsTheConstructorOnANewStruct check which object the
    // construct built-in hands over as other.
    self->AddNamedObject("from", other, PROPERTY_SCRIPT_MEMBER);
    return result;
}
// function plain() {}: not a constructor.
RValue& zvs_Script_plain(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    CompiledFrame f("zvs_Script_plain", self, result);
    return result;
}

// The accessor getter of the prototype-member test: the struct's "x" times ten.
RValue& TenTimesX(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // The lookup goes to self's own variables. A self without "x" gives -1, so a getter run on the
    // wrong object shows up in the text: with x = 4 on the struct the answer is 40, while the
    // prototype that holds the accessor would give -1.
    RValue* x = self->FindVariable(Variable_FindId("x"));
    result.SetReal(x ? 10 * x->real : -1);
    return result;
}

// The log lives in a function because the console hook is a lambda without captures and cannot
// reach a test's locals. It outlives a single test, so a test must clear it before installing the
// hook.
std::string& ConsoleLog() {
    static std::string log;
    return log;
}

// Fixture for tests that go through the registered built-ins. It adds a two-entry script table, a
// default self for calls, and helpers that turn a call's result, its thrown error or a struct's
// text into something that can be compared.
class ProtocolObjects : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        // The order of this list fixes the script indices the tests use: kFirstScriptFunction + 0
        // is Point, + 1 is plain, and + 2 is past the end. The last field tells whether the script
        // is a constructor, and the "@@NewZVSObject@@" cases depend on it. Adding or moving an
        // entry changes those indices.
        Scripts() = {{"zvs_Script_Point", zvs_Script_Point, true}, {"zvs_Script_plain", zvs_Script_plain, false}};
        caller = NewObject();
    }

    // Calls an internal built-in by its registered name, as compiled code calls it by index. The
    // call owns args (pass Ref() of a value the test keeps); the caller owns the result.
    RValue CallBuiltin(const char* name, std::vector<RValue> args, QZObjectBase* self = nullptr) {
        // The destructor frees the arguments on both ways out, by return and by exception. Many
        // tests expect the built-in to throw, and a plain loop after the call would then be
        // skipped.
        struct ReleaseArgs {
            std::vector<RValue>& args;
            ~ReleaseArgs() {
                for (RValue& v : args) v.Free();
            }
        } release{args};
        // The table is filled just when it is empty, so a test may call a built-in several times
        // or call InitInternalFunctions itself beforehand.
        if (Function_Count() == 0) InitInternalFunctions();
        int32_t index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue*> pointers;
        // The pointers refer to the elements of args, which is not resized after this, so they
        // stay valid for the whole call.
        for (RValue& v : args) pointers.push_back(&v);
        RValue result;
        result.InitUndefined();
        // Without an explicit self the call runs on the fixture's caller; other is null. The
        // result starts as undefined, so a built-in that writes nothing leaves a defined kind
        // behind.
        Function_CallBuiltin(self ? self : caller, nullptr, result, int32_t(args.size()), index, pointers.data());
        return result;
    }
    // Makes a second owned reference to a value. CallBuiltin frees what it is given, so passing a
    // ScopedValue's own value there would release the payload twice: once in the call and once
    // when the ScopedValue ends.
    static RValue Ref(const RValue& value) {
        RValue copy;
        copy.CopyInto(value);
        return copy;
    }
    // The message raised by a call: an error object's "message", else the exception's text.
    template <class Fn>
    static std::string ErrorText(Fn fn) {
        // If fn returns normally the answer is an empty string, which differs from the messages
        // the tests expect, so a call that fails to throw is reported as a mismatch.
        try {
            fn();
        } catch (const QZZVSException& e) {
            const RValue& value = e.Value();
            // An object value may hold a null pointer, as F_NullObject below shows, and className
            // is tested before it is made into a std::string, which must not be built from null.
            if (value.Kind() == VALUE_OBJECT && value.obj && value.obj->className &&
                std::string(value.obj->className) == "Error")
                return Text(*Cell(value.obj, "message"));
            return e.Message();
        }
        return "";
    }

    // Runs the default text routine directly, with o as both self and other, so no "toString"
    // lookup is involved. The text is copied into a std::string before out releases it.
    static std::string DefaultText(QZObjectBase* o) {
        ScopedValue out;
        Struct_DefaultToString(out.v, o, o, 0, nullptr);
        return Text(out.v);
    }

    // The self of built-in calls that name none; SetUp makes a new one for each test.
    QZObjectBase* caller = nullptr;
};

// Checks the starting state that the other tests build on: a new struct has the shared prototype
// and the default own-property hook, and is open to new members.
TEST_F(ProtocolObjects, NewObjectAndTheObjectPrototype) {
    QZObjectBase* o = NewObject();
    QZObjectBase* prototype = ObjectPrototype_New();
    // ObjectPrototype_New answers with the object that the struct already links to, so calling it
    // again does not make a second prototype.
    EXPECT_EQ(o->prototype, prototype);
    EXPECT_STREQ(o->className, "Object");
    EXPECT_TRUE(o->IsExtensible());
    EXPECT_EQ(o->getOwnProperty, JS_GetOwnPropertyDefault);
    EXPECT_EQ(prototype->objectKind, OBJECT_KIND_PROTOTYPE);
    // The "Object" prototype ends the chain, so a lookup that reaches it stops there.
    EXPECT_EQ(prototype->prototype, nullptr);

    RValue* toString = Cell(prototype, "toString");
    ASSERT_NE(toString, nullptr);
    EXPECT_EQ(toString->flags, PROPERTY_RUNTIME_MEMBER);
    ASSERT_TRUE(JS_IsCallable(*toString));
    EXPECT_STREQ(toString->obj->className, "Function");
    // "length" sits on the function object itself and has no attribute flags at all: it cannot be
    // written, enumerated or configured.
    RValue* length = Cell(toString->obj, "length");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length->flags, 0u);
}

// Builds one struct with ordinary members, two entries that must stay out of the text, and a link
// to itself, then compares the direct text with the one made by value conversion.
TEST_F(ProtocolObjects, DefaultTextOfAStruct) {
    QZObjectBase* o = NewObject();
    // The two spaces are the end of the opening "{ " and the start of the closing " }", with no
    // member between them.
    EXPECT_EQ(DefaultText(o), "{  }");

    ScopedValue name(Str("Bo"));
    o->AddNamedValue("name", name.v, PROPERTY_SCRIPT_MEMBER);
    o->AddNamedValue("none", Undef(), PROPERTY_SCRIPT_MEMBER);
    o->AddNamedReal("@@hidden@@", 1, 0);
    // The statics marker is an ordinary variable of the struct, yet it must not be printed. It has
    // no name to search for, so the comma count below is what catches it.
    o->GetOrCreateVariable(kStaticsMarkerId)->InitReal(1);
    // A struct that holds itself would recurse without end; the text puts a quoted warning in
    // place of the inner struct.
    o->AddNamedObject("me", o, PROPERTY_SCRIPT_MEMBER);
    const std::string text = DefaultText(o);
    EXPECT_NE(text.find("name : \"Bo\""), std::string::npos) << text;
    EXPECT_NE(text.find("none : undefined"), std::string::npos) << text;
    EXPECT_NE(text.find("me : \"Warning: recursive struct found\""), std::string::npos) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos) << text;
    EXPECT_EQ(text.substr(0, 2), "{ ");
    EXPECT_EQ(text.substr(text.size() - 2), " }");
    // Three members are shown (name, none, me), which makes two separators. The strings themselves
    // contain no comma, so a third one would mean that the hidden entry or the marker was printed.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 2) << text;

    // The same text through the value conversion, which calls the inherited "toString".
    char* rendered = RValue_ToNewString(Obj(o));
    // Equality with the first text also shows that the recursion check starts afresh for each
    // rendering. The converted string is a separate buffer that the test must free.
    EXPECT_EQ(std::string(rendered), text);
    Mem_Free(rendered);
}

// Data members of a prototype are left out of a struct's text, but its accessors are shown with
// the value they compute.
TEST_F(ProtocolObjects, DefaultTextShowsAccessorsOfPrototypes) {
    QZObjectBase* base = NewObject();
    base->AddNamedReal("plain", 1, PROPERTY_SCRIPT_MEMBER);
    // The flags are 0, so the accessor is not enumerable and still appears in the text.
    base->AddNamedObject("tens", PropertyObject_New(nullptr, TenTimesX, nullptr), 0);
    QZObjectBase* o = NewObject();
    o->prototype = base;
    o->AddNamedReal("x", 4, PROPERTY_SCRIPT_MEMBER);
    // "plain" is missing because it is data on the prototype. "tens" is 40, which is ten times the
    // x of o, so the getter ran with the struct being printed as self and not with base, where it
    // would have given -1.
    EXPECT_EQ(DefaultText(o), "{ x : 4, tens : 40 }");
}

TEST_F(ProtocolObjects, ErrorObjectsAndReferenceErrors) {
    // The error keeps its message as a member, while message remains owned by the test.
    ScopedValue message(Str("it broke")), error;
    JS_NewError("TypeError", nullptr, &error.v, 1, &message.v);
    QZObjectBase* e = error->obj;
    // The class name is "Error" whatever kind was asked for; the kind, here "TypeError", is found
    // in the "name" member. ErrorText relies on this when it recognises an error object.
    EXPECT_STREQ(e->className, "Error");
    // An error object has no prototype, so nothing is inherited from the "Object" prototype.
    EXPECT_EQ(e->prototype, nullptr);
    EXPECT_EQ(Text(*Cell(e, "message")), "it broke");
    EXPECT_EQ(Text(*Cell(e, "name")), "TypeError");
    EXPECT_EQ(Text(*Cell(e, "callstack")), "");
    EXPECT_EQ(Cell(e, "message")->flags, 0u);
    // Variable 0 is the slot that links an object to its "prototype" object. Here it holds a
    // struct whose "constructor" points back to the error, so the two refer to each other.
    RValue* constructor = e->FindVariable(0);
    ASSERT_NE(constructor, nullptr);
    ASSERT_EQ(constructor->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Cell(constructor->obj, "constructor")->obj, e);
    EXPECT_EQ(constructor->obj->prototype, ObjectPrototype_New());

    // Thrown as a value: the catch receives the error object itself, whose text tells its message.
    try {
        JS_ThrowReferenceError("nothing here");
        // FAIL records the failure and leaves the test, so a missing throw cannot pass unnoticed.
        FAIL() << "no throw";
    } catch (const QZZVSException& thrown) {
        const RValue& value = thrown.Value();
        ASSERT_EQ(value.Kind(), uint32_t(VALUE_OBJECT));
        EXPECT_STREQ(value.obj->className, "Error");
        EXPECT_EQ(Text(*Cell(value.obj, "name")), "ReferenceError");
        EXPECT_EQ(Text(*Cell(value.obj, "message")), "nothing here");
        // Message() gives the default text of the whole error object, not the bare message, which
        // is why this looks for a part of it and why ErrorText reads the member instead.
        EXPECT_NE(std::string(thrown.Message()).find("message : \"nothing here\""), std::string::npos)
            << thrown.Message();
    }
}

TEST_F(ProtocolObjects, ExceptionStructsGetTheDefaultText) {
    ScopedValue exception;
    const char* trace[] = {"zvs_Script_a (line 3)"};
    // The last argument is the number of trace lines in the array before it.
    Exception_MakeStruct(&exception.v, "boom", "long boom", "zvs_Script_a", 0, trace, 1);
    RValue* toString = Cell(exception->obj->prototype, "toString");
    ASSERT_NE(toString, nullptr);
    EXPECT_EQ(toString->flags, PROPERTY_RUNTIME_MEMBER);
    char* text = RValue_ToNewString(exception.v);
    EXPECT_NE(std::string(text).find("message : \"boom\""), std::string::npos) << text;
    Mem_Free(text);
}

TEST_F(ProtocolObjects, FunctionObjectsConstructAndTestInstances) {
    // The second argument becomes the "length" member. The last one gives the function a construct
    // routine; the failure test below passes false and "@@new@@" then refuses the function.
    QZObjectBase* function = JS_NewFunctionObject(F_TypeOf, 1, true);
    EXPECT_EQ(function->prototype, MethodPrototype_Get());
    EXPECT_EQ(Cell(function, "length")->real, 1);

    // "@@new@@" runs the construct routine: a new protocol struct.
    ScopedValue made(CallBuiltin("@@new@@", {Obj(function)}));
    ASSERT_EQ(made->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(made->obj->className, "Object");

    // instanceof looks for the function's "prototype" object (its variable 0) on the chain.
    QZObjectBase* prototype = NewObject();
    QZObjectBase* instance = NewObject();
    instance->prototype = prototype;
    // The function has no variable 0 yet, and the answer is 2, distinct from a plain yes (1) or no
    // (0). The same state makes "@@instanceof@@" raise an error in the next test.
    EXPECT_EQ(JS_HasInstance(function, Obj(instance)), 2);
    function->GetOrCreateVariable(0)->InitObject(prototype);
    EXPECT_EQ(JS_HasInstance(function, Obj(instance)), 1);
    // The search starts at the value's prototype, not at the value, so the prototype object is not
    // an instance of its own function.
    EXPECT_EQ(JS_HasInstance(function, Obj(prototype)), 0);
    EXPECT_EQ(JS_HasInstance(function, Real(1)), 0);
    ScopedValue yes(CallBuiltin("@@instanceof@@", {Obj(function), Obj(instance)}));
    EXPECT_EQ(yes->Kind(), uint32_t(VALUE_BOOL));
    EXPECT_TRUE(yes->AsBool());
    // A null object as the function gives false and raises nothing, unlike an unset value or a
    // number in that place.
    ScopedValue no(CallBuiltin("@@instanceof@@", {Obj(nullptr), Obj(instance)}));
    EXPECT_FALSE(no->AsBool());
}

TEST_F(ProtocolObjects, ConstructionAndInstanceofFailures) {
    QZObjectBase* plainFunction = JS_NewFunctionObject(F_TypeOf, 0, false);
    QZObjectBase* method = NewMethod(zvs_Script_plain);
    QZObjectBase* noPrototype = JS_NewFunctionObject(F_TypeOf, 0, false);
    // For "@@instanceof@@" the first argument is the right-hand side of the expression and the
    // second the left-hand side, as the "does not exist" messages show. For the two construct
    // built-ins the first argument is the thing to construct.
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"@@new@@", {Unset()}, "Trying to find a constructor which does not exist"},
        {"@@new@@", {Real(1)}, "Trying to construct something which isn't an object"},
        {"@@new@@", {Obj(NewObject())}, "Trying to construct something that isn't a function"},
        {"@@new@@", {Obj(plainFunction)}, "Trying to construct something that does not have a constructor"},
        {"@@NewZVSObject@@", {Unset()}, "Trying to find a constructor which does not exist"},
        {"@@NewZVSObject@@", {Obj(NewObject())}, "Trying to construct something that isn't a function"},
        {"@@NewZVSObject@@", {Obj(method)}, "target function for 'new' must be a constructor"},
        {"@@NewZVSObject@@", {Real(100001)}, "target function for 'new' must be a constructor"},
        {"@@instanceof@@", {Obj(plainFunction), Unset()}, "lhs of instanceof does not exist"},
        {"@@instanceof@@", {Unset(), Real(1)}, "rhs of instanceof does not exist"},
        {"@@instanceof@@", {Real(1), Real(1)}, "Trying to look for instances of something which isn't an object"},
        {"@@instanceof@@", {Obj(NewObject()), Real(1)}, "Trying to find instances of something which isn't a function (2)"},
        {"@@instanceof@@", {Obj(method), Real(1)}, "Trying to find instances of something which isn't a function (1)"},
        {"@@instanceof@@", {Obj(noPrototype), Obj(NewObject())}, "Left-hand side of instanceof is not an object"},
    };
    for (Case& c : cases) {
        // CallBuiltin takes its own copy of the argument list. The ScopedValue releases the result
        // if a call unexpectedly returns, and the empty text then fails the comparison with the
        // case's name.
        EXPECT_EQ(ErrorText([&] { ScopedValue t(CallBuiltin(c.name, c.args)); }), c.error) << c.name;
    }
}

TEST_F(ProtocolObjects, NewRunsTheConstructorOnANewStruct) {
    QZObjectBase* method = NewMethod(zvs_Script_Point);
    // The first argument is the constructor; those after it move down, so 7 arrives in Point as
    // argument 0.
    ScopedValue made(CallBuiltin("@@NewZVSObject@@", {Obj(method), Real(7)}));
    ASSERT_EQ(made->Kind(), uint32_t(VALUE_OBJECT));
    QZObjectBase* point = made->obj;
    // The new struct's prototype is the static struct of the method. The second check rules out
    // that both are merely null.
    EXPECT_EQ(point->prototype, static_cast<CScriptRef*>(method)->staticStruct);
    EXPECT_NE(point->prototype, nullptr);
    EXPECT_EQ(Cell(point, "x")->real, 7);
    EXPECT_EQ(Cell(point, "from")->obj, caller);  // the caller's self is the constructor's other

    // By function index: the global struct's member named after the script holds the method.
    ScopedValue byIndex(CallBuiltin("@@NewZVSObject@@", {Real(kFirstScriptFunction + 0), Real(8)}));
    // Indices start at kFirstScriptFunction, so + 0 selects Point. The member name in the global
    // struct is the script's name without its "zvs_Script_" prefix.
    EXPECT_EQ(Cell(byIndex->obj, "x")->real, 8);
    RValue* member = Cell(GlobalStruct_Get(), "Point");
    ASSERT_NE(member, nullptr);
    ASSERT_TRUE(JS_IsCallable(*member));
    EXPECT_EQ(member->flags, 0u);
    ScopedValue again(CallBuiltin("@@NewZVSObject@@", {Real(kFirstScriptFunction + 0), Real(9)}));
    EXPECT_EQ(Cell(GlobalStruct_Get(), "Point")->obj, member->obj);  // made once
}

TEST_F(ProtocolObjects, LiteralsAndScopeValues) {
    ScopedValue text(Str("t"));
    // Names and values alternate, so four arguments make two members.
    ScopedValue object(CallBuiltin("@@NewObject@@", {Str("a"), Real(1), Str("b"), Ref(text.v)}));
    ASSERT_EQ(object->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Cell(object->obj, "a")->real, 1);
    EXPECT_EQ(Cell(object->obj, "a")->flags, PROPERTY_SCRIPT_MEMBER);
    EXPECT_EQ(Cell(object->obj, "b")->flags, PROPERTY_SCRIPT_MEMBER);
    EXPECT_EQ(object->obj->prototype, ObjectPrototype_New());
    // The count goes 1 for the test, 2 with Ref, 3 when the member takes its reference, and back
    // to 2 when CallBuiltin frees the argument.
    EXPECT_EQ(text->str->count.load(), 2);  // the test's and the member's

    ScopedValue array(CallBuiltin("@@NewZVSArray@@", {Real(1), Ref(text.v), Real(3)}));
    ASSERT_EQ(array->Kind(), uint32_t(VALUE_ARRAY));
    // The number of arguments is the length of the array, and their order is kept.
    ASSERT_EQ(array->arr->length, 3);
    EXPECT_EQ(array->arr->elements[0].real, 1);
    EXPECT_EQ(Text(array->arr->elements[1]), "t");
    EXPECT_EQ(array->arr->elements[2].real, 3);

    QZObjectBase* self = NewObject();
    QZObjectBase* other = NewObject();
    RValue result;
    result.InitUndefined();
    // The routines are called directly here so that self and other can be chosen separately;
    // CallBuiltin always passes a null other.
    F_This(result, self, other, 0, nullptr);
    EXPECT_EQ(result.obj, self);
    F_Other(result, self, other, 0, nullptr);
    EXPECT_EQ(result.obj, other);
    F_Global(result, self, other, 0, nullptr);
    EXPECT_EQ(result.obj, GlobalStruct_Get());
    F_GlobalScope(result, self, other, 0, nullptr);
    EXPECT_EQ(result.obj, GlobalStruct_Get());
    F_NullObject(result, self, other, 0, nullptr);
    EXPECT_EQ(result.Kind(), uint32_t(VALUE_OBJECT));
    // A null object is still of kind object with an empty pointer, while F_Null gives the separate
    // null kind. Code that tests the kind alone cannot rely on the pointer.
    EXPECT_EQ(result.obj, nullptr);
    F_Null(result, self, other, 0, nullptr);
    EXPECT_EQ(result.Kind(), uint32_t(VALUE_NULL));

    // "@@delete@@" releases the interpreter's stack slot it is given.
    RValue slot = Ref(text.v);
    // Called directly so that the slot can be inspected afterwards. Ref raised the count to 4 and
    // releasing the slot brings it back to 3.
    F_Delete(result, self, other, 1, &slot);
    EXPECT_EQ(slot.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(text->str->count.load(), 3);  // the test's, the member's and the array's

    UseWorld();
    world.objectNames = {"oThing"};
    // The instance has id 100005 and object index 0, so the lookup with 0 below finds it through
    // its object. An id that no instance has gives a null object, not undefined.
    QZObjectBase* thing = world.Add(100005, 0);
    ScopedValue found(CallBuiltin("@@GetInstance@@", {Real(0)}));
    EXPECT_EQ(found->obj, thing);
    ScopedValue none(CallBuiltin("@@GetInstance@@", {Real(100999)}));
    EXPECT_EQ(none->Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(none->obj, nullptr);
}

TEST_F(ProtocolObjects, TypeOf) {
    ScopedValue text(Str("s")), array(CallBuiltin("@@NewZVSArray@@", {}));
    // The cases borrow text.v and array.v from their ScopedValues, so the loop passes a Ref of
    // each value and the owners stay intact.
    struct Case {
        RValue value;
        const char* name;
    } cases[] = {
        {Real(1), "number"},       {I32(1), "number"},      {I64(1), "number"},
        {text.v, "string"},        {Undef(), "undefined"},  {Unset(), "undefined"},
        {Obj(NewObject()), "object"}, {Obj(NewMethod(zvs_Script_plain)), "function"},
        {Null(), "object"},        {Bool(true), "boolean"}, {array.v, "[[unknown]]"},
        {OfKind(VALUE_PTR), "[[unknown]]"},
    };
    for (const Case& c : cases) {
        ScopedValue name(CallBuiltin("@@typeof@@", {Ref(c.value)}));
        EXPECT_EQ(Text(name.v), c.name) << RValue_KindName(c.value);
    }
}

// The built-in changes the prototype of self's prototype, not self's own link: own moves from the
// "Object" prototype to Point's static struct, while self still points to own.
TEST_F(ProtocolObjects, CopyStaticLinksTheStaticStructs) {
    QZObjectBase* pointStatic = Script_GetStaticStruct(kFirstScriptFunction + 0);
    QZObjectBase* own = NewObject();
    QZObjectBase* self = NewObject();
    self->prototype = own;
    ScopedValue ignored(CallBuiltin("@@CopyStatic@@", {Real(kFirstScriptFunction + 0)}, self));
    EXPECT_EQ(own->prototype, pointStatic);
    // Without a prototype nothing changes.
    QZObjectBase* bare = NewObject();
    bare->prototype = nullptr;
    ScopedValue again(CallBuiltin("@@CopyStatic@@", {Real(0)}, bare));
    EXPECT_EQ(bare->prototype, nullptr);
}

TEST_F(ProtocolObjects, ThrowAndTestHooks) {
    // A compiled catch receives the very value thrown.
    try {
        ScopedValue t(CallBuiltin("@@throw@@", {Real(5)}));
        FAIL() << "no throw";
    } catch (const QZZVSException& e) {
        // The number arrives with its kind and value, not wrapped in an error object.
        EXPECT_EQ(e.Value().Kind(), uint32_t(VALUE_REAL));
        EXPECT_EQ(e.Value().real, 5);
    }
    // The text is the message itself, not a format.
    EXPECT_EQ(ErrorOf([&] { ScopedValue t(CallBuiltin("testFailed", {Str("100% %s")})); }), "100% %s");
    // A value that is not a string is turned into text first, so the number 2 is raised as "2".
    EXPECT_EQ(ErrorOf([&] { ScopedValue t(CallBuiltin("$ERROR", {Real(2)})); }), "2");

    ConsoleLog().clear();
    Console_SetLogHook([](const char* text) { ConsoleLog() += text; });
    ScopedValue printed(CallBuiltin("$PRINT", {Str("50% %d")}));
    // The hook is taken out before the check so that later console output no longer lands in the
    // log.
    Console_SetLogHook(nullptr);
    EXPECT_EQ(ConsoleLog(), "50% %d");
}

// Compiled code calls built-ins by index, so a change of position would make it call a different
// function. The cases sample the table from its first entry to its last.
TEST_F(ProtocolObjects, InternalBuiltinsKeepTheirTableOrder) {
    InitInternalFunctions();
    struct Case {
        const char* name;
        int32_t index;
        int32_t argumentCount;
    } cases[] = {
        {"@@NewZVSObject@@", 0, 0}, {"@@try_hook@@", 4, 2},      {"$PRINT", 9, 1},
        {"testFailed", 13, 1},      {"exception_unhandled_handler", 17, 1},
        {"@@instanceof@@", 18, 2},  {"@@CopyStatic@@", 26, 1},
    };
    for (const Case& c : cases) {
        int32_t index = -1;
        EXPECT_TRUE(Function_Find(c.name, &index));
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(Function_Entry(index)->argumentCount, c.argumentCount) << c.name;
    }
    // With 27 entries the highest index is 26, which is "@@CopyStatic@@" above; an entry added at
    // the end fails here even though the sampled positions still match.
    EXPECT_EQ(Function_Count(), 27);
}

TEST_F(ProtocolObjects, FunctionIndicesBecomeMethods) {
    InitInternalFunctions();
    int32_t typeOf = -1;
    ASSERT_TRUE(Function_Find("@@typeof@@", &typeOf));
    RValue method;
    ASSERT_TRUE(g_ProtocolServices.callableFromIndex(Real(typeOf), &method));
    // held takes over the reference, which lets method be reused as the output of the next
    // conversion without losing the first one.
    ScopedValue held(method);
    ASSERT_TRUE(JS_IsCallable(held.v));
    ScopedValue argument(Str("x")), result;
    Method_Invoke(caller, caller, &result.v, held->obj, 1, &argument.v);
    EXPECT_EQ(Text(result.v), "string");

    ASSERT_TRUE(g_ProtocolServices.callableFromIndex(I32(kFirstScriptFunction + 1), &method));
    ScopedValue script(method);
    // Index + 1 is the second entry of the table set up in SetUp.
    EXPECT_EQ(static_cast<CScriptRef*>(script->obj)->compiledFunction, zvs_Script_plain);
    RValue none;
    EXPECT_FALSE(g_ProtocolServices.callableFromIndex(Real(5000), &none));
    // The table has two scripts, so + 2 is the first index past its end, and the conversion
    // answers false.
    EXPECT_FALSE(g_ProtocolServices.callableFromIndex(Real(kFirstScriptFunction + 2), &none));
}

TEST_F(ProtocolObjects, JsonTreeOfAStruct) {
    QZObjectBase* base = NewObject();
    base->AddNamedReal("shared", 1, PROPERTY_SCRIPT_MEMBER);
    base->AddNamedReal("n", 99, PROPERTY_SCRIPT_MEMBER);  // hidden by the nearer "n"
    QZObjectBase* o = NewObject();
    o->prototype = base;
    o->AddNamedReal("n", 2.5, PROPERTY_SCRIPT_MEMBER);
    ScopedValue text(Str("a\"b"));
    o->AddNamedValue("s", text.v, PROPERTY_SCRIPT_MEMBER);
    // A method has no JSON form and its member is left out of the tree, as checked at the end.
    o->AddNamedObject("f", NewMethod(zvs_Script_plain), PROPERTY_SCRIPT_MEMBER);
    // The link back to o would make the tree endless; it is written as null.
    o->AddNamedObject("self", o, PROPERTY_SCRIPT_MEMBER);
    ScopedValue list(CallBuiltin("@@NewZVSArray@@", {I32(3), Bool(true), Undef()}));
    o->AddNamedValue("list", list.v, PROPERTY_SCRIPT_MEMBER);
    o->AddNamedInt64("big", int64_t(1) << 62, PROPERTY_SCRIPT_MEMBER);
    o->AddNamedReal("nan", std::nan(""), PROPERTY_SCRIPT_MEMBER);

    json_object* tree = Json_StructToObject(o);
    ASSERT_NE(tree, nullptr);
    // Reals and 32-bit integers differ in the output: the real 1 is "1.0" but the integer 3 in the
    // list is "3". The 64-bit value 2^62 = 4611686018427387904 is written as a double. NaN, which
    // JSON cannot express, becomes a marker string, and undefined in an array becomes null.
    struct Case {
        const char* member;
        const char* json;
    } cases[] = {
        {"n", "2.5"},           {"shared", "1.0"},          {"s", "\"a\\\"b\""},
        {"self", "null"},       {"list", "[3,true,null]"},  {"big", "4.6116860184273879e+18"},
        {"nan", "\"@@nan$$\""},
    };
    for (const Case& c : cases) {
        json_object* member = nullptr;
        // The member found is borrowed from the tree, so it is not released here. The nearer "n"
        // gives 2.5 and not the 99 of the prototype.
        ASSERT_TRUE(json_object_object_get_ex(tree, c.member, &member)) << c.member;
        EXPECT_STREQ(json_object_to_json_string_ext(member, JSON_C_TO_STRING_PLAIN), c.json) << c.member;
    }
    EXPECT_FALSE(json_object_object_get_ex(tree, "f", nullptr));
    // Members of base are included ("shared"), but the "toString" of the "Object" prototype is
    // not.
    EXPECT_FALSE(json_object_object_get_ex(tree, "toString", nullptr));
    // Dropping the root releases the whole tree, including the members looked at above.
    json_object_put(tree);
}

}  // namespace
}  // namespace protocol_test
