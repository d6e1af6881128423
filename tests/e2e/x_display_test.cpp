// The X servers the tests start never reset: what one client leaves on the root is there for the
// next, after the first has gone and no client is left. A server that resets as its last client
// leaves drops it, and refuses a client that connects while it resets (openbox, started as the
// xprop that asked whether a manager was up had left, was refused now and then).
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <string>

#include "tests/e2e/runner_process.h"
#include "tests/e2e/screen_forms.h"
#include "tests/e2e/x_display.h"

namespace x_display_test {
namespace {

// Marks the root through one client, then reads the mark through another once the first has
// left: the mark's value, or what the reader said instead.
std::string MarkOutlivesItsSetter(const std::string& display) {
    x_display::Run(display, {"xprop", "-root", "-f", "_RUNNER_TEST_MARK", "8s", "-set", "_RUNNER_TEST_MARK", "kept"});
    return x_display::Run(display, {"xprop", "-root", "_RUNNER_TEST_MARK"});
}

TEST(TestDisplays, NeverResetAsTheirLastClientLeaves) {
    {
        SCOPED_TRACE("a display of its own (XDisplay)");
        const x_display::XDisplay display(false, 320, 200);
        ASSERT_FALSE(display.Name().empty());
        EXPECT_NE(MarkOutlivesItsSetter(display.Name()).find("\"kept\""), std::string::npos);
    }
    {
        SCOPED_TRACE("the process's display (screen_forms::StartDisplay)");
        e2e::RunnerProcess server;
        std::string display;
        ASSERT_TRUE(screen_forms::StartDisplay(server, 320, 200, &display)) << server.Output();
        EXPECT_NE(MarkOutlivesItsSetter(display).find("\"kept\""), std::string::npos) << server.Output();
        server.Signal(SIGTERM);
        server.Wait(10);
        unsetenv("DISPLAY");
    }
}

}  // namespace
}  // namespace x_display_test
