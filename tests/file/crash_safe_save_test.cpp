#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "runner/file/file_handle.h"
#include "tests/file/file_fixture.h"

namespace crash_safe_save_test {

// A save whose completeness can be checked: its length up front, a filler, and a sum at the end.
std::string MakeSave(uint32_t round) {
    const size_t size = 1000 + (round * 7919u) % 300000u;
    std::string body(size, char('a' + round % 26));
    uint32_t sum = 0;
    for (unsigned char c : body) sum = sum * 31 + c;
    return std::to_string(size) + "\n" + body + "\n" + std::to_string(sum) + "\n";
}

bool IsWholeSave(const std::string& text) {
    const size_t first = text.find('\n');
    if (first == std::string::npos) return false;
    const size_t size = std::stoul(text.substr(0, first));
    if (text.size() < first + 1 + size + 1) return false;
    const std::string body = text.substr(first + 1, size);
    uint32_t sum = 0;
    for (unsigned char c : body) sum = sum * 31 + c;
    return text.substr(first + 1 + size) == "\n" + std::to_string(sum) + "\n";
}

class CrashSafeSaveTest : public FileAreaTest {};

// The child saves in a loop through the handle close path and the whole-file path, and is killed
// at random moments: the file is always the old save or the new one, never torn.
TEST_F(CrashSafeSaveTest, KilledSaverAlwaysLeavesAWholeFile) {
    const std::string path = save + "progress.sav";
    ASSERT_TRUE(File_WriteAtomic(path, MakeSave(0).data(), MakeSave(0).size()));
    std::mt19937 random(12345);
    for (int kill = 0; kill < 40; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (uint32_t round = 1;; ++round) {
                const std::string text = MakeSave(round);
                if (round % 2) {
                    FileHandle* h = FileHandle::Open(path, "wb");
                    h->Write(text.data(), 1, text.size());
                    FileHandle::Close(h);
                } else {
                    LoadSave_WriteFile("progress.sav", text.data(), text.size());
                }
            }
        }
        ::usleep(useconds_t(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = Read(path);
        ASSERT_TRUE(IsWholeSave(text)) << "torn after kill " << kill << " (" << text.size() << " bytes)";
    }
}

TEST_F(CrashSafeSaveTest, FailedWriteKeepsTheOldFile) {
    const std::string path = save + "keep.sav";
    ASSERT_TRUE(File_WriteAtomic(path, "old", 3));
    EXPECT_FALSE(File_WriteAtomic(save + "keep.sav/inside", "new", 3));  // a file is no folder
    EXPECT_FALSE(File_WriteAtomic("", "new", 3));
    EXPECT_EQ(Read(path), "old");
    // An empty save is a file of no bytes, and reads back as such.
    ASSERT_TRUE(File_WriteAtomic(path, nullptr, 0));
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(Read(path), "");
}

// A save that cannot be written says so, names the file and keeps what was there: here the name
// is taken by a folder, which no rename can replace.
TEST_F(CrashSafeSaveTest, FailedSavesAreReportedWithTheFileAndTheReason) {
    std::filesystem::create_directories(save + "slot.sav");
    std::filesystem::create_directories(save + "settings.ini/kept");
    platform_test::ConsoleCapture console;
    const double file = Number("file_text_open_write", {Str("slot.sav")});
    ASSERT_GE(file, 1);
    Call("file_text_write_string", {Num(file), Str("progress")});
    Call("file_text_close", {Num(file)});
    EXPECT_NE(console.Text().find("Could not save \"" + save + "slot.sav\": Is a directory"), std::string::npos)
        << console.Text();
    EXPECT_TRUE(std::filesystem::is_directory(save + "slot.sav"));
    EXPECT_FALSE(File_WriteAtomic(save + "settings.ini", "x", 1));
    EXPECT_NE(console.Text().find("settings.ini\": "), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(save + "settings.ini/kept"));
}

// Temporaries a killed write left behind go with the next write of the same file; those of other
// files, and files that only look alike, stay.
TEST_F(CrashSafeSaveTest, NextWriteRemovesStaleTemporariesOfItsFile) {
    const std::string path = save + "game.sav";
    ASSERT_TRUE(File_WriteAtomic(path, "old", 3));
    const char* const stale[] = {"game.sav.tmp-a1B2c3", "game.sav.tmp-XXXXXX"};
    const char* const kept[] = {"other.sav.tmp-a1B2c3", "game.sav.tmp-short", "game.sav.tmp-toolong1", "game.sav.bak"};
    for (const char* name : stale) std::ofstream(save + name) << "partial";
    for (const char* name : kept) std::ofstream(save + name) << "mine";
    ASSERT_TRUE(File_WriteAtomic(path, "new", 3));
    EXPECT_EQ(Read(path), "new");
    for (const char* name : stale) EXPECT_FALSE(Exists(save + name)) << name;
    for (const char* name : kept) EXPECT_TRUE(Exists(save + name)) << name;
}

}  // namespace crash_safe_save_test
