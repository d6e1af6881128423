// The SDL window on an X display of the test's own (Xvfb): an X error is the runner's to take, and
// a window is not opened with less room left than the OpenGL driver needs to make its context.
// Each runs in a fresh copy of this program, on the display.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <thread>

#include "runner/platform/sanitizers.h"
#include "runner/window/dialogs.h"
#include "runner/window/sdl/sdl_dialogs.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/sdl/x11_desktop.h"
#include "runner/window/window.h"
#include "tests/e2e/x_display.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"

namespace sdl_window_display_test {
namespace {

// The display the test started, named to the fresh copy of this program each death test runs in,
// and its server's process.
constexpr const char* kTestDisplay = "SDL_WINDOW_DISPLAY_TEST_DISPLAY";
constexpr const char* kTestServer = "SDL_WINDOW_DISPLAY_TEST_SERVER";

class SdlWindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        style_ = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The copy takes its parent's display: an X server of its own would outlive it, holding
        // the pipe its parent waits on.
        if (const char* name = std::getenv(kTestDisplay)) {
            name_ = name;
            server_ = pid_t(std::atol(std::getenv(kTestServer)));
            return;
        }
        display_.emplace(false);
        name_ = display_->Name();
        if (name_.empty()) FAIL() << "Xvfb did not start";
        server_ = display_->Server();
        setenv(kTestDisplay, name_.c_str(), 1);
        setenv(kTestServer, std::to_string(server_).c_str(), 1);
    }
    void TearDown() override {
        if (display_) unsetenv(kTestDisplay), unsetenv(kTestServer);
        display_.reset();
        GTEST_FLAG_SET(death_test_style, style_);
    }
    // The SDL window's video on the test's display, not SDL's dummy driver.
    void OnTheDisplay() const {
        setenv("DISPLAY", name_.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
    }
    std::optional<x_display::XDisplay> display_;
    std::string name_;
    pid_t server_ = 0;
    std::string style_;
};

// A request the display refuses (here a window it does not know, asked for on a connection of the
// test's own) is counted and said, and the game goes on: Xlib's own handler ended the process with
// exit code 1 (GLX refusing the context SDL asked for as the window was made).
TEST_F(SdlWindowDisplayTest, AnErrorOfTheDisplayIsSaidAndTheGameGoesOn) {
    EXPECT_EXIT(
        {
            OnTheDisplay();
            platform_test::ConsoleCapture console;
            if (!SDLWindow_OpenWithoutDrawing(64, 48, "test")) std::_Exit(2);
            const uint32_t before = X11Desktop_ErrorCount();
            Display* own = XOpenDisplay(nullptr);
            if (!own) std::_Exit(3);
            XMapWindow(own, 0x1FFFFFF0);
            XSync(own, False);
            const bool said = console.Text().find("The display refused a request (BadWindow") != std::string::npos;
            std::_Exit(X11Desktop_ErrorCount() == before + 1 && said ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// With less room left than the driver's context takes, the window is not opened: a line says it
// and the game ends for want of memory (std::bad_alloc), where the driver was loaded and GLX asked
// for its context anyway (the X error that ended the process, a crash). With room, it opens.
TEST_F(SdlWindowDisplayTest, AWindowIsNotOpenedWithLessRoomThanItsContextTakes) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    EXPECT_EXIT(
        {
            OnTheDisplay();
            platform_test::ConsoleCapture console;
            test_support::LimitAddressSpace(size_t(64) << 20);
            bool ended = false;
            try {
                SDLWindow_Open(64, 48, false, false, "test");
            } catch (const std::bad_alloc&) {
                ended = true;
            }
            std::_Exit(ended && console.Text().find("OpenGL: the window's context needs ") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            OnTheDisplay();
            const bool opened = SDLWindow_Open(64, 48, false, false, "test");
            SDLWindow_Close();
            std::_Exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// An SDL message box is shown by a process SDL forks, on a connection of its own, while the game
// waits for its answer: the display lost while a box is up ends that process at once, without the
// game's exit handlers (here one that marks a file), where Xlib's own exit handler ran them there
// (the console's end, the driver's); the box answers as none, and the game then meets the loss on
// its own connection and ends as at any loss (the window's display-lost service called).
TEST_F(SdlWindowDisplayTest, AMessageBoxsDisplayLostEndsItsProcessAloneAndTheGameAsAtAnyLoss) {
    // In this program's folder, named to the fresh copy (whose own folder goes with its exit
    // handlers).
    constexpr const char* kMark = "SDL_WINDOW_DISPLAY_TEST_MARK";
    const char* given = std::getenv(kMark);
    const std::string marked = given ? given : std::filesystem::temp_directory_path() / "message_box_exit_handlers";
    if (!given) std::filesystem::remove(marked);
    const platform_test::ScopedEnv mark(kMark, marked);
    EXPECT_EXIT(
        {
            OnTheDisplay();
            if (!SDLWindow_OpenWithoutDrawing(64, 48, "test")) std::_Exit(2);
            // Run first of all of them.
            std::atexit([] { std::ofstream(std::getenv(kMark)) << "ran\n"; });
            g_WindowServices.displayLost = [] { std::_Exit(std::filesystem::exists(std::getenv(kMark)) ? 3 : 4); };
            // Once the box is shown, its server killed, by a shell of its own: SDL forks the box's
            // process, which a thread here taking a lock meanwhile (the allocator's) would leave
            // waiting on it for ever.
            const std::string killer = "(for i in $(seq 3000); do xwininfo -name Lost 2> /dev/null | grep -q IsViewable && "
                                       "exec kill -KILL " + std::to_string(server_) + "; sleep 0.02; done) > /dev/null 2>&1 &";
            if (std::system(killer.c_str()) != 0) std::_Exit(7);
            DialogProvider boxes;
            SdlDialogs_Install(boxes);
            if (boxes.question("Lost", "The display goes")) std::_Exit(5);
            // The frame's pump after the box, once the game's own connection is hung up too (the
            // server's end closes its connections one by one).
            pollfd hungUp{};
            hungUp.fd = SDLWindow_X11Connection();
            hungUp.events = POLLRDHUP;
            poll(&hungUp, 1, 60000);
            Window_ProcessMessages();
            std::_Exit(6);
        },
        ::testing::ExitedWithCode(4), "");
    std::filesystem::remove(marked);
}

// A connection a library opens for itself (here the test's own, outside the window's calls) keeps
// an ending its library can live with. Its display lost (a second one, killed), no call of it
// comes back into the library, where it came back and XNextEvent went on over the dead connection
// (a crash): a library's thread waits there for the process's end, the host told at once what any
// thread may be told and the game's thread at its next pump; on the game's thread the game ends
// from there. Either way the loss is the game's as at the window's own, the lost display named.
TEST_F(SdlWindowDisplayTest, AConnectionALibraryOpensNeverComesBackIntoItAtItsLoss) {
    static std::atomic<bool> elsewhere{false}, told{false};
    static std::string secondName;
    // The window on the test's display, and a connection of the library's own (the test's, made
    // outside the window's calls) to a second display, whose server the case ends.
    const auto ownBesideTheWindow = [this](x_display::XDisplay& second) {
        OnTheDisplay();
        if (!SDLWindow_OpenWithoutDrawing(64, 48, "test")) std::_Exit(2);
        secondName = second.Name();
        Display* own = XOpenDisplay(secondName.c_str());
        if (!own) std::_Exit(3);
        return own;
    };
    // The library's thread: the loss told from it, and its call never back.
    EXPECT_EXIT(
        {
            x_display::XDisplay second(false, 64, 48);
            Display* own = ownBesideTheWindow(second);
            g_WindowServices.displayLostElsewhere = [] { elsewhere.store(true); };
            g_WindowServices.displayLost = [] { std::_Exit(elsewhere.load() && secondName == X11Desktop_LostDisplay() ? 0 : 4); };
            std::thread library([own] {
                XEvent event;
                XNextEvent(own, &event);
                std::_Exit(5);  // came back over the dead connection
            });
            library.detach();
            second.End(SIGKILL);
            while (!elsewhere.load()) usleep(1000);
            Window_ProcessMessages();
            std::_Exit(6);
        },
        ::testing::ExitedWithCode(0), "");
    // The game's thread: the game told, then ended from within the library's call.
    EXPECT_EXIT(
        {
            x_display::XDisplay second(false, 64, 48);
            Display* own = ownBesideTheWindow(second);
            g_WindowServices.displayLost = [] { told.store(secondName == X11Desktop_LostDisplay()); };
            g_WindowServices.endAtLoss = [] { std::_Exit(told.load() ? 0 : 4); };
            second.End(SIGKILL);
            XSync(own, False);
            std::_Exit(5);  // came back over the dead connection
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace sdl_window_display_test
