// url_open's own opener started by OpenURL, as the console tells it: a start the system refuses
// says why in the line it always said, whether no opener is there, it may not be run or the
// address is none it opens; a start that is made says nothing, with no descriptor left to the
// runner too (the opener is given the runner's output, none made for it).
#include "runner/window/os_queries.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "runner/script/error/console.h"
#include "tests/support/platform_test_support.h"

namespace os_queries_test {
namespace {

std::string g_console;

// Holds every descriptor number free now to the limit: the next descriptor made is refused
// (EMFILE) until the scope ends.
class NoDescriptorLeft {
public:
    NoDescriptorLeft() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const int lowest = dup(STDIN_FILENO);
        close(lowest);
        rlimit tight = saved_;
        tight.rlim_cur = rlim_t(lowest);
        setrlimit(RLIMIT_NOFILE, &tight);
    }
    ~NoDescriptorLeft() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

TEST(OpenUrl, ARefusedStartSaysWhy) {
    platform_test::TempFolder folder;
    const std::string runs = folder.Write("runs/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(runs, std::filesystem::perms::owner_all);
    folder.Write("may-not-run/xdg-open", "#!/bin/sh\nexit 0\n");
    std::filesystem::create_directories(folder.Dir() + "none");
    const struct {
        const char* what;
        const char* path;  // the PATH's one folder
        const char* url;
        bool noDescriptorLeft;
        std::string said;
    } cases[] = {
        {"no opener on the PATH", "none", "https://example.invalid/", false,
         "OpenURL: the browser could not be started: no xdg-open on the PATH\n"},
        {"an opener that may not be run", "may-not-run", "https://example.invalid/", false,
         "OpenURL: the browser could not be started: xdg-open cannot be run: Permission denied\n"},
        {"no descriptor left", "runs", "https://example.invalid/", true, ""},
        {"an address of no web or file", "runs", "mailto:someone@example.invalid", false,
         "OpenURL: the browser could not be started: only web and file addresses are opened\n"},
        {"a start that is made", "runs", "https://example.invalid/", false, ""},
    };
    Console_SetLogHook([](const char* text) { g_console += text; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_console.clear();
        const platform_test::ScopedEnv path("PATH", folder.Dir() + c.path);
        int32_t answer = -1;
        {
            std::optional<NoDescriptorLeft> full;
            if (c.noDescriptorLeft) full.emplace();
            answer = OpenURL(c.url);
        }
        EXPECT_EQ(answer, c.said.empty() ? 0 : 1);
        EXPECT_EQ(g_console, c.said);
        OS_LeaveOpeners();
    }
    Console_SetLogHook(nullptr);
}

}  // namespace
}  // namespace os_queries_test
