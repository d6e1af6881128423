// The folder each test program runs in ($TMPDIR, tests/support/run_temp_folder.cpp): the child of a
// death test runs the test's fixture again and ends with _Exit, so the fixture's folders are never
// removed; they land in the program's own folder, which goes when the program ends, not in the
// machine's /tmp.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/platform_test_support.h"

namespace run_temp_folder_test {
namespace {

namespace fs = std::filesystem;

class RunTempFolderTest : public ::testing::Test {
protected:
    platform_test::TempFolder fixtureFolder;
};

TEST_F(RunTempFolderTest, ADeathTestsChildLeavesItsFixturesFolderInTheProgramsOwn) {
    const char* tmpdir = getenv("TMPDIR");
    ASSERT_NE(tmpdir, nullptr) << "the program's folders go to the machine's /tmp";
    const fs::path own = fs::canonical(tmpdir);
    EXPECT_NE(own, fs::canonical("/tmp"));
    EXPECT_EQ(fs::canonical(fixtureFolder.Path()).parent_path(), own);
    auto entries = [&] { return std::distance(fs::directory_iterator(own), fs::directory_iterator()); };
    const auto before = entries();
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(0), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    EXPECT_EQ(entries(), before + 1);
}

}  // namespace
}  // namespace run_temp_folder_test
