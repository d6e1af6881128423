// Text into a file and back: the bytes on disk, reading up to the first zero byte, JSON saves,
// and the saves that went wrong (a failed write, a saver killed mid-loop, files cut short).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "tests/game/files_world.h"

namespace game_test {
namespace persistence_test {

using namespace zvs;

class Persistence : public FilesWorld {
protected:
    // The JSON map's "Gold" under "ROOT"[0], or "" when the map lacks it.
    std::string Gold(const Value& map) {
        const Value root = top->Call(fn<"ds_map_find_value">, map, "ROOT");
        if (root.IsUndefined()) return "";
        const Value first = top->Call(fn<"ds_list_find_value">, root, 0);
        return Text(top->Call(fn<"ds_map_find_value">, first, "Gold"));
    }
    std::string Keys(const Value& map) {
        std::string out;
        for (Value key : top->Call(fn<"ds_map_keys_to_array">, map).Elements()) out += Text(key) + " ";
        return out;
    }
};

TEST_F(Persistence, TheFileIsTheTextsBytesAndOneZero) {
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"plain", "abc"},
        {"outside ASCII, sized by bytes", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Call(script<"save_string_to_file">, "one.txt", c.text.c_str()).AsBool());
        EXPECT_EQ(Read(save + "one.txt"), c.text + std::string(1, '\0'));
        EXPECT_EQ(Text(Call(script<"load_struct">, "one.txt")), c.text);
        // save_struct takes its arguments the other way round.
        EXPECT_TRUE(Call(script<"save_struct">, c.text.c_str(), "two.txt").AsBool());
        EXPECT_EQ(Read(save + "two.txt"), c.text + std::string(1, '\0'));
    }
    Call(script<"save_string_to_file">, "one.txt", "first");
    Call(script<"save_string_to_file">, "one.txt", "second");
    EXPECT_EQ(Read(save + "one.txt"), std::string("second") + '\0');
    Call(script<"save_string_to_file">, "deep/er/three.txt", "x");
    EXPECT_EQ(Read(save + "deep/er/three.txt"), std::string("x") + '\0') << "missing folders are made";
}

TEST_F(Persistence, ReadingStopsAtTheFirstZeroOrTheEnd) {
    SaveFile("bare.txt", "no zero at the end");
    SaveFile("inner.txt", std::string("before\0after", 12));
    EXPECT_EQ(Text(Call(script<"load_struct">, "bare.txt")), "no zero at the end");
    EXPECT_EQ(Text(Call(script<"load_struct">, "inner.txt")), "before");
}

TEST_F(Persistence, JsonSavesComeBackAsMaps) {
    Call(script<"save_string_to_file">, "save.json", R"({"ROOT":[{"Gold":5}]})");
    EXPECT_EQ(Gold(Call(script<"load_json_from_file">, "save.json")), "5");
    // Another tool's file without the zero byte, whole.
    SaveFile("other.json", R"({"ROOT":[{"Gold":7}]})");
    EXPECT_EQ(Gold(Call(script<"load_json_from_file">, "other.json")), "7");
    Call(script<"save_string_to_file">, "plain.json", "just words");
    EXPECT_EQ(Keys(Call(script<"load_json_from_file">, "plain.json")), "default ");
}

TEST_F(Persistence, BrokenSavesGiveAFreshStateNotAnError) {
    SaveFile("empty.json", "");
    SaveFile("cut.json", R"({"ROOT":[{"Go)");
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {{"missing", "none.json"}, {"empty", "empty.json"}, {"cut short", "cut.json"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value map;
        EXPECT_EQ(ErrorOf([&] { map = Call(script<"load_json_from_file">, c.file); }), "");
        EXPECT_TRUE(top->Call(fn<"ds_exists">, map, 1).AsBool());
        EXPECT_EQ(Keys(map), "");
        EXPECT_EQ(ErrorOf([&] { EXPECT_EQ(Text(Call(script<"load_struct">, c.file)), c.name == std::string("cut short") ? R"({"ROOT":[{"Go)" : ""); }), "");
    }
}

TEST_F(Persistence, AWriteThatCannotLandIsReportedAndKeepsTheOldFile) {
    Call(script<"save_string_to_file">, "keep.json", "old");
    SaveFile("blocked", "a file where a folder would go");
    EXPECT_FALSE(Call(script<"save_string_to_file">, "blocked/keep.json", "new").AsBool());
    EXPECT_FALSE(Call(script<"save_struct">, "new", "").AsBool());
    EXPECT_EQ(Read(save + "keep.json"), std::string("old") + '\0');
}

// A saver killed at random moments of its loop leaves a save that loads whole: the old text or
// a new one, never a torn one.
TEST_F(Persistence, AKilledSaverLeavesAWholeSave) {
    Call(script<"save_string_to_file">, "run.json", R"({"ROOT":[{"Gold":0}]})");
    std::mt19937 random(2024);
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = 1;; ++round) {
                // Saves of different sizes, so a torn one could not pass for whole.
                const std::string filler(size_t(round % 7) * 20000, 'x');
                const std::string json = R"({"Fill":")" + filler + R"(","ROOT":[{"Gold":)" + std::to_string(round) + "}]}";
                Call(script<"save_string_to_file">, "run.json", json.c_str());
            }
        }
        ::usleep(useconds_t(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string gold = Gold(Call(script<"load_json_from_file">, "run.json"));
        ASSERT_FALSE(gold.empty()) << "torn after kill " << kill;
    }
}

}  // namespace persistence_test
}  // namespace game_test
