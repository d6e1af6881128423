// The game's own data file with its settings file at the edge of what a settings file may hold:
// the game writes it back as it always does (CR LF line ends, values between quotes, so a file
// from elsewhere grows), and the next start reads what was written without a word; one that
// would be written back past the bound is taken as damaged in one line, and the game goes on.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/e2e/process_test.h"

namespace settings_file_e2e_test {
namespace {

namespace fs = std::filesystem;

constexpr size_t kBound = size_t(1) << 20;

class SettingsFileEndToEnd : public e2e::ProcessTest {
protected:
    std::string Area() const { return folder_ + "/save/qazo/"; }
    std::string Settings() const { return Area() + "save_settings.ini"; }
    // Starts the game, lets it run ten frames and ends it with SIGTERM (it writes its settings as it
    // ends): its output.
    static std::string RunTenFrames() {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}));
        EXPECT_TRUE(runner.WaitFor("\nframe 10 hash", 60)) << runner.Output().substr(0, 4000);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output().substr(0, 4000);
        return runner.Output();
    }
    std::string ReadSettings() const {
        std::ifstream in(Settings(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void WriteSettings(const std::string& text) const { std::ofstream(Settings(), std::ios::binary | std::ios::trunc) << text; }
};

// The game's own settings, then a section from elsewhere (LF line ends, no quotes) of keys that
// the game leaves alone, so that written back the whole takes `written` bytes.
std::string PaddedTo(const std::string& own, size_t written) {
    std::string text = own + "[elsewhere]\n";
    size_t left = written - own.size() - std::string("[elsewhere]\r\n").size();
    for (size_t i = 0; left > 0; ++i) {
        const std::string name = "key" + std::to_string(i);
        // Written back as name="value" CR LF: 5 bytes besides its name and value. The last key
        // takes what is left.
        size_t value = 40;
        const size_t next = ("key" + std::to_string(i + 1)).size() + 6;
        if (left < name.size() + 5 + value + next) value = left - name.size() - 5;
        text += name + "=" + std::string(value, 'v') + "\n";
        left -= name.size() + 5 + value;
    }
    return text;
}

TEST_F(SettingsFileEndToEnd, SettingsTheGameWritesBackAtTheBoundAreReadAgainWithoutAWord) {
    RunTenFrames();
    const std::string own = ReadSettings();
    ASSERT_NE(own.find("\r\n"), std::string::npos) << own;
    for (const size_t written : {kBound, kBound + 1}) {
        SCOPED_TRACE(written);
        const std::string text = PaddedTo(own, written);
        ASSERT_LT(text.size(), kBound);
        WriteSettings(text);
        const std::string first = RunTenFrames();
        const std::string refused = Settings() + " would take more than the 1048576 bytes a settings file can need once "
                                                 "written back: it is taken as a damaged settings file\n";
        const std::string back = ReadSettings();
        if (written == kBound) {
            EXPECT_EQ(first.find("save_settings.ini"), std::string::npos) << first.substr(0, 4000);
            EXPECT_EQ(back.size(), kBound);
            EXPECT_NE(back.find("key0=\"" + std::string(40, 'v') + "\"\r\n"), std::string::npos);
        } else {
            EXPECT_NE(first.find(refused), std::string::npos) << first.substr(0, 4000);
            EXPECT_EQ(first.find(refused), first.rfind(refused));
            // The game's own settings are written afresh.
            EXPECT_EQ(back.find("[elsewhere]"), std::string::npos);
        }
        // The next start reads what the last one wrote, without a word, and writes it back the same.
        const std::string second = RunTenFrames();
        EXPECT_EQ(second.find("save_settings.ini"), std::string::npos) << second.substr(0, 4000);
        EXPECT_EQ(ReadSettings().size(), back.size());
    }
}

}  // namespace
}  // namespace settings_file_e2e_test
