// What a start cost the player, told in the game's own window: the game's own data file in a
// real X window (Xvfb at 1280 x 720), over a damaged save beside a good backup, a good save beside
// a damaged backup (set aside, or held: its every set-aside name taken), a full disk (with a
// damaged save set aside, or a good save whose backup cannot be written), and no folder to save
// in at all (no variable names one; XDG_DATA_HOME is 4,095 bytes long, names a folder the game
// may not search, or a file), in English and in Russian. One notice is
// drawn, with its text, in the player's letters, and its one button, while the frames go on; its
// OK takes it away, and no other comes after it (a folder that cannot be used shares the notice
// of none, and is looked at only). The frames are counted in the collector's step log
// ("-gcsteps"), the screen read from xwd's dumps. (What the notices say, word for word in both
// languages, is the game tests' SaveHeldNotice.)
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/full_save_area.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"

namespace save_notice_window_test {
namespace {

namespace fs = std::filesystem;
using namespace screen_forms;

constexpr int kWidth = 1280, kHeight = 720;
// Bounds that only guard against a hang: the game starts on llvmpipe, on two cores in CI.
constexpr double kStart = 120, kFrames = 60;

enum class Loss {
    kSaveSetAside,
    kBackupHeld,
    kBackupSetAside,
    kSetAsideOnAFullDisk,
    kWriteFailsOnAFullDisk,
    kNoSaveArea,
    kAreaTooLong,
    kAreaClosed,
    kAreaAFile,
};

// Each loss: its name, whether its folder is a full disk, whether it leaves the game no save area
// (and so no settings to name a language), and the console line that says what the start did.
struct LossCase {
    Loss loss;
    const char* name;
    bool fullDisk;
    bool noArea;
    const char* said;
};
constexpr LossCase kLosses[] = {
    {Loss::kSaveSetAside, "SaveSetAside", false, false, "the damaged save is kept as save_data_release.sav.bad\n"},
    {Loss::kBackupHeld, "BackupHeld", false, false, "the damaged backup cannot be set aside: it is not written over\n"},
    {Loss::kBackupSetAside, "BackupSetAside", false, false, "the damaged backup is kept as save_data_backup.sav.bad\n"},
    {Loss::kSetAsideOnAFullDisk, "SetAsideOnAFullDisk", true, false, "the damaged save is kept as save_data_release.sav.bad\n"},
    {Loss::kWriteFailsOnAFullDisk, "WriteFailsOnAFullDisk", true, false, "save_data_backup.sav\": No space left on device\n"},
    {Loss::kNoSaveArea, "NoSaveArea", false, true, "no save area"},
    {Loss::kAreaTooLong, "AreaTooLong", false, true, "XDG_DATA_HOME names a folder of 4095 bytes, too long a path to hold the game's files: no save area"},
    {Loss::kAreaClosed, "AreaClosed", false, true, "may not be searched (Permission denied), and the save area"},
    {Loss::kAreaAFile, "AreaAFile", false, true, "is not a folder, and the save area"},
};
const LossCase& Of(Loss loss) {
    for (const LossCase& c : kLosses)
        if (c.loss == loss) return c;
    return kLosses[0];
}

class SaveNoticeWindow : public e2e::ProcessTest, public ::testing::WithParamInterface<std::tuple<Loss, const char*>> {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        ASSERT_TRUE(StartDisplay(server_, kWidth, kHeight, &display_)) << server_.Output();
    }
    void TearDown() override {
        server_.Signal(SIGTERM);
        server_.Wait(10);
        unsetenv("DISPLAY");
        ProcessTest::TearDown();
    }
    // The game's save folder, and the folder whose files a full disk is given before it fills.
    std::string Area() const { return folder_ + "/save/qazo/"; }
    std::string Staged() const { return folder_ + "/staged/"; }
    void WriteArea(const std::string& name, const std::string& bytes, bool staged) {
        const std::string folder = staged ? Staged() : Area();
        fs::create_directories(folder);
        std::ofstream(folder + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Screens until `done` holds for one (each look costs a dump); false after the bound or once
    // the runner has ended.
    template <class Done>
    bool WaitForScreen(e2e::RunnerProcess& runner, double seconds, Done done) {
        const auto limit = Deadline(seconds);
        while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05) && !runner.Ended()) {
            const std::optional<Screen> screen = Shot(folder_);
            if (screen && done(*screen)) return true;
        }
        return false;
    }
    e2e::RunnerProcess server_;
    std::string display_;
};

TEST_P(SaveNoticeWindow, WhatTheStartCostIsToldOnceInTheGamesWindow) {
    const auto [loss, language] = GetParam();
    const LossCase& c = Of(loss);
    const std::string good = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    const std::string cut = "{\"ROOT\":[{\"Gold\":77";
    WriteArea("save_settings.ini", std::string("[settings]\r\nlanguage=\"") + language + "\"\r\n", c.fullDisk);
    switch (loss) {
    case Loss::kSaveSetAside:
    case Loss::kSetAsideOnAFullDisk:
        WriteArea("save_data_release.sav", cut, c.fullDisk);
        WriteArea("save_data_backup.sav", good, c.fullDisk);
        break;
    case Loss::kBackupHeld:
        for (int n = 1; n <= 100; ++n) fs::create_directories(Area() + "save_data_backup.sav.bad" + (n > 1 ? std::to_string(n) : "") + "/kept");
        [[fallthrough]];
    case Loss::kBackupSetAside:
        WriteArea("save_data_release.sav", good, false);
        WriteArea("save_data_backup.sav", cut, false);
        break;
    case Loss::kWriteFailsOnAFullDisk:
        WriteArea("save_data_release.sav", good, true);
        break;
    case Loss::kNoSaveArea:
    case Loss::kAreaTooLong:
        break;
    case Loss::kAreaClosed:
        ASSERT_EQ(::mkdir((folder_ + "/closed").c_str(), 0600), 0);
        break;
    case Loss::kAreaAFile:
        std::ofstream(folder_ + "/file") << "not a folder";
        break;
    }
    const std::string log = folder_ + "/frames.txt";
    const std::vector<std::string> game{"-game", GAME_DATA_FILE, "-gcsteps", log};
    std::string program = RUNNER_EXECUTABLE;
    std::vector<std::string> args = game;
    if (c.fullDisk) {
        args = e2e::OnAFullDisk(Area(), Staged(), game, &program);
        if (args.empty()) GTEST_SKIP() << "this machine cannot make a full disk of the save folder (a mount namespace)";
    } else if (loss == Loss::kNoSaveArea) {
        program = "/usr/bin/env";
        args = {"-u", "HOME", "-u", "XDG_DATA_HOME", RUNNER_EXECUTABLE};
        args.insert(args.end(), game.begin(), game.end());
    } else if (c.noArea) {
        const std::string xdg = loss == Loss::kAreaTooLong ? "/" + std::string(4094, 'x')
                                : loss == Loss::kAreaClosed ? folder_ + "/closed"
                                                            : folder_ + "/file";
        program = "/usr/bin/env";
        args = {"XDG_DATA_HOME=" + xdg};
        // Root searches a folder of any mode by its capabilities: the game goes without them.
        if (loss == Loss::kAreaClosed && geteuid() == 0) {
            const std::string drop = "--bounding-set=-dac_override,-dac_read_search,-fowner";
            e2e::RunnerProcess probe;
            if (!probe.Start({drop, "--", "/bin/true"}, "/usr/bin/setpriv") || probe.Wait(20) != 0)
                GTEST_SKIP() << "this machine cannot start the game without root's capabilities";
            args.insert(args.end(), {"/usr/bin/setpriv", drop, "--"});
        }
        args.push_back(RUNNER_EXECUTABLE);
        args.insert(args.end(), game.begin(), game.end());
    }
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start(args, program));
    const std::optional<Resting> resting = RestingForm(runner, folder_, kStart);
    ASSERT_TRUE(resting) << runner.Output();
    const Form& form = resting->form;
    EXPECT_NE(runner.Output().find(c.said), std::string::npos) << runner.Output();
    if (c.noArea) {
        // Said once, in one line: no file operation after it says more.
        const std::string& out = runner.Output();
        size_t lines = 0;
        for (size_t at = out.find("save area"); at != std::string::npos; at = out.find("save area", out.find('\n', at))) ++lines;
        EXPECT_EQ(lines, 1u) << out;
        for (const char* more : {"not allowing file operation", "Could not save", "could not write the file", "Error creating directory"})
            EXPECT_EQ(out.find(more), std::string::npos) << more << "\n" << out;
    }
    // Whole, with its words and its one button.
    EXPECT_GT(form.left, 0);
    EXPECT_LT(form.right, kWidth);
    EXPECT_EQ(form.buttons.size(), 1u);
    EXPECT_LT(form.buttonsBottom, kHeight - 1);
    EXPECT_GT(form.buttonsBottom - form.top, 40);  // more than one line of text
    EXPECT_GT(TextPixels(resting->screen, form), 0);
    // In the player's letters.
    if (std::string(language) == "RU") {
        EXPECT_GT(BetweenToneShare(resting->screen, form), 0.4) << "not in Cyrillic letters";
    } else {
        EXPECT_LT(BetweenToneShare(resting->screen, form), 0.25) << "not in Latin letters";
    }

    // A save folder that cannot be used is told in the notice of no save area at all, whose OK and
    // whose being told once NoSaveArea shows (and the game tests, for each cause): its look is
    // enough here.
    if (c.noArea && loss != Loss::kNoSaveArea) {
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
        return;
    }

    // OK, pressed once the form shows the pointer over it, takes it away. The pointer follows the
    // button wherever the form is drawn (a window that takes its full size late moves it); the
    // button's colour is read at its left end, since the game draws its pointer from the
    // pointer's place down and right.
    int pointerX = -1, pointerY = -1;
    EXPECT_TRUE(WaitForScreen(runner, kFrames, [&](const Screen& s) {
        const std::optional<Form> now = FindForm(s);
        if (!now || now->buttons.size() != 1) return false;
        const auto [left, right] = now->buttons[0];
        const int x = (left + right) / 2, y = now->buttonsBottom - 2;
        if (x != pointerX || y != pointerY) {
            Tool("/usr/bin/xdotool", {"mousemove", std::to_string(x), std::to_string(y)});
            pointerX = x, pointerY = y;
            return false;
        }
        return Near(s.At(left + 2, y), kHovered, 8);
    })) << runner.Output();
    Tool("/usr/bin/xdotool", {"click", "1"});
    EXPECT_TRUE(WaitForScreen(runner, kFrames, [](const Screen& s) { return !FindForm(s); })) << runner.Output();

    // Told once: sixty frames on, no notice has come after it.
    const int seen = Frames(log);
    const auto limit = Deadline(kFrames);
    while (Frames(log) < seen + 60 && std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.1)) {
    }
    EXPECT_GE(Frames(log), seen + 60) << runner.Output();
    const std::optional<Screen> later = Shot(folder_);
    ASSERT_TRUE(later);
    EXPECT_FALSE(FindForm(*later)) << "a second notice";

    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(60), 0) << runner.Output();
    if (loss == Loss::kBackupHeld) {
        EXPECT_EQ(Slurp(Area() + "save_data_backup.sav"), cut);
    }
}

// Every loss in both languages, but those of no save area, whose settings (and so the language)
// cannot be read either.
std::vector<std::tuple<Loss, const char*>> Cases() {
    std::vector<std::tuple<Loss, const char*>> cases;
    for (const LossCase& c : kLosses)
        for (const char* language : {"EN", "RU"})
            if (!c.noArea || std::string(language) == "EN") cases.emplace_back(c.loss, language);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Losses, SaveNoticeWindow, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<std::tuple<Loss, const char*>>& info) {
                             return std::string(Of(std::get<0>(info.param)).name) + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace save_notice_window_test
