// Extension packages: the "EXTN" records read from an image made here, native functions bound
// from the test library and called by function id, the runner's own package left unbound, the
// option values by type, and the extension_* built-ins with their count checks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/extension/extension_binding.h"
#include "runner/extension/extension_builtins.h"
#include "runner/extension/extension_package.h"
#include "runner/extension/runner_interface.h"
#include "runner/extension/native_library.h"
#include "runner/script/error/console.h"
#include "runner/platform/timing.h"
#include "runner/script/value/object_base.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"
#include "tests/support/user_locale.h"

namespace extensions_test {

// A data-file image grown record by record; offsets count from its first byte.
class Image {
public:
    Image() { bytes.resize(8, 0); }  // offset 0 means "absent"
    // Returns the offset of the first character and ends the text with a zero byte. The first text
    // of a new image lands at 8, past the reserved bytes.
    uint32_t Text(const std::string& text) {
        const uint32_t at = uint32_t(bytes.size());
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return at;
    }
    // Appends the words lowest byte first, so 0x01020304 is stored as 04 03 02 01, and returns the
    // offset of the first. Nothing is padded: after a text of odd length the words start at an odd
    // offset.
    uint32_t Words(const std::vector<uint32_t>& words) {
        const uint32_t at = uint32_t(bytes.size());
        for (uint32_t w : words)
            for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(w >> (8 * i)));
        return at;
    }
    // Appending may move this storage, so records refer to each other by offset and a pointer is
    // taken once the image is complete.
    std::vector<uint8_t> bytes;
};

// The name is what scripts look up and external is the library's symbol. In the types used here 0
// stands for a number and 1 for a string, as in ext_text, which takes {1, 0} and is called with
// "a" and 4.
struct FunctionSpec {
    const char* name;
    const char* external;
    int32_t id;
    int32_t resultType;
    std::vector<uint32_t> types;
};
// The value is stored as base64 text, and the type decides how it is read: 0 as a bool, 1 as a
// number, 2 as a string. Another type, such as the 7 used below, reads as undefined.
struct OptionSpec {
    const char* name;
    const char* base64;
    int32_t type;
};

uint32_t Package(Image& image, const char* folder, const char* name, const char* version, const char* file,
                 const std::vector<FunctionSpec>& functions, const std::vector<OptionSpec>& options,
                 const char* init = "", const char* final = "") {
    // Builds from the leaves up, since a record can only hold offsets of what is already written.
    // The final function's name goes before the initial one's, the reverse of the parameters, and
    // the function offsets follow the count.
    std::vector<uint32_t> fileRecord{image.Text(file), image.Text(final), image.Text(init), 0,
                                     uint32_t(functions.size())};
    for (const FunctionSpec& f : functions) {
        // Six words and then one for each argument type: ext_add with two arguments takes 8 words,
        // or 32 bytes.
        std::vector<uint32_t> w{image.Text(f.name), uint32_t(f.id), 0, uint32_t(f.resultType), image.Text(f.external),
                                uint32_t(f.types.size())};
        w.insert(w.end(), f.types.begin(), f.types.end());
        fileRecord.push_back(image.Words(w));
    }
    const uint32_t fileAt = image.Words(fileRecord);
    const uint32_t files = image.Words({1, fileAt});
    // The list starts with its count, so a package without options still gets a list, a single
    // zero word, and not the absent offset 0.
    std::vector<uint32_t> optionList{uint32_t(options.size())};
    for (const OptionSpec& o : options)
        optionList.push_back(image.Words({image.Text(o.name), image.Text(o.base64), uint32_t(o.type)}));
    const uint32_t optionsAt = image.Words(optionList);
    // The texts in the braces are appended before Words notes its own offset, so the returned
    // offset is that of the package record itself.
    return image.Words({image.Text(folder), image.Text(name), image.Text(version), image.Text(""), files, optionsAt});
}

class Extensions : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        // The library and package tables are global, so they are cleared on both sides of a test:
        // here against what ran earlier, in TearDown for what comes next.
        DLL_Reset();
        Extension_Clear();
        Builtins_Register(kExtensionBuiltins);
    }
    void TearDown() override {
        // Runs while the runtime still exists; the runtime, made first in SetUp, goes last.
        Release();
        Extension_Clear();
        DLL_Reset();
        runtime.reset();
    }
    // Loads packages whose record offsets are given; the body sits at the image's end.
    bool Load(Image& image, const std::vector<uint32_t>& packages) {
        // The body is a count and that many offsets, so four packages take 4 + 4 * 4 = 20 bytes.
        std::vector<uint32_t> body{uint32_t(packages.size())};
        body.insert(body.end(), packages.begin(), packages.end());
        const uint32_t at = image.Words(body);
        const uint32_t length = uint32_t(image.bytes.size()) - at;
        // data() is asked for after the body was appended, because the append may have moved the
        // bytes.
        return EXTN_Load(image.bytes.data(), uint32_t(image.bytes.size()), image.bytes.data() + at, length);
    }
    // Whether a function was called is reported apart from its result, since the result starts
    // undefined and would look the same for a refused id as for a call that returned nothing.
    RValue CallId(int32_t id, std::vector<RValue> args, bool* called) {
        RValue result;
        result.InitUndefined();
        *called = Extension_CallByIndex(nullptr, nullptr, id, int32_t(args.size()), args.data(), &result);
        return Keep(result);
    }

    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};

TEST_F(Extensions, ReadsPackagesAndBindsTheirNativeFunctionsById) {
    Image image;
    const uint32_t native = Package(image, "Native", "NativeExt", "1.2.3", NATIVE_TEST_LIB,
                                    {{"ext_add", "nt_add2", 3, 0, {0, 0}}, {"ext_text", "nt_str_num", 1, 1, {1, 0}}}, {});
    const uint32_t own = Package(image, "QazoGames", "Own", "9", NATIVE_TEST_LIB, {{"own_zero", "nt_zero", 5, 0, {}}}, {});
    const uint32_t script = Package(image, "Scripted", "Scripted", "1", "helpers.zvs", {{"zvs_fn", "nt_zero", 4, 0, {}}}, {});
    // The 0 is an absent package that still takes its place: the list has four entries and "Own"
    // is found at 2, not 1.
    ASSERT_TRUE(Load(image, {native, 0, own, script}));
    ASSERT_EQ(Extension_Packages().size(), 4u);
    EXPECT_EQ(Extension_Packages()[0].version, "1.2.3");
    EXPECT_EQ(Extension_FindByName("Own"), 2);
    EXPECT_EQ(Extension_FindByName("Missing"), -1);
    // The id comes from the record and not from the position: ext_text is second in its file and
    // has id 1, while ext_add is first and has 3. These lookups work before anything is bound.
    EXPECT_EQ(Extension_FindFunctionId("ext_text"), 1);
    EXPECT_EQ(Extension_FindFunctionId("own_zero"), 5);

    // Binding is a step of its own: loading has read the records, and this opens the libraries and
    // finds the symbols that the calls below need.
    Extension_LoadAll();
    bool called = false;
    EXPECT_EQ(CallId(3, {Num(2), Num(5)}, &called).real, 7.0);
    EXPECT_TRUE(called);
    const RValue text = CallId(1, {Str("a"), Num(4)}, &called);
    ASSERT_EQ(text.Kind(), uint32_t(VALUE_STRING));
    EXPECT_STREQ(text.str->text, "a:4");
    // The runner's own package sets no id table size and binds nothing; a "zvs" file binds
    // nothing either; an id past the tables is refused.
    CallId(5, {}, &called);
    EXPECT_FALSE(called);
    CallId(4, {}, &called);
    EXPECT_FALSE(called);
    // A negative id must be refused before it is used to index a table.
    CallId(-1, {}, &called);
    EXPECT_FALSE(called);
}

TEST_F(Extensions, RecordsOutsideTheImageAreRefused) {
    Image image;
    // An offset near the top of the 32-bit range, far beyond an image of a few bytes.
    EXPECT_FALSE(Load(image, {0xFFFFFF00u}));
    EXPECT_TRUE(Extension_Packages().empty());
    // A count that claims more packages than the body holds.
    Image counted;
    const uint32_t at = counted.Words({50, 0});
    // Fifty offsets would need 4 + 50 * 4 = 204 bytes and the body has 8, so the count has to be
    // checked against the length before the offsets are read.
    EXPECT_FALSE(EXTN_Load(counted.bytes.data(), uint32_t(counted.bytes.size()), counted.bytes.data() + at, 8));
}

TEST_F(Extensions, OptionValuesFollowTheirType) {
    Image image;
    // "True", "true", "2.5", "hello", and type 7.
    const uint32_t p = Package(image, "F", "Opts", "1", "x.zvs", {},
                               {{"on", "VHJ1ZQ==", 0}, {"lower", "dHJ1ZQ==", 0}, {"rate", "Mi41", 1},
                                {"greet", "aGVsbG8=", 2}, {"odd", "aGVsbG8=", 7}});
    ASSERT_TRUE(Load(image, {p}));
    struct Case {
        const char* option;
        uint32_t kind;
        double number;
        const char* text;
    };
    // Only the exact text "True" gives true here; "true" is still a bool, but false. The type 7
    // option exists and its text decodes, yet it reads as undefined, just like the missing "nope".
    const Case cases[] = {
        {"on", VALUE_BOOL, 1, nullptr},      {"lower", VALUE_BOOL, 0, nullptr},  {"rate", VALUE_REAL, 2.5, nullptr},
        {"greet", VALUE_STRING, 0, "hello"}, {"odd", VALUE_UNDEFINED, 0, nullptr}, {"nope", VALUE_UNDEFINED, 0, nullptr},
    };
    for (const Case& c : cases) {
        const RValue v = Call("extension_get_option_value", {Str("Opts"), Str(c.option)});
        ASSERT_EQ(v.Kind(), c.kind) << c.option;
        if (c.text) {
            EXPECT_STREQ(v.str->text, c.text);
        } else if (c.kind != VALUE_UNDEFINED) {
            // A bool keeps its value in the same real member as a number, so one comparison serves
            // both kinds.
            EXPECT_EQ(v.real, c.number) << c.option;
        }
    }
    EXPECT_EQ(Call("extension_get_option_value", {Str("Nobody"), Str("on")}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Extension_GetOptionReal("Opts", "rate"), 2.5);
    EXPECT_STREQ(Extension_GetOptionString("Opts", "greet"), "hello");
    // Asking for the text of a numeric option gives an empty string, not "2.5".
    EXPECT_STREQ(Extension_GetOptionString("Opts", "rate"), "");
    EXPECT_STREQ(Extension_GetVersionText("Opts"), "1");

    const RValue count = Call("extension_get_option_count", {Str("Opts")});
    // The option with the unknown type is counted too, although its value reads as undefined.
    EXPECT_EQ(count.real, 5.0);
    const RValue names = Call("extension_get_option_names", {Str("Opts")});
    ASSERT_EQ(names.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(names.arr->length, 5);
    // Names keep the order of the records, so the fourth one is "greet".
    EXPECT_STREQ(names.arr->elements[3].str->text, "greet");
    const RValue all = Call("extension_get_options", {Str("Opts")});
    ASSERT_EQ(all.Kind(), uint32_t(VALUE_OBJECT));
    RValue rate;
    rate.InitUndefined();
    // Struct members are found by variable id, so the option's name is turned into one first.
    Object_GetVariableValue(all.obj, Variable_FindId("rate"), ARRAY_NO_INDEX, &rate, false, false);
    EXPECT_EQ(rate.real, 2.5);
}

// With the user's locale taken by a library (a native extension may set it), an option's number is
// read and a line a library prints through the runner's slot writes its numbers with the decimal
// point.
TEST_F(Extensions, NumbersKeepTheirDecimalPointInTheUsersLocale) {
    Image image;
    const uint32_t p = Package(image, "F", "Opts", "1", "x.zvs", {}, {{"rate", "Mi41", 1}});  // "2.5"
    ASSERT_TRUE(Load(image, {p}));
    // Static so that the hook, which captures nothing, can reach it; cleared next because a
    // repeated run of the test would find the old text.
    static std::string said;
    said.clear();
    Console_SetLogHook([](const char* text) { said += text; });
    void* slots[kRunnerInterfaceSlots] = {};
    Extension_FillRunnerInterface(slots);
    const test_support::UserLocale german;
    // Fatal, because without the other locale the checks below would pass and show nothing.
    ASSERT_TRUE(german.Taken());
    EXPECT_EQ(Call("extension_get_option_value", {Str("Opts"), Str("rate")}).real, 2.5);
    // Keeps the printed line out of the test's own output. The captured text is dropped: what
    // counts is the text the log hook received.
    testing::internal::CaptureStdout();
    reinterpret_cast<void (*)(const char*, ...)>(slots[1])("rate %g\n", 2.5);
    testing::internal::GetCapturedStdout();
    // Removed before the check, so later console output does not end up in this test's string.
    Console_SetLogHook(nullptr);
    EXPECT_EQ(said, "rate 2.5\n");
}

TEST_F(Extensions, BuiltinsAnswerMissingPackagesAndCheckTheirCounts) {
    Image image;
    ASSERT_TRUE(Load(image, {Package(image, "F", "Here", "3.0", "x.zvs", {}, {})}));
    EXPECT_EQ(Call("extension_exists", {Str("Here")}).real, 1.0);
    EXPECT_EQ(Call("extension_exists", {Str("Gone")}).real, 0.0);
    EXPECT_STREQ(Call("extension_get_version", {Str("Here")}).str->text, "3.0");
    // For a package that is not there, these answer undefined rather than an empty text, a zero or
    // an empty list.
    for (const char* name : {"extension_get_version", "extension_get_option_count", "extension_get_option_names",
                             "extension_get_options"})
        EXPECT_EQ(Call(name, {Str("Gone")}).Kind(), uint32_t(VALUE_UNDEFINED));
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"extension_exists", "extension_exists() - requires one argument to be passed in"},
        {"extension_get_version", "extension_get_version() - requires one argument to be passed in"},
        {"extension_get_options", "extension_get_options() - requires one argument to be passed in"},
        {"extension_get_option_count", "extension_get_option_count() - requires one argument to be passed in"},
        {"extension_get_option_names", "extension_get_option_names() - requires one argument to be passed in"},
        {"extension_get_option_value", "extension_get_option_value() - requires two arguments to be passed in"},
    };
    // Called without arguments, so the count check has to speak before an argument is read.
    for (const Case& c : cases) EXPECT_EQ(Error(c.name, {}), c.message);
}

TEST_F(Extensions, InitialisationNamesThatNothingDefinesRaise) {
    Image image;
    ASSERT_TRUE(Load(image, {Package(image, "F", "P", "1", "x.zvs", {}, {}, "ghost_init", "ghost_final")}));
    // The names are plain text in the file record, and loading accepted them. The error comes when
    // the function is to be run.
    EXPECT_EQ(ErrorOf([] { Extension_Initialize(); }), "Could not locate initialization function ghost_init");
    EXPECT_EQ(ErrorOf([] { Extension_Finalize(); }), "Could not locate finalization function ghost_final");
}

TEST_F(Extensions, LibrariesWithTheInitialiserReceiveTheRunnerInterface) {
    Image image;
    const uint32_t p = Package(image, "Native", "Init", "1", NATIVE_TEST_LIB,
                               {{"ext_size", "nt_interface_size", 0, 0, {}}, {"ext_b64", "nt_interface_base64", 1, 1, {1}}}, {});
    ASSERT_TRUE(Load(image, {p}));
    Extension_LoadAll();
    bool called = false;
    // The size the library was told, in bytes: 100 slots of 8 bytes each.
    EXPECT_EQ(CallId(0, {}, &called).real, 800.0);
    const RValue encoded = CallId(1, {Str("abc")}, &called);
    ASSERT_EQ(encoded.Kind(), uint32_t(VALUE_STRING));
    EXPECT_STREQ(encoded.str->text, "YWJj");
}

TEST_F(Extensions, RunnerInterfaceBase64SlotNeedsRoomForEveryGroup) {
    void* slots[kRunnerInterfaceSlots];
    Extension_FillRunnerInterface(slots);
    using Encode = bool (*)(const uint8_t*, int32_t, char*, int32_t);
    // Slots carry no type, so the cast must match the function at that position exactly.
    const auto encode = reinterpret_cast<Encode>(slots[65]);
    char out[16] = "untouched";
    const uint8_t three[] = {'a', 'b', 'c'};
    // Three bytes become four characters, and the terminating zero needs a fifth byte, so room for
    // 4 is refused. Nothing is written then, as the untouched text shows.
    EXPECT_FALSE(encode(three, 3, out, 4));
    EXPECT_STREQ(out, "untouched");
    EXPECT_FALSE(encode(three, 3, out, 3));
    EXPECT_TRUE(encode(three, 3, out, 8));
    EXPECT_STREQ(out, "YWJj");
    const uint8_t four[] = {'a', 'b', 'c', 'd'};
    // Four bytes make two groups, so eight characters plus the zero: 8 is too little and 12 is
    // enough.
    EXPECT_FALSE(encode(four, 4, out, 8));  // a partial group counts
    EXPECT_TRUE(encode(four, 4, out, 12));
    // Slots 78 and 89 are the same adder.
    EXPECT_EQ(slots[78], slots[89]);

    // A struct built through the slots reads back through them.
    RValue made;
    made.InitUndefined();
    reinterpret_cast<void (*)(RValue*)>(slots[75])(&made);
    reinterpret_cast<void (*)(RValue*, const char*, double)>(slots[77])(&made, "speed", 2.5);
    reinterpret_cast<void (*)(RValue*, const char*, const char*)>(slots[80])(&made, "name", "orc");
    using Find = RValue* (*)(RValue*, const char*);
    const RValue* speed = reinterpret_cast<Find>(slots[91])(&made, "speed");
    // Fatal, since the next line reads through the pointer.
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->real, 2.5);
    EXPECT_EQ(reinterpret_cast<Find>(slots[91])(&made, "missing_member_name"), nullptr);
    // The pointer found above leads into the struct, so it is not used after this.
    made.Free();

    // A mutex made for a library locks and unlocks, again from the same thread.
    void* mutex = reinterpret_cast<void* (*)(const char*)>(slots[41])(std::string("ext lock").c_str());
    reinterpret_cast<void (*)(void*)>(slots[43])(mutex);
    // The second lock would hang here if the mutex were not recursive. Each lock needs its own
    // unlock before the mutex is destroyed.
    reinterpret_cast<void (*)(void*)>(slots[43])(mutex);
    reinterpret_cast<void (*)(void*)>(slots[44])(mutex);
    reinterpret_cast<void (*)(void*)>(slots[44])(mutex);
    reinterpret_cast<void (*)(void*)>(slots[42])(mutex);
}

TEST_F(Extensions, RunnerInterfaceLeavesSlot31EmptyAndPointsTheDataSlotsAtData) {
    // Left uninitialised on purpose of the check below: a null in slot 31 has to be written there
    // by the fill, not left over from an empty array.
    void* slots[kRunnerInterfaceSlots];
    Extension_FillRunnerInterface(slots);
    EXPECT_EQ(slots[31], nullptr);
    ASSERT_NE(slots[54], nullptr);
    // This slot holds the address of an integer, not a function, so it is read and not called.
    EXPECT_EQ(*static_cast<int32_t*>(slots[54]), 0);
    EXPECT_NE(slots[0], nullptr);
    // The last slot of the table, which shows that the fill reaches the end.
    EXPECT_NE(slots[99], nullptr);
}

}  // namespace extensions_test
