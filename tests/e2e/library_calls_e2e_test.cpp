// A library's calls that start children (library_calls.c, preloaded) made inside the game and in
// a plain program (library_calls_plain.c), compared row by row: every answer, errno and child's
// descriptors, a wrapper of popen and system preloaded beside it (library_calls_wrapper.c) called
// in both. The runner's 1 and 2 are a pipe (into its console's relay); the plain program is given
// a pipe as its 1 and 2 too, so that a child's descriptors compare by what they are to the caller.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/process_test.h"

namespace library_calls_e2e_test {
namespace {

using namespace script_game;

class LibraryCallsEndToEnd : public e2e::ProcessTest {};

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The report's rows in order: (row, answer).
std::vector<std::pair<std::string, std::string>> Rows(const std::string& report) {
    std::vector<std::pair<std::string, std::string>> rows;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) rows.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return rows;
}

TEST_F(LibraryCallsEndToEnd, ALibrarysChildrenAnswerInTheGameAsInAPlainProgram) {
    Object o{"oGame", {{3, 0, CountUp("steps", "s") + Print(Add(Str("step "), Text(Global("steps"))))}}};
    Game g;
    g.objects.push_back(o);
    const std::string game = WriteGame("data.win", g);
    const std::string plain = LIBRARY_CALLS_PLAIN;
    const char* path = getenv("PATH");
    // posix_spawnp finds the plain program (the children's lister) by the PATH.
    const std::string searched = std::filesystem::path(plain).parent_path().string() + ":" + (path ? path : "/usr/bin:/bin");
    std::string reports[2];
    for (const bool inGame : {true, false}) {
        SCOPED_TRACE(inGame ? "in the game" : "in a plain program");
        const std::string side = folder_ + (inGame ? "/game" : "/plain");
        std::filesystem::create_directories(side);
        const std::string report = side + "/report", go = side + "/go";
        if (!inGame) std::ofstream(go).flush();
        std::vector<std::string> arguments{"-c",
                                           "export LD_PRELOAD=\"$0\" LIBRARY_CALLS_REPORT=\"$1\" LIBRARY_CALLS_GO=\"$2\" "
                                           "LIBRARY_CALLS_FOLDER=\"$3\" LIBRARY_CALLS_LISTER=\"$4\" PATH=\"$5\"; shift 5; exec \"$@\"",
                                           e2e::Preloaded(std::string(LIBRARY_CALLS_WRAPPER) + " " + LIBRARY_CALLS),
                                           report, go, side, plain, searched};
        if (inGame)
            arguments.insert(arguments.end(), {RUNNER_EXECUTABLE, "-game", game, "-steppedclock"});
        else
            arguments.push_back(plain);
        e2e::RunnerProcess program;
        ASSERT_TRUE(program.Start(arguments, "/bin/sh"));
        if (inGame) {
            // The game runs: the runner has made its console.
            ASSERT_TRUE(program.WaitFor("step 3\n", 60)) << program.Output();
            std::ofstream(go).flush();
        }
        ASSERT_TRUE(program.WaitUntil([&report](const std::string&) { return Read(report).find("\ndone: ") != std::string::npos; }, 60))
            << Read(report) << program.Output();
        if (inGame) program.Signal(SIGTERM);
        EXPECT_EQ(program.Wait(30), 0) << program.Output();
        reports[inGame ? 0 : 1] = Read(report);
    }
    const auto game_rows = Rows(reports[0]), plain_rows = Rows(reports[1]);
    ASSERT_EQ(game_rows.size(), plain_rows.size()) << reports[0] << "\n" << reports[1];
    for (size_t i = 0; i < game_rows.size(); ++i) {
        SCOPED_TRACE(plain_rows[i].first);
        EXPECT_EQ(game_rows[i].first, plain_rows[i].first);
        EXPECT_EQ(game_rows[i].second, plain_rows[i].second);
    }
    // The plain rows are the C library's own: a few of them, checked for what they must be, show
    // that the table asked what it meant to.
    EXPECT_NE(reports[1].find("popen \"er\": a stream, the caller's end close-on-exec"), std::string::npos) << reports[1];
#ifndef __SANITIZE_THREAD__  // ThreadSanitizer makes every vfork a fork, in both programs alike
    EXPECT_NE(reports[1].find("vfork's shared write: the child's write seen, its exec's errno ENOENT"), std::string::npos) << reports[1];
#endif
    EXPECT_NE(reports[1].find("a preloaded wrapper of popen and system: popen 12 calls, system 8\n"), std::string::npos) << reports[1];
}

// Not one of the C library's starts of a child is the runner's own: each library, and a wrapper
// preloaded before them, finds the C library's.
TEST_F(LibraryCallsEndToEnd, TheRunnerDefinesNoneOfTheCLibrarysStarts) {
    const std::string command = std::string("nm -D --defined-only '") + RUNNER_EXECUTABLE + "'";
    FILE* symbols = popen(command.c_str(), "r");
    ASSERT_NE(symbols, nullptr);
    std::string defined;
    for (char line[4096]; fgets(line, sizeof line, symbols);) defined += line;
    ASSERT_EQ(pclose(symbols), 0) << defined;
    // The one the runner defines on purpose (runner/platform/mutex_destroy.cpp): nm read them.
    ASSERT_NE(defined.find(" T pthread_mutex_destroy"), std::string::npos) << defined.substr(0, 2000);
    for (const char* name : {"posix_spawn", "posix_spawnp", "posix_spawn_file_actions_init", "system", "popen", "pclose", "vfork"}) {
        SCOPED_TRACE(name);
        std::istringstream lines(defined);
        for (std::string line; std::getline(lines, line);) {
            const std::string symbol = line.substr(line.rfind(' ') + 1);
            EXPECT_NE(symbol.substr(0, symbol.find('@')), name) << line;
        }
    }
}

}  // namespace
}  // namespace library_calls_e2e_test
