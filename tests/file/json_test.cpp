#include <gtest/gtest.h>
#include <json-c/json.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/file/json_convert.h"
#include "runner/platform/json_decode_outcome.h"
#include "runner/platform/sanitizers.h"
#include "runner/script/value/js_protocol.h"
#include "runner/script/value/object_base.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "tests/file/file_fixture.h"
#include "tests/support/address_space.h"
#include "tests/support/colliding_keys.h"
#include "tests/support/json_c_refusal.h"
#include "tests/support/json_texts.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/user_locale.h"

namespace json_test {

// Maps and lists kept in insertion order, standing in for the data-structure tables.
struct FakeDs {
    std::vector<std::vector<std::pair<std::string, RValue>>> maps;
    std::vector<std::vector<RValue>> lists;

    ~FakeDs() {
        for (auto& m : maps)
            for (auto& e : m) e.second.Free();
        for (auto& l : lists)
            for (auto& v : l) v.Free();
    }
};
FakeDs* g_ds = nullptr;

bool ForEachEntry(int32_t map, JsonDsServices::EntryVisit visit, void* context) {
    if (map < 0 || size_t(map) >= g_ds->maps.size()) return false;
    for (auto& [key, value] : g_ds->maps[size_t(map)]) {
        RValue k;
        k.InitUndefined();
        RValue_SetString(&k, key.c_str(), key.size());
        visit(k, value, context);
        k.Free();
    }
    return true;
}
bool ForEachValue(int32_t list, JsonDsServices::ValueVisit visit, void* context) {
    if (list < 0 || size_t(list) >= g_ds->lists.size()) return false;
    for (RValue& v : g_ds->lists[size_t(list)]) visit(v, context);
    return true;
}
using FakeMap = std::vector<std::pair<std::string, RValue>>;
void* MapNew() { return new FakeMap; }
bool MapAddTo(void* map, const char* key, const RValue& value) {
    auto& entries = *static_cast<FakeMap*>(map);
    for (auto& e : entries)
        if (e.first == key) return false;
    RValue copy;
    copy.CopyInto(value);
    entries.emplace_back(key, copy);
    return true;
}
int32_t MapRegister(void* map) {
    auto* entries = static_cast<FakeMap*>(map);
    g_ds->maps.push_back(std::move(*entries));
    delete entries;
    return int32_t(g_ds->maps.size() - 1);
}
int32_t ListCreate() {
    g_ds->lists.emplace_back();
    return int32_t(g_ds->lists.size() - 1);
}
bool MapAdd(int32_t map, const char* key, const RValue& value) { return MapAddTo(&g_ds->maps[size_t(map)], key, value); }
void ListAdd(int32_t list, const RValue& value) {
    RValue copy;
    copy.CopyInto(value);
    g_ds->lists[size_t(list)].push_back(copy);
}

class JsonTest : public FileAreaTest {
protected:
    void SetUp() override {
        FileAreaTest::SetUp();
        g_ds = &ds;
        g_JsonDs = JsonDsServices{ForEachEntry, ForEachValue, MapNew, MapAddTo, MapRegister, nullptr, ListCreate,
                                  MapAdd, ListAdd, nullptr, nullptr, nullptr};
    }
    void TearDown() override {
        g_JsonDs = JsonDsServices{};
        g_ds = nullptr;
        FileAreaTest::TearDown();
    }
    std::string Stringify(const RValue& v, bool pretty = false) {
        return pretty ? Text("json_stringify", {v, Num(1)}) : Text("json_stringify", {v});
    }
    static RValue Int64(int64_t i) {
        RValue v;
        v.InitInt64(i);
        return v;
    }
    // The map index of a json_decode result.
    int32_t Decode(const std::string& text) {
        const RValue r = Call("json_decode", {Str(text)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REF));
        EXPECT_EQ(uint32_t(r.bits >> 32), uint32_t(REFTYPE_DS_MAP));
        return int32_t(uint32_t(r.bits));
    }
    const RValue* Member(int32_t map, const char* key) {
        for (auto& e : ds.maps[size_t(map)])
            if (e.first == key) return &e.second;
        return nullptr;
    }
    FakeDs ds;
};

TEST_F(JsonTest, NumbersPrintInJsonCsPinnedForms) {
    RValue boolean;
    boolean.InitBool(true);
    RValue nullPointer;
    nullPointer.InitPointer(nullptr);
    RValue undefined;
    undefined.InitUndefined();
    struct Case {
        RValue value;
        const char* json;
    } cases[] = {
        {Num(3), "3.0"},
        {Num(0.1), "0.10000000000000001"},
        {Num(-2.5e-7), "-2.4999999999999999e-07"},
        {Num(1e21), "1e+21"},
        {Int64(5), "5"},
        {Int64(2147483647), "2147483647.0"},
        {Int64(-2147483648LL), "-2147483648.0"},
        {Int64(int64_t(1) << 62), "4.6116860184273879e+18"},
        {Int64((int64_t(1) << 62) + 1), "\"@i64@4000000000000001$i64$\""},
        {Int64(-1 - (int64_t(1) << 62)), "\"@i64@bfffffffffffffff$i64$\""},
        {Num(std::nan("")), "\"@@nan$$\""},
        {Num(HUGE_VAL), "\"@@infinity$$\""},
        {Num(-HUGE_VAL), "\"@@-infinity$$\""},
        {boolean, "true"},
        {nullPointer, "null"},
        {undefined, "null"},
        {Str("a/b \"q\" \\ \t\x01 é"), "\"a\\/b \\\"q\\\" \\\\ \\t\\u0001 é\""},
    };
    for (const Case& c : cases) EXPECT_EQ(Stringify(c.value), c.json) << c.json;
    EXPECT_EQ(Error("json_stringify"), "json_stringify expects a parameter");
}

TEST_F(JsonTest, ParseGivesScriptValues) {
    const RValue big = Call("json_parse", {Str("3000000000")});
    EXPECT_EQ(big.Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(big.i64, 3000000000LL);
    const RValue five = Call("json_parse", {Str("5")});
    EXPECT_EQ(five.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(five.real, 5);
    const RValue yes = Call("json_parse", {Str("true")});
    EXPECT_EQ(yes.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(yes.real, 1);
    const RValue nan = Call("json_parse", {Str("\"@@nan$$\"")});
    EXPECT_TRUE(std::isnan(nan.real));
    const RValue marker = Call("json_parse", {Str("\"@i64@4000000000000001$i64$\"")});
    EXPECT_EQ(marker.Kind(), uint32_t(VALUE_INT64));
    EXPECT_EQ(marker.i64, (int64_t(1) << 62) + 1);
    // A negative zero written by the runner keeps its sign; "-0" is a JSON integer, whose real
    // is a plain 0.
    EXPECT_EQ(Stringify(Num(-0.0)), "-0.0");
    EXPECT_TRUE(std::signbit(Call("json_parse", {Str("-0.0")}).real));
    EXPECT_FALSE(std::signbit(Call("json_parse", {Str("-0")}).real));
    const RValue plain = Call("json_parse", {Str("\"@other\"")});
    EXPECT_EQ(plain.Kind(), uint32_t(VALUE_STRING));
    const RValue object = Call("json_parse", {Str("{\"a\":[1,null,\"x\"]}")});
    ASSERT_EQ(object.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_STREQ(object.obj->className, "___struct___");
    EXPECT_EQ(Stringify(object), "{\"a\":[1.0,null,\"x\"]}");
    // Members named like the built-in variables of instances are plain members of a struct.
    const RValue named = Call("json_parse", {Str("{\"x\":1,\"id\":2,\"visible\":\"no\"}")});
    const RValue back = Call("json_parse", {Str(Stringify(named))});
    for (const char* member : {"x", "id", "visible"})
        EXPECT_NE(Stringify(back).find(std::string("\"") + member + "\":"), std::string::npos) << member;
}

// Neighbouring objects share their member names more often than not: each object still gets
// exactly its own members, whatever names and order the ones before it had.
TEST_F(JsonTest, ObjectsKeepTheirOwnMembersWhateverTheirNeighboursHold) {
    using Members = std::vector<std::pair<std::string, double>>;
    const std::vector<Members> objects = {
        {{"a", 1}, {"b", 2}},
        {{"a", 14}, {"c", 15}},
        {{"x", 3}},
        {{"a", 4}, {"b", 5}, {"c", 6}},
        {{"b", 7}, {"a", 8}},
        {{"a", 9}},
        {{"a", 10}, {"b", 11}},
        {{"x", 12}, {"a", 13}},
    };
    std::string text = "[";
    for (size_t i = 0; i < objects.size(); ++i) {
        text += i ? ",{" : "{";
        for (size_t m = 0; m < objects[i].size(); ++m)
            text += (m ? ",\"" : "\"") + objects[i][m].first + "\":{\"v\":" + std::to_string(objects[i][m].second) + "}";
        text += "}";
    }
    text += "]";
    const RValue parsed = Call("json_parse", {Str(text)});
    ASSERT_EQ(parsed.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(parsed.arr->length, int32_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        SCOPED_TRACE(i);
        QZObjectBase* object = parsed.arr->elements[i].obj;
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->variables->Count(), int32_t(objects[i].size()));
        for (const auto& [name, number] : objects[i]) {
            const RValue* member = object->FindVariable(Variable_FindIdByName(name.c_str()));
            ASSERT_NE(member, nullptr) << name;
            ASSERT_EQ(member->Kind(), uint32_t(VALUE_OBJECT)) << name;
            const RValue* v = member->obj->FindVariable(Variable_FindIdByName("v"));
            ASSERT_NE(v, nullptr) << name;
            EXPECT_EQ(v->real, number) << name;
        }
    }
}

// A struct parsed from text whose member names were chosen to share the name table's old hash
// (Murmur3, seed 0) has each member with its value: every name is interned, none walks past all
// the others to be found or placed.
TEST_F(JsonTest, MembersWhoseNamesShareOneHashEachKeepTheirValue) {
    const std::vector<std::string> names = colliding_keys::Murmur3CollidingKeys(150000);
    std::string text = "{";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ",\"" : "\"") + names[i] + "\":" + std::to_string(i);
    text += "}";
    const RValue parsed = Call("json_parse", {Str(text)});
    ASSERT_EQ(parsed.Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(parsed.obj->variables->Count(), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const RValue* member = parsed.obj->FindVariable(Variable_FindIdByName(names[i].c_str()));
        ASSERT_NE(member, nullptr) << i;
        ASSERT_EQ(member->real, double(i));
    }
}

TEST_F(JsonTest, TextThatDoesNotParseRaises) {
    const std::string deep129 = std::string(129, '[') + std::string(129, ']');
    const std::string deep100 = std::string(100, '[') + std::string(100, ']');
    for (const std::string& bad : {std::string("null"), std::string(""), std::string("{\"a\":"), std::string("[1,2"),
                                   std::string("{\"save\":tru"), deep129})
        EXPECT_EQ(Error("json_parse", {Str(bad)}), "JSON parse error") << bad;
    EXPECT_EQ(Error("json_parse", {Str(deep100)}), "");
    EXPECT_EQ(Error("json_parse", {Num(1)}), "json_parse : expects a string argument");
}

TEST_F(JsonTest, StructsWriteTheNearestMemberAndNullForThemselves) {
    const RValue object = Call("json_parse", {Str("{\"hp\":10,\"name\":\"ash\"}")});
    QZObjectBase* o = object.obj;
    o->AddNamedObject("me", o, PROPERTY_SCRIPT_MEMBER);
    const RValue back = Call("json_parse", {Str(Stringify(object))});
    EXPECT_EQ(Stringify(back), Stringify(object));
    json_object* tree = json_tokener_parse(Stringify(object).c_str());
    json_object* me = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(tree, "me", &me));
    EXPECT_EQ(me, nullptr);  // JSON null
    json_object_put(tree);
}

// A save of the game's kind: nested maps and lists, reals, texts, flags.
const char* const kSave =
    "{\"ROOT\":{\"version\":3,\"seed\":123456789,\"gold\":0.5,\"hero\":{\"name\":\"Ash\\/Vale\",\"hp\":42,"
    "\"deck\":[\"strike\",\"strike\",\"guard\"],\"relics\":[]},\"flags\":[true,false,null],"
    "\"big\":3000000000,\"note\":\"line\\nbreak\"}}";
const char* const kSaveEncoded =
    "{\"ROOT\":{\"version\":3.0,\"seed\":123456789.0,\"gold\":0.5,\"hero\":{\"name\":\"Ash\\/Vale\",\"hp\":42.0,"
    "\"deck\":[\"strike\",\"strike\",\"guard\"],\"relics\":[]},\"flags\":[1.0,0.0,null],"
    "\"big\":2147483647.0,\"note\":\"line\\nbreak\"}}";

TEST_F(JsonTest, SaveMapEncodesToGoldenTextAndBack) {
    const int32_t map = Decode(kSave);
    EXPECT_EQ(Text("json_encode", {Num(map)}), kSaveEncoded);
    // Nested values carry their marks.
    const RValue* root = Member(map, "ROOT");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->kind & kDsNestedMapMark);
    const int32_t again = Decode(Text("json_encode", {Num(map)}));
    EXPECT_EQ(Text("json_encode", {Num(again)}), kSaveEncoded);
    std::string spaced;
    ASSERT_TRUE(Json_MapToText(Decode("{\"a\":[1,{\"b\":\"c\"}]}"), &spaced));
    EXPECT_EQ(spaced, "{ \"a\": [ 1.0, { \"b\": \"c\" } ] }");
}

// A library may set the process's locale after the start (the desktop's file chooser sets the
// user's): what the runner writes of its own values is still the C locale's bytes, and reads back
// as written. Reals whose printing json-c does itself, whole ones and 64-bit integers a double
// holds among them.
TEST_F(JsonTest, EveryWriterWritesTheSameBytesInEveryLocale) {
    const char* source = "{\"Ratio\":0.5,\"Small\":-2.5e-07,\"Large\":1e+21,\"Whole\":3,\"List\":[0.1,[2.75]]}";
    const RValue value = Call("json_parse", {Str(source)});
    const RValue wide = Int64(int64_t(1) << 62);
    const int32_t map = Decode(source);
    auto mapText = [](int32_t m) {
        std::string text;
        EXPECT_TRUE(Json_MapToText(m, &text));
        return text;
    };
    // Each writer, and the same writer over what its text reads back as.
    const struct {
        const char* what;
        std::function<std::string()> write;
        std::function<std::string(const std::string&)> again;
    } writers[] = {
        {"json_stringify", [&] { return Stringify(value); }, [&](const std::string& t) { return Stringify(Call("json_parse", {Str(t)})); }},
        {"json_stringify, pretty", [&] { return Stringify(value, true); },
         [&](const std::string& t) { return Stringify(Call("json_parse", {Str(t)}), true); }},
        {"json_stringify of a 64-bit integer", [&] { return Stringify(wide); },
         [&](const std::string& t) { return Stringify(Call("json_parse", {Str(t)})); }},
        {"json_encode", [&] { return Text("json_encode", {Num(map)}); },
         [&](const std::string& t) { return Text("json_encode", {Num(Decode(t))}); }},
        {"json_encode, pretty", [&] { return Text("json_encode", {Num(map), Num(1)}); },
         [&](const std::string& t) { return Text("json_encode", {Num(Decode(t)), Num(1)}); }},
        {"a map's text", [&] { return mapText(map); }, [&](const std::string& t) { return mapText(Decode(t)); }},
    };
    std::vector<std::string> inC;
    for (const auto& writer : writers) inC.push_back(writer.write());
    ASSERT_NE(inC[0].find("0.5"), std::string::npos) << inC[0];
    for (const char* name : test_support::UserLocale::kNames) {
        const test_support::UserLocale locale(name);
        ASSERT_TRUE(locale.Taken());
        for (size_t i = 0; i < std::size(writers); ++i) {
            SCOPED_TRACE(std::string(writers[i].what) + " in " + name);
            const std::string text = writers[i].write();
            EXPECT_EQ(text, inC[i]);
            EXPECT_EQ(writers[i].again(text), inC[i]);
        }
    }
}

TEST_F(JsonTest, PrettyFormIndentsByTwoWithoutSpaceAfterColon) {
    const int32_t map = Decode("{\"a\":{\"b\":1}}");
    EXPECT_EQ(Text("json_encode", {Num(map), Num(1)}), "{\n  \"a\":{\n    \"b\":1.0\n  }\n}");
    EXPECT_EQ(Text("json_encode", {Num(-1)}), "");
    EXPECT_EQ(Text("json_encode", {Num(99)}), "");
}

TEST_F(JsonTest, DecodeKeepsWhatIsNotAnObjectUnderDefault) {
    const int32_t text = Decode("not json");
    EXPECT_STREQ(RValue_StringText(*Member(text, "default")), "not json");
    const int32_t array = Decode("[1,2]");
    const RValue* list = Member(array, "default");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->kind & kDsNestedListMark);
    EXPECT_EQ(ds.lists[size_t(list->real)].size(), 2u);
    // A save cut short is no error: its text comes back under "default" for the caller to test.
    const int32_t truncated = Decode("{\"ROOT\":{\"hp\":4");
    EXPECT_STREQ(RValue_StringText(*Member(truncated, "default")), "{\"ROOT\":{\"hp\":4");
    const int32_t empty = Decode("");
    EXPECT_STREQ(RValue_StringText(*Member(empty, "default")), "");
    const RValue none = Call("json_decode", {Num(4)});
    EXPECT_EQ(uint32_t(none.bits), uint32_t(-1));
    // A member null is a null pointer in a map, undefined in a list.
    const int32_t nulls = Decode("{\"n\":null,\"l\":[null]}");
    EXPECT_EQ(Member(nulls, "n")->Kind(), uint32_t(VALUE_PTR));
    EXPECT_EQ(ds.lists[size_t(Member(nulls, "l")->real)][0].Kind(), uint32_t(VALUE_UNDEFINED));
}

// A text that is not JSON is kept under "default", and its line says where the read stopped: the
// byte it could not take, counted from 1 with its line and column, and why. JSON says nothing.
TEST_F(JsonTest, DecodeSaysWhereATextThatIsNotJsonStopsItsRead) {
    const struct {
        std::string text;
        const char* said;  // after "a text of N bytes is not JSON: its read stops at "; null: nothing
    } cases[] = {
        {"{\"Gold\":0x10}", "byte 10 (line 1, column 10): number expected"},
        {"{\"Gold\":\n  +5}", "byte 12 (line 2, column 3): unexpected character"},
        {"not json", "byte 2 (line 1, column 2): null expected"},
        {"{\"ROOT\":{\"hp\":4", "byte 16, past its end (line 1, column 16): unexpected end of data"},
        // Cut short inside a comment: json-c would take the last value it completed ({"b":1}).
        {"{\"a\":{\"b\":1}//x", "byte 16, past its end (line 1, column 16): unexpected end of data"},
        {"{\"a\":{\"b\":1}/* x", "byte 17, past its end (line 1, column 17): unexpected end of data"},
        {"{\"a\":1 /* a comment */, 'b':NaN}", nullptr},
        // A comment after the whole text needs no end.
        {"{\"a\":1} // the end", nullptr},
        {"{\"a\":1} /* the end", nullptr},
        {"[1,2]", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform_test::ConsoleCapture console;
        const int32_t map = Decode(c.text);
        EXPECT_EQ(console.Text(), c.said ? "json_decode: a text of " + std::to_string(c.text.size()) + " bytes is not JSON: its read stops at " +
                                               c.said + "\n"
                                         : "");
        if (c.said) {
            EXPECT_STREQ(RValue_StringText(*Member(map, "default")), c.text.c_str());
        }
    }
}

TEST_F(JsonTest, TextToMapAddsOnlyMissingKeys) {
    const int32_t map = Decode("{\"keep\":1}");
    EXPECT_EQ(Json_TextToMap("{\"keep\":2,\"new\":3}", map), -1);
    EXPECT_EQ(Member(map, "keep")->real, 1);
    EXPECT_EQ(Member(map, "new")->real, 3);
    EXPECT_EQ(Json_TextToMap("[1]", -1), -1);
    EXPECT_EQ(Json_TextToMap("{\"a\":", -1), -1);
    EXPECT_GE(Json_TextToMap("{\"a\":1}", -1), 0);
}

}  // namespace json_test

namespace json_test {

// The runner's own tables: maps list their keys in bucket order, which the save's text keeps.
class JsonDsTablesTest : public FileAreaTest {
protected:
    void TearDown() override {
        Ds_DestroyAll();
        FileAreaTest::TearDown();
    }
};

const char* const kSaveInBucketOrder =
    "{\"ROOT\":{\"version\":3.0,\"flags\":[1.0,0.0,null],\"hero\":{\"relics\":[],\"hp\":42.0,"
    "\"deck\":[\"strike\",\"strike\",\"guard\"],\"name\":\"Ash\\/Vale\"},\"gold\":0.5,\"big\":2147483647.0,"
    "\"note\":\"line\\nbreak\",\"seed\":123456789.0}}";

TEST_F(JsonDsTablesTest, SaveMapEncodesInBucketOrder) {
    const RValue map = Call("json_decode", {Str(kSave)});
    const std::string text = Text("json_encode", {Num(double(uint32_t(map.bits)))});
    EXPECT_EQ(text, kSaveInBucketOrder);
    const RValue again = Call("json_decode", {Str(text)});
    EXPECT_EQ(Text("json_encode", {Num(double(uint32_t(again.bits)))}), text);
}

// A save within its bound holding hundreds of thousands of small keys (a hand-edited or a
// hostile one) decodes whole: every key with its own value, the save's own keys among them, in
// the order every walker sees (bucket by bucket, in the file's order within one). Keys that all
// share one CRC-32 (one bucket of the map's 256) are no slower to find than any others.
TEST_F(JsonDsTablesTest, ASaveOfManySmallKeysDecodesWithEveryValueInOrder) {
    std::vector<std::string> distinct;
    for (int32_t i = 0; i < 400000; ++i) distinct.push_back("k" + std::to_string(i));
    const struct {
        const char* what;
        std::vector<std::string> keys;
    } cases[] = {{"distinct keys", std::move(distinct)},
                 {"keys of one CRC-32", colliding_keys::CrcCollidingKeys(100000)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "{\"ROOT\":[{\"Gold\":555";
        for (size_t i = 0; i < c.keys.size(); ++i) text += ",\"" + c.keys[i] + "\":" + std::to_string(i);
        text += "}]}";
        const RValue document = Call("json_decode", {Str(text.c_str())});
        const CDS_Map* table = g_DsMaps.Get(int32_t(uint32_t(document.bits)));
        ASSERT_NE(table, nullptr);
        const DsMapNode* root = table->Find(Str("ROOT"));
        ASSERT_TRUE(root && (root->value.kind & DS_MARK_LIST));
        const CDS_List* list = g_DsLists.Get(int32_t(root->value.real));
        ASSERT_TRUE(list && list->size == 1 && (list->elements[0].kind & DS_MARK_MAP));
        const CDS_Map* map = g_DsMaps.Get(int32_t(list->elements[0].real));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetCount(), int32_t(c.keys.size()) + 1);
        EXPECT_EQ(map->Find(Str("Gold"))->value.real, 555);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const DsMapNode* n = map->Find(Str(c.keys[i].c_str()));
            ASSERT_NE(n, nullptr) << i;
            ASSERT_EQ(n->value.real, double(i));
        }
        std::vector<std::pair<uint32_t, std::string>> order = {{colliding_keys::Crc32Of("Gold") & 255, "Gold"}};
        for (const std::string& key : c.keys) order.push_back({colliding_keys::Crc32Of(key) & 255, key});
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        size_t at = 0;
        for (const DsMapNode* n = map->FindFirst(); n; n = map->Next(n), ++at)
            ASSERT_STREQ(RValue_StringText(n->key), order.at(at).second.c_str()) << "entry " << at;
        EXPECT_EQ(at, order.size());
        Ds_DestroyAll();
    }
}


// Live maps and lists in the tables.
int32_t LiveMaps() { return DsMap_CountLive(nullptr, nullptr); }
int32_t LiveLists() { return DsList_CountLive(nullptr, nullptr); }

using json_texts::Many;
using json_texts::MostWithinCost;

// The line for a text whose read would cost more than one read of its length may.
bool SaysTooCostly(const std::string& console, const char* what, size_t length) {
    const std::string line = std::string(what) + ": a text of " + std::to_string(length) + " bytes would take some ";
    const size_t at = console.find(line);
    const std::string tail = " MiB to read, more than the " + std::to_string(Json_MostCost(length) >> 20) +
                             " MiB one read of its length may: it is not read\n";
    return at != std::string::npos && console.find(tail, at) != std::string::npos;
}

// A save of as many empty objects as one read of it may cost (tens of thousands: they took 4 KiB
// a map once) decodes whole, each a map of its own, empty, in its place. A mebibyte of them is
// not read at all, with one line: json-c alone took some 800 bytes for each, 270 MiB for the
// mebibyte, and the maps another 30.
TEST_F(JsonDsTablesTest, AsManyEmptyObjectsAsOneReadMayCostDecodeEachAsItsOwnMap) {
    const size_t most = MostWithinCost("{}", JsonInto::kMaps);
    const struct {
        const char* what;
        size_t count;
        bool read;
    } cases[] = {
        {"as many as one read may cost", most, true},
        {"one more", most + 1, false},
        {"a mebibyte of them", (size_t(1) << 20) / 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = Many("{}", c.count);
        platform_test::ConsoleCapture console;
        const RValue document = Call("json_decode", {Str(text)});
        if (!c.read) {
            EXPECT_EQ(int32_t(uint32_t(document.bits)), -1);
            EXPECT_EQ(LiveMaps(), 0);
            EXPECT_EQ(LiveLists(), 0);
            EXPECT_TRUE(SaysTooCostly(console.Text(), "json_decode", text.size())) << console.Text();
            continue;
        }
        ASSERT_GE(int32_t(uint32_t(document.bits)), 0);
        EXPECT_EQ(console.Text(), "");
        EXPECT_EQ(LiveMaps(), int32_t(c.count) + 1);
        const CDS_List* list = g_DsLists.Get(int32_t(g_DsMaps.Get(int32_t(uint32_t(document.bits)))->Find(Str("a"))->value.real));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->size, int32_t(c.count));
        for (int32_t i = 0; i < list->size; ++i) {
            ASSERT_TRUE(list->elements[i].kind & DS_MARK_MAP) << i;
            const CDS_Map* map = g_DsMaps.Get(int32_t(list->elements[i].real));
            ASSERT_TRUE(map && map->GetCount() == 0) << i;
        }
        Ds_DestroyAll();
    }
}

// One read of JSON text makes at most so many objects and arrays and so many values, whatever
// the text's size: a text past either is not read at all (json_decode makes no map, json_parse
// raises), with one line; a text at them is read whole when what it holds costs no more than one
// read of its length may (two mebi-values of one digit each and a hundred thousand records are
// read; a mebi-object of empty objects costs hundreds of times its bytes and is not, for its
// cost). What strings and comments hold counts for nothing, as json-c reads them.
TEST_F(JsonDsTablesTest, ATextPastTheReadsBoundMakesNothingAndSaysSo) {
    auto repeated = [](size_t n, const char* item) {
        std::string text = "{\"a\":[";
        for (size_t i = 0; i < n; ++i) text += i ? std::string(",") + item : std::string(item);
        return text + "]}";
    };
    const std::string braces(kJsonMostContainers + 10, '{');
    enum Said { kRead, kPastCount, kPastCost };
    const struct {
        const char* what;
        std::string text;
        Said said;
    } cases[] = {
        // The outer object and the array, then the maps.
        {"objects at the bound", repeated(kJsonMostContainers - 2, "{}"), kPastCost},
        {"objects past the bound", repeated(kJsonMostContainers - 1, "{}"), kPastCount},
        {"arrays past the bound", repeated(kJsonMostContainers - 1, "[]"), kPastCount},
        // The outer object, the array and its members.
        {"values at the bound", repeated(kJsonMostValues - 2, "1000"), kRead},
        {"values of one digit at the bound", repeated(kJsonMostValues - 2, "0"), kRead},
        {"values past the bound", repeated(kJsonMostValues - 1, "0"), kPastCount},
        {"small records", repeated(100000, "{\"x\":12.5,\"y\":-3}"), kRead},
        {"braces in strings and comments", "{\"a\":\"" + braces + "\", 'b':'" + braces + "' /* \" " + braces + " */ // " + braces + "\n}", kRead},
        // json-c does not end the comment at "**/": the objects after it are its own.
        {"objects behind a comment that does not end at **/", "/* **/ \" */" + repeated(2000000, "{}") + "\"", kPastCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform_test::ConsoleCapture console;
        const RValue document = Call("json_decode", {Str(c.text)});
        const std::string line = "json_decode: a text of " + std::to_string(c.text.size()) + " bytes would make ";
        EXPECT_EQ(console.Text().find(line) != std::string::npos, c.said == kPastCount) << console.Text().substr(0, 300);
        EXPECT_EQ(SaysTooCostly(console.Text(), "json_decode", c.text.size()), c.said == kPastCost) << console.Text().substr(0, 300);
        if (c.said == kRead) {
            const CDS_Map* map = g_DsMaps.Get(int32_t(uint32_t(document.bits)));
            ASSERT_NE(map, nullptr);
            EXPECT_NE(map->Find(Str("a")), nullptr);
            EXPECT_EQ(map->Find(Str("default")), nullptr);
        } else {
            EXPECT_EQ(int32_t(uint32_t(document.bits)), -1);
            EXPECT_EQ(LiveMaps(), 0);
            EXPECT_EQ(LiveLists(), 0);
            if (c.said == kPastCount) {
                EXPECT_NE(console.Text().find(", more than the " + std::to_string(kJsonMostContainers) + " and " +
                                              std::to_string(kJsonMostValues) + " one read may make: it is not read\n"),
                          std::string::npos);
            }
            EXPECT_EQ(Error("json_parse", {Str(c.text)}), "JSON parse error: the text makes more than one read may");
        }
        Ds_DestroyAll();
    }
}

// The costliest texts of each shape within what one read of them may cost, up to the floor's 64
// MiB, are read whole in the address space they are weighed at and what a read leaves the game
// (in a child whose address space is limited to what it holds and that much more), by
// json_decode into maps and lists and by json_parse into structs and arrays: the weights hold
// what json-c's tree and the conversion really take, json-c's tables grown just past a doubling
// among them. (The child is forked where the test stands: one started afresh would make every
// text before its own again.)
TEST_F(JsonDsTablesTest, TheCostliestTextsWithinWhatOneReadMayCostAreReadWithinIt) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string tenNames = [] {
        std::string object = "{";
        for (int i = 0; i < 10; ++i) object += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":0";
        return object + "}";
    }();
    const struct {
        const char* what;
        std::string item;
        size_t count;  // 0: the most within the cost
    } shapes[] = {
        {"empty objects", "{}", 0},
        {"empty arrays", "[]", 0},
        {"arrays of one number", "[0]", 0},
        {"objects of one member", "{\"k\":0}", 0},
        {"objects of ten members", tenNames, 0},
        {"numbers of one digit", "0", 0},
        {"reals", "1.5", 0},
        {"empty strings", "\"\"", 0},
        {"names of one object", "keys", 0},
        // json-c's table of an object doubles past two thirds full: 86,508 names fill 2^17 slots.
        {"names of one object just past its table's doubling", "keys", 86509},
    };
    for (const auto& shape : shapes) {
        for (const bool parse : {false, true}) {
            SCOPED_TRACE(std::string(shape.what) + (parse ? " through json_parse" : " through json_decode"));
            const JsonInto into = parse ? JsonInto::kValues : JsonInto::kMaps;
            const size_t count = shape.count ? shape.count : MostWithinCost(shape.item, into, kJsonLeastCost);
            const std::string text = Many(shape.item, count);
            const size_t cost = Json_Cost(text.c_str(), text.size(), into);
            ASSERT_LE(cost, Json_MostCost(text.size()));
            EXPECT_EXIT(
                {
                    // The runtime's first tables and pools, which a game has long made by then.
                    Call("json_parse", {Str("{\"a\":[{\"b\":[0,\"c\",1.5]}]}")});
                    const RValue arg = Str(text);
                    // A mebibyte for what the call adds beside the read.
                    test_support::LimitAddressSpace(cost + kJsonRoomKept + (size_t(1) << 20));
                    int32_t made = -1;
                    if (parse) {
                        const RValue value = Call("json_parse", {arg});
                        RValue a;
                        a.InitUndefined();
                        if (value.Kind() == VALUE_OBJECT) a = *value.obj->FindVariable(Variable_GetIdForName("a"));
                        if (a.Kind() == VALUE_ARRAY) made = a.arr->length;
                        else if (a.Kind() == VALUE_OBJECT) made = int32_t(count);  // every name looked up below
                        for (size_t i = 0; a.Kind() == VALUE_OBJECT && i < count; i += count / 16 + 1)
                            if (!a.obj->FindVariable(Variable_GetIdForName(("k" + std::to_string(i)).c_str()))) made = -1;
                    } else {
                        const RValue document = Call("json_decode", {arg});
                        const CDS_Map* map = g_DsMaps.Get(int32_t(uint32_t(document.bits)));
                        const DsMapNode* a = map ? map->Find(Str("a")) : nullptr;
                        if (a && (a->value.kind & DS_MARK_LIST)) made = g_DsLists.Get(int32_t(a->value.real))->size;
                        if (a && (a->value.kind & DS_MARK_MAP)) made = g_DsMaps.Get(int32_t(a->value.real))->GetCount();
                    }
                    std::_Exit(made == int32_t(count) ? 0 : made < 0 ? 1 : 2);
                },
                ::testing::ExitedWithCode(0), "");
        }
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A text nested deeper than one read may is not read either, and its line says how deep it goes
// (json-c alone would take it for a text that is no JSON, which json_decode keeps under
// "default"); one at the limit is read whole, and brackets in strings nest nothing. A value
// innermost is a level of its own, as json-c counts them.
TEST_F(JsonDsTablesTest, ATextNestedTooDeepMakesNothingAndSaysItsDepth) {
    auto nested = [](size_t depth) { return "{\"a\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}"; };
    // `containers` containers, the value innermost.
    auto holding = [](size_t containers, const char* value) {
        return "{\"a\":" + std::string(containers - 1, '[') + value + std::string(containers - 1, ']') + "}";
    };
    const struct {
        const char* what;
        std::string text;
        size_t depth;  // 0: read
    } cases[] = {
        {"at the limit", nested(kJsonMostNesting), 0},
        {"one past it", nested(kJsonMostNesting + 1), kJsonMostNesting + 1},
        // A value innermost is one level more, as json-c counts.
        {"at the limit with a number innermost", holding(kJsonMostNesting - 1, "0"), 0},
        {"one past it with a number innermost", holding(kJsonMostNesting, "0"), kJsonMostNesting + 1},
        {"ten thousand deep", nested(10000), 10000},
        {"ten thousand brackets in a string", "{\"a\":\"" + std::string(10000, '[') + "\"}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform_test::ConsoleCapture console;
        const RValue document = Call("json_decode", {Str(c.text)});
        const std::string line = "json_decode: a text of " + std::to_string(c.text.size()) + " bytes is nested " +
                                 std::to_string(c.depth) + " deep, more than the " + std::to_string(kJsonMostNesting) +
                                 " one read may: it is not read\n";
        if (c.depth == 0) {
            const CDS_Map* map = g_DsMaps.Get(int32_t(uint32_t(document.bits)));
            ASSERT_NE(map, nullptr);
            EXPECT_NE(map->Find(Str("a")), nullptr);
            EXPECT_EQ(console.Text().find("deep"), std::string::npos) << console.Text();
        } else {
            EXPECT_EQ(int32_t(uint32_t(document.bits)), -1);
            EXPECT_EQ(LiveMaps(), 0);
            EXPECT_EQ(console.Text(), line);
        }
        Ds_DestroyAll();
    }
}

// The first read of a text in a process stays within its weight: the process has made none of the
// structs and arrays a later read takes again from those an earlier one let go of. In a fresh
// copy of this program, under a limit on the data it may hold (which the read cannot weigh before
// it) of the weight and a mebibyte, json_parse reads a text of two hundred thousand arrays whole
// (it took 1.14 times its weight, and ran out of memory here).
TEST_F(JsonDsTablesTest, TheFirstReadOfATextInAFreshProcessStaysWithinItsWeight) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        const char* item;
    } shapes[] = {{"empty arrays", "[]"}, {"arrays of one number", "[0]"}, {"arrays of an array", "[[0]]"}};
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        EXPECT_EXIT(
            {
                const std::string text = json_texts::Many(shape.item, 200000);
                const size_t cost = Json_Cost(text.c_str(), text.size(), JsonInto::kValues);
                if (cost > Json_MostCost(text.size())) std::_Exit(5);
                // The runtime's first tables and pools, which a game has made before it reads.
                Call("json_parse", {Str("{\"a\":[{\"b\":[0,\"c\",1.5]}]}")});
                const RValue arg = Str(text);
                test_support::LimitData(cost + (size_t(1) << 20));
                const RValue value = Call("json_parse", {arg});
                const RValue* a = value.Kind() == VALUE_OBJECT ? value.obj->FindVariable(Variable_GetIdForName("a")) : nullptr;
                std::_Exit(a && a->Kind() == VALUE_ARRAY && a->arr->length == 200000 ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A read that runs out of memory (here under a limit on the data it may hold, which it cannot
// weigh before it as it weighs the address space's, in a fresh copy of this program) makes
// nothing, leaves nothing behind, and says so in one line: whether json-c's parse or the
// building of the maps meets the failure.
TEST_F(JsonDsTablesTest, AReadThatRunsOutOfMemoryMakesNothingAndSaysSo) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool inParse : {true, false}) {
        SCOPED_TRACE(inParse ? "in the parse" : "in the maps");
        EXPECT_EXIT(
            {
                // A hundred megabytes in json-c's tree, tens in the maps, within what one read of
                // the text may cost.
                std::string text = "{\"ROOT\":[";
                for (int32_t i = 0; i < 100000; ++i)
                    text += std::string(i ? "," : "") + "{\"k\":\"v" + std::to_string(i) + " and a few more words of text, long enough\"}";
                text += "]}";
                if (Json_Cost(text.c_str(), text.size(), JsonInto::kMaps) > Json_MostCost(text.size())) std::_Exit(5);
                platform_test::ConsoleCapture console;
                json_object* tree = nullptr;
                if (!inParse) {
                    bool ok = false;
                    tree = Json_Parse(text.c_str(), text.size(), &ok, nullptr, "JSON", nullptr, JsonInto::kMaps);
                    if (!ok) std::_Exit(3);
                }
                test_support::LimitData(8 << 20);
                int32_t made;
                if (inParse) made = int32_t(uint32_t(Call("json_decode", {Str(text)}).bits));
                else made = Json_ObjectToMapOrNone(tree, "json_decode", text.size());
                const bool none = made == -1 && LiveMaps() == 0 && LiveLists() == 0;
                // That line alone: nothing of the memory manager's before it.
                const bool said = console.Text() == "json_decode: out of memory while reading a text of " +
                                                        std::to_string(text.size()) + " bytes: nothing of it is kept\n";
                std::_Exit(none && said ? 0 : none ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// Whether a read ran out of memory is what json-c was refused, never the errno it leaves, in a
// fresh copy of this program. A heap grown past a page mapped above the program break gives each
// block from a mapping of its own, had and leaving ENOMEM from the break that could not move: the
// text was refused as out of memory. And a block refused ahead of an integer, whose read clears
// errno, left the text read short of what json-c could not hold (a string of 8 MiB that json-c's
// buffer could not grow to take, under a limit on the data this process may hold: read as "").
TEST_F(JsonDsTablesTest, AReadRunsOutOfMemoryWhereJsonCWasRefusedABlockAndNowhereElse) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' heap takes nothing from the program break, and their shadow memory leaves "
                    "no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::string (*text)();
        void (*meet)();  // what the heap meets once the text is made
        bool outOfMemory;
    } cases[] = {
        // Some 20 MB of json-c's tree, past what the heap holds free.
        {"a heap grown past a mapping above the break", [] { return json_texts::Many("{\"k\":0.5,\"s\":\"words\",\"t\":true}", 20000); },
         [] {
             const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
             void* above = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(sbrk(0)) + page - 1) / page * page);
             if (mmap(above, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) == MAP_FAILED) std::_Exit(4);
         },
         false},
        {"a block refused ahead of an integer",
         [] { return "{\"d\":\"" + std::string(size_t(8) << 20, 'x') + "\",\"n\":1}"; }, [] { test_support::LimitData(4 << 20); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                const std::string text = c.text();
                platform_test::ConsoleCapture console;
                c.meet();
                bool ok = false;
                JsonRefusal why = JsonRefusal::kNone;
                json_object* tree = Json_Parse(text.c_str(), text.size(), &ok, &why, "json_decode");
                Json_Put(tree);
                const bool said = console.Text() == "json_decode: out of memory while reading a text of " +
                                                        std::to_string(text.size()) + " bytes: nothing of it is kept\n";
                const bool refused = !ok && why == JsonRefusal::kOutOfMemory && said;
                const bool read = ok && why == JsonRefusal::kNone && console.Text().empty();
                std::_Exit((c.outOfMemory ? refused : read) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// Each of json-c's blocks refused in turn (the first, the second, ... to the last of the read and
// one past it): the read makes nothing and says it ran out of memory where a block was refused,
// and reads the text whole where none was. A refused copy of a member's name, which json-c does
// not check, crashed the read (its object hashed a null name), whatever member it was.
TEST_F(JsonDsTablesTest, EachBlockJsonCIsRefusedEndsTheReadAsOutOfMemoryAndNeverCrashes) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one member", "{\"a\":1}"},
        {"a save", kSave},
        {"names escaped, repeated and empty",
         "{\"\":[{\"k\\u00e9y\":\"v\",\"k\\u00e9y\":2}],\"a long member name past a short one's copy\":{\"x\":{}}}"},
        {"a text that is not JSON, kept under default", "not {\"a\":1}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string whole = Text("json_encode", {Call("json_decode", {Str(c.text)})});
        Ds_DestroyAll();
        ASSERT_FALSE(whole.empty());
        bool pastTheRead = false;
        for (int64_t n = 0; !pastTheRead; ++n) {
            SCOPED_TRACE("block " + std::to_string(n + 1) + " refused");
            ASSERT_LT(n, 10000);
            platform_test::ConsoleCapture console;
            const RValue map = [&] {
                const test_support::JsonCRefusal refusal(n);
                RValue made = Call("json_decode", {Str(c.text)});
                pastTheRead = !refusal.Refused();
                return made;
            }();
            if (pastTheRead) {
                EXPECT_EQ(Text("json_encode", {map}), whole);
            } else {
                EXPECT_EQ(int32_t(uint32_t(map.bits)), -1);
                EXPECT_EQ(LiveMaps(), 0);
                EXPECT_TRUE(json_decode_outcome::RanOutOfMemory());
                EXPECT_NE(console.Text().find("json_decode: out of memory while reading a text of " + std::to_string(c.text.size()) +
                                              " bytes: nothing of it is kept\n"),
                          std::string::npos)
                    << console.Text();
            }
            Ds_DestroyAll();
        }
    }
}

// A text that is not JSON, kept whole under "default", whose copy json-c cannot make: the read
// makes nothing and says so, as one whose parse runs out of memory (a map of a null "default" was
// made, which a reader took for a text of that shape).
TEST_F(JsonDsTablesTest, ATextThatIsNotJsonWhoseKeepingRunsOutOfMemoryMakesNothingAndSaysSo) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string text = "not JSON " + std::string(32 << 20, 'x');
            const RValue arg = Str(text);
            platform_test::ConsoleCapture console;
            test_support::LimitData(8 << 20);
            const int32_t made = int32_t(uint32_t(Call("json_decode", {arg}).bits));
            const bool said = console.Text().find("json_decode: out of memory while reading a text of " + std::to_string(text.size()) +
                                                  " bytes: nothing of it is kept\n") != std::string::npos;
            std::_Exit(made == -1 && LiveMaps() == 0 ? (said ? 0 : 2) : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A write that runs out of memory (json-c answers a null node, or a holder that cannot take a
// member) throws std::bad_alloc for the runner's out-of-memory end, with nothing of its tree left:
// it never hands json-c a null node (json-c's assertion aborted the game) nor writes null in a
// value's place. In a fresh copy of this program, under a limit on the data it may hold.
TEST_F(JsonDsTablesTest, AWriteThatRunsOutOfMemoryThrowsForTheOutOfMemoryEnd) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        const char* item;
        const char* writer;  // json_stringify of json_parse's value, json_encode of json_decode's map
    } cases[] = {
        {"whole numbers", "1", "json_stringify"},
        {"fractions and strings", "[0.5,\"s\",true]", "json_stringify"},
        {"structs", "{\"a\":1,\"b\":\"x\"}", "json_stringify"},
        {"a map's lists and maps", "{\"a\":[1,\"x\"]}", "json_encode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                const bool encode = std::string(c.writer) == "json_encode";
                const std::string text = json_texts::Many(c.item, 200000);
                RValue value;
                if (encode) {
                    value = Num(double(uint32_t(Call("json_decode", {Str(text)}).bits)));
                } else {
                    // Written eight times over: more than the heap the parse's tree let go of holds.
                    const RValue parsed = Call("json_parse", {Str(text)});
                    RefArray* copies = RefArray_NewSized(8);
                    for (int32_t i = 0; i < 8; ++i) copies->elements[i].CopyInto(parsed);
                    RValue_InitArray(&value, copies);
                }
                test_support::LimitData(2 << 20);
                try {
                    const std::string written = Text(c.writer, {value});
                    std::_Exit(written.find("null") == std::string::npos ? 1 : 2);
                } catch (const std::bad_alloc&) {
                    std::_Exit(0);
                }
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

// A part of the text json-c's buffer cannot grow to take (under a limit on the data this process
// may hold that lets the tree in, a long string's copy in it, but not the buffer's next growth)
// fails the whole write for the runner's out-of-memory end. A whole number written after a long
// string that left the buffer a few bytes short of it was left out and the text, its closing
// bracket still fitting, told as written ("[\"aaa...\",]"); a long string was left out, json-c
// writing on past the block it was refused ("[\"\"]"). In a fresh copy of this program.
TEST_F(JsonDsTablesTest, APartTheTextCannotGrowToTakeFailsTheWholeWrite) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no limit on the data to set";
#else
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The string's bytes end 8 short of a power of two: a buffer grown by doubling, or to what the
    // append asks and 8 more, then holds its closing quote and the comma, and the bracket, but not
    // the 17 bytes of "123456789012345.0".
    constexpr size_t kLength = (size_t(4) << 20) - 12;
    const struct {
        const char* what;
        size_t length;  // of the string first in the array
        bool number;    // a whole number after it
    } cases[] = {
        {"a whole number after a long string", kLength, true},
        {"a long string", size_t(8) << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                RefArray* array = RefArray_NewSized(c.number ? 2 : 1);
                RValue_InitString(&array->elements[0], std::string(c.length, 'a').c_str());
                if (c.number) array->elements[1].InitReal(123456789012345.0);
                RValue value;
                RValue_InitArray(&value, array);
                // The writer's tree (the string's copy in it) and its text, read where json-c keeps it.
                json_object* tree = Json_ValueToObject(value);
                test_support::LimitData(6 << 20);
                try {
                    Json_Text(tree, JSON_C_TO_STRING_PLAIN);
                    std::_Exit(1);
                } catch (const std::bad_alloc&) {
                    std::_Exit(0);
                }
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

TEST_F(JsonDsTablesTest, NestedMapsTakeTheirIndicesBeforeTheirHolder) {
    const RValue map = Call("json_decode", {Str("{\"a\":{\"b\":{}},\"c\":1}")});
    EXPECT_EQ(uint32_t(map.bits), 2u);  // "b" took 0, "a" 1
    CDS_Map* outer = g_DsMaps.Get(2);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(Text("json_encode", {Num(1)}), "{\"b\":{}}");
}

TEST_F(JsonDsTablesTest, KeysThatAreNotStringsAreWrittenAsTheirText) {
    const RValue map = Call("json_decode", {Str("{}")});
    CDS_Map* table = g_DsMaps.Get(int32_t(uint32_t(map.bits)));
    ASSERT_NE(table, nullptr);
    RValue real;
    real.InitReal(1.5);
    RValue whole;
    whole.InitInt32(7);
    ASSERT_TRUE(table->Add(real, Num(2)));
    ASSERT_TRUE(table->Add(whole, Str("seven")));
    const std::string text = Text("json_encode", {Num(double(uint32_t(map.bits)))});
    EXPECT_NE(text.find("\"1.50\":2.0"), std::string::npos) << text;  // the runtime's text of 1.5
    EXPECT_NE(text.find("\"7\":\"seven\""), std::string::npos) << text;
}

TEST_F(JsonDsTablesTest, MarkedValuesConvertAsTheirMapOrListWhereverTheyAre) {
    const RValue map = Call("json_decode", {Str("{\"m\":{\"x\":1},\"l\":[2,3]}")});
    CDS_Map* table = g_DsMaps.Get(int32_t(uint32_t(map.bits)));
    ASSERT_NE(table, nullptr);
    const DsMapNode* nestedMap = table->Find(Str("m"));
    const DsMapNode* nestedList = table->Find(Str("l"));
    ASSERT_TRUE(nestedMap && nestedList);
    // The marked values, copied out of the map into an array and a struct's member.
    RefArray* array = RefArray_NewSized(2);
    array->elements[0].CopyInto(nestedMap->value);
    array->elements[1].CopyInto(nestedList->value);
    RValue holder;
    RValue_InitArray(&holder, array);
    Keep(holder);
    EXPECT_EQ(Text("json_stringify", {holder}), "[{\"x\":1.0},[2.0,3.0]]");
    const RValue parsed = Call("json_parse", {Str("{\"a\":0}")});
    Object_SetVariable(parsed.obj, Variable_GetIdForName("a"), ARRAY_NO_INDEX, &nestedList->value);
    EXPECT_EQ(Text("json_stringify", {parsed}), "{\"a\":[2.0,3.0]}");
}

}  // namespace json_test
