// List driven as the game drives it: reads by position against searches by value, moves,
// walks over a snapshot, sorts, random picks, and the runner list it owns.
#include <string>
#include <vector>

#include "runner/script/value/gc.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace list_test {

using namespace zvs;

// What a walk's callback saw, in order.
std::vector<std::string>& Seen() {
    // Built on first use and shared by the whole run, so what one walk recorded is still there for
    // the next; each test that walks a list clears it first.
    static std::vector<std::string> seen;
    return seen;
}

std::string TextOf(const Value& value) {
    // The string value is held in a local so that its characters are still alive while they are
    // copied; a null pointer becomes "" because std::string must not be built from null.
    const Value text = value.String();
    return text.Chars() ? text.Chars() : "";
}

// Records the element; the list to change (if any) is global ListUnderWalk.
ZVS_SCRIPT(ListTest_Record) {
    const Value element = Arg(0);
    // Recorded before the list is changed, so the record shows the element as the walk handed it
    // over.
    Seen().push_back(TextOf(element));
    const Value list = Global()[v<"ListUnderWalk">];
    const Value change = Global()[v<"ListWalkChange">];
    if (change == text<"remove">) list.Call(v<"Remove">, element);
    // Adds a new text per visit, "a" giving "a+"; a walk that followed the live list would meet
    // these too and never end.
    if (change == text<"add">) list.Call(v<"Add">, element + Value(text<"+">));
    if (change == text<"clear">) list.Call(v<"Clear">);
}
ZVS_SCRIPT(ListTest_IsBig) { return Value(Arg(0)[v<"size">]) > 10; }
ZVS_SCRIPT(ListTest_Never) { return false; }
// Orders by member "rank", ascending.
ZVS_SCRIPT(ListTest_ByRank) { return Value(Arg(0)[v<"rank">]) - Value(Arg(1)[v<"rank">]); }
// Serves two purposes: it sets the globals that ListTest_Record reads, and it returns a new struct
// with size and rank 1. The sort and search tests want only the struct, so they pass an undefined
// list and "none", which matches no change.
ZVS_SCRIPT(ListTest_Setup) {
    Global()[v<"ListUnderWalk">] = Arg(0);
    Global()[v<"ListWalkChange">] = Arg(1);
    return Struct({{v<"size">, 1}, {v<"rank">, 1}});
}
class ListTest : public TestWorld {
protected:
    // Fills the list through its own Add, one element at a time, so each test built on this also
    // relies on Add keeping the order.
    Value Make(std::initializer_list<Value> items) {
        Value list = New(script<"List">);
        for (const Value& item : items) list.Call(v<"Add">, item);
        return list;
    }
    // The elements as "a,b,c".
    static std::string Items(const Value& list) {
        const Value array = list.Call(v<"GetArray">);
        std::string out;
        for (int32_t i = 0; i < array.Length(); ++i) out += (i ? "," : "") + Text(array[i]);
        return out;
    }
    // Wraps a script as a method value, the form in which the list takes its callbacks.
    Value Fn(const ScriptName& function) { return top->Method(function); }
};

TEST_F(ListTest, FindReadsByPositionForNumbersAndSearchesForEverythingElse) {
    const Value letters = Make({"a", "b", "c"});
    const Value numbers = Make({5, 3, 3});
    const Value digits = Make({"x", "7"});
    struct Case {
        const char* name;
        Value list, argument;
        std::string expected;
    };
    // Only the kind of the argument decides. On the numbers 5,3,3 the argument 3 reads position 3,
    // just past the end, and gives undefined although the value 3 is present; the text "7" is
    // searched for and gives its position, 1.
    const Case cases[] = {
        {"a text is searched for", letters, "b", "1"},
        {"a number is a position", letters, 2, "c"},
        {"an absent text", letters, "z", "-1"},
        {"a position past the end", letters, 7, "undefined"},
        {"a number on a list of numbers is still a position", numbers, 3, "undefined"},
        {"position 1 of numbers", numbers, 1, "3"},
        {"a boolean is numeric: a position", letters, true, "b"},
        {"a text holding a number is searched for", digits, "7", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.list.Call(v<"Find">, c.argument)), c.expected);
    }
    // FindIndex searches by value even for a number: 3 is first met at position 1. Remove also
    // goes by value and takes one occurrence, so 5,3,3 becomes 5,3.
    EXPECT_EQ(numbers.Call(v<"FindIndex">, 3).AsReal(), 1);
    numbers.Call(v<"Remove">, 3);
    EXPECT_EQ(Items(numbers), "5,3");
    numbers.Call(v<"Remove">, 42);
    EXPECT_EQ(Items(numbers), "5,3") << "removing an absent value changes nothing";
}

TEST_F(ListTest, AnEmptyListAnswersNothingEverywhere) {
    const Value list = New(script<"List">);
    EXPECT_EQ(list.Call(v<"Length">).AsReal(), 0);
    EXPECT_TRUE(list.Call(v<"Last">).IsUndefined());
    EXPECT_EQ(list.Call(v<"FindRandom">).AsReal(), -4);
    const Value none = list.Call(v<"FindByFunc">, Fn(s::ListTest_IsBig));
    // The kind is checked before the value, so that a miss is known to be a real number and not
    // something that merely converts to -1.
    EXPECT_TRUE(none.IsNumber());
    EXPECT_EQ(none.AsReal(), -1);
    EXPECT_EQ(list.Call(v<"GetArray">).Length(), 0);
    Seen().clear();
    list.Call(v<"Foreach">, Fn(s::ListTest_Record));
    EXPECT_TRUE(Seen().empty());
    list.Call(v<"Sort">, true);
    EXPECT_EQ(Items(list), "");
}

TEST_F(ListTest, AddAppendsEachArgumentAndAddArrayOnlyArrays) {
    const Value list = New(script<"List">);
    list.Call(v<"Add">, 1, 2, 3);
    // A call without arguments is allowed and adds nothing.
    list.Call(v<"Add">);
    EXPECT_EQ(Items(list), "1,2,3");
    list.Call(v<"AddArray">, 4);
    EXPECT_EQ(Items(list), "1,2,3");
    // The two elements are appended one by one, not as a single nested array.
    Value array = top->Call(fn<"array_create">, 2, "x");
    list.Call(v<"AddArray">, array);
    EXPECT_EQ(Items(list), "1,2,3,x,x");
    EXPECT_EQ(Text(list.Call(v<"Last">)), "x");
}

TEST_F(ListTest, WriteInsertAndTheirOutOfRangeForms) {
    const Value list = Make({"a", "b"});
    list.Call(v<"Insert">, 1, "i");
    // Positions outside the list are ignored by Insert, below zero and past the end alike, so only
    // "i" goes in.
    list.Call(v<"Insert">, -1, "neg");
    list.Call(v<"Insert">, 9, "far");
    EXPECT_EQ(Items(list), "a,i,b");
    list.Call(v<"Write">, 0, "w");
    list.Call(v<"Write">, -2, "neg");
    EXPECT_EQ(Items(list), "w,i,b");
    // The list has three elements here, so positions 3 and 4 are filled with 0 and "end" lands on
    // 5. Unlike Insert, Write grows the list; only a negative position is ignored.
    list.Call(v<"Write">, 5, "end");
    EXPECT_EQ(Items(list), "w,i,b,0,0,end") << "a write past the end fills with 0";
}

TEST_F(ListTest, MoveToClampsThePositionAndInsertsAnAbsentValue) {
    struct Case {
        const char* value;
        double position;
        std::string expected;
    };
    // Each case starts from a,x,b. Position 99 ends up last and -5 first; "y" is not in the list,
    // so it is put in at 1 and the list grows to four.
    const Case cases[] = {
        {"x", 0, "x,a,b"}, {"x", 99, "a,b,x"}, {"x", -5, "x,a,b"}, {"x", 1, "a,x,b"},
        {"y", 1, "a,y,x,b"}, {"b", 0, "b,a,x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.position));
        const Value list = Make({"a", "x", "b"});
        list.Call(v<"MoveTo">, c.value, c.position);
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST_F(ListTest, ForeachWalksTheElementsPresentAtTheStartWhateverTheCallbackDoes) {
    struct Case {
        const char* change;
        std::string after;
    };
    // In the "remove" case a walk over the live list would skip "b" once "a" was gone and the rest
    // had moved down; the snapshot still visits all three.
    const Case cases[] = {
        {"none", "a,b,c"},
        {"remove", ""},
        {"add", "a,b,c,a+,b+,c+"},
        {"clear", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const Value list = Make({"a", "b", "c"});
        // The callback receives just the element, so the list and the change to make reach it
        // through globals.
        Call(s::ListTest_Setup, list, c.change);
        Seen().clear();
        list.Call(v<"Foreach">, Fn(s::ListTest_Record));
        EXPECT_EQ(Seen(), (std::vector<std::string>{"a", "b", "c"}));
        EXPECT_EQ(Items(list), c.after);
    }
}

TEST_F(ListTest, SortsAscendingDescendingAndByAComparison) {
    Value list = Make({3, 1, 2});
    list.Call(v<"Sort">, true);
    EXPECT_EQ(Items(list), "1,2,3");
    list.Call(v<"Sort">, false);
    EXPECT_EQ(Items(list), "3,2,1");

    const Value ranked = New(script<"List">);
    for (int rank : {5, -1, 3}) {
        // Each pass needs a struct of its own; a shared one would end up with the last rank in all
        // three places.
        Value item = Call(s::ListTest_Setup, Value(), "none");
        item[v<"rank">] = rank;
        ranked.Call(v<"Add">, item);
    }
    ranked.Call(v<"Sort">, Fn(s::ListTest_ByRank));
    std::string ranks;
    for (Value item : ranked.Call(v<"GetArray">).Elements()) ranks += Text(item[v<"rank">]) + " ";
    EXPECT_EQ(ranks, "-1 3 5 ");
}

TEST_F(ListTest, FindByFuncGivesTheFirstMatchOrMinusOne) {
    const Value list = New(script<"List">);
    // Both 12 and 30 pass the test for more than 10, so getting 12 shows that the search stops at
    // the first match.
    for (int size : {4, 12, 30}) {
        Value item = Call(s::ListTest_Setup, Value(), "none");
        item[v<"size">] = size;
        list.Call(v<"Add">, item);
    }
    EXPECT_EQ(Value(list.Call(v<"FindByFunc">, Fn(s::ListTest_IsBig))[v<"size">]).AsReal(), 12);
    EXPECT_EQ(list.Call(v<"FindByFunc">, Fn(s::ListTest_Never)).AsReal(), -1);
}

TEST_F(ListTest, FindRandomIsSeededAndReachesEveryPosition) {
    const Value list = Make({"a", "b", "c", "d"});
    std::string first, again;
    Random_SetSeed(7);
    for (int i = 0; i < 40; ++i) first += Text(list.Call(v<"FindRandom">));
    Random_SetSeed(7);
    for (int i = 0; i < 40; ++i) again += Text(list.Call(v<"FindRandom">));
    EXPECT_EQ(first, again);
    // The seed is fixed, so this check does not vary between runs, but it depends on these 40
    // draws reaching all four letters.
    for (const char* letter : {"a", "b", "c", "d"}) EXPECT_NE(first.find(letter), std::string::npos) << letter;
    const Value one = Make({"only"});
    EXPECT_EQ(Text(one.Call(v<"FindRandom">)), "only");
}

TEST_F(ListTest, ShuffleKeepsTheElements) {
    const Value list = Make({1, 2, 3, 4, 5, 6});
    list.Call(v<"Shuffle">);
    // Sorting removes the random order, leaving a check that no element was lost or doubled;
    // whether the order changed is not tested.
    list.Call(v<"Sort">, true);
    EXPECT_EQ(Items(list), "1,2,3,4,5,6");
}

TEST_F(ListTest, TheRunnerListIsFreedWithItsStructOrByDelete) {
    // A List nobody reaches any more gives its runner list back when the collector takes it.
    Value dropped = New(script<"List">);
    // The handle is read out while the struct is still reachable, since it is needed after the
    // struct is gone.
    const Value droppedHandle = dropped[v<"list">];
    dropped = Value();
    // A List still reached keeps its runner list.
    Value kept = New(script<"List">);
    top->Global()[v<"ListKept">] = kept;
    const Value keptHandle = kept[v<"list">];
    // Leaves the global as the one reference, so the list's survival is owed to it and not to this
    // local.
    kept = Value();
    for (int i = 0; i < 4; ++i) GC_Collect(4);
    EXPECT_FALSE(top->Call(fn<"ds_exists">, droppedHandle, 2).AsBool());
    EXPECT_TRUE(top->Call(fn<"ds_exists">, keptHandle, 2).AsBool());

    // Delete destroys it at once; a handle made afterwards is not destroyed by the dead struct.
    Value deleted = New(script<"List">);
    const Value deletedHandle = deleted[v<"list">];
    deleted.Call(v<"Delete">);
    EXPECT_FALSE(top->Call(fn<"ds_exists">, deletedHandle, 2).AsBool());
    deleted = Value();
    // Made before the collection, so it may receive the number just given up; the collector then
    // takes the deleted struct, which must leave this list alone.
    const Value reused = top->Call(fn<"ds_list_create">);
    for (int i = 0; i < 4; ++i) GC_Collect(4);
    EXPECT_TRUE(top->Call(fn<"ds_exists">, reused, 2).AsBool());
    // If the new list took the old number, that handle is valid again and would raise no error, so
    // 999 is used in its place.
    EXPECT_NE(ErrorOf([&] { top->Call(fn<"ds_list_size">, deletedHandle == reused ? Value(999) : deletedHandle); }), "");
}

// The collector may run a List's hook at more than one collection (a struct dropped from the
// global one gets it every time): a runner list that has taken its number meanwhile stays.
TEST_F(ListTest, ADisposedListNeverFreesTheListThatTookItsNumber) {
    const Value list = New(script<"List">);
    const Value handle = list[v<"list">];
    // Runs the hook directly, so the test does not depend on when the collector would do so.
    top->Invoke(list[v<"@@Dispose@@">]);
    ASSERT_FALSE(top->Call(fn<"ds_exists">, handle, 2).AsBool());
    const Value taken = top->Call(fn<"ds_list_create">);
    // The rest proves something only if the new list really has the old number, hence an assertion
    // that stops the test.
    ASSERT_TRUE(Value(taken) == handle);
    top->Invoke(list[v<"@@Dispose@@">]);
    EXPECT_TRUE(top->Call(fn<"ds_exists">, taken, 2).AsBool());
}

}  // namespace list_test
}  // namespace game_test
