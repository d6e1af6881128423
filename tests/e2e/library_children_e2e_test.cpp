// The children a library in the runner starts, in every way it may (start_children.c, preloaded
// into the runner): each holds as its 1 and 2 what the runner's 1 and 2 are, the console's relay's
// input, blocking: a plain pipe, which the relay always reads.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "tests/e2e/process_test.h"

namespace library_children_e2e_test {
namespace {

using namespace script_game;

class LibraryChildrenEndToEnd : public e2e::ProcessTest {};

// What LD_PRELOAD gives the runner: the library, after the checker's runtime in a sanitized build
// (the path this program has it mapped from), which must come first of every library of the
// process, or the runner ends at its start.
std::string Preloaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const std::string name = path.substr(path.rfind('/') + 1);
        if (name.rfind("libasan.so", 0) == 0 || name.rfind("libtsan.so", 0) == 0) return path + " " + library;
    }
    return library;
}

TEST_F(LibraryChildrenEndToEnd, EveryChildALibraryStartsHoldsTheStreamsTheRunnerWasGiven) {
    Object o{"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))}}};
    Game g;
    g.objects.push_back(o);
    const std::string game = WriteGame("data.win", g), report = folder_ + "/report", go = folder_ + "/go";
    e2e::RunnerProcess runner;
    ASSERT_TRUE(runner.Start({"-c", "export LD_PRELOAD=\"$0\" START_CHILDREN_REPORT=\"$1\" START_CHILDREN_GO=\"$2\"; shift 2; exec \"$@\"", Preloaded(START_CHILDREN),
                              report, go, RUNNER_EXECUTABLE, "-game", game, "-steppedclock"},
                             "/bin/sh"));
    auto read = [&report] {
        std::ifstream in(report);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // The game runs: the runner has taken its streams over.
    ASSERT_TRUE(runner.WaitFor("step 3\n", 60)) << runner.Output();
    std::ofstream(go).flush();
    ASSERT_TRUE(runner.WaitUntil([&read](const std::string&) { return read().find("done\n") != std::string::npos; }, 60)) << read();
    const std::string taken = std::filesystem::read_symlink("/proc/" + std::to_string(runner.Pid()) + "/fd/1").string();
    runner.Signal(SIGTERM);
    EXPECT_EQ(runner.Wait(30), 0) << runner.Output();

    std::map<std::pair<std::string, int>, std::pair<std::string, unsigned long>> held;  // (way, fd) -> link, flags
    std::map<int, std::string> original;
    std::istringstream lines(read());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string way, link, flagsWord;
        int fd = 0;
        unsigned long flags = 0;
        words >> way >> fd >> link;
        if (way == "original") original[fd] = link;
        else if (words >> flagsWord >> std::oct >> flags) held[{way, fd}] = {link, flags};
    }
    ASSERT_EQ(original.size(), 2u) << read();
    ASSERT_NE(taken, original[1]) << "the runner did not take its output over";
    for (const char* way : {"posix_spawn", "posix_spawn-actions", "posix_spawnp", "system", "popen-r", "popen-w", "fork", "vfork"}) {
        for (const int fd : {1, 2}) {
            SCOPED_TRACE(std::string(way) + " " + std::to_string(fd));
            // popen's pipe to read is the child's 1.
            if (std::string(way) == "popen-r" && fd == 1) continue;
            const auto it = held.find({way, fd});
            ASSERT_NE(it, held.end()) << read();
            EXPECT_EQ(it->second.first, taken);
            EXPECT_EQ(it->second.second & O_NONBLOCK, 0u) << std::oct << it->second.second;
        }
    }
    EXPECT_EQ(read().find("failed"), std::string::npos) << read();
}

}  // namespace
}  // namespace library_children_e2e_test
