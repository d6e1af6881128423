// The content builder on a small content folder of its own (builder/: one of each thing it reads,
// and a fixture folder that takes the game's room): the folder builds, and a bad number at any
// key fails the build with a message naming the file, the item and the key, where it used to be
// written wrapped, cut or as 0 for the game to run on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace content_builder_test {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // the exit code; -1 when it did not exit
    std::string output;
};

class Builder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/content_builder_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::copy(BUILDER_CONTENT, root_ / "content", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string Path(const std::string& file) const { return (root_ / "content" / file).string(); }
    std::string Read(const std::string& file) const {
        std::ifstream in(Path(file));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& file, const std::string& text) const { std::ofstream(Path(file)) << text; }

    // The builder on the copy: the game's file and the fixture's, as the build runs it.
    Outcome Build() const {
        const std::string command = std::string("'") + MAKE_GAME_DATA + "' '" + (root_ / "content").string() + "' '" + (root_ / "game.win").string() +
                                    "' '" + Path("fixture") + "' '" + (root_ / "fixture.win").string() + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        Outcome run;
        if (!pipe) return run;
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // The build with `from` (which the file must hold) written as `to` in the file.
    Outcome BuildWith(const std::string& file, const std::string& from, const std::string& to) const {
        const std::string original = Read(file);
        const size_t at = original.find(from);
        if (at == std::string::npos) {
            ADD_FAILURE() << file << " holds no " << from;
            return {};
        }
        Write(file, original.substr(0, at) + to + original.substr(at + from.size()));
        const Outcome run = Build();
        Write(file, original);
        return run;
    }

    bool Written() const { return fs::exists(root_ / "game.win") && fs::exists(root_ / "fixture.win"); }

    fs::path root_;
};

TEST_F(Builder, BuildsItsFolder) {
    const Outcome run = Build();
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Written());
}

// Bad values, each at one key, refused by name: the file, the item it belongs to, the key.
TEST_F(Builder, RefusesANumberItsFieldCannotHold) {
    struct Case {
        const char* file;
        std::string from, to;
        const char* item;  // "" for a key of the file's top
        const char* key;
    };
    std::vector<Case> cases;
    // A sprite's origin in pixels: too large for 32 bits, text, the least 64-bit integer, past a double.
    for (const char* origin : {"1e12", "2147483648", "\"abc\"", "-9223372036854775808", "1e400", "-2147483649", "4.5", "true"}) {
        cases.push_back({"sprites.json", "\"xorigin\": 3", std::string("\"xorigin\": ") + origin, "sprite sSample", "xorigin"});
        cases.push_back({"sprites.json", "\"yorigin\": 5", std::string("\"yorigin\": ") + origin, "sprite sSample", "yorigin"});
    }
    const std::vector<Case> others = {
        {"sprites.json", "\"slots\": 2", "\"slots\": \"abc\"", "", "slots"},
        {"sprites.json", "\"index\": 0", "\"index\": 1e12", "sprite sSample", "index"},
        {"sprites.json", "\"width\": 16", "\"width\": 1.5", "sprite sSample", "width"},
        {"sprites.json", "\"height\": 16", "\"height\": \"abc\"", "sprite sSample", "height"},
        {"sprites.json", "\"frames\": 2", "\"frames\": 2147483648", "sprite sSample", "frames"},
        {"sprites.json", "\"speed\": 4", "\"speed\": 1e400", "sprite sSample", "speed"},
        {"sprites.json", "\"speed\": 4", "\"speed\": 1e39", "sprite sSample", "speed"},
        {"objects.json", "\"index\": 0", "\"index\": \"abc\"", "object oSample", "index"},
        {"objects.json", "\"depth\": 5", "\"depth\": 2147483648", "object oSample", "depth"},
        {"objects.json", "\"type\": 0", "\"type\": 1.5", "object oSample's event zvs_Room_RoomInit_Create", "type"},
        {"objects.json", "\"subtype\": 1", "\"subtype\": true", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"rooms.json", "\"index\": 0", "\"index\": 1e12", "room rSample", "index"},
        {"rooms.json", "\"width\": 320", "\"width\": \"abc\"", "room rSample", "width"},
        {"rooms.json", "\"height\": 200", "\"height\": -2147483649", "room rSample", "height"},
        {"rooms.json", "\"speed\": 60", "\"speed\": 1e400", "room rSample", "speed"},
        {"rooms.json", "\"x\": 10", "\"x\": 1.5", "room rSample's instance of oSample", "x"},
        {"rooms.json", "\"y\": 20", "\"y\": \"abc\"", "room rSample's instance of oSample", "y"},
        {"fixture/rooms.json", "\"index\": 0", "\"index\": \"abc\"", "a room without a name", "index"},
        {"fixture/rooms.json", "\"roomOrder\": [0]", "\"roomOrder\": [4294967296]", "", "roomOrder[0]"},
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": 2147483648", "", "windowWidth"},
        {"game.json", "\"windowHeight\": 200", "\"windowHeight\": \"abc\"", "", "windowHeight"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 1e400", "", "gameSpeed"},
        {"fonts.json", "\"index\": 0", "\"index\": \"abc\"", "font fnSample", "index"},
        {"fonts.json", "\"size\": 8", "\"size\": 1e400", "font fnSample", "size"},
        {"fonts.json", "[48, 57]", "[\"abc\", 57]", "font fnSample", "ranges[0][0]"},
        {"fonts.json", "[65, 70]", "[65, 70.5]", "font fnSample", "ranges[1][1]"},
        {"sounds.json", "\"slots\": 1", "\"slots\": 1e12", "", "slots"},
        {"sounds.json", "\"index\": 0", "\"index\": \"abc\"", "sound snd_sample", "index"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": 1e400", "sound snd_sample", "hertz"},
        {"sounds.json", "\"milliseconds\": 20", "\"milliseconds\": 2147483648", "sound snd_sample", "milliseconds"},
        {"curves.json", "\"index\": 0", "\"index\": \"abc\"", "curve acSample", "index"},
        {"curves.json", "\"type\": 0", "\"type\": 1.5", "curve acSample's channel x", "type"},
        {"curves.json", "\"iterations\": 8", "\"iterations\": 2147483648", "curve acSample's channel x", "iterations"},
        {"curves.json", "[1, 0.5]", "[1, 1e400]", "curve acSample's channel x", "points[1][1]"},
        {"curves.json", "[1, 0.5]", "[\"abc\", 0.5]", "curve acSample's channel x", "points[1][0]"},
        {"shaders.json", "\"index\": 0", "\"index\": 1.5", "shader shSample", "index"},
        {"placeholders.json", "\"bossScale\": 1.5", "\"bossScale\": \"abc\"", "", "bossScale"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": 1e400", "family 'sample'", "plate"},
        {"placeholders.json", "\"nineSlice\": 2", "\"nineSlice\": 2.5", "the rule for '^sSample$'", "nineSlice"},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        const Outcome run = BuildWith(c.file, c.from, c.to);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(Path(c.file) + ": "), std::string::npos) << "names no file: " << run.output;
        EXPECT_NE(run.output.find(c.item), std::string::npos) << "names no " << c.item << ": " << run.output;
        EXPECT_NE(run.output.find(std::string(c.key) + " is "), std::string::npos) << "names no key: " << run.output;
        EXPECT_FALSE(Written()) << "a file was left behind";
    }
}

// What each field holds is still taken, at its bounds too, and a whole number written as a real.
TEST_F(Builder, TakesEveryNumberItsFieldHolds) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {"sprites.json", "\"xorigin\": 3", "\"xorigin\": -2147483648"},
        {"sprites.json", "\"yorigin\": 5", "\"yorigin\": 2147483647"},
        {"sprites.json", "\"width\": 16", "\"width\": 16.0"},
        {"sprites.json", "\"speed\": 4", "\"speed\": 2.5"},
        {"fonts.json", "[65, 70]", "[65, 1E2]"},
        {"curves.json", "[1, 0.5]", "[1, -3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        const Outcome run = BuildWith(c.file, c.from, c.to);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Written());
    }
}

}  // namespace content_builder_test
