#include <gtest/gtest.h>

#include <string>

#include "tests/file/file_fixture.h"
#include "tests/support/script_error.h"

namespace ini_builtins_test {

class IniBuiltinsTest : public FileAreaTest {
protected:
    void TearDown() override {
        Call("ini_close");
        FileAreaTest::TearDown();
    }
};

// The game's settings, as the first run writes them.
const char* const kSettingsGolden =
    "[controls]\r\n"
    "keymap=\"default\"\r\n"
    "[display]\r\n"
    "language=\"en\"\r\n"
    "fullscreen=\"1.000000\"\r\n"
    "[audio]\r\n"
    "sfx=\"0.800000\"\r\n"
    "music=\"0.500000\"\r\n";

TEST_F(IniBuiltinsTest, SettingsFileIsWrittenInItsGoldenForm) {
    Call("ini_open", {Str("save_settings.ini")});
    Call("ini_write_real", {Str("audio"), Str("music"), Num(0.5)});
    Call("ini_write_real", {Str("audio"), Str("sfx"), Num(0.8)});
    Call("ini_write_real", {Str("display"), Str("fullscreen"), Num(1)});
    Call("ini_write_string", {Str("display"), Str("language"), Str("en")});
    Call("ini_write_string", {Str("controls"), Str("keymap"), Str("default")});
    EXPECT_EQ(Text("ini_close"), kSettingsGolden);
    EXPECT_EQ(Read(save + "save_settings.ini"), kSettingsGolden);

    // Read back, changed and written again: the order turns round, as it always does.
    Call("ini_open", {Str("save_settings.ini")});
    EXPECT_EQ(Number("ini_read_real", {Str("audio"), Str("sfx"), Num(-1)}), 0.8);
    EXPECT_EQ(Text("ini_read_string", {Str("display"), Str("language"), Str("?")}), "en");
    EXPECT_EQ(Text("ini_read_string", {Str("display"), Str("missing"), Num(7)}), "7");
    EXPECT_EQ(Number("ini_read_real", {Str("display"), Str("missing"), Num(7)}), 7);
    EXPECT_EQ(Number("ini_key_exists", {Str("audio"), Str("music")}), 1);
    EXPECT_EQ(Number("ini_section_exists", {Str("Audio")}), 0);  // names are case-sensitive
    Call("ini_key_delete", {Str("audio"), Str("music")});
    Call("ini_section_delete", {Str("controls")});
    EXPECT_EQ(Text("ini_close"),
              "[audio]\r\nsfx=\"0.800000\"\r\n[display]\r\nfullscreen=\"1.000000\"\r\nlanguage=\"en\"\r\n");
    EXPECT_EQ(Text("ini_close"), "");
}

// Values are written between quotes as they are: one holding a quote reads back cut there, and a
// line end is written as a space, so no value starts a key or a section of its own.
TEST_F(IniBuiltinsTest, ValuesFromOutsideCannotInjectKeysOrSections) {
    const struct {
        std::string written, read;
    } cases[] = {
        {"name\r\n[admin]\r\nunlocked=\"1\"", "name  [admin]  unlocked="},
        {"a\"\r\ninjected=1", "a"},
        {"trailing backslash\\", "trailing backslash\\"},
        {"\\n is not a line end", "\\n is not a line end"},
        {"[brackets] and ; # = signs", "[brackets] and ; # = signs"},
        {"\"quoted\"", ""},
    };
    Call("ini_open", {Str("profile.ini")});
    int i = 0;
    for (const auto& c : cases) Call("ini_write_string", {Str("player"), Str("k" + std::to_string(i++)), Str(c.written)});
    Call("ini_close");
    Call("ini_open", {Str("profile.ini")});
    EXPECT_EQ(Number("ini_section_exists", {Str("admin")}), 0);
    EXPECT_EQ(Number("ini_key_exists", {Str("player"), Str("injected")}), 0);
    i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(Text("ini_read_string", {Str("player"), Str("k" + std::to_string(i++)), Str("")}), c.read) << c.written;
}

TEST_F(IniBuiltinsTest, FlushCommandWritesAtOnce) {
    Call("ini_open", {Str("f.ini")});
    Call("ini_write_string", {Str("s"), Str("k"), Str("v")});
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("now")});
    EXPECT_FALSE(Exists(save + "f.ini"));
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(Read(save + "f.ini"), "[s]\r\nk=\"v\"\r\n");
    EXPECT_EQ(Number("ini_section_exists", {Str("SYSTEM_COMMAND")}), 0);
}

TEST_F(IniBuiltinsTest, FromStringNeverWritesAndBundleFilesStayUntouched) {
    temp.Write("bundle/defaults.ini", "[s]\nk=bundle\n");
    Call("ini_open", {Str("defaults.ini")});
    EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Str("")}), "bundle");
    Call("ini_write_string", {Str("s"), Str("k"), Str("changed")});
    Call("ini_close");
    EXPECT_EQ(Read(bundle + "defaults.ini"), "[s]\nk=bundle\n");
    EXPECT_EQ(Read(save + "defaults.ini"), "[s]\r\nk=\"changed\"\r\n");

    Call("ini_open_from_string", {Str("[t]\nx = 2 ; two\n")});
    EXPECT_EQ(Number("ini_read_real", {Str("t"), Str("x"), Num(0)}), 2);
    Call("ini_write_string", {Str("t"), Str("y"), Str("3")});
    EXPECT_EQ(Text("ini_close"), "[t]\r\ny=\"3\"\r\nx=\"2\"\r\n");
}

TEST_F(IniBuiltinsTest, NoOpenFileIsAnError) {
    struct Case {
        const char* name;
        int argc;
        const char* message;
    } cases[] = {
        {"ini_read_string", 3, "Trying to read from undefined INI file"},
        {"ini_read_real", 3, "Trying to read from undefined INI file"},
        {"ini_key_exists", 2, "Trying to read from undefined INI file"},
        {"ini_section_exists", 1, "Trying to read from undefined INI file"},
        {"ini_write_string", 3, "Trying to write to undefined INI file"},
        {"ini_write_real", 3, "Trying to write to undefined INI file"},
        {"ini_key_delete", 2, "Trying to change undefined INI file"},
        {"ini_section_delete", 1, "Trying to change undefined INI file"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (int i = 0; i < c.argc; ++i) args.push_back(Num(1));
        EXPECT_EQ(Error(c.name, args), c.message) << c.name;
    }
    Call("ini_open", {Str("")});  // an empty name opens nothing
    EXPECT_EQ(Error("ini_section_exists", {Str("x")}), "Trying to read from undefined INI file");
}

// The entries compiled scripts call without the built-in table.
TEST_F(IniBuiltinsTest, DirectEntriesMatchTheBuiltIns) {
    EXPECT_EQ(ErrorOf([] { Ini_ReadReal("s", "k", 4); }), "Trying to read from undefined INI file");
    Ini_Open("direct.ini");
    Ini_WriteReal("s", "k", 2.5);
    EXPECT_EQ(Ini_ReadReal("s", "k", 4), 2.5);
    EXPECT_EQ(Ini_ReadReal("s", "missing", 4), 4);
    EXPECT_EQ(Text("ini_close"), "[s]\r\nk=\"2.500000\"\r\n");
}

}  // namespace ini_builtins_test
