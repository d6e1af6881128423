/*
 * Checks small platform functions one by one through what they return or print to the console. The
 * display frequency and release mode tests each install a process-wide hook, and put nullptr back
 * at the end so that later tests don't run with it.
 */
#include "runner/host/platform_services.h"

#include <gtest/gtest.h>

#include "tests/support/platform_test_support.h"
#include "runner/file/file_system.h"

namespace {

using platform_test::ConsoleCapture;
using platform_test::ScopedEnv;

TEST(PlatformServicesTest, EnvironmentVariables) {
    ScopedEnv set("PLATFORM_TEST_VALUE", "h\xc3\xa9llo");
    // A variable set to nothing must read back as an empty string, distinct from the nullopt of an
    // unset one.
    ScopedEnv empty("PLATFORM_TEST_EMPTY", "");
    ScopedEnv unset("PLATFORM_TEST_UNSET", std::nullopt);
    EXPECT_EQ(OS_GetEnvironmentVariable("PLATFORM_TEST_VALUE"), "h\xc3\xa9llo");
    EXPECT_EQ(OS_GetEnvironmentVariable("PLATFORM_TEST_EMPTY"), "");
    EXPECT_EQ(OS_GetEnvironmentVariable("PLATFORM_TEST_UNSET"), std::nullopt);
    EXPECT_EQ(OS_GetEnvironmentVariable(nullptr), std::nullopt);
}

TEST(PlatformServicesTest, GameChangeTakesItsFailurePathAndReturns) {
    ConsoleCapture console;
    // A null first argument prints nothing at all, while the empty string below still goes as far
    // as the launch attempt.
    Runner_GameChange(nullptr, "", "");
    EXPECT_EQ(console.Text(), "");

    Runner_GameChange("", "-game other.win", "sub/");
    EXPECT_NE(console.Text().find("Setting workingdir to "), std::string::npos);
    EXPECT_NE(console.Text().find(Runner_GetWorkingDirectory() + "/sub/\n"), std::string::npos);
    EXPECT_NE(console.Text().find("CreateProcess() failed with error code: 0x"), std::string::npos);

    // The text accumulates, so without this the previous call's "Setting workingdir" would fail
    // the next check.
    platform_test::CapturedConsole().clear();
    Runner_GameChange("/usr/bin/other", "-x", "/");
    EXPECT_EQ(console.Text().find("Setting workingdir"), std::string::npos);
    EXPECT_NE(console.Text().find("CreateProcess() failed"), std::string::npos);
}

TEST(PlatformServicesTest, NoFileDialogAndNoDisplayByDefault) {
    EXPECT_EQ(Dialog_ChooseGameFile(), std::nullopt);
    EXPECT_EQ(Display_GetFrequency(), 0.0f);
    Display_SetFrequencyHook([] { return 59.94f; });
    EXPECT_EQ(Display_GetFrequency(), 59.94f);
    Display_SetFrequencyHook(nullptr);
    EXPECT_FALSE(Graphics_NeedsVertexConversion());
}

// Powers map to themselves and zero to 1. Above 0x80000000 the next power, 2^32, doesn't fit in 32
// bits, and the result is 0.
TEST(PlatformServicesTest, NextPowerOfTwo) {
    struct Case {
        uint32_t value, power;
    } cases[] = {{0, 1},          {1, 1},          {2, 2},           {3, 4},          {5, 8},
                 {1023, 1024},    {1024, 1024},    {1025, 2048},     {0x80000000u, 0x80000000u},
                 {0x80000001u, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) EXPECT_EQ(NextPowerOfTwo(c.value), c.power) << c.value;
}

TEST(PlatformServicesTest, NarrowWideKeepsTheLowByteOfEachUnit) {
    EXPECT_EQ(Text_NarrowWide(u"abc"), "abc");
    // U+0141 loses its high byte 0x01 and becomes 0x41, the letter A.
    EXPECT_EQ(Text_NarrowWide(u"\u00e9\u0141"), "\xe9\x41");
    // The explicit length carries the embedded NUL through.
    EXPECT_EQ(Text_NarrowWide(std::u16string_view(u"a\0b", 3)), std::string("a\0b", 3));
    EXPECT_EQ(Text_NarrowWide(u""), "");
}

// Static storage lets the hook's lambda write here without capturing anything.
bool& HookSaw() {
    static bool value = false;
    return value;
}

TEST(PlatformServicesTest, ReleaseModeIsStoredAndHandedOn) {
    Runner_SetReleaseModeHook([](bool release) { HookSaw() = release; });
    Runner_SetReleaseMode(true);
    EXPECT_TRUE(Runner_GetReleaseMode());
    EXPECT_TRUE(HookSaw());
    Runner_SetReleaseMode(false);
    EXPECT_FALSE(Runner_GetReleaseMode());
    EXPECT_FALSE(HookSaw());
    Runner_SetReleaseModeHook(nullptr);
}

}  // namespace
