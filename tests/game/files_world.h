// The test world with a game folder on disk: the bundle in <temp>/bundle/ (where the game's own
// files, such as its text sheets, are read from) and the save area in <temp>/xdg/<game>/, with
// the host's resolvers behind the file and buffer built-ins. Everything is put back at the end.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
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

// The host's file and buffer services over a game folder on disk, as the runner installs them:
// the bundle at `bundle` (a folder name ending in '/'; the game's own files are read from it) and
// the save area of the game "game" under XDG_DATA_HOME; put back as they were when it goes.
class GameFolderServices {
public:
    explicit GameFolderServices(const std::string& bundle) : savedBufferFiles_(g_BufferFiles) {
        g_GameFilePath = bundle + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("game");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle);
        LoadSave_InstallFileAreas();
        BufferHost_Install();
    }
    GameFolderServices(const GameFolderServices&) = delete;
    GameFolderServices& operator=(const GameFolderServices&) = delete;
    ~GameFolderServices() {
        LoadSave_Reset();
        g_GameFilePath.clear();
        PlatformPaths_Reset();
        g_FileAreas = FileAreaServices{};
        g_BufferFiles = savedBufferFiles_;
    }

private:
    BufferFileServices savedBufferFiles_;
};

class FilesWorld : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        bundle = temp.Dir() + "bundle/";
        save = temp.Dir() + "xdg/game/";
        std::filesystem::create_directories(bundle);
        folder.emplace(bundle);
    }
    void TearDown() override {
        TestWorld::TearDown();
        folder.reset();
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
    std::optional<GameFolderServices> folder;
};

}  // namespace game_test
