// Native library binding: every argument-kind form through a real shared library loaded with
// dlopen, the definition checks of external_define, freeing, the variant names and why a file
// that failed to load is not a library.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/extension/native_library.h"
#include "runner/extension/native_library_builtins.h"
#include "runner/platform/timing.h"
#include "runner/script/value/ref_string.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace native_library_test {

namespace fs = std::filesystem;

// Tests reach the bindings by calling the script builtins by name, so argument passing and error
// reporting are exercised along with the native call. Each test starts from an emptied binding
// table, which is why some can assert exact values of DLL_Count().
class NativeLibrary : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        // Tests overwrite hooks in this global, so it is copied first and put back in TearDown;
        // otherwise a wallpaper or path hook would leak into the next test.
        saved_ = g_NativeLibraryServices;
        DLL_Reset();
        Builtins_Register(kNativeLibraryBuiltins);
    }
    void TearDown() override {
        Release();
        DLL_Reset();
        g_NativeLibraryServices = saved_;
        runtime.reset();
    }
    // external_define(lib, symbol, 0, resultType, types.size(), types...)
    double Define(const char* symbol, int32_t resultType, std::vector<int32_t> types, const char* lib = NATIVE_TEST_LIB) {
        // The declared count is taken from types.size(), so it matches the types that follow.
        // DefinitionErrors builds its own list where it needs a mismatch.
        std::vector<RValue> args{Str(lib), Str(symbol), Num(0), Num(resultType), Num(double(types.size()))};
        for (int32_t t : types) args.push_back(Num(t));
        return Call("external_define", args).real;
    }
    // external_call(index, rest...)
    RValue CallAt(double index, std::vector<RValue> rest) {
        // rest is a by-value copy, so putting the index in front leaves the caller's list
        // unchanged.
        rest.insert(rest.begin(), Num(index));
        return Call("external_call", rest);
    }

    FakeClock clock;
    // Built in SetUp with a pointer to clock, which is declared before it and therefore outlives
    // it.
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
    NativeLibraryServices saved_;
};

TEST_F(NativeLibrary, CallsEachArgumentFormWithNumbersAndTextsInTheirPositions) {
    struct Case {
        const char* symbol;
        std::vector<int32_t> types;
        int32_t resultType;
        // texts and numbers run parallel to types and must be at least as long, because the loop
        // indexes them without a check.
        std::vector<const char*> texts;  // null: the number below at that position
        std::vector<double> numbers;
        double number;
        const char* text;
    };
    // Weighted sums reveal a lost or misplaced argument. nt_mixed4 gets "ab", 5, "x", 8 and gives
    // 1000*2 + 5 + 1000000*1 + 8*0.5 = 1002009. nt_sum16 gets sixteen ones and gives 1 + 2 + ... +
    // 16 = 136.
    const std::vector<Case> cases = {
        {"nt_zero", {}, 0, {}, {}, 42.0, nullptr},
        {"nt_add2", {0, 0}, 0, {nullptr, nullptr}, {1.5, 2.25}, 3.75, nullptr},
        {"nt_num_str", {0, 1}, 0, {nullptr, "abc"}, {7, 0}, 3007.0, nullptr},
        {"nt_mixed4", {1, 0, 1, 0}, 0, {"ab", nullptr, "x", nullptr}, {0, 5, 0, 8}, 1000000.0 + 2000.0 + 5 + 4, nullptr},
        {"nt_str_num", {1, 0}, 1, {"hp", nullptr}, {0, 12}, 0, "hp:12"},
        {"nt_sum16", std::vector<int32_t>(16, 0), 0, std::vector<const char*>(16, nullptr),
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 136.0, nullptr},
    };
    for (const Case& c : cases) {
        const double index = Define(c.symbol, c.resultType, c.types);
        ASSERT_GE(index, 0) << c.symbol;
        std::vector<RValue> args;
        for (size_t i = 0; i < c.types.size(); ++i) args.push_back(c.texts[i] ? Str(c.texts[i]) : Num(c.numbers[i]));
        const RValue r = CallAt(index, args);
        if (c.text) {
            // The kind is asserted, not just expected, because reading r.str is only meaningful
            // for a string.
            ASSERT_EQ(r.Kind(), uint32_t(VALUE_STRING)) << c.symbol;
            EXPECT_STREQ(r.str->text, c.text);
        } else {
            ASSERT_EQ(r.Kind(), uint32_t(VALUE_REAL)) << c.symbol;
            EXPECT_DOUBLE_EQ(r.real, c.number) << c.symbol;
        }
    }
}

TEST_F(NativeLibrary, WrongKindsPassZeroOrNullAndWrongCountsCallNothing) {
    // nt_num_str answers -1 for a null text and otherwise a + 1000 * length, so either
    // substitution shows: a text in the number's place leaves 0 + 1000*4 = 4000.
    const double numStr = Define("nt_num_str", 0, {0, 1});
    // A number where a text is expected arrives as a null pointer (the function answers -1).
    EXPECT_EQ(CallAt(numStr, {Num(5), Num(6)}).real, -1.0);
    // A text where a number is expected arrives as 0.
    EXPECT_EQ(CallAt(numStr, {Str("q"), Str("abcd")}).real, 4000.0);
    // One argument short or over: not called, the real 0.
    EXPECT_EQ(CallAt(numStr, {Num(5)}).real, 0.0);
    // Had the call gone through with the extra argument dropped, the answer would be 5 + 1000*1 =
    // 1005.
    EXPECT_EQ(CallAt(numStr, {Num(5), Str("a"), Num(1)}).real, 0.0);
    // No binding at that index, and a negative index.
    EXPECT_EQ(CallAt(99, {}).real, 0.0);
    EXPECT_EQ(CallAt(-1, {}).real, -1.0);
}

TEST_F(NativeLibrary, NullTextResultGivesEmptyString) {
    // Result type 1 declares a text, so the script must get a string value even when the function
    // returns nullptr.
    const RValue r = CallAt(Define("nt_null_text", 1, {}), {});
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_STRING));
    EXPECT_STREQ(r.str->text, "");
}

TEST_F(NativeLibrary, RoutineSignatureIsCalledWithTheBuiltinArguments) {
    // nt_routine has C++ linkage, so its exported name is mangled with its parameter types and the
    // plain name does not match it. The binding records which form was found in callType.
    const double index = Define("nt_routine", 0, {0});
    ASSERT_GE(index, 0);
    EXPECT_EQ(DLL_GetFunction(int32_t(index))->callType, NATIVE_ROUTINE);
    // Any argument count reaches it: it answers count * 100 + the first.
    EXPECT_EQ(CallAt(index, {Num(7), Num(1)}).real, 207.0);
}

TEST_F(NativeLibrary, DefiningAgainReusesTheIndexAndTakesTheNewDescription) {
    // Library and symbol together identify a binding: the second definition overwrites the first
    // in place, so stringArgument[1] turns from 1 to 0 and the count stays 1.
    const double first = Define("nt_num_str", 0, {0, 1});
    const double second = Define("nt_num_str", 0, {0, 0});
    EXPECT_EQ(first, second);
    EXPECT_EQ(DLL_GetFunction(int32_t(first))->stringArgument[1], 0);
    EXPECT_EQ(DLL_Count(), 1);
}

TEST_F(NativeLibrary, FreedLibraryAnswersZeroUntilDefinedAgain) {
    const double add = Define("nt_add2", 0, {0, 0});
    const double zero = Define("nt_zero", 0, {});
    // Freeing goes by library name, so both functions bound from it stop answering. Their entries
    // remain, which lets a later definition return the same index and revive indices a script
    // still holds.
    Call("external_free", {Str(NATIVE_TEST_LIB)});
    EXPECT_EQ(CallAt(add, {Num(1), Num(2)}).real, 0.0);
    EXPECT_EQ(CallAt(zero, {}).real, 0.0);
    EXPECT_EQ(Define("nt_add2", 0, {0, 0}), add);
    EXPECT_EQ(CallAt(add, {Num(1), Num(2)}).real, 3.0);
}

TEST_F(NativeLibrary, DefinitionErrors) {
    struct Case {
        std::vector<int32_t> types;
        // Held apart from types so that the two can disagree: the first case declares 3 but
        // supplies one type.
        double declared;  // the argument-count argument
        const char* error;
    };
    // The second and third cases declare a matching count, so they get past that check and break
    // only the rule named in their message. Sixteen numbers are still accepted, as nt_sum16 shows.
    const std::vector<Case> cases = {
        {{0}, 3, "Wrong number of arguments to external_define()"},
        {std::vector<int32_t>(17, 0), 17, "DLL functions can have at most 16 arguments"},
        {{0, 0, 1, 0, 0}, 5, "DLL functions with more than 4 arguments cannot have string arguments"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args{Str(NATIVE_TEST_LIB), Str("nt_add2"), Num(0), Num(0), Num(c.declared)};
        for (int32_t t : c.types) args.push_back(Num(t));
        EXPECT_EQ(Error("external_define", args), c.error);
    }
    EXPECT_EQ(Error("external_define", {Str(NATIVE_TEST_LIB), Str("nt_add2")}),
              "Wrong number of arguments to external_define()");
    // A missing symbol and a missing library give the same message.
    EXPECT_EQ(ErrorOf([&] { Define("nt_missing", 0, {}); }), "Error defining an external function.");
    EXPECT_EQ(ErrorOf([&] { Define("nt_zero", 0, {}, "/nonexistent/lib.so"); }), "Error defining an external function.");
    // A refused definition must leave no entry behind.
    EXPECT_EQ(DLL_Count(), 0);
}

TEST_F(NativeLibrary, WallpaperModeRefusesEachBuiltin) {
    g_NativeLibraryServices.wallpaper = [] { return true; };
    // Nothing is bound at index 0 and no library "x" is loaded, yet the wallpaper message is what
    // comes out.
    EXPECT_EQ(Error("external_call", {Num(0)}), "Error :: external_call invalid in a Live Wallpaper\n");
    EXPECT_EQ(Error("external_free", {Str("x")}), "Error :: external_free invalid in a Live Wallpaper\n");
    EXPECT_EQ(ErrorOf([&] { Define("nt_zero", 0, {}); }), "Error :: external_define invalid in a Live Wallpaper\n");
}

TEST_F(NativeLibrary, CallsOffSkipsNamedCalls) {
    // Defined before calls are switched off. nt_zero answers 42 when it runs, so the 0 below means
    // it was skipped.
    const double index = Define("nt_zero", 0, {});
    g_NativeLibraryServices.callsOff = [] { return true; };
    EXPECT_EQ(CallAt(index, {}).real, 0.0);
}

TEST_F(NativeLibrary, RegisterCallbacksRunsOnceAtDefinitionWithTheRunnerEntries) {
    // Only the address matters, as a recognisable pointer. Being static, it stays valid while the
    // library still holds it in g_callbacks.
    static int marker;
    g_NativeLibraryServices.callbacks[2] = &marker;
    const double registered = Define("nt_registered", 0, {});
    // The counter lives inside the library; 0 here shows that defining some other function does
    // not register callbacks.
    EXPECT_EQ(CallAt(registered, {}).real, 0.0);
    Define("nt_RegisterCallbacks", 0, {0, 0, 0, 0});
    // The script never calls nt_RegisterCallbacks, so the count of 1 comes from its definition
    // alone.
    EXPECT_EQ(CallAt(registered, {}).real, 1.0);
    const double slot = Define("nt_callback_slot", 0, {0});
    // The library returns just the low 16 bits of the stored pointer, which a double holds
    // exactly, so the expected address is masked the same way.
    EXPECT_EQ(CallAt(slot, {Num(2)}).real, double(reinterpret_cast<unsigned long>(&marker) & 0xffff));
}

TEST_F(NativeLibrary, NameResolvesThroughSaveAreaThenBundle) {
    // An empty string from this hook means the save area has no such file, and the lookup moves on
    // to the bundle. Without a bundle hook the name comes back unchanged.
    g_NativeLibraryServices.savePath = [](const char* name) {
        return std::string(name) == "in_save.so" ? std::string(NATIVE_TEST_LIB) : std::string();
    };
    g_NativeLibraryServices.bundlePath = [](const char* name) { return "/bundle/" + std::string(name); };
    EXPECT_EQ(DLL_ResolveName("in_save.so"), NATIVE_TEST_LIB);
    EXPECT_EQ(DLL_ResolveName("other.so"), "/bundle/other.so");
    g_NativeLibraryServices.bundlePath = nullptr;
    EXPECT_EQ(DLL_ResolveName("other.so"), "other.so");
    // The bundle hook is gone by now, so this succeeds only if external_define resolves its name
    // through the save area.
    EXPECT_GE(Define("nt_zero", 0, {}, "in_save.so"), 0);
}

TEST_F(NativeLibrary, VariantNamesAreTriedBesideTheFile) {
    std::string names[6];
    int32_t count = 0;
    DLL_VariantNames("/games/x/engine.v2.dll", names, &count);
    ASSERT_EQ(count, 6);
    // The base name is cut at its first dot, so "engine.v2.dll" becomes "engine". Both machine
    // suffixes are listed whichever machine runs the test, and a name without a dot yields no
    // variants.
    const char* expected[6] = {"/games/x/libengine.so",      "/games/x/engine.so",          "/games/x/engine_x64.so",
                               "/games/x/libengine_x64.so",  "/games/x/engine_arm64.so",    "/games/x/libengine_arm64.so"};
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(names[i], expected[i]);
    DLL_VariantNames("/games/x/engine", names, &count);
    EXPECT_EQ(count, 0);

    // The process id in the folder name keeps simultaneous runs apart.
    const fs::path dir = fs::temp_directory_path() / ("native_variant_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(NATIVE_TEST_LIB, dir / "libvariant.so", fs::copy_options::overwrite_existing);
    // No variant.v1.dll exists; the definition can only succeed through libvariant.so, the first
    // variant of that name.
    EXPECT_GE(Define("nt_zero", 0, {}, (dir / "variant.v1.dll").c_str()), 0);
    fs::remove_all(dir);
}

TEST_F(NativeLibrary, StartUpLibrariesAreCalledWithTheirArgument) {
    EXPECT_EQ(DLL_LoadAndCall(NATIVE_TEST_LIB, "PreGraphicsInitialisation", "fast=1"), 0);
    // The text sits in a global of the library that starts as "never called". Reading "fast=1"
    // through a separate binding shows that both calls reached the same loaded copy.
    const RValue seen = CallAt(Define("nt_pregraphics_argument", 1, {}), {});
    EXPECT_STREQ(seen.str->text, "fast=1");
    EXPECT_EQ(DLL_LoadAndCall(NATIVE_TEST_LIB, "NoSuchEntry", "x"), -1);
    EXPECT_EQ(DLL_LoadAndCall("/nonexistent/start.so", "PreGraphicsInitialisation", "x"), -1);
}

TEST_F(NativeLibrary, InspectionSaysWhyAFileIsNotALibrary) {
    const fs::path dir = fs::temp_directory_path() / ("native_inspect_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub");
    // The temporary stream is destroyed at the end of its statement, so the bytes are on file
    // before the path is returned to the case list.
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    };
    std::string elf32(80, '\0');
    // The literal is split because E is a hex digit and would be absorbed into the \x7f escape.
    // The fifth byte is the ELF class: 1 for 32-bit, 2 for 64-bit.
    elf32.replace(0, 5, "\x7f" "ELF\x01");
    std::string elfArm(80, '\0');
    elfArm.replace(0, 5, "\x7f" "ELF\x02");
    // The ELF machine type is a 16-bit field at offset 18; byte 19 stays zero, so it reads as 40
    // in little-endian order.
    elfArm[18] = char(40);  // 32-bit ARM, never this machine
#if defined(__x86_64__)
    const std::string ownMachine = "62";
#else
    const std::string ownMachine = "183";
#endif
    struct Case {
        std::string path;
        std::string why;
    };
    // Order of checks matters: 64 letters also lack the signature but are reported as too small,
    // while 100 letters get as far as the signature check. An empty reason means no objection was
    // found.
    const std::vector<Case> cases = {
        {(dir / "missing").string(), "File doesn't exist."},
        {(dir / "sub").string(), "Path points to a directory, not a file."},
        {write("empty", ""), "The file is empty."},
        {write("small", std::string(64, 'a')), "The file is too small to be a valid library."},
        {write("text", std::string(100, 'a')), "The file is not a valid library (no ELF signature)."},
        {write("elf32", elf32), "Machine type mismatch - the library is 32-bit, the game is 64-bit."},
        {write("arm", elfArm), "Machine type mismatch - library is type 40, game is type " + ownMachine + "."},
        {NATIVE_TEST_LIB, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DLL_InspectFile(c.path), c.why) << c.path;
    fs::remove_all(dir);
}

}  // namespace native_library_test
