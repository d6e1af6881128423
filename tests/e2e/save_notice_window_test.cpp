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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/process_test.h"
#include "tests/support/time_scale.h"

namespace save_notice_window_test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;
// Bounds that only guard against a hang: the game starts on llvmpipe, on two cores in CI.
constexpr double kStart = 120, kFrames = 60;

std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds * test_support::TimeScale()));
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A screen dump of xwd (a true-colour screen, least significant byte first).
struct Screen {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    static std::optional<Screen> Read(const std::string& path) {
        const std::string d = Slurp(path);
        auto word = [&](size_t i) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + i * 4;
            return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        };
        if (d.size() < 100) return std::nullopt;
        Screen s;
        s.width = int(word(4));
        s.height = int(word(5));
        const size_t start = word(0) + size_t(word(19)) * 12, line = word(12), bytes = word(11) / 8;
        if (s.width <= 0 || (bytes != 3 && bytes != 4) || line < size_t(s.width) * bytes ||
            d.size() < start + line * size_t(s.height))
            return std::nullopt;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const auto* p = reinterpret_cast<const unsigned char*>(d.data()) + start + size_t(y) * line + size_t(x) * bytes;
                s.pixels.push_back(uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
            }
        return s;
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

bool Near(uint32_t colour, uint32_t to, int by) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((colour >> shift) & 0xFF) - int((to >> shift) & 0xFF)) > by) return false;
    return true;
}
// The forms' colours (Dear ImGui's dark style): the focused title bar, a button, a hovered one.
constexpr uint32_t kTitle = 0x294A7A, kButton = 0x23446C, kHovered = 0x4296FA;

// Where a form is on the screen: its title bar's row and ends, and its buttons (left, right) along
// their bottom row.
struct Form {
    int top = -1, left = 0, right = 0, buttonsBottom = -1;
    std::vector<std::pair<int, int>> buttons;
};

std::optional<Form> FindForm(const Screen& s) {
    Form f;
    for (int y = 0; y < s.height && f.top < 0; ++y)
        for (int x = 0; x < s.width; ++x) {
            int end = x;
            while (end < s.width && Near(s.At(end, y), kTitle, 6)) ++end;
            if (end - x >= 200) {
                f.top = y, f.left = x, f.right = end;
                break;
            }
            x = end;
        }
    if (f.top < 0) return std::nullopt;
    auto button = [&](int x, int y) { return Near(s.At(x, y), kButton, 8) || Near(s.At(x, y), kHovered, 8); };
    for (int y = f.top + 20; y < s.height; ++y) {
        bool any = false;
        for (int x = f.left + 4; x <= f.left + 12 && !any; ++x) any = button(x, y);
        if (any) f.buttonsBottom = y;
        else if (f.buttonsBottom >= 0) break;
    }
    if (f.buttonsBottom < 0) return f;
    for (int x = f.left; x < f.right; ++x) {
        if (!button(x, f.buttonsBottom)) continue;
        const int start = x;
        while (x < f.right && button(x, f.buttonsBottom)) ++x;
        if (x - start >= 60 && x - start <= 100) f.buttons.emplace_back(start, x);
    }
    return f;
}

// The form's text: the light pixels between its title bar and its buttons.
int TextPixels(const Screen& s, const Form& f) {
    int light = 0;
    for (int y = f.top + 20; y < f.buttonsBottom - 24; ++y)
        for (int x = f.left; x < f.right; ++x) light += Near(s.At(x, y), 0xFFFFFF, 40) ? 1 : 0;
    return light;
}

// The frames drawn so far: the collector takes one step a frame, a line each in its log.
int Frames(const std::string& log) {
    const std::string text = Slurp(log);
    return int(std::count(text.begin(), text.end(), '\n'));
}

enum class Loss { kSaveSetAside, kBackupHeld };

class SaveNoticeWindow : public e2e::ProcessTest, public ::testing::WithParamInterface<std::tuple<Loss, const char*>> {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        ASSERT_TRUE(server_.Start({"-displayfd", "1", "-screen", "0", std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                   "-nolisten", "tcp"},
                                  "/usr/bin/Xvfb"));
        // The server names its display on a line of its own once it takes clients.
        auto named = [this](const std::string& text) {
            for (size_t at = 0; at < text.size();) {
                const size_t end = text.find('\n', at);
                if (end == std::string::npos) return false;
                const std::string line = text.substr(at, end - at);
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
                    display_ = ":" + line;
                    return true;
                }
                at = end + 1;
            }
            return false;
        };
        ASSERT_TRUE(server_.WaitUntil(named, 30)) << server_.Output();
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("WAYLAND_DISPLAY");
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
    // An X tool run to its end; what it wrote. One whose connection the server dropped runs again.
    static std::string Tool(const std::string& program, const std::vector<std::string>& arguments) {
        std::string output;
        for (int runs = 0; runs < 5; ++runs) {
            e2e::RunnerProcess tool;
            if (!tool.Start(arguments, program)) return "";
            const int code = tool.Wait(20);
            output = tool.Output();
            if (code == 0 || output.find("open display") == std::string::npos) break;
        }
        return output;
    }
    // The screen now; nothing when it could not be dumped.
    std::optional<Screen> Shot() {
        const std::string path = folder_ + "/screen.xwd";
        std::error_code error;
        fs::remove(path, error);
        const std::string said = Tool("/usr/bin/xwd", {"-root", "-silent", "-out", path});
        if (said.find("error") != std::string::npos || said.find("open display") != std::string::npos) return std::nullopt;
        return Screen::Read(path);
    }
    // Screens until `done` holds for one (each look costs a dump); false after the bound or once
    // the runner has ended.
    template <class Done>
    bool WaitForScreen(e2e::RunnerProcess& runner, double seconds, Done done) {
        const auto limit = Deadline(seconds);
        while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05) && !runner.Ended()) {
            const std::optional<Screen> screen = Shot();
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
    const std::optional<Screen> later = Shot();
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
