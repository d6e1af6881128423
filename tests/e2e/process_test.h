// The fixture of the tests that run the runner as a process on small games: a folder of the
// test's own (removed after it), the save area inside it, SDL's drivers that show and play nothing
// (a test that wants a display sets its own), and the writing of files and games into the folder.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/runner_process.h"
#include "tests/e2e/script_game.h"

namespace e2e {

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
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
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
