// The content builder on a small content folder of its own (builder/: one of each thing it reads,
// and a fixture folder that takes the game's room): the folder builds, and a bad number at any
// key fails the build with a message naming the file, the item and the key, where it used to be
// written wrapped, cut or as 0 for the game to run on: a value no number, one too long to read
// (quoted as written, cut), one past what the runner's reader takes, or a count past what the
// builder makes things of; and a file that is no plain JSON, or holds no object, is refused at
// its line and column before any art is drawn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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

// Bad values, each at one key, refused by name: the file, the item it belongs to, the key (and,
// where given, the value as shown).
TEST_F(Builder, RefusesANumberItsFieldCannotHold) {
    struct Case {
        const char* file;
        std::string from, to;
        const char* item;  // "" for a key of the file's top
        std::string key;
        std::string shown = "";  // the message says "<key> is <shown>"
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
        {"objects.json", "\"subtype\": 0", "\"subtype\": true", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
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
        // A filter's parameters: their values as their type holds them, their counts.
        {"effects.json", "\"default\": [0.5]", "\"default\": [{\"a\": 1}]", "effect filter_sample's parameter g_Amount", "default[0]"},
        {"effects.json", "\"default\": [0.5]", "\"default\": [\"abc\"]", "effect filter_sample's parameter g_Amount", "default[0]"},
        {"effects.json", "\"default\": [0.5]", "\"default\": [0.5, 1e39]", "effect filter_sample's parameter g_Amount", "default[1]"},
        {"effects.json", "\"min\": [0.0]", "\"min\": [true]", "effect filter_sample's parameter g_Amount", "min[0]"},
        {"effects.json", "\"max\": [1.0]", "\"max\": [1e400]", "effect filter_sample's parameter g_Amount", "max[0]"},
        {"effects.json", "\"default\": 3", "\"default\": 1.5", "effect filter_sample's parameter g_Steps", "default"},
        {"effects.json", "\"default\": 3", "\"default\": 2147483648", "effect filter_sample's parameter g_Steps", "default"},
        {"effects.json", "\"default\": [true]", "\"default\": [2]", "effect filter_sample's parameter g_On", "default[0]"},
        {"effects.json", "\"elements\": 1,", "\"elements\": 1e12,", "effect filter_sample's parameter g_Amount", "elements"},
        {"effects.json", "\"arraysize\": 0", "\"arraysize\": -1", "effect filter_sample's parameter g_Steps", "arraysize"},
        // Ranges the runner's readers take: a window's side, a game speed, a room's view, an
        // event's list, a curve's kind and density, a room the order names.
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": -1", "", "windowWidth"},
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": 0", "", "windowWidth"},
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": 16385", "", "windowWidth"},
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": 100000", "", "windowWidth"},
        {"game.json", "\"windowHeight\": 200", "\"windowHeight\": 0", "", "windowHeight"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 0", "", "gameSpeed"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": -60", "", "gameSpeed"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 1e7", "", "gameSpeed"},
        {"fixture/rooms.json", "\"roomOrder\": [0]", "\"roomOrder\": [3]", "", "roomOrder[0]"},
        {"rooms.json", "\"width\": 320", "\"width\": 0", "room rSample", "width"},
        {"rooms.json", "\"height\": 200", "\"height\": 16385", "room rSample", "height"},
        {"objects.json", "\"type\": 0", "\"type\": 15", "object oSample's event zvs_Room_RoomInit_Create", "type"},
        {"objects.json", "\"type\": 0", "\"type\": -1", "object oSample's event zvs_Room_RoomInit_Create", "type"},
        // A subtype the runner's passes never send for its type: an alarm past the twelfth, a
        // second create event, a step past the end step.
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 2, \"subtype\": 12", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 2, \"subtype\": -1", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 2, \"subtype\": 2147483647", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 0, \"subtype\": 1", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 3, \"subtype\": 3", "object oSample's event zvs_Room_RoomInit_Create", "subtype"},
        {"curves.json", "\"type\": 0", "\"type\": 3", "curve acSample's channel x", "type"},
        {"curves.json", "\"iterations\": 8", "\"iterations\": 0", "curve acSample's channel x", "iterations"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": 1e308", "sound snd_sample", "hertz"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": -1", "sound snd_sample", "hertz"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": 11026", "sound snd_sample", "hertz"},
        {"fonts.json", "\"size\": 8", "\"size\": 0", "font fnSample", "size"},
        {"fonts.json", "\"size\": 8", "\"size\": 300", "font fnSample", "size"},
        {"placeholders.json", "\"bossScale\": 1.5", "\"bossScale\": 100", "", "bossScale"},
        // Counts the builder makes things from: frames, sides, slots and indices it sizes a table
        // to, the pixels of a sprite or a font, a sound's length, what the kit draws in a frame.
        {"sprites.json", "\"frames\": 2", "\"frames\": 100000000", "sprite sSample", "frames"},
        {"sprites.json", "\"width\": 16", "\"width\": 100000", "sprite sSample", "width"},
        {"sprites.json", "\"height\": 16", "\"height\": 0", "sprite sSample", "height"},
        {"sprites.json", "\"width\": 16, \"height\": 16, \"frames\": 2", "\"width\": 2048, \"height\": 2048, \"frames\": 8", "sprite sSample", "frames"},
        {"sprites.json", "\"slots\": 2", "\"slots\": 100000000", "", "slots"},
        {"sprites.json", "\"index\": 0", "\"index\": 100000000", "sprite sSample", "index"},
        {"objects.json", "\"index\": 0", "\"index\": 100000000", "object oSample", "index"},
        {"sounds.json", "\"slots\": 1", "\"slots\": 100000000", "", "slots"},
        {"sounds.json", "\"milliseconds\": 20", "\"milliseconds\": 100000000", "sound snd_sample", "milliseconds"},
        {"shaders.json", "\"index\": 0", "\"index\": 100000000", "shader shSample", "index"},
        {"fonts.json", "\"size\": 8, \"ranges\": [[48, 57], [65, 70]]", "\"size\": 200, \"ranges\": [[0, 65535]]", "font fnSample", "size"},
        {"placeholders.json", "\"style\": \"icons\", \"glyph\": \"dot\", \"plate\": 1",
         "\"style\": \"preview\", \"glyph\": \"dot\", \"plate\": 1, \"scene\": \"cards\", \"count\": 100000000", "family 'sample'", "count"},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    // All the sprites' frames together, each sprite within its own bound: the one that passes
    // the builder's budget is named.
    std::string many = "\"sprites\": [";
    for (int32_t i = 0; i < 17; ++i) many += "{\"name\": \"sBig" + std::to_string(i) + "\", \"width\": 4096, \"height\": 4096},";
    cases.push_back({"sprites.json", "\"sprites\": [", many, "sprite sBig15", "frames"});
    // As many sounds, each of a length a sound may have, past what the builder makes of all.
    std::string longSounds = "\"sounds\": [";
    for (int32_t i = 0; i < 31; ++i) longSounds += "{\"index\": " + std::to_string(i + 1) + ", \"name\": \"snd_long" + std::to_string(i) + "\", \"milliseconds\": 60000},";
    cases.push_back({"sounds.json", "\"sounds\": [", longSounds, "sound snd_long30", "milliseconds"});
    // A number too long to read, in a real field and in an integer one: refused by its place,
    // quoted as written, its first 32 characters and its length.
    const std::string nines(10000, '9');
    const std::string shown = std::string(32, '9') + "... (10000 characters)";
    for (const Case& c : std::vector<Case>{
             {"sprites.json", "\"speed\": 4", "\"speed\": " + nines, "sprite sSample", "speed", shown},
             {"sprites.json", "\"speed\": 4", "\"speed\": -" + nines, "sprite sSample", "speed", "-" + shown.substr(0, 31) + "... (10001 characters)"},
             {"sprites.json", "\"speed\": 4", "\"speed\": " + nines + ".5", "sprite sSample", "speed", std::string(32, '9') + "... (10002 characters)"},
             {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": " + nines, "", "gameSpeed", shown},
             {"fonts.json", "\"size\": 8", "\"size\": " + nines, "font fnSample", "size", shown},
             {"sounds.json", "\"hertz\": 440", "\"hertz\": " + nines, "sound snd_sample", "hertz", shown},
             {"sprites.json", "\"frames\": 2", "\"frames\": " + nines, "sprite sSample", "frames", shown},
             {"effects.json", "\"default\": 3", "\"default\": " + nines, "effect filter_sample's parameter g_Steps", "default", shown},
             {"placeholders.json", "\"nineSlice\": 2", "\"nineSlice\": " + nines, "the rule for '^sSample$'", "nineSlice", shown},
         })
        cases.push_back(c);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to.substr(0, 80));
        const Outcome run = BuildWith(c.file, c.from, c.to);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(Path(c.file) + ": "), std::string::npos) << "names no file: " << run.output;
        EXPECT_NE(run.output.find(c.item), std::string::npos) << "names no " << c.item << ": " << run.output;
        EXPECT_NE(run.output.find(c.key + " is " + c.shown), std::string::npos) << "names no key, or shows another value: " << run.output;
        EXPECT_LT(run.output.size(), 1000u) << "the refusal is the whole value";
        EXPECT_FALSE(Written()) << "a file was left behind";
    }
}

// A content file is plain JSON (RFC 8259), each number paired with its own text: what json-c
// would read wrongly or takes beyond plain JSON is refused in one line that names the file, the
// line and the column where it stands (the ^ in each case, which the case's text does not hold),
// and no data file is written: a text it cannot parse; a key written twice in one object
// (whichever of the two values json-c kept, the other's text was paired with it); a string in
// single quotes (it hid the numbers after a '"' in it, and a number in it was taken as one);
// comments, a comma after the last member or element, a leading zero, NaN and Infinity, which json-c
// takes; and inside a string a raw control character or tab, bytes that are no UTF-8 (a stray
// byte, an overlong form), a lone surrogate, and \u0000, which cut a name short (sItem\u0000x then
// matched no rule of the kit).
TEST_F(Builder, RefusesWhatIsNoPlainJsonInOneLineWithItsPlace) {
    struct Case {
        const char* file;
        std::string from, to, says;
    };
    const std::vector<Case> cases = {
        {"sprites.json", "\"speed\": 4", "\"speed\": 0^x10", "cannot parse: "},
        {"sprites.json", "\"speed\": 4", "\"speed\": 4 ^4", "cannot parse: "},
        {"sprites.json", "\"speed\": 4", "\"speed\": 4, ^\"speed\": 5", "the key \"speed\" is written twice in one object"},
        {"sprites.json", "\"speed\": 4", "\"speed\": 4, ^\"sp\\u0065ed\": 5", "the key \"speed\" is written twice in one object"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": 18446744073709551615, ^\"plate\": 18446744073709551616", "the key \"plate\" is written twice"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": 99999999999999999999, ^\"plate\": 18446744073709551615", "the key \"plate\" is written twice"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": 0, ^\"plate\": -99999999999999999999", "the key \"plate\" is written twice"},
        {"placeholders.json", "\"plate\": 1", "\"note\": ^'\"', \"plate\": 99999999999999999999, \"note2\": '\"'", "in single quotes"},
        {"placeholders.json", "\"plate\": 1", "\"note\": ^'18446744073709551615', \"plate\": 99999999999999999999", "in single quotes"},
        {"placeholders.json", "\"plate\": 1", "\"note\": ^'99999999999999999999', \"plate\": 18446744073709551615", "in single quotes"},
        {"sprites.json", "\"yorigin\": 5}", "\"yorigin\": 5^,}", "a comma before the closing '}'"},
        {"game.json", "\"roomOrder\": [0]", "\"roomOrder\": [0^,]", "a comma before the closing ']'"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 60 ^// frames a second\n", "a comment"},
        {"objects.json", "\"depth\": 5", "\"depth\": ^/* in front */ 5", "a comment"},
        {"sprites.json", "\"speed\": 4", "\"speed\": ^0910", "'0910' is a number with a leading zero"},
        {"sprites.json", "\"speed\": 4", "\"speed\": ^-01", "'-01' is a number with a leading zero"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 60, \"_about\": ^NaN", "'NaN' is no value of plain JSON"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 60, \"_about\": ^nan", "'nan' is no value of plain JSON"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": ^Infinity", "'Infinity' is no value of plain JSON"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": ^-Infinity", "'-Infinity' is no value of plain JSON"},
        {"effects.json", "\"default\": [0.5]", "\"default\": [^NaN]", "'NaN' is no value of plain JSON"},
        {"effects.json", "\"default\": [0.5]", "\"default\": ^-Infinity", "'-Infinity' is no value of plain JSON"},
        {"sprites.json", "\"sSample\"", "\"sSam^\x01ple\"", "a control character (byte 0x01) inside a string"},
        {"sprites.json", "\"sSample\"", "\"sSam^\tple\"", "a control character (byte 0x09) inside a string"},
        {"sprites.json", "\"sSample\"", "\"sSam^\xffple\"", "bytes that are no UTF-8 (0xff 0x70)"},
        {"sprites.json", "\"sSample\"", "\"sSam^\xc0\xafple\"", "bytes that are no UTF-8 (0xc0 0xaf)"},
        {"sprites.json", "\"sSample\"", "\"sSam^\\ud800ple\"", "a lone surrogate (\\ud800)"},
        {"sprites.json", "\"sSample\"", "\"sSample^\\u0000x\"", "\\u0000 inside a string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        const std::string original = Read(c.file);
        const size_t from = original.find(c.from);
        ASSERT_NE(from, std::string::npos);
        const size_t lineStart = original.rfind('\n', from) + 1;  // 0 on the first line
        const size_t mark = c.to.find('^');
        const std::string place = Path(c.file) + ":" + std::to_string(1 + std::count(original.begin(), original.begin() + long(from), '\n')) + ":" +
                                  std::to_string(from - lineStart + mark + 1) + ": ";
        std::string to = c.to;
        to.erase(mark, 1);
        const Outcome run = BuildWith(c.file, c.from, to);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(place), std::string::npos) << "names no " << place << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "more than one line: " << run.output;
        EXPECT_FALSE(Written());
    }
    // A number word in a string or a comment is no number: the value is paired with its own text.
    const Outcome own = BuildWith("placeholders.json", "\"plate\": 1", "\"note\": \"99999999999999999999\", \"plate\": 1e39");
    EXPECT_EQ(own.status, 1) << own.output;
    EXPECT_NE(own.output.find("plate is 1e39, not a number from"), std::string::npos) << own.output;
    // What plain JSON writes in a string is taken: escapes, a surrogate pair, UTF-8 of its own.
    const Outcome escaped = BuildWith("sprites.json", "\"sSample\"", "\"sSample\\u00e9\\ud83d\\ude00\xc3\xa9\\t\\\"\"");
    EXPECT_EQ(escaped.status, 1) << escaped.output;
    EXPECT_NE(escaped.output.find("sprite sSample\xc3\xa9\xf0\x9f\x98\x80\xc3\xa9\t\" matches no rule"), std::string::npos) << escaped.output;
}

// Every content file is one JSON object: a file that holds another kind of value (which was read
// as an empty object, the build going on without that file's content, or, for a lone number,
// truth value or null, refused as a failed parse at its end) is refused in one line where its
// value begins, saying what it holds and what it should hold, and no data file is written.
TEST_F(Builder, RefusesAFileThatHoldsNoObjectWhereItsValueBegins) {
    struct Case {
        const char* file;
        std::string text;
        const char* place;  // line:column
        std::string holds;
    };
    const std::vector<Case> cases = {
        {"curves.json", "[]", "1:1", "an array"},
        {"effects.json", "true", "1:1", "a truth value (true)"},
        {"fonts.json", "false\n", "1:1", "a truth value (false)"},
        {"game.json", "null\n", "1:1", "null"},
        {"shaders.json", "1", "1:1", "a number (1)"},
        {"sounds.json", "\"sounds\"", "1:1", "a string"},
        {"sprites.json", "\n  [{\"name\": \"sSample\"}]\n", "2:3", "an array"},
        {"objects.json", "-2.5e3", "1:1", "a number (-2.5e3)"},
        {"rooms.json", "[{}]", "1:1", "an array"},
        {"placeholders.json", "[]", "1:1", "an array"},
        {"fixture/objects.json", "0", "1:1", "a number (0)"},
        {"fixture/rooms.json", "null", "1:1", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        const std::string original = Read(c.file);
        const Outcome run = BuildWith(c.file, original, c.text);
        EXPECT_EQ(run.status, 1) << run.output;
        const std::string says = Path(c.file) + ":" + c.place + ": the file holds " + c.holds + "; a content file holds one JSON object";
        EXPECT_NE(run.output.find(says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "more than one line: " << run.output;
        EXPECT_FALSE(Written());
    }
}

// A name of any length is refused in a line to read: quoted by its start and its length.
TEST_F(Builder, RefusesALongNameInALineToRead) {
    const std::string name = "s" + std::string(1000000, 'a');
    const Outcome run = BuildWith("sprites.json", "\"sSample\"", "\"" + name + "\"");
    EXPECT_EQ(run.status, 1) << run.output.substr(0, 500);
    EXPECT_NE(run.output.find("sprite s" + std::string(99, 'a') + "... (1000001 characters) matches no rule"), std::string::npos)
        << run.output.substr(0, 500);
    EXPECT_LT(run.output.size(), 400u);
    EXPECT_FALSE(Written());
}

// Every content file is read before any work: a fault in one the build comes to late (the
// objects, the rooms, a fixture's files, after the sounds and the art) is said before the drawing
// meets the kit's refusal of a sprite no rule matches.
TEST_F(Builder, SaysAFaultInAnyFileBeforeTheArtIsDrawn) {
    Write("sprites.json", "{\"slots\": 1, \"sprites\": [{\"index\": 0, \"name\": \"zNoRuleMatches\"}]}");
    const Outcome drawing = Build();
    EXPECT_NE(drawing.output.find("zNoRuleMatches matches no rule"), std::string::npos) << drawing.output;
    for (const char* file : {"game.json", "objects.json", "rooms.json", "curves.json", "shaders.json", "effects.json", "fixture/objects.json",
                             "fixture/rooms.json"}) {
        SCOPED_TRACE(file);
        const std::string original = Read(file);
        const Outcome run = BuildWith(file, original, original + "}");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(Path(file) + ":"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("cannot parse: more text after the document"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("matches no rule"), std::string::npos) << run.output;
        EXPECT_FALSE(Written());
    }
}

// A kit rule that backtracks without end over a sprite's name is refused by the library's match
// limit, named with its file, its list and place and its pattern, and the name it was matched on.
TEST_F(Builder, RefusesAKitRuleTheMatchLimitStopsByItsFileAndPlace) {
    const std::string name = "s" + std::string(40, 'a') + "b";
    Write("sprites.json", "{\"slots\": 2, \"sprites\": [{\"index\": 0, \"name\": \"sSample\", \"width\": 16, \"height\": 16, \"frames\": 2}, "
                          "{\"index\": 1, \"name\": \"" + name + "\", \"width\": 16, \"height\": 16, \"frames\": 1}]}");
    const Outcome run = BuildWith("placeholders.json", "\"nineSlice\": 2}", "\"nineSlice\": 2}, {\"match\": \"^s(a+)+$\", \"family\": \"sample\"}");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(Path("placeholders.json") + ": the rule '^s(a+)+$' (rules 1) cannot be matched on '" + name + "'"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("limit"), std::string::npos) << run.output;
    EXPECT_FALSE(Written());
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
        // The bounds of each range, and long numbers that read as numbers a field holds.
        {"game.json", "\"windowWidth\": 320", "\"windowWidth\": 16384"},
        {"game.json", "\"windowHeight\": 200", "\"windowHeight\": 1"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 0.5"},
        {"game.json", "\"gameSpeed\": 60", "\"gameSpeed\": 60.00000000000000000000000000000000000000000000000000"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": 0"},
        {"sounds.json", "\"hertz\": 440", "\"hertz\": 11025"},
        {"sounds.json", "\"milliseconds\": 20", "\"milliseconds\": 0"},
        {"sprites.json", "\"frames\": 2", "\"frames\": 1024"},
        {"sprites.json", "\"speed\": 4", "\"speed\": 0.0000000000000000000000000000000000000000000000000000000001"},
        {"curves.json", "\"type\": 0", "\"type\": 2"},
        {"objects.json", "\"type\": 0", "\"type\": 14"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 2, \"subtype\": 11"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 4, \"subtype\": 0"},
        {"objects.json", "\"type\": 0, \"subtype\": 0", "\"type\": 8, \"subtype\": 77"},
        // A real field holds a whole number past 64 bits: twenty digits are 1e20, which a float holds.
        {"sprites.json", "\"speed\": 4", "\"speed\": 99999999999999999999"},
        {"placeholders.json", "\"plate\": 1", "\"plate\": 18446744073709551616"},
        {"effects.json", "\"default\": [0.5]", "\"default\": [0.5, -3.4e38]"},
        {"effects.json", "\"default\": [true]", "\"default\": [0]"},
        {"effects.json", "\"default\": 3", "\"default\": -2147483648"},
        {"placeholders.json", "\"bossScale\": 1.5", "\"bossScale\": 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        const Outcome run = BuildWith(c.file, c.from, c.to);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Written());
    }
}

}  // namespace content_builder_test
