// The test world with a game folder on disk: the bundle in <temp>/bundle/ (where the game's own
// files, such as its text sheets, are read from) and the save area in <temp>/xdg/<game>/, with
// the host's resolvers behind the file and buffer built-ins. Everything is put back at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/buffer/buffer_services.h"
#include "runner/file/file_areas.h"
#include "runner/host/buffer_host.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/host/file_host.h"
#include "tests/game/test_world.h"
#include "tests/support/platform_test_support.h"

namespace game_test {

class FilesWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        savedBufferFiles = g_BufferFiles;
        bundle = temp.Dir() + "bundle/";
        save = temp.Dir() + "xdg/game/";
        std::filesystem::create_directories(bundle);
        g_GameFilePath = bundle + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("game");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle);
        LoadSave_InstallFileAreas();
        BufferHost_Install();
    }
    void TearDown() override {
        TestWorld::TearDown();
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
        g_FileAreas = FileAreaServices{};
        g_BufferFiles = savedBufferFiles;
    }

    // A file of the game's bundle (made with its folders).
    void BundleFile(const std::string& name, const std::string& bytes) { Write(bundle + name, bytes); }
    void SaveFile(const std::string& name, const std::string& bytes) { Write(save + name, bytes); }
    static void Write(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    platform_test::TempFolder temp;
    platform_test::ScopedEnv xdg{"XDG_DATA_HOME", temp.Dir() + "xdg"};
    std::string bundle, save;

private:
    BufferFileServices savedBufferFiles;
};

}  // namespace game_test
