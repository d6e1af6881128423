// What a start's load cost the player, told in the game's own window: the game's own data file in
// a real X window (Xvfb at 1280 x 720), over a damaged save beside a good backup and over a good
// save beside a damaged backup whose every set-aside name is taken, in English and in Russian. One
// notice is drawn, with its text and its one button, while the frames go on; its OK takes it away,
// and no other comes after it. The frames are counted in the collector's step log ("-gcsteps"),
// the screen read from xwd's dumps. (What the notices say, word for word in both languages, is
// the game tests' SaveHeldNotice.)
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"

namespace save_notice_window_test {
namespace {

namespace fs = std::filesystem;
using namespace screen_forms;

constexpr int kWidth = 1280, kHeight = 720;
// Bounds that only guard against a hang: the game starts on llvmpipe, on two cores in CI.
constexpr double kStart = 120, kFrames = 60;

enum class Loss { kSaveSetAside, kBackupHeld };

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
    std::string Area() const { return folder_ + "/save/qazo/"; }
    void WriteArea(const std::string& name, const std::string& bytes) {
        fs::create_directories(Area());
        std::ofstream(Area() + name, std::ios::binary | std::ios::trunc) << bytes;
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

TEST_P(SaveNoticeWindow, WhatTheLoadCostIsToldOnceInTheGamesWindow) {
    const auto [loss, language] = GetParam();
    const std::string good = std::string("{\"ROOT\":[{\"Gold\":555.0,\"SaveVersion\":1}]}") + '\0';
    const std::string cut = "{\"ROOT\":[{\"Gold\":77";
    WriteArea("save_settings.ini", std::string("[settings]\r\nlanguage=\"") + language + "\"\r\n");
    if (loss == Loss::kSaveSetAside) {
        WriteArea("save_data_release.sav", cut);
        WriteArea("save_data_backup.sav", good);
    } else {
        WriteArea("save_data_release.sav", good);
        WriteArea("save_data_backup.sav", cut);
        for (int n = 1; n <= 100; ++n) fs::create_directories(Area() + "save_data_backup.sav.bad" + (n > 1 ? std::to_string(n) : "") + "/kept");
    }
    const std::string log = folder_ + "/frames.txt";
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", GAME_DATA_FILE, "-gcsteps", log}));
    // The form where it rests: the game's window takes its full size after its first frames, and
    // the form stands in its middle.
    std::optional<Form> form, before;
    std::optional<Screen> shown;
    ASSERT_TRUE(WaitForScreen(runner, kStart, [&](const Screen& s) {
        before = form;
        form = FindForm(s);
        shown = s;
        return form && !form->buttons.empty() && before && before->top == form->top && before->left == form->left &&
               before->buttonsBottom == form->buttonsBottom;
    })) << runner.Output();
    EXPECT_NE(runner.Output().find(loss == Loss::kSaveSetAside ? "the damaged save is kept as save_data_release.sav.bad\n"
                                                                : "the damaged backup cannot be set aside: it is not written over\n"),
              std::string::npos)
        << runner.Output();
    // Whole, with its words and its one button.
    EXPECT_GT(form->left, 0);
    EXPECT_LT(form->right, kWidth);
    EXPECT_EQ(form->buttons.size(), 1u);
    EXPECT_LT(form->buttonsBottom, kHeight - 1);
    EXPECT_GT(form->buttonsBottom - form->top, 40);  // more than one line of text
    EXPECT_GT(TextPixels(*shown, *form), 0);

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

INSTANTIATE_TEST_SUITE_P(Losses, SaveNoticeWindow,
                         ::testing::Combine(::testing::Values(Loss::kSaveSetAside, Loss::kBackupHeld), ::testing::Values("EN", "RU")),
                         [](const ::testing::TestParamInfo<std::tuple<Loss, const char*>>& info) {
                             return std::string(std::get<0>(info.param) == Loss::kSaveSetAside ? "SaveSetAside" : "BackupHeld") +
                                    std::get<1>(info.param);
                         });

}  // namespace
}  // namespace save_notice_window_test
