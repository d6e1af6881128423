// The text form of every kind: golden texts, round trips, older versions and hostile texts.
#include "tests/ds/ds_fixture.h"

#include "runner/buffer/cstream.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_text.h"
#include "tests/support/colliding_keys.h"
#include "tests/support/ds_text_forms.h"

namespace ds_text_test {

// The values at 0 .. count - 1, read through a find built-in.
std::vector<double> ValuesAt(BuiltinCaller& caller, const char* find, const RValue& container, int count) {
    // Each index is a separate call of the built-in, so the loop checks what a script would see
    // and not how the container stores its values.
    std::vector<double> out;
    for (int i = 0; i < count; ++i) out.push_back(caller.Number(find, {container, caller.Num(i)}));
    return out;
}

// Each value is 12 bytes as 24 hex digits: a 4-byte kind, then an 8-byte double, low byte first.
// 1.0 is 3FF0000000000000 as a number, so its text ends in F03F.
constexpr const char* kReal1 = "00000000000000000000F03F";  // kind 0, then 1.0
constexpr const char* kReal2 = "000000000000000000000040";  // kind 0, then 2.0
constexpr const char* kReal0 = "000000000000000000000000";

class DsText : public DsTest {};

// Pins the texts byte for byte, so a changed field order or width fails here even where write and
// read still agree with each other. Words are low byte first: 2F010000 is 0x12F, version 303 of
// the list form.
TEST_F(DsText, EveryKindWritesItsGoldenText) {
    struct Case {
        const char* create;
        std::vector<const char*> fill;  // built-in, then its value arguments
        std::vector<double> args;
        const char* write;
        std::string golden;
    };
    // After the version come tail 1, head 0 and 16 slots. A queue writes its whole slot array and
    // not just the live values, so one enqueued value still gives 16 of them.
    std::string queue = std::string("CB000000") + "01000000" + "00000000" + "10000000" + kReal1;
    // Starts at 1 because slot 0 already holds kReal1; the 15 unused slots are written as real 0.
    for (int i = 1; i < 16; ++i) queue += kReal0;
    // The priority queue is given value 1 with priority 2, two different numbers, so its golden
    // shows that the priority is written before the value.
    const Case cases[] = {
        {"ds_list_create", {"ds_list_add"}, {1}, "ds_list_write", std::string("2F010000") + "01000000" + kReal1},
        {"ds_stack_create", {"ds_stack_push"}, {1}, "ds_stack_write", std::string("67000000") + "01000000" + kReal1},
        {"ds_queue_create", {"ds_queue_enqueue"}, {1}, "ds_queue_write", queue},
        {"ds_priority_create", {"ds_priority_add"}, {1, 2}, "ds_priority_write",
         std::string("F7010000") + "01000000" + kReal2 + kReal1},
    };
    for (const Case& c : cases) {
        const RValue h = Call(c.create, {});
        std::vector<RValue> args = {h};
        for (double a : c.args) args.push_back(Num(a));
        Call(c.fill[0], args);
        EXPECT_EQ(Text(c.write, {h}), c.golden) << c.write;
    }
    // The text after the version is one entry: key kind 1 (a string), key length 1, the byte 61
    // for "a" with no terminator, then the value.
    const RValue m = Call("ds_map_create", {});
    Call("ds_map_add", {m, Str("a"), Num(1)});
    EXPECT_EQ(Text("ds_map_write", {m}), std::string("93010000") + "01000000" + "01000000" + "01000000" + "61" + kReal1);
    // Width 1 and height 2 differ, so swapped size words would show. The values follow with (0,0)
    // before (0,1).
    const RValue g = Call("ds_grid_create", {Num(1), Num(2)});
    Call("ds_grid_set", {g, Num(0), Num(0), Num(1)});
    Call("ds_grid_set", {g, Num(0), Num(1), Num(2)});
    EXPECT_EQ(Text("ds_grid_write", {g}), std::string("5B020000") + "01000000" + "02000000" + kReal1 + kReal2);
}

// Compares the text of the copy with the text of the source, which covers nested arrays and
// undefined without a deep comparison of values.
TEST_F(DsText, EveryKindReadsBackWhatItWrote) {
    RValue yes, i32, i64, ref;
    yes.InitBool(true);
    i32.InitInt32(-7);
    i64.InitInt64(int64_t(1) << 40);
    // No map is created in this test: a reference is stored and written as a plain value, so the
    // container it names need not exist.
    ref.InitRef(REFTYPE_DS_MAP, 3);
    RValue array;
    RValue_InitArray(&array, RefArray_New());
    RefArray_Resize(array.arr, 2);
    array.arr->elements[0].InitReal(1.5);
    RValue_InitString(&array.arr->elements[1], "in");
    Keep(array);
    const std::vector<RValue> values = {Num(2.5), Str("text"), Str(""), yes, i32, i64, ref, Undef(), array};
    // These three add built-ins take all the values in one call, so one loop serves them. The
    // third name is the prefix from which the _write and _read names are built.
    const char* kinds[][3] = {{"ds_list_create", "ds_list_add", "ds_list"}, {"ds_stack_create", "ds_stack_push", "ds_stack"},
                              {"ds_queue_create", "ds_queue_enqueue", "ds_queue"}};
    for (const auto& k : kinds) {
        const RValue a = Call(k[0], {});
        std::vector<RValue> args = {a};
        args.insert(args.end(), values.begin(), values.end());
        Call(k[1], args);
        const std::string text = Text((std::string(k[2]) + "_write").c_str(), {a});
        const RValue b = Call(k[0], {});
        Call((std::string(k[2]) + "_read").c_str(), {b, Str(text.c_str())});
        EXPECT_EQ(Text((std::string(k[2]) + "_write").c_str(), {b}), text) << k[2];
    }
    // A list with no elements is written and read as well; the call only has to return.
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_read", {l, Str(Text("ds_list_write", {Call("ds_list_create", {})}).c_str())});
    // Equal texts would also come from a writer that turned a bool or an int32 into a real both
    // times, so the kinds are read from the copy itself.
    const RValue list = Call("ds_list_create", {});
    Call("ds_list_add", {list, yes, i32, ref});
    const RValue copy = Call("ds_list_create", {});
    Call("ds_list_read", {copy, Str(Text("ds_list_write", {list}).c_str())});
    EXPECT_EQ(Call("ds_list_find_value", {copy, Num(0)}).kind, uint32_t(VALUE_BOOL));
    EXPECT_EQ(Call("ds_list_find_value", {copy, Num(1)}).kind, uint32_t(VALUE_INT32));
    EXPECT_EQ(Call("ds_list_find_value", {copy, Num(2)}).bits, ref.bits);
}

// A mark belongs to the element in memory and not to its text, so the list read back holds the
// map's handle as a plain value and does not own the map.
TEST_F(DsText, MarksAreNotWrittenAndUnsupportedKindsReadAsUndefined) {
    const RValue l = Call("ds_list_create", {});
    const RValue m = Call("ds_map_create", {});
    Call("ds_list_add", {l, m});
    Call("ds_list_mark_as_map", {l, Num(0)});
    QZObjectBase* object = NewStruct();
    RValue structValue;
    structValue.InitObject(object);
    Call("ds_list_add", {l, structValue});
    const std::string text = Text("ds_list_write", {l});
    // The writer logs the struct but still writes its kind number, which is why the reader below
    // logs type 6 as well. The element keeps its place at index 1, as undefined.
    EXPECT_TRUE(Logged("Attempting to WriteValue for unsupported type 6\n"));
    const RValue back = Call("ds_list_create", {});
    Call("ds_list_read", {back, Str(text.c_str())});
    EXPECT_FALSE(Call("ds_list_is_map", {back, Num(0)}).real);
    EXPECT_EQ(Call("ds_list_find_value", {back, Num(1)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_TRUE(Logged("Attempting to ReadValue for unsupported type 6\n"));
}

TEST_F(DsText, VersionsOutsideTheKindsRangeAreRefused) {
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_add", {l, Num(1), Num(2), Num(3), Num(4), Num(5)});
    // Version 300 is refused and the list keeps its elements; 302 reads arrays as rows.
    Call("ds_list_read", {l, Str("2C01000001000000")});
    // The version is checked before the list is emptied; the other order would lose the five
    // elements to a text that is then refused.
    EXPECT_EQ(Number("ds_list_size", {l}), 5);
    const std::string v302 = std::string("2E010000") + "01000000" + "02000000" + "02000000" +  // an array of 2 rows
                             "01000000" + kReal1 + "00000000";                                    // [1.0], []
    Call("ds_list_read", {l, Str(v302.c_str())});
    ASSERT_EQ(Number("ds_list_size", {l}), 1);
    const RValue rows = Call("ds_list_find_value", {l, Num(0)});
    // These are assertions because the lines after them follow rows.arr and its first element,
    // which would be invalid had the read failed.
    ASSERT_EQ(rows.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(rows.arr->length, 2);
    EXPECT_EQ(rows.arr->elements[0].arr->elements[0].real, 1);
    // The current version reads into the same list. One element before and one after shows that a
    // read replaces the contents; adding to them would give 2.
    Call("ds_list_read", {l, Str((std::string("2F010000") + "01000000" + kReal1).c_str())});
    EXPECT_EQ(Number("ds_list_size", {l}), 1);
}

TEST_F(DsText, MapsReadTheColonFormAndEmptyFirst) {
    const RValue m = Call("ds_map_create", {});
    // The leading 1 goes with a string key and a real value, and the 3 below with two strings.
    // Keys are hex bytes, but the double is written high byte first, unlike the stream form:
    // 4004000000000000 is 2.5.
    Call("ds_map_read", {m, Str("1:61:4004000000000000")});
    EXPECT_EQ(Number("ds_map_size", {m}), 1);
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("a")}), 2.5);
    // A text in neither form still empties the map, so the entry read above is gone.
    Call("ds_map_read", {m, Str("x")});
    EXPECT_EQ(Number("ds_map_size", {m}), 0);
    Call("ds_map_read", {m, Str("3:6B:6C,1:61:40")});
    EXPECT_EQ(Text("ds_map_find_value", {m, Str("k")}), "l");
    EXPECT_EQ(Number("ds_map_find_value", {m, Str("a")}), 2);  // missing low bytes are 0
}

// Texts a map read can be given at their costliest: a key named again and again, and keys that
// share one CRC-32 (one bucket), in both forms. Each makes work in proportion to its length: the
// chain nodes and index slots its read steps over, counted, stay within a few per byte.
using namespace ds_text_forms;

TEST_F(DsText, AMapTextMakesWorkInProportionToItsLength) {
    const std::vector<std::string> oneKey = {"a"};
    const std::vector<std::string> oneCrc = colliding_keys::CrcCollidingKeys(60000);
    struct Case {
        const char* shape;
        MapText text;
        // The keys are held by reference, so oneKey and oneCrc must outlive the cases.
        bool keepsEach;  // the colon form keeps every entry; the stream form a key once
        const std::vector<std::string>& keys;
    };
    const Case cases[] = {
        // A small one first: the cost a large one once took would not end in a test's time.
        {"one key, colon form, 64 KiB", ColonText(oneKey, 64 << 10), true, oneKey},
        {"one key, colon form, 4 MiB", ColonText(oneKey, 4 << 20), true, oneKey},
        {"one CRC-32, colon form, 2 MiB", ColonText(oneCrc, 2 << 20), true, oneCrc},
        {"one key, stream form, 4 MiB", StreamText(oneKey, 4 << 20), false, oneKey},
        {"one CRC-32, stream form, 4 MiB", StreamText(oneCrc, 4 << 20), false, oneCrc},
    };
    const RValue m = Call("ds_map_create", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // DsMap_Steps is a running total, so only the difference belongs to this read. The map is
        // reused, and any steps spent emptying the previous case's entries count too.
        const uint64_t before = DsMap_Steps();
        Call("ds_map_read", {m, Str(c.text.text.c_str())});
        const uint64_t steps = DsMap_Steps() - before;
        // An assertion, so a failure on the 64 KiB text ends the test before the megabyte texts
        // are read.
        ASSERT_LE(steps, 2 * c.text.text.size()) << double(steps) / double(c.text.text.size()) << " steps a byte";
        EXPECT_EQ(Number("ds_map_size", {m}), double(c.keepsEach ? c.text.entries : std::min(c.text.entries, c.keys.size())));
        // Entries take the keys in turn, so the final entry's key is found by remainder: entry
        // 60001 of 60000 keys has index 60000 % 60000 = 0.
        const std::string& last = c.keys[(c.text.entries - 1) % c.keys.size()];
        EXPECT_EQ(Number("ds_map_find_value", {m, Str(last.c_str())}), 1);
    }
}

TEST_F(DsText, QueuesKeepHeadTailAndDeadSlots) {
    const RValue q = Call("ds_queue_create", {});
    // Three values go in and one comes out, leaving a dead slot before the head. A reader that
    // began at slot 0 would count 3 values and give that slot as the head.
    Call("ds_queue_enqueue", {q, Num(1), Num(2), Num(3)});
    Call("ds_queue_dequeue", {q});
    const RValue back = Call("ds_queue_create", {});
    Call("ds_queue_read", {back, Str(Text("ds_queue_write", {q}).c_str())});
    EXPECT_EQ(Number("ds_queue_size", {back}), 2);
    EXPECT_EQ(Number("ds_queue_head", {back}), 2);
}

// A text cut short reads as zeros from where it ends: the record's count stands, and each value
// past the end is a real 0 (one cut inside a value keeps the bytes present).
TEST_F(DsText, TextsShorterThanTheirRecordReadZerosToTheCount) {
    const std::string list = std::string("2F010000") + "04000000" + kReal1 + kReal2;
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_read", {l, Str(list.c_str())});
    EXPECT_EQ(ValuesAt(*this, "ds_list_find_value", l, 4), (std::vector<double>{1, 2, 0, 0}));
    const RValue cut = Call("ds_list_create", {});
    // The second value has 5 of its 12 bytes: the whole kind word and one byte of the double, so
    // the cut falls inside the number.
    Call("ds_list_read", {cut, Str((std::string("2F010000") + "02000000" + kReal1 + "0000000000").c_str())});
    EXPECT_EQ(ValuesAt(*this, "ds_list_find_value", cut, 2), (std::vector<double>{1, 0}));
    // A queue of 3 slots, head 0 and tail 3, whose text holds one value.
    const std::string queue = std::string("CB000000") + "03000000" + "00000000" + "03000000" + kReal2;
    const RValue q = Call("ds_queue_create", {});
    Call("ds_queue_read", {q, Str(queue.c_str())});
    // The size comes from head and tail (3 - 0), not from the values present, so the two missing
    // slots are dequeued as 0 like real entries.
    EXPECT_EQ(Number("ds_queue_size", {q}), 3);
    EXPECT_EQ(Number("ds_queue_dequeue", {q}), 2);
    EXPECT_EQ(Number("ds_queue_dequeue", {q}), 0);
    EXPECT_EQ(Number("ds_queue_tail", {q}), 0);
}

TEST_F(DsText, HostileTextsAreBoundedByTheirOwnLength) {
    // Counts and sizes far beyond the bytes present allocate nothing they cannot fill.
    const std::string texts[] = {"2F010000FFFFFF7F", "67000000FFFFFF7F", "CB000000FFFFFF7F00000000FFFFFF7F",
                                 "F7010000FFFFFF7F", "5B020000FFFFFF7FFFFFFF7F", "93010000FFFFFF7F",
                                 "2F01000001000000" "02000000" "FFFFFF7F"};
    const char* kinds[][2] = {{"ds_list_create", "ds_list_read"}, {"ds_stack_create", "ds_stack_read"},
                              {"ds_queue_create", "ds_queue_read"}, {"ds_priority_create", "ds_priority_read"},
                              {"ds_map_create", "ds_map_read"}};
    // Every text goes to each of the five readers, so a reader also meets the versions of other
    // kinds. Nothing is compared: the 35 reads only have to return.
    for (const std::string& t : texts)
        for (const auto& k : kinds) Call(k[1], {Call(k[0], {}), Str(t.c_str())});
    const RValue claimed = Call("ds_list_create", {});
    Call("ds_list_read", {claimed, Str(texts[0].c_str())});
    // A count of 2147483647 with no value bytes behind it ends at 4096 elements, while the small
    // counts in the short texts above stand in full.
    EXPECT_EQ(Number("ds_list_size", {claimed}), 4096);
    const RValue g = Call("ds_grid_create", {Num(1), Num(1)});
    Call("ds_grid_read", {g, Str(texts[4].c_str())});
    EXPECT_EQ(Number("ds_grid_width", {g}) * Number("ds_grid_height", {g}), 0);
    // Nested arrays deeper than any save holds stop reading instead of exhausting the stack.
    std::string deep = "2F01000001000000";
    // Each pass adds 8 bytes, array kind 2 and length 1, so every array holds just the next one,
    // 100000 deep. The outer list still gets its one element.
    for (int i = 0; i < 100000; ++i) deep += "0200000001000000";
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_read", {l, Str(deep.c_str())});
    EXPECT_EQ(Number("ds_list_size", {l}), 1);
}

TEST_F(DsText, LegacyValuesReadAsTheirText) {
    // Builds a legacy text: version 303, count 1, then one value as kind 0, a real and a string.
    // The third argument of 1 to ds_list_read selects this layout, and the string is kept although
    // the kind is that of a real.
    CStream s(0);
    s.WriteInteger(303);
    s.WriteInteger(1);
    s.WriteInteger(0);
    s.WriteReal(7);
    s.WriteString("seven");
    char* text = s.ConvertToString();
    const RValue l = Call("ds_list_create", {});
    Call("ds_list_read", {l, Str(text), Num(1)});
    // The caller owns the array from ConvertToString. It is freed before the lookup, so the list
    // must not depend on that memory.
    delete[] text;
    EXPECT_EQ(Text("ds_list_find_value", {l, Num(0)}), "seven");
}

}  // namespace ds_text_test
