#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/file/file_fixture.h"
#include "tests/support/script_error.h"
#include "tests/support/user_locale.h"

namespace ini_builtins_test {

class IniBuiltinsTest : public FileAreaTest {
protected:
    void TearDown() override {
        Call("ini_close");
        FileAreaTest::TearDown();
    }
    // The settings file opened and written as the game's first run writes it.
    void WriteTheSettings() {
        Call("ini_open", {Str("save_settings.ini")});
        Call("ini_write_real", {Str("audio"), Str("music"), Num(0.5)});
        Call("ini_write_real", {Str("audio"), Str("sfx"), Num(0.8)});
        Call("ini_write_real", {Str("display"), Str("fullscreen"), Num(1)});
        Call("ini_write_string", {Str("display"), Str("language"), Str("en")});
        Call("ini_write_string", {Str("controls"), Str("keymap"), Str("default")});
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
    WriteTheSettings();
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

// With the user's locale taken by a library while the game runs (the desktop's file chooser sets
// it for the whole process), the settings are still written in their golden form and read back.
TEST_F(IniBuiltinsTest, NumbersKeepTheirDecimalPointInTheUsersLocale) {
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    WriteTheSettings();
    EXPECT_EQ(Text("ini_close"), kSettingsGolden);
    Call("ini_open", {Str("save_settings.ini")});
    EXPECT_EQ(Number("ini_read_real", {Str("audio"), Str("music"), Num(-1)}), 0.5);
    EXPECT_EQ(Number("ini_read_real", {Str("audio"), Str("sfx"), Num(-1)}), 0.8);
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

// A file from elsewhere may name a key twice in a section, or a section twice: the copy that comes
// last is the one read. Written back (with the game's writes to other keys), the copy read is read
// again at the next open, however many times; what the game writes to the key is what the next
// open reads; and a key or section deleted is gone at the next open, every copy of it.
TEST_F(IniBuiltinsTest, AKeyOrSectionHeldTwiceHasOneAnswerAcrossWriteBacks) {
    struct Read {
        const char* key;
        const char* value;  // "none": not there
    };
    const struct Case {
        const char* what;
        const char* text;
        std::vector<Read> reads;  // in section "a"
    } cases[] = {
        {"a key twice", "[a]\nk=1\nk=2\n", {{"k", "2"}}},
        {"a key three times among others", "[a]\nk=1\nj=x\nk=2\nk=3\n[b]\nk=b\n", {{"k", "3"}, {"j", "x"}}},
        {"a section twice", "[a]\nk=1\n[a]\nk=2\n", {{"k", "2"}}},
        {"a section twice, the key in the first alone", "[a]\nk=1\nj=1\n[b]\nm=0\n[a]\nj=2\n", {{"k", "none"}, {"j", "2"}}},
        {"a section three times, a key twice in each", "[a]\nk=1\nk=2\n[a]\nk=3\nk=4\n[a]\nk=5\nk=6\n", {{"k", "6"}}},
    };
    const auto open = [&](const Case& c) {
        Call("ini_open", {Str("twice.ini")});
        for (const Read& r : c.reads) {
            EXPECT_EQ(Text("ini_read_string", {Str("a"), Str(r.key), Str("none")}), r.value) << r.key;
            EXPECT_EQ(Number("ini_key_exists", {Str("a"), Str(r.key)}), std::string(r.value) == "none" ? 0 : 1) << r.key;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        temp.Write("xdg/demo/twice.ini", c.text);
        // Written back for another key's sake, again and again: the same answer each time.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            open(c);
            Call("ini_write_string", {Str("other"), Str("n"), Str(std::to_string(round))});
            Call("ini_close");
        }
        // Written: read back as written, and kept so across the next write-backs.
        Call("ini_open", {Str("twice.ini")});
        for (const Read& r : c.reads) Call("ini_write_string", {Str("a"), Str(r.key), Str(std::string("w") + r.key)});
        Call("ini_close");
        for (int round = 0; round < 2; ++round) {
            Call("ini_open", {Str("twice.ini")});
            for (const Read& r : c.reads)
                EXPECT_EQ(Text("ini_read_string", {Str("a"), Str(r.key), Str("none")}), std::string("w") + r.key) << r.key;
            Call("ini_write_string", {Str("other"), Str("n"), Str("w" + std::to_string(round))});
            Call("ini_close");
        }
        // Deleted: gone, key and section, whatever copies the file held.
        temp.Write("xdg/demo/twice.ini", c.text);
        Call("ini_open", {Str("twice.ini")});
        for (const Read& r : c.reads) Call("ini_key_delete", {Str("a"), Str(r.key)});
        Call("ini_close");
        Call("ini_open", {Str("twice.ini")});
        for (const Read& r : c.reads) EXPECT_EQ(Number("ini_key_exists", {Str("a"), Str(r.key)}), 0) << r.key;
        Call("ini_section_delete", {Str("a")});
        Call("ini_close");
        Call("ini_open", {Str("twice.ini")});
        EXPECT_EQ(Number("ini_section_exists", {Str("a")}), 0);
        Call("ini_close");
    }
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

// A settings file of one section "[s]" and keys k0000000 ... in the form given, padded with a key
// "z" so that the runner writes it back in exactly `written` bytes ("[s]" CR LF, then each key
// between quotes with CR LF: 5 bytes a section and 5 besides its name and value a key).
std::string SettingsWrittenBackIn(size_t written, bool foreign) {
    const size_t key = 8 + 1 + 5;  // "kNNNNNNN", "x"
    size_t keys = (written - 5) / key;
    while (keys > 0 && (written - 5 - keys * key) < 6 && written - 5 != keys * key) --keys;
    const size_t rest = written - 5 - keys * key;
    std::string text = foreign ? "[s]\n" : "[s]\r\n";
    char name[32];
    auto add = [&](const std::string& k, const std::string& v) { text += foreign ? k + "=" + v + "\n" : k + "=\"" + v + "\"\r\n"; };
    for (size_t i = 0; i < keys; ++i) {
        std::snprintf(name, sizeof name, "k%07zu", i);
        add(name, "x");
    }
    if (rest > 0) add("z", std::string(rest - 6, 'y'));
    return text;
}

// What the runner writes back it reads at the next open without a word, up to the bound a
// settings file has: a file from elsewhere (LF line ends, values without quotes) is written back
// longer than it was read, so the bound holds for the text as written back; one past it, in its
// bytes or in what it is written back as, is taken as a damaged settings file.
TEST_F(IniBuiltinsTest, WhatIsWrittenBackIsReadAgainUpToTheBound) {
    const size_t bound = size_t(File_SettingsBound());
    struct Case {
        const char* what;
        std::string text;
        bool read;
        const char* said;
    } cases[] = {
        {"from elsewhere, written back at the bound", SettingsWrittenBackIn(bound, true), true, nullptr},
        {"as the runner writes it, at the bound", SettingsWrittenBackIn(bound, false), true, nullptr},
        {"from elsewhere, written back one past the bound", SettingsWrittenBackIn(bound + 1, true), false,
         " would take more than the 1048576 bytes a settings file can need once written back: it is taken as a damaged "
         "settings file\n"},
        {"one byte past the bound", SettingsWrittenBackIn(bound + 1, false), false,
         " is 1048577 bytes, more than the 1048576 a settings file can need: it is taken as a damaged settings file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.Write("xdg/demo/edge.ini", c.text);
        {
            platform_test::ConsoleCapture console;
            Call("ini_open", {Str("edge.ini")});
            EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k0000001"), Str("none")}), c.read ? "x" : "none");
            Call("ini_write_string", {Str("s"), Str("k0000001"), Str("x")});
            Call("ini_close");
            if (c.read) {
                EXPECT_EQ(console.Text(), "");
                EXPECT_EQ(Read(path).size(), bound);
            } else {
                EXPECT_EQ(console.Text(), path + c.said);
                EXPECT_EQ(Read(path), "[s]\r\nk0000001=\"x\"\r\n");
            }
        }
        // The next start reads what was written, without a word.
        platform_test::ConsoleCapture console;
        Call("ini_open", {Str("edge.ini")});
        EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k0000001"), Str("none")}), "x");
        EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k0000000"), Str("none")}), c.read ? "x" : "none");
        Call("ini_close");
        EXPECT_EQ(console.Text(), "");
        ::unlink(path.c_str());
    }
}

// A record grown past the bound by the game's own writes is not written: written, it would be
// refused at its next read. The file stays as it was, and the refusal is said once.
TEST_F(IniBuiltinsTest, ARecordGrownPastTheBoundIsNotWritten) {
    const std::string path = temp.Write("xdg/demo/grown.ini", "[s]\r\nk=\"v\"\r\n");
    platform_test::ConsoleCapture console;
    Call("ini_open", {Str("grown.ini")});
    Call("ini_write_string", {Str("s"), Str("big"), Str(std::string(File_SettingsBound(), 'b'))});
    Call("ini_write_string", {Str("SYSTEM_COMMAND"), Str("INI_FILE_FLUSH"), Str("NOW")});
    EXPECT_EQ(Text("ini_read_string", {Str("s"), Str("k"), Str("none")}), "v");
    Call("ini_close");
    EXPECT_EQ(Read(path), "[s]\r\nk=\"v\"\r\n");
    EXPECT_EQ(console.Text(), "Could not save \"" + path + "\": its 1048596 bytes are more than the 1048576 a settings file can need\n");
}

// The shapes that make the most per byte (sections of no name, keys of no name, with the fewest
// bytes between them): a file of them at its byte bound is read no further than the bound of
// its text as written back allows, and taken as damaged in one line; within it, read whole.
TEST_F(IniBuiltinsTest, TheCostliestShapesAreReadNoFurtherThanTheBound) {
    const size_t bound = size_t(File_SettingsBound());
    struct Case {
        const char* what;
        std::string unit;
        size_t writtenEach;
    } cases[] = {
        {"sections of no name", "[]", 4},
        {"keys of no name", "=a\n", 6},
        {"empty quoted values", "=\"\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool within : {false, true}) {
            // Within: as many as the written-back bound holds; else the byte bound filled.
            const size_t count = within ? bound / c.writtenEach - 1 : (bound - 2) / c.unit.size();
            std::string text = c.unit == "[]" ? "" : "[]";
            for (size_t i = 0; i < count; ++i) text += c.unit;
            ASSERT_LE(text.size(), bound);
            // A name of its own: a refusal is said once a file.
            const std::string name = std::string("flood") + std::to_string(c.writtenEach) + (within ? "w" : "") + ".ini";
            const std::string path = temp.Write("xdg/demo/" + name, text);
            platform_test::ConsoleCapture console;
            Call("ini_open", {Str(name)});
            EXPECT_EQ(Number("ini_section_exists", {Str("")}), within ? 1 : 0);
            const std::string written = Text("ini_close");
            if (within) {
                EXPECT_EQ(console.Text(), "");
            } else {
                EXPECT_EQ(console.Text(), path + " would take more than the 1048576 bytes a settings file can need once "
                                                 "written back: it is taken as a damaged settings file\n");
                EXPECT_EQ(written, "");
            }
            ::unlink(path.c_str());
        }
    }
}

}  // namespace ini_builtins_test
