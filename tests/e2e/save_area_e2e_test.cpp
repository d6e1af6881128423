// The game's own data file with something in its save area that is no file under the names it
// reads (its settings, its save, the lag potion's settings, the store stand-in's file): nothing
// holds the game, each is said once with the reason, the frames run and SIGTERM ends the game in
// time, also while it is still starting.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/process_test.h"
#include "tests/support/time_scale.h"

namespace save_area_e2e_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kReadFiles = {"save_settings.ini", "save_data_release.sav", "lag_potion.ini", "store.txt"};

class SaveAreaEndToEnd : public e2e::ProcessTest {
protected:
    std::string Area() const { return folder_ + "/save/qazo/"; }
    // FIFOs with nobody at their other end under the names.
    void Fifos(const std::vector<std::string>& names) {
        std::error_code error;
        fs::remove_all(Area(), error);
        fs::create_directories(Area());
        for (const std::string& name : names) ASSERT_EQ(mkfifo((Area() + name).c_str(), 0600), 0) << name;
    }
    // Runs the game until its output says `when`, then sends SIGTERM: it must end within 2 s
    // (scaled for a slower build), with exit code 0. The runner's output.
    static std::string QuitWhenSaid(const std::string& when) {
        e2e::RunnerProcess runner;
        EXPECT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}));
        EXPECT_TRUE(runner.WaitFor(when, 60)) << runner.Output();
        const auto sent = std::chrono::steady_clock::now();
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(),
                  2.0 * test_support::TimeScale())
            << runner.Output();
        return runner.Output();
    }
    static size_t Count(const std::string& text, const std::string& part) {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
        return count;
    }
};

TEST_F(SaveAreaEndToEnd, AFifoUnderAFileTheGameReadsHoldsNothingUp) {
    for (const std::string& name : kReadFiles) {
        SCOPED_TRACE(name);
        Fifos({name});
        const std::string output = QuitWhenSaid("\nframe 10 hash");
        EXPECT_EQ(Count(output, Area() + name + " is a FIFO, not a regular file: it is taken as a file that cannot be opened\n"), 1u)
            << output;
    }
}

// A quit request while the game starts (its first room making the catalogues and reading the
// save area) ends the runner as soon as the start is done.
TEST_F(SaveAreaEndToEnd, AQuitRequestWhileTheGameStartsEndsItInTime) {
    Fifos(kReadFiles);
    QuitWhenSaid("About to startroom\n");
}

}  // namespace
}  // namespace save_area_e2e_test
