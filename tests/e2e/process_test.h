// The fixture of the tests that run the runner as a process on small games: a folder of the
// test's own (removed after it), the save area inside it, SDL's drivers that show and play nothing
// (a test that wants a display sets its own), the writing of files and games into the folder, and
// a desktop opener (url_open's) of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/runner_process.h"
#include "tests/e2e/script_game.h"
#include "tests/support/platform_test_support.h"

namespace e2e {

// While it lives, the runners started make the same heap arenas and rasteriser threads whatever
// the machine and its load: a limit on the address space taken from one run's peak holds the
// same for the run under it. The C library keeps 64 MiB of address space for each heap arena,
// made as a thread first takes memory: a thread that did after the measure's moment in one run
// and before the read in the other left the read 4 MiB short. The threads are fixed at two, as
// many as CI's cores give the driver.
class SameThreadsAndArenas {
    platform_test::ScopedEnv arenas_{"MALLOC_ARENA_MAX", "1"};
    platform_test::ScopedEnv threads_{"LP_NUM_THREADS", "2"};
};

// What LD_PRELOAD gives a program for the libraries named (paths, a space between): after the
// checker's runtime in a sanitized build (the path this program has it mapped from), which must
// come first of every library of the process, or the program ends at its start.
inline std::string Preloaded(const std::string& libraries) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash), name = path.substr(path.rfind('/') + 1);
        if (name.rfind("libasan.so", 0) == 0 || name.rfind("libtsan.so", 0) == 0) return path + " " + libraries;
    }
    return libraries;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner_process_XXXXXX";
        folder_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", (folder_ + "/save").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // The openers left running (NeverEndingOpener), and what they started, go with the test:
        // each wrote its process id on a line of its own.
        std::ifstream left(folder_ + "/opener.pid");
        for (pid_t opener = 0; left >> opener;)
            if (opener > 0) kill(opener, SIGKILL);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    // The desktop's opener (xdg-open) running the shell's `script`, first on the PATH while the
    // scope returned lives.
    [[nodiscard]] std::unique_ptr<platform_test::ScopedEnv> Opener(const std::string& script) {
        const std::string opener = Write("bin/xdg-open", "#!/bin/sh\n" + script);
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const char* path = getenv("PATH");
        return std::make_unique<platform_test::ScopedEnv>("PATH", folder_ + "/bin:" + (path ? path : "/usr/bin:/bin"));
    }
    // An opener's script that says "opener up" and never ends (it holds none of the runner's
    // output): the test's end ends it.
    std::string NeverEndingOpener() const {
        return "echo $$ > '" + folder_ + "/opener.pid'\necho opener up\nexec sleep 100000 < /dev/null > /dev/null 2>&1\n";
    }
    // The file's path in the folder (its folders made).
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string WriteGame(const std::string& name, const script_game::Game& game) {
        const std::vector<uint8_t> bytes = script_game::Build(game);
        EXPECT_FALSE(bytes.empty()) << name;
        return Write(name, std::string(bytes.begin(), bytes.end()));
    }
    std::string folder_;
};

}  // namespace e2e
