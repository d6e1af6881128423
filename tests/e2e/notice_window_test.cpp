// The runner's notices keep the game alive. In a real X window (Xvfb at 1280 x 720, with openbox or
// no window manager): the game, its save folder full (a small tmpfs of its own, filled, in a mount
// namespace) or read-only (its folder cannot be made), tells the player in a notice drawn whole
// in its own window while its frames go on, and SIGTERM ends it at once; an uncaught script
// error's "Code Error" form answers the pointer (its button lights up under it) and SIGTERM ends
// the game, on a display that drops the game's first connection too. Headless, the same notice
// holds nothing up either. The frames are counted in the
// collector's step log ("-gcsteps": a step and a line a frame), the screen read from xwd's dumps.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/full_save_area.h"
#include "tests/e2e/process_test.h"
#include "tests/e2e/screen_forms.h"
#include "tests/support/time_scale.h"

namespace notice_window_test {
namespace {

namespace fs = std::filesystem;
using namespace script_game;
using namespace screen_forms;

constexpr int kWidth = 1280, kHeight = 720;
// Bounds that only guard against a hang: the game starts on llvmpipe, on two cores in CI.
constexpr double kStart = 120, kFrames = 60;

// A display in front of the test's X server that drops the first connection made to it at once,
// as a loaded X server now and then drops one that comes right after another client left, and
// passes every later one through, with the descriptors a client sends along.
class DroppingDisplay {
public:
    DroppingDisplay() = default;
    DroppingDisplay(const DroppingDisplay&) = delete;
    DroppingDisplay& operator=(const DroppingDisplay&) = delete;
    ~DroppingDisplay() {
        if (stop_[1] >= 0) (void)!write(stop_[1], "x", 1);
        if (serving_.joinable()) serving_.join();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const int fd : connections_) shutdown(fd, SHUT_RDWR);
        }
        for (std::thread& pump : pumps_) pump.join();
        for (const int fd : connections_) close(fd);
        for (const int fd : {listen_, stop_[0], stop_[1]})
            if (fd >= 0) close(fd);
    }
    // Listens on a display number no server has, in front of `server` (":N"); false when none
    // could be had.
    bool Start(const std::string& server) {
        server_ = server.substr(1);
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0 || pipe2(stop_, O_CLOEXEC) != 0) return false;
        for (int number = 2000; number < 3000 && number_ < 0; ++number) {
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            socklen_t length = 0;
            const sockaddr_un address = Address(std::to_string(number), &length);
            if (bind(listen_, reinterpret_cast<const sockaddr*>(&address), length) == 0) number_ = number;
        }
        if (number_ < 0 || listen(listen_, 16) != 0) return false;
        serving_ = std::thread([this] { Serve(); });
        return true;
    }
    std::string Name() const { return ":" + std::to_string(number_); }
    int Dropped() const { return dropped_; }

private:
    // The X server's socket in the abstract namespace, where clients look first.
    static sockaddr_un Address(const std::string& display, socklen_t* length) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X" + display;
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        *length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        return address;
    }
    void Serve() {
        while (true) {
            pollfd ready[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(ready, 2, -1) < 0 || ready[1].revents) return;
            const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            if (dropped_ == 0) {
                ++dropped_;
                close(client);
                continue;
            }
            const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            socklen_t length = 0;
            const sockaddr_un address = Address(server_, &length);
            if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
                close(client);
                if (server >= 0) close(server);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            connections_.insert(connections_.end(), {client, server});
            pumps_.emplace_back(Pump, client, server);
            pumps_.emplace_back(Pump, server, client);
        }
    }
    // One direction of a connection, until its end (passed on as the end of the writing).
    static void Pump(int from, int to) {
        char bytes[65536];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 32)];
        while (true) {
            iovec part{bytes, sizeof bytes};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t got = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
            if (got <= 0) break;
            std::vector<int> passed;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                    for (size_t i = 0; i < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++i) {
                        int fd = -1;
                        std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                        passed.push_back(fd);
                    }
            if (message.msg_controllen == 0) message.msg_control = nullptr;
            bool sent = true;
            for (ssize_t done = 0; sent && done < got;) {
                part = {bytes + done, size_t(got - done)};
                const ssize_t put = sendmsg(to, &message, MSG_NOSIGNAL);
                sent = put > 0;
                done += put > 0 ? put : 0;
                message.msg_control = nullptr;  // the descriptors go with the first part
                message.msg_controllen = 0;
            }
            for (const int fd : passed) close(fd);
            if (!sent) break;
        }
        shutdown(to, SHUT_WR);
    }
    std::string server_;
    int number_ = -1, listen_ = -1, stop_[2] = {-1, -1};
    std::atomic<int> dropped_{0};
    std::mutex mutex_;
    std::vector<int> connections_;
    std::vector<std::thread> pumps_;
    std::thread serving_;
};

enum class Failure { kReadOnly, kFull };

// The console's line of each failure, as it begins: a save folder that cannot be made is found at
// the start, a full disk at the first write.
const char* SaidOf(Failure failure) { return failure == Failure::kReadOnly ? "The save area \"" : "Could not save"; }

// A game whose save area fails.
class SaveFailure : public e2e::ProcessTest {
protected:
    void TearDown() override {
        std::error_code error;
        fs::permissions(folder_ + "/save", fs::perms::owner_all, error);
        ProcessTest::TearDown();
    }
    // Whether the wrapper works here (it runs what follows it, or ends at once given nothing).
    static bool Runs(const std::vector<std::string>& args, const std::string& program) {
        e2e::RunnerProcess probe;
        return probe.Start(args, program) && probe.Wait(20) == 0;
    }
    // The command that runs the game with its save area failing that way; empty when this
    // machine cannot make that failure (no mount namespace for the tmpfs, or root unable to go
    // without its capabilities).
    std::vector<std::string> Failing(Failure failure, const std::vector<std::string>& game, std::string* program) {
        const std::string area = folder_ + "/save";
        if (failure == Failure::kReadOnly) {
            // The save area's parent takes no new folder: the game's own cannot be made.
            fs::create_directories(area);
            fs::permissions(area, fs::perms::owner_read | fs::perms::owner_exec);
            if (geteuid() != 0) {
                *program = RUNNER_EXECUTABLE;
                return game;
            }
            // Root passes the folder's mode by its capabilities: the game goes without them.
            *program = "/usr/bin/setpriv";
            const std::string drop = "--bounding-set=-dac_override,-dac_read_search,-fowner";
            if (!Runs({drop, "--", "/bin/true"}, *program)) return {};
            std::vector<std::string> args{drop, "--", RUNNER_EXECUTABLE};
            args.insert(args.end(), game.begin(), game.end());
            return args;
        }
        // The game's folder is a full disk.
        return e2e::OnAFullDisk(area + "/qazo", "", game, program);
    }
};

class NoticeWindow : public SaveFailure, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SaveFailure::SetUp();
        ASSERT_TRUE(StartDisplay(server_, kWidth, kHeight, &display_)) << server_.Output();
        if (!GetParam()) return;
        // The manager is up once it names its check window on the root.
        auto managed = [] { return Tool("/usr/bin/xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos; };
        const auto limit = Deadline(kStart);
        ASSERT_TRUE(manager_.Start({}, "/usr/bin/openbox"));
        while (!managed() && std::chrono::steady_clock::now() < limit && !manager_.Ended()) manager_.WaitFor("\x01", 0.05);
        ASSERT_TRUE(managed()) << manager_.Output() << server_.Output();
    }
    void TearDown() override {
        manager_.Signal(SIGTERM);
        manager_.Wait(10);
        server_.Signal(SIGTERM);
        server_.Wait(10);
        unsetenv("DISPLAY");
        SaveFailure::TearDown();
    }
    // Screens until one shows a form with its buttons (each look costs a dump); none after the
    // bound or once the runner has ended.
    std::optional<Form> WaitForForm(e2e::RunnerProcess& runner) {
        const auto limit = Deadline(kFrames);
        while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05) && !runner.Ended()) {
            const std::optional<Screen> screen = Shot(folder_);
            if (!screen) continue;
            if (std::optional<Form> form = FindForm(*screen); form && !form->buttons.empty()) return form;
        }
        return std::nullopt;
    }
    // The game's window at the display's size, as a first start's full screen has it: the window
    // takes that size a moment after it is shown, and the resize clears it until the game's next
    // frame, so a form seen before it may be missing from a dump taken as it comes.
    bool FullScreen(e2e::RunnerProcess& runner) {
        const std::string size = " " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "+";
        const auto limit = Deadline(kFrames);
        while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05) && !runner.Ended()) {
            const std::string tree = Tool("/usr/bin/xwininfo", {"-root", "-tree"});
            const size_t named = tree.find("\"Qazo\": (");
            if (named == std::string::npos) continue;
            const std::string line = tree.substr(named, tree.find('\n', named) - named);
            if (line.find(size) != std::string::npos && line.ends_with(" +0+0")) return true;
        }
        return false;
    }
    // The pointer moved onto the form's button (its left and right ends) on its line y: true
    // once the form has drawn it lit, as it draws the button under the pointer (read at its left
    // end, since the game draws its pointer from the pointer's place down and right).
    bool Hover(e2e::RunnerProcess& runner, std::pair<int, int> button, int y) {
        Tool("/usr/bin/xdotool", {"mousemove", std::to_string((button.first + button.second) / 2), std::to_string(y)});
        const auto limit = Deadline(kFrames);
        while (std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05))
            if (const std::optional<Screen> now = Shot(folder_); now && Near(now->At(button.first + 2, y), kHovered, 8)) return true;
        return false;
    }
    // The time from SIGTERM to the end of the runner; its exit code in `code`.
    static double Terminate(e2e::RunnerProcess& runner, int* code) {
        const auto sent = std::chrono::steady_clock::now();
        runner.Signal(SIGTERM);
        *code = runner.Wait(60);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    }

    // The game with its save folder failing: the notice shows whole while the frames go on, with
    // the reason on the console, and SIGTERM ends the game in time.
    void SaveFails(Failure failure, const char* reason) {
        const std::string log = folder_ + "/frames.txt";
        std::string program;
        const std::vector<std::string> args = Failing(failure, {"-game", GAME_DATA_FILE, "-gcsteps", log}, &program);
        if (args.empty()) GTEST_SKIP() << "this machine cannot make its save area fail so (a mount namespace, capabilities)";
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start(args, program));
        ASSERT_TRUE(runner.WaitFor(SaidOf(failure), kStart)) << runner.Output();
        const size_t said = runner.Output().find(SaidOf(failure));
        EXPECT_NE(runner.Output().find(reason, said), std::string::npos) << runner.Output();

        ASSERT_TRUE(FullScreen(runner)) << Tool("/usr/bin/xwininfo", {"-root", "-tree"}) << runner.Output();
        const std::optional<Form> form = WaitForForm(runner);
        ASSERT_TRUE(form) << runner.Output();
        // Whole: the title bar inside the display and the OK button under the wrapped text.
        EXPECT_GT(form->left, 0);
        EXPECT_LT(form->right, kWidth);
        EXPECT_LE(form->right - form->left, kWidth / 2);
        EXPECT_EQ(form->buttons.size(), 1u);
        EXPECT_LT(form->buttonsBottom, kHeight - 1);
        EXPECT_GT(form->buttonsBottom - form->top, 40);  // more than one line of text

        // The frames go on under it.
        const int seen = Frames(log);
        const auto limit = Deadline(kFrames);
        while (Frames(log) < seen + 10 && std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.1)) {
        }
        EXPECT_GE(Frames(log), seen + 10) << runner.Output();
        std::optional<Screen> later = Shot(folder_);
        ASSERT_TRUE(later);
        EXPECT_TRUE(FindForm(*later)) << "the notice went away by itself; the windows: " << Tool("/usr/bin/xwininfo", {"-root", "-tree"})
                                      << runner.Output();

        int code = 0;
        EXPECT_LT(Terminate(runner, &code), test_support::PromptEndSeconds()) << runner.Output();
        EXPECT_EQ(code, 0) << runner.Output();
    }
    // A game whose tenth step raises an uncaught error, its window on `display`: the error's form
    // answers the pointer and SIGTERM ends the game.
    void CodeErrorFormAnswersThePointer(const std::string& display) {
        Game g;
        g.name = "broken";
        g.objects.push_back({"oBroken",
                             {{3, 0, CountUp("frames", "f") +
                                         IfEqual(Global("frames"), Num(10), Do(Call("show_error", {Str("broken on purpose"), Num(1)})), "err")},
                              {8, 0, Do(Call("draw_clear", {Num(0x205020)}))}}});
        const std::string game = WriteGame("broken.win", g);
        e2e::RunnerProcess runner;
        setenv("DISPLAY", display.c_str(), 1);
        const bool started = runner.Start({"-game", game});
        setenv("DISPLAY", display_.c_str(), 1);
        ASSERT_TRUE(started);
        const std::optional<Form> form = WaitForForm(runner);
        ASSERT_TRUE(form) << runner.Output();
        // Abort alone ends an uncaught error: Copy, Clear and Abort.
        ASSERT_EQ(form->buttons.size(), 3u);
        // The form draws frames of its own: the button under the pointer lights up.
        EXPECT_TRUE(Hover(runner, form->buttons[2], form->buttonsBottom - 2));
        int code = 0;
        EXPECT_LT(Terminate(runner, &code), test_support::PromptEndSeconds()) << runner.Output();
        EXPECT_EQ(code, 1) << runner.Output();
        EXPECT_NE(runner.Output().find("broken on purpose"), std::string::npos) << runner.Output();
    }
    e2e::RunnerProcess server_, manager_;
    std::string display_;
};

TEST_P(NoticeWindow, AReadOnlySaveFolderIsToldWhileTheGameGoesOn) { SaveFails(Failure::kReadOnly, "(Permission denied)"); }

TEST_P(NoticeWindow, AFullDiskIsToldWhileTheGameGoesOn) { SaveFails(Failure::kFull, "No space left on device\n"); }

TEST_P(NoticeWindow, TheCodeErrorFormAnswersThePointerAndSigtermEndsTheGame) { CodeErrorFormAnswersThePointer(display_); }

// A notice keeps each file name whole on its line: a line breaks at a blank only, never after a
// dot inside a word. Six names in a 320 x 240 window (a line of 41 letters), each wider than half
// a line, take a line each; broken after their dots they would share four.
TEST_P(NoticeWindow, AFileNameStaysWholeOnItsLine) {
    std::string names;
    for (int i = 0; i < 6; ++i) names += std::string(i > 0 ? " " : "") + "player" + std::to_string(i) + ".save.data.sav.bad";
    Game g;
    g.name = "names";
    g.objects.push_back({"oNotice",
                         {{3, 0, CountUp("frames", "f") + IfEqual(Global("frames"), Num(5), Do(Call("show_message_async", {Str(names)})), "say")},
                          {8, 0, Do(Call("draw_clear", {Num(0x205020)}))}}});
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", WriteGame("names.win", g)}));
    const std::optional<Resting> shown = RestingForm(runner, folder_, kFrames);
    ASSERT_TRUE(shown) << runner.Output();
    EXPECT_EQ(TextLines(shown->screen, shown->form), 6);
    int code = 0;
    Terminate(runner, &code);
    EXPECT_EQ(code, 0) << runner.Output();
}

// The game's first connection to the display dropped: the game still opens its window there, and
// its forms show on it.
TEST_P(NoticeWindow, AWindowOpensOnADisplayThatDropsTheGamesFirstConnection) {
    DroppingDisplay dropping;
    ASSERT_TRUE(dropping.Start(display_));
    CodeErrorFormAnswersThePointer(dropping.Name());
    EXPECT_EQ(dropping.Dropped(), 1);
}

// The form of a failed start (the game's own data file with no first room): Clear empties its
// text (the form, drawn anew, is shorter) and it goes on answering: Abort then ends the game with
// exit code 1.
TEST_P(NoticeWindow, TheCodeErrorFormsClearEmptiesItsTextAndAbortStillEndsTheGame) {
    std::ifstream in(GAME_DATA_FILE, std::ios::binary);
    std::string game((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(game.size(), 64u);
    // The header's room order (a count, then the rooms) 128 bytes into GEN8's body: all -1.
    size_t gen8 = 8;
    while (gen8 + 8 <= game.size() && game.compare(gen8, 4, "GEN8") != 0) {
        uint32_t length = 0;
        std::memcpy(&length, game.data() + gen8 + 4, 4);
        gen8 += 8 + length;
    }
    ASSERT_LT(gen8 + 8 + 132, game.size());
    const size_t order = gen8 + 8 + 128;
    uint32_t count = 0;
    std::memcpy(&count, game.data() + order, 4);
    ASSERT_GT(count, 0u);
    for (uint32_t i = 0; i < count; ++i) std::memset(game.data() + order + 4 + 4 * i, 0xFF, 4);
    const std::string file = Write("noroom/data.win", game);
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-game", file}));
    const std::optional<Form> form = WaitForForm(runner);
    ASSERT_TRUE(form) << runner.Output();
    ASSERT_EQ(form->buttons.size(), 3u);
    // Pressed once the form has seen the pointer over the button.
    auto click = [&](const Form& f, size_t button) {
        ASSERT_TRUE(Hover(runner, f.buttons[button], f.buttonsBottom - 2)) << runner.Output();
        Tool("/usr/bin/xdotool", {"click", "1"});
    };
    // The form's text: the light pixels between its title bar and its buttons.
    auto textPixels = [](const Screen& s, const Form& f) {
        int light = 0;
        for (int y = f.top + 20; y < f.buttonsBottom - 24; ++y)
            for (int x = f.left; x < f.right; ++x) light += Near(s.At(x, y), 0xFFFFFF, 40) ? 1 : 0;
        return light;
    };
    const std::optional<Screen> before = Shot(folder_);
    ASSERT_TRUE(before);
    ASSERT_GT(textPixels(*before, *form), 0);
    click(*form, 1);
    // The form drawn again with its text emptied, where it stood: nothing of the earlier
    // picture is left around it, and its buttons are where they were.
    std::optional<Form> cleared;
    const auto limit = Deadline(kFrames);
    while (!cleared && std::chrono::steady_clock::now() < limit && !runner.WaitFor("\x01", 0.05)) {
        const std::optional<Screen> now = Shot(folder_);
        if (!now) continue;
        std::optional<Form> f = FindForm(*now);
        if (f && f->buttons.size() == 3 && textPixels(*now, *f) == 0) cleared = f;
    }
    ASSERT_TRUE(cleared) << runner.Output();
    EXPECT_EQ(cleared->top, form->top);
    EXPECT_EQ(cleared->buttonsBottom, form->buttonsBottom);
    EXPECT_FALSE(runner.Ended()) << runner.Output();
    click(*cleared, 2);
    EXPECT_EQ(runner.Wait(30), 1) << runner.Output();
    EXPECT_NE(runner.Output().find("Unexisting room number: -1"), std::string::npos) << runner.Output();
}

INSTANTIATE_TEST_SUITE_P(WindowManager, NoticeWindow, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Openbox" : "None"; });

// Without a display the notice is answered as nobody can see it: the frames go on and SIGTERM
// ends the game.
class HeadlessNotice : public SaveFailure {};

TEST_F(HeadlessNotice, AFailingSaveHoldsNothingUp) {
    unsetenv("DISPLAY");
    for (const Failure failure : {Failure::kReadOnly, Failure::kFull}) {
        SCOPED_TRACE(failure == Failure::kFull ? "full" : "read-only");
        std::string program;
        const std::vector<std::string> args = Failing(failure, {"-game", GAME_DATA_FILE, "-steppedclock", "-framehashes"}, &program);
        if (args.empty()) continue;  // a failure this machine cannot make: the other stands for both
        e2e::RunnerProcess runner;
        ASSERT_TRUE(runner.Start(args, program));
        ASSERT_TRUE(runner.WaitFor(SaidOf(failure), kStart)) << runner.Output();
        const size_t failed = runner.Output().find(SaidOf(failure));
        auto framesAfter = [failed](const std::string& text) {
            int count = 0;
            for (size_t at = text.find("\nframe ", failed); at != std::string::npos && count < 120; at = text.find("\nframe ", at + 1))
                ++count;
            return count >= 120;
        };
        EXPECT_TRUE(runner.WaitUntil(framesAfter, kFrames)) << runner.Output().substr(failed);
        runner.Signal(SIGTERM);
        EXPECT_EQ(runner.Wait(60), 0);
        std::error_code error;
        fs::permissions(folder_ + "/save", fs::perms::owner_all, error);
        fs::remove_all(folder_ + "/save", error);
    }
}

}  // namespace
}  // namespace notice_window_test
