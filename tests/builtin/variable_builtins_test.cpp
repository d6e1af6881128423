/*
 * Exercises the built-ins that read, write, list, remove and clone the members of structs,
 * instances and the global object, calling them by their script names. The set-up registers a
 * built-in variable x backed by g_builtinX, a callback that fills g_visited, and one constructor
 * script that becomes index 100000. Several tests pass the same string value twice on purpose,
 * because a name value remembers the id it was resolved to and the second call takes that shorter
 * path. Member and Names read results back through the getter built-ins, so a broken getter also
 * shows up in the tests of writing and removing.
 */
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/builtin/types_fixture.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/variable_map.h"
#include "runner/script/registry/variable_registry.h"

namespace types_test {
namespace {

// One variable stands behind x for all instances, so a value here shows that the setter ran but
// not for which instance.
double g_builtinX = 0;
bool GetX(QZObjectBase*, int32_t, RValue* result) {
    // The result may already hold a counted string or array, which has to be let go before it is
    // overwritten.
    result->Free();
    result->InitReal(g_builtinX);
    return true;
}
bool SetX(QZObjectBase*, int32_t, const RValue* value) {
    // The number is taken without a conversion, so tests must write x as a real.
    g_builtinX = value->real;
    return true;
}

RValue& Constructor(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) { return result; }

// struct_foreach's callback: records "name=value" pairs.
std::vector<std::string> g_visited;
// Pairs are recorded only for a call with exactly two arguments, the member's name and its value,
// so a call of another shape shows up as a missing entry. The value is cut to an integer to keep
// the expected texts short.
void Visit(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.InitUndefined();
    if (argc == 2) g_visited.push_back(std::string(RValue_StringText(args[0])) + "=" + std::to_string(int(args[1].real)));
}

class VariableBuiltins : public TypesFixture {
protected:
    void SetUp() override {
        TypesFixture::SetUp();
        BuiltinVar_Add("x", GetX, SetX, false);
        BuiltinVar_MarkInstanceVariables();
        // The callback is registered as an ordinary function so that tests can find its index by
        // name and wrap it in a method.
        Function_Add("visit", Visit, 2, false);
        entry_test::Scripts().push_back({"zvs_Script_Card", Constructor, true});
        // Both globals outlast a test, so values left by the one before are removed here.
        g_builtinX = 0;
        g_visited.clear();
    }
    // A struct with the given members (numbers).
    QZObjectBase* StructWith(std::initializer_list<std::pair<const char*, double>> members) {
        QZObjectBase* o = NewStruct();
        for (const auto& [name, value] : members) Set(o, name, Real(value));
        return o;
    }
    // The names come back as a set because the order of the listed members is not something these
    // tests rely on.
    std::set<std::string> Names(const RValue& target) {
        const RValue names = Call("struct_get_names", {target});
        EXPECT_EQ(names.Kind(), VALUE_ARRAY);
        std::set<std::string> out;
        for (int32_t i = 0; i < names.arr->length; ++i) out.insert(Text(names.arr->elements[i]));
        return out;
    }
    // The kind is not checked, so a test that expects a member to be missing must call the getter
    // itself and look at Kind().
    double Member(QZObjectBase* o, const char* name) { return Call("variable_struct_get", {Obj(o), Str(name)}).real; }
};

TEST_F(VariableBuiltins, GetDoesNotRegisterSetDoes) {
    QZObjectBase* o = NewStruct();
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), Str("never_seen_name")}).Kind(), VALUE_UNDEFINED);
    // Reading or testing an unknown name must not give it an id. Otherwise scripts that probe for
    // made-up names would fill the variable registry.
    EXPECT_EQ(Variable_FindId("never_seen_name"), -1);
    EXPECT_TRUE(IsBool(Call("struct_exists", {Obj(o), Str("never_seen_name")}), false));
    EXPECT_EQ(Variable_FindId("never_seen_name"), -1);

    Call("variable_struct_set", {Obj(o), Str("never_seen_name"), Real(3)});
    // The first write registers the name, and ids for names start at kNamedVariableBase.
    EXPECT_GE(Variable_FindId("never_seen_name"), kNamedVariableBase);
    EXPECT_EQ(Member(o, "never_seen_name"), 3);
    EXPECT_TRUE(IsBool(Call("variable_struct_exists", {Obj(o), Str("never_seen_name")}), true));
}

TEST_F(VariableBuiltins, NamesResolvedOnceStillFollowTheirText) {
    QZObjectBase* o = StructWith({{"hp", 5}, {"mp", 9}});
    // The same name value read again and again.
    RValue hp;
    RValue_InitString(&hp, "hp");
    // The first read resolves hp and the later ones can use the remembered id. The write after the
    // loop goes through the same value, so both directions share one memory.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Call("variable_struct_get", {Obj(o), hp}).real, 5);
    Call("variable_struct_set", {Obj(o), hp, Real(6)});
    EXPECT_EQ(Member(o, "hp"), 6);
    hp.Free();
    // A record freed and made again for another name (the allocator may hand back the same
    // address) reads that name.
    for (const char* name : {"mp", "hp", "mq"}) {
        RValue again;
        RValue_InitString(&again, name);
        const RValue got = Call("variable_struct_get", {Obj(o), again});
        if (std::string(name) == "mq") EXPECT_EQ(got.Kind(), VALUE_UNDEFINED);
        else EXPECT_EQ(got.real, std::string(name) == "mp" ? 9 : 6) << name;
        again.Free();
    }
    // A name missing at the first read and registered by a later write is found afterwards.
    RValue late;
    RValue_InitString(&late, "late_member_name");
    // A failed lookup must not be remembered as final, because the write that follows registers
    // the name.
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), late}).Kind(), VALUE_UNDEFINED);
    Call("variable_struct_set", {Obj(o), late, Real(4)});
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), late}).real, 4);
    // New variable tables (a relaunch) give ids anew: a remembered id is not trusted.
    {
        // Within this scope ids are handed out from the start again. The value late still
        // remembers its id from the outer tables, and that number may now belong to
        // first_in_new_tables, in which case trusting it would read 1 where undefined is expected.
        VariableTablesScope tables;
        QZObjectBase* fresh = NewStruct();
        Set(fresh, "first_in_new_tables", Real(1));
        EXPECT_EQ(Call("variable_struct_get", {Obj(fresh), late}).Kind(), VALUE_UNDEFINED);
        Call("variable_struct_set", {Obj(fresh), late, Real(8)});
        EXPECT_EQ(Call("variable_struct_get", {Obj(fresh), late}).real, 8);
        // The write through late must have gone to a new id and not over the other member.
        EXPECT_EQ(Member(fresh, "first_in_new_tables"), 1);
    }
    late.Free();
}

TEST_F(VariableBuiltins, ANameReadAgainFindsInheritedArrayAndRemovedMembers) {
    // Each name value is read twice, so the second read takes the remembered id.
    QZObjectBase* statics = StructWith({{"inherited_member", 7}});
    QZObjectBase* o = StructWith({{"own_member", 1}, {"gone_member", 2}});
    Struct_SetPrototype(o, statics);
    Set(o, "list_member", Array({Real(4), Real(5)}));
    RValue names[4];
    const char* texts[4] = {"own_member", "inherited_member", "list_member", "gone_member"};
    for (int i = 0; i < 4; ++i) RValue_InitString(&names[i], texts[i]);
    // The first pass resolves each name and the second uses what was remembered. An id alone does
    // not say where the member lives, so the second pass must still search the prototype for
    // inherited_member.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(Call("variable_struct_get", {Obj(o), names[0]}).real, 1) << pass;
        EXPECT_EQ(Call("variable_struct_get", {Obj(o), names[1]}).real, 7) << pass;
        const RValue list = Call("variable_struct_get", {Obj(o), names[2]});
        ASSERT_EQ(list.Kind(), VALUE_ARRAY) << pass;
        EXPECT_EQ(list.arr->elements[1].real, 5) << pass;
    }
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), names[3]}).real, 2);
    // Removal goes through a separate string value, so names[3] still remembers its id. The next
    // read must find that the member is gone rather than return the old 2.
    Call("variable_struct_remove", {Obj(o), Str("gone_member")});
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), names[3]}).Kind(), VALUE_UNDEFINED);
    // A write through a remembered name lands on the struct's own member, shadowing the
    // inherited one.
    Call("variable_struct_set", {Obj(o), names[1], Real(9)});
    EXPECT_EQ(Call("variable_struct_get", {Obj(o), names[1]}).real, 9);
    // The statics keep their 7, which shows that the write did not follow the lookup up to the
    // prototype.
    EXPECT_EQ(Call("variable_struct_get", {Obj(statics), names[1]}).real, 7);
    for (RValue& n : names) n.Free();
}

// A write through a remembered name over a member of each kind, with a value of each kind: the
// member holds the new value, and a string it held is let go.
TEST_F(VariableBuiltins, AWriteThroughARememberedNameReplacesAnyMember) {
    // The test owns one reference to this string, and the count is checked against that at the
    // end.
    RValue held;
    RValue_InitString(&held, "held text");
    RValue name;
    RValue_InitString(&name, "member");
    // Five old values and four new ones make twenty pairs. They cover counted and plain values on
    // both sides, because a shortcut for overwriting a number would leak or corrupt a member that
    // held a string.
    const std::vector<RValue> olds = {Real(1), held, Array({Real(4)}), Obj(NewStruct()), Undef()};
    const std::vector<RValue> news = {Real(2), Str("new text"), Array({Real(5), Real(6)}), Obj(NewStruct())};
    for (const RValue& before : olds)
        for (const RValue& after : news) {
            QZObjectBase* o = NewStruct();
            Set(o, "member", before);
            for (int pass = 0; pass < 2; ++pass) {  // the second pass takes the remembered id
                Call("variable_struct_set", {Obj(o), name, after});
                const RValue got = Call("variable_struct_get", {Obj(o), name});
                EXPECT_EQ(got.Kind(), after.Kind());
                // The payload has to be identical, so for strings, arrays and structs the member
                // refers to the same record as the value written, not to a copy.
                EXPECT_EQ(got.bits, after.bits);
            }
            Call("variable_struct_remove", {Obj(o), Str("member")});
        }
    // The string was stored as a member four times, once for each new value, and every one of
    // those references must have been dropped. The copy of the value in olds adds no count, so 1
    // is the reference held here.
    EXPECT_EQ(held.str->count.load(), 1);
    held.Free();
    name.Free();
}

TEST_F(VariableBuiltins, TheThreeSpellingsShareOneAction) {
    QZObjectBase* o = NewStruct();
    const char* setters[] = {"variable_instance_set", "variable_struct_set", "struct_set"};
    const char* getters[] = {"variable_instance_get", "variable_struct_get", "struct_get"};
    // Each setter writes its own number, 10, 11 and 12, so a getter that returned the value of an
    // earlier round would be caught. All nine pairs of setter and getter are tried.
    for (int i = 0; i < 3; ++i) {
        Call(setters[i], {Obj(o), Str("hp"), Real(i + 10)});
        for (const char* getter : getters) EXPECT_EQ(Call(getter, {Obj(o), Str("hp")}).real, i + 10) << getter;
    }
}

TEST_F(VariableBuiltins, PrototypeMembersExistButAreNotListed) {
    QZObjectBase* statics = StructWith({{"shared_method", 1}});
    QZObjectBase* card = StructWith({{"suit", 2}, {"rank", 3}});
    // The card sees shared_method through its prototype: tests for existence and reads find it,
    // but the names and the count cover the two members of its own.
    Struct_SetPrototype(card, statics);
    EXPECT_TRUE(IsBool(Call("variable_struct_exists", {Obj(card), Str("shared_method")}), true));
    EXPECT_EQ(Member(card, "shared_method"), 1);
    EXPECT_EQ(Names(Obj(card)), (std::set<std::string>{"suit", "rank"}));
    EXPECT_EQ(Call("struct_names_count", {Obj(card)}).real, 2);

    // Removing reaches only own members.
    Call("struct_remove", {Obj(card), Str("shared_method")});
    EXPECT_EQ(Member(card, "shared_method"), 1);
    Call("variable_struct_remove", {Obj(card), Str("suit")});
    EXPECT_EQ(Names(Obj(card)), std::set<std::string>{"rank"});
    EXPECT_EQ(Call("struct_names_count", {Obj(card)}).real, 1);
    EXPECT_TRUE(IsBool(Call("struct_exists", {Obj(card), Str("suit")}), false));
    // A name that was never registered has no id to remove, and the call leaves the count as it
    // was.
    Call("struct_remove", {Obj(card), Str("no_such_member_anywhere")});
    EXPECT_EQ(Call("struct_names_count", {Obj(card)}).real, 1);
}

TEST_F(VariableBuiltins, RemovingKeepsTheOtherMembersReachable) {
    // Enough members to make probe runs; every removal must leave the rest findable.
    std::vector<std::string> names;
    QZObjectBase* o = NewStruct();
    for (int i = 0; i < 40; ++i) {
        names.push_back("m" + std::to_string(i));
        Set(o, names.back().c_str(), Real(i));
    }
    // Every third member goes, from 0 to 39, which makes 14 removals. In a table with probing, a
    // removal that just empties a slot can cut off entries stored further along the same run, and
    // the loop below would then find one missing.
    for (int i = 0; i < 40; i += 3) Call("struct_remove", {Obj(o), Str(names[size_t(i)].c_str())});
    for (int i = 0; i < 40; ++i) {
        const RValue v = Call("struct_get", {Obj(o), Str(names[size_t(i)].c_str())});
        if (i % 3 == 0) EXPECT_EQ(v.Kind(), VALUE_UNDEFINED) << i;
        else EXPECT_EQ(v.real, i) << i;
    }
    // The count must agree with what can be found, 26 members, so removed slots may not be
    // counted.
    EXPECT_EQ(Call("struct_names_count", {Obj(o)}).real, 40 - 14);
}

TEST_F(VariableBuiltins, SetterNameRules) {
    QZObjectBase* o = NewStruct();
    // Two leading @ signs are refused but a single one is allowed. An empty name is refused by all
    // three setters. struct_set and the post form report it under the name variable_struct_set,
    // while the pre form gives the bare message.
    const struct {
        const char* builtin;
        const char* name;
        const char* error;
    } cases[] = {
        {"variable_struct_set", "@@secret", "illegal to use internal names (names that start with @@)"},
        {"struct_set", "", "variable_struct_set: illegal to use empty names"},
        {"variable_struct_set_pre", "@@secret", "illegal to use internal names (names that start with @@)"},
        {"variable_struct_set_pre", "", "illegal to use empty names"},
        {"variable_struct_set_post", "", "variable_struct_set: illegal to use empty names"},
        {"variable_struct_set", "@single", ""},
        {"variable_struct_set_pre", "@pre", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Error(c.builtin, {Obj(o), Str(c.name), Real(1)}), c.error) << c.builtin << " " << c.name;
    EXPECT_EQ(Member(o, "@single"), 1);
}

TEST_F(VariableBuiltins, SetPreAndPostAnswerTheNewAndTheOldValue) {
    QZObjectBase* o = NewStruct();
    const RValue post = Call("variable_struct_set_post", {Obj(o), Str("count"), Real(5)});
    // No earlier value exists on the first write, and the answer is then unset, not the undefined
    // that a getter gives for a missing member.
    EXPECT_EQ(post.Kind(), VALUE_UNSET);
    EXPECT_EQ(Member(o, "count"), 5);
    // The post form answers what was there before, 5, while the pre form below answers the value
    // just written, 7.
    EXPECT_EQ(Call("variable_struct_set_post", {Obj(o), Str("count"), Real(6)}).real, 5);
    EXPECT_EQ(Call("variable_struct_set_pre", {Obj(o), Str("count"), Real(7)}).real, 7);
    EXPECT_EQ(Member(o, "count"), 7);

    // The global object takes the other path, with the same answers.
    QZObjectBase* global = GlobalStruct_Get();
    // The second write must answer 1, the value of the first. Reading score with
    // variable_global_get shows that the global struct and the global built-ins work on the same
    // storage.
    EXPECT_EQ(Call("variable_struct_set_post", {Obj(global), Str("score"), Real(1)}).Kind(), VALUE_UNSET);
    EXPECT_EQ(Call("variable_struct_set_post", {Obj(global), Str("score"), Real(2)}).real, 1);
    EXPECT_EQ(Call("variable_global_get", {Str("score")}).real, 2);
}

TEST_F(VariableBuiltins, InstancesSelectedByNumber) {
    UseWorld();
    world.objectNames = {"obj_a", "obj_b"};
    QZObjectBase* a = world.Add(100001, 0);
    QZObjectBase* b = world.Add(100002, 1);
    Set(b, "armour", Real(4));
    // The target number is read in several ways: TARGET_ALL covers the room, 0 and 1 are object
    // indexes, 100002 is an instance id, and TARGET_SELF means the instance passed as the caller.
    // Only b has armour, so object 0 and the caller a answer false.
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(TARGET_ALL), Str("armour")}), true));
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(0), Str("armour")}), false));
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(1), Str("armour")}), true));
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(100002), Str("armour")}), true));
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(TARGET_SELF), Str("armour")}, a), false));
    EXPECT_EQ(Call("variable_instance_get", {Real(100002), Str("armour")}).real, 4);

    // Built-in variables of instances go through their getter and setter.
    EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(100001), Str("x")}), true));
    Call("variable_instance_set", {Real(100001), Str("x"), Real(12)});
    // The value arrives in g_builtinX through SetX, which shows that the write did not create an
    // ordinary member named x on the instance.
    EXPECT_EQ(g_builtinX, 12);
    EXPECT_EQ(Call("variable_instance_get", {Real(100001), Str("x")}).real, 12);

    for (uint32_t state : {uint32_t(InstanceSeam::DESTROYED), uint32_t(InstanceSeam::DEACTIVATED)}) {
        // Entry 1 of the room is b, the second instance added. Destroyed and deactivated instances
        // are passed over when selecting, even when asked for by their exact id.
        world.room[1].state = state;
        EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(TARGET_ALL), Str("armour")}), false)) << state;
        EXPECT_TRUE(IsBool(Call("variable_instance_exists", {Real(100002), Str("armour")}), false)) << state;
    }

    // No target: each action's neutral answer.
    EXPECT_EQ(Call("variable_instance_get", {Real(100099), Str("armour")}).Kind(), VALUE_UNDEFINED);
    // A count of -1 tells a missing target from one that exists with no members, which would give
    // 0. The list of names makes no such difference and is just empty.
    EXPECT_EQ(Call("variable_instance_names_count", {Real(100099)}).real, -1);
    EXPECT_EQ(Call("variable_instance_get_names", {Real(100099)}).arr->length, 0);
    Call("variable_instance_set", {Real(100099), Str("armour"), Real(1)});
    Call("variable_struct_remove", {Real(100099), Str("armour")});
}

TEST_F(VariableBuiltins, GlobalsIgnoreBuiltinNames) {
    // Only x is registered as a built-in variable by the set-up, so lives is an ordinary name here
    // and becomes a normal global when written.
    EXPECT_TRUE(IsBool(Call("variable_global_exists", {Str("lives")}), false));
    EXPECT_EQ(Call("variable_global_get", {Str("lives")}).Kind(), VALUE_UNDEFINED);
    Call("variable_global_set", {Str("lives"), Real(3)});
    EXPECT_TRUE(IsBool(Call("variable_global_exists", {Str("lives")}), true));
    EXPECT_EQ(Call("variable_global_get", {Str("lives")}).real, 3);
    EXPECT_EQ(GlobalStruct_Get()->FindVariable(Variable_FindId("lives"))->flags, PROPERTY_SCRIPT_MEMBER);

    // Writing x as a global neither runs SetX nor creates a global that can be read back, so the
    // name stays absent for all three built-ins.
    Call("variable_global_set", {Str("x"), Real(9)});
    EXPECT_EQ(g_builtinX, 0);
    EXPECT_EQ(Call("variable_global_get", {Str("x")}).Kind(), VALUE_UNDEFINED);
    EXPECT_TRUE(IsBool(Call("variable_global_exists", {Str("x")}), false));
}

TEST_F(VariableBuiltins, HashesAreSlotIds) {
    // Names of this internal form get no id, and -1 is the answer for them.
    EXPECT_EQ(Call("variable_get_hash", {Str("@@Dispose@@")}).real, -1);
    const RValue hash = Call("variable_get_hash", {Str("brand_new_member")});
    // Unlike a plain read, asking for the hash registers the name. The number is the variable id
    // itself, which is why the hash setters and getters reach the same member as the name does.
    EXPECT_EQ(hash.real, Variable_FindId("brand_new_member"));
    QZObjectBase* o = NewStruct();
    EXPECT_EQ(Call("struct_set_from_hash", {Obj(o), hash, Real(8)}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Member(o, "brand_new_member"), 8);
    EXPECT_EQ(Call("struct_get_from_hash", {Obj(o), hash}).real, 8);
    // The name other now has an id, but this struct has no such member.
    EXPECT_EQ(Call("struct_get_from_hash", {Obj(o), Call("variable_get_hash", {Str("other")})}).Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltins, ForeachVisitsEveryMember) {
    QZObjectBase* o = StructWith({{"a", 1}, {"b", 2}, {"c", 3}});
    // Binding the callback to undefined leaves it without a self of its own.
    const RValue visit = Call("method", {Undef(), Real(IndexOf("visit"))});
    Call("struct_foreach", {Obj(o), visit});
    // The order of the visits is not fixed, so the record is sorted before it is compared.
    std::sort(g_visited.begin(), g_visited.end());
    EXPECT_EQ(g_visited, (std::vector<std::string>{"a=1", "b=2", "c=3"}));

    g_visited.clear();
    Call("struct_foreach", {Obj(NewStruct()), visit});
    EXPECT_TRUE(g_visited.empty());
    EXPECT_EQ(Error("struct_foreach", {Real(1), visit}),
              "struct_foreach :: argument 0 should be of type struct");
    EXPECT_EQ(Error("struct_foreach", {Obj(o), Str("nothing")}),
              "struct_foreach :: argument 1 is neither a method or a function");
}

TEST_F(VariableBuiltins, StaticGetAndSet) {
    QZObjectBase* a = NewStruct();
    QZObjectBase* b = NewStruct();
    EXPECT_EQ(Call("static_get", {Obj(a)}).Kind(), VALUE_UNDEFINED);
    // A struct may not be its own prototype. A lookup of a missing member follows the prototype
    // links until they end, and in a ring they do not.
    EXPECT_EQ(Error("static_set", {Obj(a), Obj(a)}), "static_set :: infinite loop detected, unable to set");
    EXPECT_EQ(a->prototype, nullptr);
    Call("static_set", {Obj(a), Obj(b)});
    EXPECT_EQ(Call("static_get", {Obj(a)}).obj, b);
    // By now b is the prototype of a, so linking b back to a would close a ring of two. The check
    // has to follow the chain and not just compare the two arguments, and a refused call leaves
    // the prototype as it was.
    EXPECT_EQ(Error("static_set", {Obj(b), Obj(a)}), "static_set :: infinite loop detected, unable to set");
    EXPECT_EQ(b->prototype, nullptr);
    EXPECT_EQ(Error("static_set", {Real(1), Obj(b)}), "static_set argument 1 incorrect type (number) needs to be a struct");

    // A function index names its script's static struct.
    const RValue statics = Call("static_get", {Real(100000)});
    ASSERT_EQ(statics.Kind(), VALUE_OBJECT);
    EXPECT_EQ(statics.obj, Script_GetStaticStruct(100000));
    // Index 5 is not a script, so there is no static struct to return, and the call does not
    // raise.
    EXPECT_EQ(Call("static_get", {Real(5)}).Kind(), VALUE_UNDEFINED);
}

TEST_F(VariableBuiltins, CloneDepthDecidesWhatIsShared) {
    const RValue inner = Array({Real(1)});
    QZObjectBase* o = NewStruct();
    Set(o, "list", inner);
    Set(o, "n", Real(2));

    // A depth of 0 or below gives the value back unchanged, so struct and array are the same
    // objects as before.
    EXPECT_EQ(Call("variable_clone", {Obj(o), Real(0)}).obj, o);
    EXPECT_EQ(Call("variable_clone", {inner, Real(-3)}).arr, inner.arr);

    const RValue shallow = Call("variable_clone", {Obj(o), Real(1)});
    ASSERT_NE(shallow.obj, o);
    // Depth 1 copies the outer struct only. The copy's list is still the original array, so a
    // change made through one would be seen through the other.
    EXPECT_EQ(Call("struct_get", {shallow, Str("list")}).arr, inner.arr);
    EXPECT_EQ(Member(shallow.obj, "n"), 2);

    // With no depth given the nested array is copied too, as the new array with equal contents
    // shows.
    const RValue deep = Call("variable_clone", {Obj(o)});
    const RValue deepList = Call("struct_get", {deep, Str("list")});
    EXPECT_NE(deepList.arr, inner.arr);
    ASSERT_EQ(deepList.arr->length, 1);
    EXPECT_EQ(deepList.arr->elements[0].real, 1);
}

TEST_F(VariableBuiltins, CloneKeepsSharingAndEndsCycles) {
    const RValue shared = Array({Real(1), Real(2)});
    QZObjectBase* o = NewStruct();
    // The struct refers to itself and holds one array under two names. The clone therefore needs a
    // record of what it has already copied: without it the self reference would not end, and the
    // array would be copied twice.
    Set(o, "self_ref", Obj(o));
    Set(o, "first", shared);
    Set(o, "second", shared);
    o->className = "Holder";

    const RValue copy = Call("variable_clone", {Obj(o)});
    ASSERT_NE(copy.obj, o);
    // The self reference in the copy points to the copy, not back to the source.
    EXPECT_EQ(Call("struct_get", {copy, Str("self_ref")}).obj, copy.obj);
    const RValue first = Call("struct_get", {copy, Str("first")});
    EXPECT_NE(first.arr, shared.arr);
    // Both names still lead to one array, so a change through first is seen through second, as in
    // the source.
    EXPECT_EQ(first.arr, Call("struct_get", {copy, Str("second")}).arr);
    EXPECT_STREQ(copy.obj->className, "Holder");

    // An array that holds itself.
    RValue loop = Array({Real(7)});
    // Element 1 becomes the array itself, which forms the same kind of cycle without any struct
    // involved.
    RefArray_SetElement(&loop, &loop, nullptr, 1);
    const RValue loopCopy = Call("variable_clone", {loop});
    ASSERT_NE(loopCopy.arr, loop.arr);
    EXPECT_EQ(loopCopy.arr->elements[1].arr, loopCopy.arr);
}

TEST_F(VariableBuiltins, CloneRebindsMethodsBoundToTheSource) {
    QZObjectBase* o = NewStruct();
    QZObjectBase* elsewhere = NewStruct();
    // One method is bound to the struct being cloned and the other to an unrelated one, though
    // both use script 100000.
    const RValue own = Call("method", {Obj(o), Real(100000)});
    const RValue foreign = Call("method", {Obj(elsewhere), Real(100000)});
    Set(o, "own", own);
    Set(o, "foreign", foreign);
    Set(o, "in_array", Array({own}));

    const RValue copy = Call("variable_clone", {Obj(o)});
    const RValue copiedOwn = Call("struct_get", {copy, Str("own")});
    // A method bound to the source must get a new object bound to the copy. If it were shared,
    // calling it on the copy would act on the original struct.
    EXPECT_NE(copiedOwn.obj, own.obj);
    EXPECT_EQ(Call("method_get_self", {copiedOwn}).obj, copy.obj);
    EXPECT_EQ(Call("method_get_index", {copiedOwn}).real, 100000);
    // A method bound elsewhere does not depend on the source, so the same object is shared.
    EXPECT_EQ(Call("struct_get", {copy, Str("foreign")}).obj, foreign.obj);
    const RValue array = Call("struct_get", {copy, Str("in_array")});
    // Rebinding covers direct members of the struct. Inside an array the same method stays the
    // original object, still bound to the source.
    EXPECT_EQ(array.arr->elements[0].obj, own.obj);
}

TEST_F(VariableBuiltins, CloneOfPlainAndUnclonableValues) {
    EXPECT_EQ(Call("variable_clone", {Undef()}).Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("variable_clone", {Real(4)}).real, 4);
    EXPECT_EQ(Text(Call("variable_clone", {Str("text")})), "text");
    // The static struct of a script is refused, even though it is a struct value like those cloned
    // above.
    EXPECT_EQ(Error("variable_clone", {Obj(Script_GetStaticStruct(100000))}), "Unable to clone a static structure");
    EXPECT_EQ(Error("variable_clone", {Unset()}), "STRING argument is unset");
    RValue null;
    // A null value is accepted but does not keep its kind: the clone is undefined. An unset value,
    // by contrast, raises.
    null.InitNull();
    EXPECT_EQ(Call("variable_clone", {null}).Kind(), VALUE_UNDEFINED);
}

}  // namespace
}  // namespace types_test
