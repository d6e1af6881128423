// Property access of the object protocol: hooks along the chain, the default hooks with their
// attribute rules, put and can-put, property pairs, arguments and array objects.
#include <string>
#include <vector>

#include "tests/script/protocol_fixture.h"

namespace protocol_test {
namespace {

// What the getter and setter of the tests saw.
std::vector<std::string>& Log() {
    // Shared by the getter and setter, which are plain functions and have no access to the
    // fixture. It lasts for the whole run, so SetUp empties it.
    static std::vector<std::string> log;
    return log;
}

// get() { return 41; }
RValue& Getter41(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    Log().push_back("get");
    result.SetReal(41);
    return result;
}
// set(v) { stored = v; }
RValue& SetterStores(QZObjectBase* self, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // std::to_string writes a double with six decimals, so a put of 7 is logged as "set 7.000000".
    Log().push_back("set " + std::to_string(argc > 0 ? args[0]->AsReal() : -1));
    // The value goes to self, so the object that gains "stored" tells on which object the setter
    // ran.
    self->AddNamedValue("stored", *args[0], PROPERTY_SCRIPT_MEMBER);
    return result;
}

// Fixture for property access. It adds a cleared call log, a maker of getter and setter pairs, and
// a numeric read that goes through the protocol instead of looking at the cell.
class ProtocolProperties : public ProtocolFixture {
protected:
    void SetUp() override {
        ProtocolFixture::SetUp();
        Log().clear();
    }

    // A property pair as "@@NewProperty@@" makes it from (setter, getter).
    RValue NewPair(ScriptFunction setter, ScriptFunction getter) {
        // The setter comes first and the getter second; a missing one is passed as undefined, not
        // left out. The caller owns the pair that is returned.
        RValue args[2] = {setter ? Obj(NewMethod(setter)) : Undef(), getter ? Obj(NewMethod(getter)) : Undef()};
        RValue pair;
        pair.InitUndefined();
        F_NewProperty(pair, nullptr, nullptr, 2, args);
        return pair;
    }

    static double ReadNumber(QZObjectBase* o, const char* name) {
        ScopedValue t;
        JS_GetPropertyValue(o, &t.v, name);
        // Reading this way runs getters, which Cell does not. An absent member gives -999, so it
        // cannot be mistaken for a number the tests expect.
        return t->Kind() == VALUE_UNSET ? -999 : t->AsReal();
    }
};

TEST_F(ProtocolProperties, HooksAreInheritedAndCalledWithTheStartingObject) {
    // The hook is a lambda without captures, so it can record the object just through a static. It
    // is reset at the start because a static keeps its value if the test is run again.
    static QZObjectBase* seen;
    seen = nullptr;
    QZObjectBase* base = NewObject();
    base->getOwnProperty = [](QZObjectBase* object, RValue* result, const char* name) {
        seen = object;
        JS_GetOwnPropertyDefault(object, result, name);
    };
    QZObjectBase* child = NewObject();
    // With its own hook removed, child takes the one found on its prototype chain.
    child->getOwnProperty = nullptr;
    child->prototype = base;
    child->AddNamedReal("own", 1, PROPERTY_SCRIPT_MEMBER);
    base->AddNamedReal("inherited", 2, PROPERTY_SCRIPT_MEMBER);

    RValue found;
    JS_GetOwnProperty(child, &found, "own");
    // The hook was found on base but is called with child; otherwise the own member "own" of child
    // would not be found.
    EXPECT_EQ(seen, child);
    EXPECT_EQ(found.real, 1);
    JS_GetOwnProperty(child, &found, "inherited");
    // An inherited hook does not make inherited members count as own: the answer is unset.
    // JS_GetProperty, next, does walk the chain and returns the kind it found.
    EXPECT_EQ(found.Kind(), uint32_t(VALUE_UNSET));
    EXPECT_EQ(JS_GetProperty(child, &found, "inherited"), uint32_t(VALUE_REAL));
    EXPECT_EQ(found.real, 2);
    EXPECT_TRUE(JS_HasProperty(child, "toString"));  // from the "Object" prototype
    EXPECT_FALSE(JS_HasProperty(child, "missing"));
}

TEST_F(ProtocolProperties, DefineFollowsTheAttributeRules) {
    QZObjectBase* o = NewObject();
    Define(o, "open", Real(1), PROPERTY_SCRIPT_MEMBER);
    Define(o, "fixed", Real(1), 0);
    Define(o, "hidden", Real(1), PROPERTY_WRITABLE);  // writable, not configurable, not enumerable

    // The answers are 1 for done, 0 for refused, and 2 for refused when throwOnFail is set. The
    // cases run in order on one object, so a later case sees what an earlier one stored: "hidden"
    // is 4 in the last two because the case before them changed it.
    struct Case {
        const char* name;
        RValue value;
        uint32_t flags;
        bool throwOnFail;
        int answer;
        double after;
    } cases[] = {
        {"open", Real(2), 0, false, 1, 2},                          // configurable: anything goes
        {"fixed", Real(1), 0, false, 1, 1},                         // the same value and flags
        {"fixed", Real(3), 0, false, 0, 1},                         // read-only and fixed
        {"fixed", Real(3), 0, true, 2, 1},
        {"fixed", Real(1), PROPERTY_WRITABLE, true, 2, 1},          // cannot become writable
        {"hidden", Real(4), PROPERTY_WRITABLE, false, 1, 4},        // writable: the value may change
        {"hidden", Real(4), PROPERTY_SCRIPT_MEMBER, true, 2, 4},    // cannot become configurable
        {"hidden", Real(4), PROPERTY_WRITABLE | PROPERTY_ENUMERABLE, true, 2, 4},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + std::to_string(c.value.real));
        // The attributes to define travel in the flags of the value itself, so they are set just
        // before the call.
        c.value.flags = c.flags;
        EXPECT_EQ(JS_DefineOwnPropertyDefault(o, c.name, &c.value, c.throwOnFail), c.answer);
        EXPECT_EQ(Cell(o, c.name)->real, c.after);
    }
    // Being configurable, "open" lost all its flags in the first case, whereas "hidden" kept its
    // single flag through two refused changes.
    EXPECT_EQ(Cell(o, "open")->flags, 0u);
    EXPECT_EQ(Cell(o, "hidden")->flags, PROPERTY_WRITABLE);

    // A new member on an object that is not extensible is refused.
    o->flags &= ~OBJECT_EXTENSIBLE;
    RValue value = Real(5);
    // Both forms of refusal leave the object as it was, with no empty cell for the new name.
    EXPECT_EQ(JS_DefineOwnPropertyDefault(o, "added", &value, true), 2);
    EXPECT_EQ(JS_DefineOwnPropertyDefault(o, "added", &value, false), 0);
    EXPECT_EQ(Cell(o, "added"), nullptr);
}

TEST_F(ProtocolProperties, DefineTakesAReferenceOfTheValue) {
    QZObjectBase* o = NewObject();
    ScopedValue text(Str("kept"));
    text->flags = PROPERTY_SCRIPT_MEMBER;
    ASSERT_EQ(JS_DefineOwnPropertyDefault(o, "text", &text.v, false), 1);
    // One reference belongs to the test and one to the member, so the test may release its own
    // while the member lives on.
    EXPECT_EQ(text->str->count.load(), 2);
    EXPECT_EQ(Text(*Cell(o, "text")), "kept");
}

TEST_F(ProtocolProperties, DeleteRespectsConfigurable) {
    QZObjectBase* o = NewObject();
    ScopedValue text(Str("text"));
    Define(o, "gone", text.v, PROPERTY_SCRIPT_MEMBER);
    Define(o, "stays", Real(1), PROPERTY_WRITABLE);
    ScopedValue result;

    // The last argument chooses strict behaviour, which matters when a delete is refused: false as
    // the result when not strict, an exception when strict.
    JS_DeletePropertyDefault(o, &result.v, "gone", true);
    EXPECT_TRUE(result->AsBool());
    // Deleting keeps the cell and marks it unset, so Cell still returns a pointer. Code that looks
    // for a member must test the kind as well as null.
    EXPECT_EQ(Cell(o, "gone")->Kind(), uint32_t(VALUE_UNSET));
    EXPECT_EQ(text->str->count.load(), 1);
    // Deleting a name the object does not have counts as success, even in strict mode.
    JS_DeletePropertyDefault(o, &result.v, "never-named", true);
    EXPECT_TRUE(result->AsBool());

    JS_DeletePropertyDefault(o, &result.v, "stays", false);
    EXPECT_FALSE(result->AsBool());
    EXPECT_EQ(ErrorOf([&] { JS_DeletePropertyDefault(o, &result.v, "stays", true); }),
              "Trying to delete a non-configurable variable in a strict mode script.");
    // Neither refused delete touched the value.
    EXPECT_EQ(Cell(o, "stays")->real, 1);
}

TEST_F(ProtocolProperties, PutValueAndCanPut) {
    QZObjectBase* base = NewObject();
    Define(base, "readOnly", Real(1), 0);
    Define(base, "writable", Real(1), PROPERTY_SCRIPT_MEMBER);
    QZObjectBase* o = NewObject();
    o->prototype = base;
    // Writable and enumerable but not configurable, so the flag check after the put can tell kept
    // flags from the script flags given to new members.
    Define(o, "own", Real(1), PROPERTY_ENUMERABLE | PROPERTY_WRITABLE);

    EXPECT_TRUE(JS_CanPut(o, "own"));
    EXPECT_TRUE(JS_CanPut(o, "writable"));
    // A read-only member of the prototype blocks the put on o as well, although o has no member of
    // that name.
    EXPECT_FALSE(JS_CanPut(o, "readOnly"));
    EXPECT_TRUE(JS_CanPut(o, "absent"));

    // An own data member keeps its flags; a new one gets the script flags.
    JS_PutValue(o, Real(2), "own", true);
    EXPECT_EQ(Cell(o, "own")->real, 2);
    EXPECT_EQ(Cell(o, "own")->flags, PROPERTY_ENUMERABLE | PROPERTY_WRITABLE);
    JS_PutValue(o, Real(3), "absent", true);
    EXPECT_EQ(Cell(o, "absent")->flags, PROPERTY_SCRIPT_MEMBER);
    // An inherited writable member is shadowed, not changed.
    JS_PutValue(o, Real(4), "writable", true);
    EXPECT_EQ(Cell(o, "writable")->real, 4);
    EXPECT_EQ(Cell(base, "writable")->real, 1);

    JS_PutValue(o, Real(5), "readOnly", false);
    // The refused put did not create a shadowing member. The last argument decides whether a
    // refusal is silent or raises an exception.
    EXPECT_EQ(Cell(o, "readOnly"), nullptr);
    EXPECT_EQ(ErrorOf([&] { JS_PutValue(o, Real(5), "readOnly", true); }), "NoMessage");

    o->flags &= ~OBJECT_EXTENSIBLE;
    // A new member would have to be added for "another", and the object no longer accepts any.
    EXPECT_FALSE(JS_CanPut(o, "another"));
}

TEST_F(ProtocolProperties, PropertyPairsCallTheirGetterAndSetter) {
    QZObjectBase* base = NewObject();
    // The pair is defined on base and used through o, to show that accessors are inherited and
    // still act on the object the access started from.
    ScopedValue pair(NewPair(SetterStores, Getter41));
    Define(base, "value", pair.v, PROPERTY_SCRIPT_MEMBER);
    QZObjectBase* o = NewObject();
    o->prototype = base;

    EXPECT_EQ(ReadNumber(o, "value"), 41);
    EXPECT_TRUE(JS_CanPut(o, "value"));
    JS_PutValue(o, Real(7), "value", true);
    EXPECT_EQ(Cell(o, "stored")->real, 7);  // the setter ran with o as self
    EXPECT_EQ(Cell(o, "value"), nullptr);    // and nothing shadowed the pair
    // Two entries in this order: one read and one put. JS_CanPut, called between them, ran neither
    // function.
    EXPECT_EQ(Log(), (std::vector<std::string>{"get", "set 7.000000"}));

    // A pair without a setter cannot be put; without a getter it reads undefined.
    ScopedValue readOnly(NewPair(nullptr, Getter41)), writeOnly(NewPair(SetterStores, nullptr));
    Define(o, "readOnly", readOnly.v, PROPERTY_SCRIPT_MEMBER);
    Define(o, "writeOnly", writeOnly.v, PROPERTY_SCRIPT_MEMBER);
    // For an accessor the question is whether it has a setter; the writable flag in its script
    // flags does not help.
    EXPECT_FALSE(JS_CanPut(o, "readOnly"));
    ScopedValue read;
    JS_GetPropertyValue(o, &read.v, "writeOnly");
    EXPECT_EQ(read->Kind(), uint32_t(VALUE_UNDEFINED));

    // A pair over a pair is reported.
    ScopedValue other(NewPair(SetterStores, Getter41));
    RValue view = other.v;
    // Copying the value and setting flags on the copy leaves other as it was. The message is
    // raised even though throwOnFail is false.
    view.flags = PROPERTY_SCRIPT_MEMBER;
    EXPECT_EQ(ErrorOf([&] { JS_DefineOwnPropertyDefault(base, "value", &view, false); }),
              "these are both accessors i guess??");

    // Both slots hold accessor values of the methods given.
    RValue* getter = pair->obj->FindVariable(0);
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(getter->Kind(), uint32_t(VALUE_ACCESSOR));
    // Variable 0 of a pair is the getter's slot: it is filled in pair and unset in writeOnly,
    // which was made without a getter.
    EXPECT_EQ(writeOnly->obj->FindVariable(0)->Kind(), uint32_t(VALUE_UNSET));
}

TEST_F(ProtocolProperties, ArgumentsObject) {
    QZObjectBase* callee = JS_NewFunctionObject(F_TypeOf, 4, false);
    ScopedValue first(Str("first"));
    // The array borrows first's string; the store takes its own reference, as the count of 2
    // further down shows.
    RValue values[2] = {first.v, Real(2)};
    ScopedValue arguments;
    ArgumentsObject_New(&arguments.v, callee, 2, values, false);
    QZObjectBase* a = arguments->obj;

    EXPECT_STREQ(a->className, "Arguments");
    // "length" is the number of arguments passed, 2, while the store has room for the 4 the callee
    // declares.
    EXPECT_EQ(Cell(a, "length")->real, 2);
    EXPECT_EQ(Cell(a, "length")->flags, PROPERTY_RUNTIME_MEMBER);
    EXPECT_EQ(Cell(a, "callee")->obj, callee);
    EXPECT_EQ(Cell(a, "callee")->flags, PROPERTY_RUNTIME_MEMBER);
    QZObjectBase* store = ArrayObject_Storage(a);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->slotCount, 4u);  // the callee's declared count
    EXPECT_EQ(first->str->count.load(), 2);

    RValue element;
    JS_GetOwnProperty(a, &element, "0");
    EXPECT_EQ(Text(element), "first");
    EXPECT_EQ(element.flags, PROPERTY_SCRIPT_MEMBER);
    JS_GetOwnProperty(a, &element, "3");
    // Index 3 was declared but not passed and reads undefined. Index 4 is outside the store and
    // reads unset, which means there is no such member.
    EXPECT_EQ(element.Kind(), uint32_t(VALUE_UNDEFINED));
    JS_GetOwnProperty(a, &element, "4");
    EXPECT_EQ(element.Kind(), uint32_t(VALUE_UNSET));

    JS_PutValue(a, Real(9), "1", true);
    JS_GetOwnProperty(a, &element, "1");
    // The put went to the element in the store, which the own-property hook then reads back.
    EXPECT_EQ(element.real, 9);
    ScopedValue deleted;
    JS_DeletePropertyDefault(a, &deleted.v, "0", false);
    EXPECT_TRUE(deleted->AsBool());
    // Deleting the element gave up the store's reference, so the count falls from 2 to 1.
    EXPECT_EQ(first->str->count.load(), 1);
    JS_DeletePropertyDefault(a, &deleted.v, "7", false);
    // An index outside the store gives false, unlike an unknown name on a plain struct, which
    // counts as deleted.
    EXPECT_FALSE(deleted->AsBool());

    ScopedValue noCallee;
    ArgumentsObject_New(&noCallee.v, nullptr, 0, nullptr, true);
    EXPECT_EQ(Cell(noCallee->obj, "callee"), nullptr);
}

TEST_F(ProtocolProperties, ArrayObjectsGrowTheirStore) {
    QZObjectBase* array = NewObject();
    array->className = "Array";
    array->getOwnProperty = ArgumentsObject_GetOwnProperty;  // elements read as own members
    QZObjectBase* store = ArrayStorage_New(1);
    // Variable 1 is where an array object keeps its store; ArrayObject_Storage finds it there, as
    // the check after this confirms.
    RValue* cell = array->GetOrCreateVariable(1);
    cell->InitObject(store);
    ASSERT_EQ(ArrayObject_Storage(array), store);

    EXPECT_TRUE(ArrayStorage_Set(store, 0, Real(10)));
    // Past the end: the gap reads undefined, the used count follows the write.
    ArrayObject_Put(array, Real(50), "5");
    // Writing index 5 makes the used count 5 + 1 = 6. The capacity may be larger, so it is checked
    // as a lower bound.
    ASSERT_EQ(store->slotCount, 6u);
    EXPECT_GE(store->slotCapacity, 6u);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(store->slots[i].Kind(), uint32_t(VALUE_UNDEFINED)) << i;
    EXPECT_EQ(store->slots[5].flags, PROPERTY_RUNTIME_MEMBER);

    // A fractional key is cut down to a whole index, so 5.9 reads element 5. An index past the end
    // (6), a negative one and an undefined key all give undefined, and the read still reports
    // success because the object has a store.
    struct Case {
        RValue key;
        uint32_t kind;
        double number;
    } cases[] = {
        {Real(0), VALUE_REAL, 10}, {I32(5), VALUE_REAL, 50}, {Real(5.9), VALUE_REAL, 50},
        {Real(3), VALUE_UNDEFINED, 0}, {Real(6), VALUE_UNDEFINED, 0}, {Real(-1), VALUE_UNDEFINED, 0},
        {Undef(), VALUE_UNDEFINED, 0},
    };
    for (const Case& c : cases) {
        ScopedValue out;
        EXPECT_TRUE(JS_GetIndexed(Obj(array), c.key, &out.v));
        EXPECT_EQ(out->Kind(), c.kind) << c.key.real;
        if (c.kind == VALUE_REAL) {
            EXPECT_EQ(out->real, c.number);
        }
    }

    // An existing element is put in place; a name that is not an index is a member.
    JS_PutValue(array, Real(11), "0", true);
    // The put through the general path changes the store's slot and adds no member called "0".
    EXPECT_EQ(store->slots[0].real, 11);
    JS_PutValue(array, Real(1), "name", true);
    EXPECT_EQ(Cell(array, "name")->real, 1);
}

TEST_F(ProtocolProperties, IndexedReadOfOtherValues) {
    QZObjectBase* o = NewObject();
    ScopedValue seven(Str("seven"));
    // The member's name is the text "7"; on an object without a store the numeric key is turned
    // into that text and looked up as a member.
    Define(o, "7", seven.v, PROPERTY_SCRIPT_MEMBER);
    ScopedValue out;
    EXPECT_TRUE(JS_GetIndexed(Obj(o), Real(7), &out.v));
    EXPECT_EQ(Text(out.v), "seven");
    // A plain struct reports a missing member with false, where an array object answers true with
    // undefined. A base that is not an object also gives false.
    EXPECT_FALSE(JS_GetIndexed(Obj(o), Real(8), &out.v));
    EXPECT_FALSE(JS_GetIndexed(Real(1), Real(0), &out.v));
}

}  // namespace
}  // namespace protocol_test
