/*
 * Parses, edits and writes back INI text through IniFile, first on records filled from a string
 * and then on records tied to a named file. New sections and keys go to the front of their lists,
 * so a flush shows them in reverse, and many expectations rest on that order. Flush returns the
 * rendered text and clears the changed mark, which decides whether a named record is written at
 * all. The file tests replace the global access hooks with a map of texts and a log of writes,
 * both emptied before each test.
 */
#include "runner/builtin/ini_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The value read for section/key, or "<none>".
std::string Lookup(const char* text, const char* section, const char* key) {
    // The record lives only for this call, so the value is copied into the returned string before
    // the record goes.
    IniFile ini;
    ini.OpenFromString(text);
    const IniKey* k = ini.GetKey(section, key);
    return k ? k->value : "<none>";
}

// An unquoted value ends at a semicolon, a hash sign or the end of the line and loses the blanks
// around it. If nothing is left, the key is not kept at all, which is why a bare #FF0000 gives no
// colour. A quoted value runs to the next quote of the same kind, or to the end of the line, and a
// backslash in it is an ordinary character.
TEST(IniFileTest, ReadsKeysTheWayTheyAreWritten) {
    struct Case {
        const char* text;
        const char* section;
        const char* key;
        // The last copy of a name wins, and for sections the whole section does: a second [s]
        // holding only j hides the k of the first. Names are case-sensitive, and section names
        // keep their blanks.
        const char* expected;
    } cases[] = {
        {"[s]\nk=v\n", "s", "k", "v"},
        {"[s]\r\nk=v\r\n", "s", "k", "v"},
        {"[s]\n# note\nk=v ; trailing\n", "s", "k", "v"},
        {"[s]\r\n; note\r\nk=v # trailing\r\n", "s", "k", "v"},
        {"[s]\nk  =  some value \t; comment\n", "s", "k", "some value"},
        {"[s]\nk=\nnext=1\n", "s", "k", "<none>"},
        {"[s]\nk=\nnext=1\n", "s", "next", "1"},
        {"[s]\nk=   ; only a comment\nnext=1\n", "s", "k", "<none>"},
        {"[s]\nk=", "s", "k", "<none>"},
        {"[s]\ncolour=#FF0000\n", "s", "colour", "<none>"},
        {"[s]\ncolour=\"#FF0000\"\n", "s", "colour", "#FF0000"},
        {"[s]\nk=' quoted ; kept '  rest ignored\nj=2\n", "s", "k", " quoted ; kept "},
        {"[s]\nk=' quoted ; kept '  rest ignored\nj=2\n", "s", "j", "2"},
        {"[s]\nk=\"unclosed\nj=2\n", "s", "k", "unclosed"},
        {"[s]\nk=\"a\"b\"\n", "s", "k", "a"},
        {"[s]\nk=\"a\\\"b\"\n", "s", "k", "a\\"},
        {"[s]\nk=\"C:\\dir\\x\"\n", "s", "k", "C:\\dir\\x"},
        {"[s]\nk=\"two\\nlines\\\\\"\n", "s", "k", "two\\nlines\\\\"},
        {"[s]\nk='a\\nb'\n", "s", "k", "a\\nb"},
        {"[s]\nk=a=b\n", "s", "k", "a=b"},
        {"[s]\n=empty name\n", "s", "", "empty name"},
        {"\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"junk before=1\n[s]\nk=v\n", "s", "k", "v"},
        {"[ spaced name ]\nk=v\n", " spaced name ", "k", "v"},
        {"[s]\nk=first\nk=second\n", "s", "k", "second"},
        {"[s]\nk=first\n[s]\nk=second\n", "s", "k", "second"},
        {"[s]\nk=first\n[s]\nj=2\n", "s", "k", "<none>"},
        {"[s]\nK=v\n", "s", "k", "<none>"},
        {"[s]\nk=v\n[broken\nj=2\n", "s", "k", "v"},
        {"[s]\nno equals sign here\n", "s", "no equals sign here", "<none>"},
        {"", "s", "k", "<none>"},
    };
    for (const Case& c : cases) EXPECT_EQ(Lookup(c.text, c.section, c.key), c.expected) << c.text;
}

TEST(IniFileTest, UnclosedSectionEndsTheParse) {
    IniFile ini;
    ini.OpenFromString("[a]\nk=1\n[b\nj=2\n[c]\nm=3\n");
    EXPECT_NE(ini.FindSection("a"), nullptr);
    // A section header without its bracket stops the parse for good. What was read before stays,
    // but [c] is never reached although it is well formed.
    EXPECT_EQ(ini.FindSection("c"), nullptr);
    EXPECT_EQ(ini.GetKey("c", "m"), nullptr);
}

TEST(IniFileTest, FlushRendersListOrderQuoted) {
    IniFile ini;
    ini.OpenFromString("[a]\nx=1\ny=two words\n[b]\nz=3\n");
    EXPECT_EQ(ini.Flush(), "[b]\r\nz=\"3\"\r\n[a]\r\ny=\"two words\"\r\nx=\"1\"\r\n");
    // Read back, the reversed order reverses again.
    IniFile again;
    // The record has no file behind it, so Flush gives the full text again even though nothing
    // changed since the last call.
    again.OpenFromString(ini.Flush().c_str());
    EXPECT_EQ(again.Flush(), "[a]\r\nx=\"1\"\r\ny=\"two words\"\r\n[b]\r\nz=\"3\"\r\n");
}

// Short lists and long ones (past the few the writer looks over pair by pair): without copies a
// list is written in its order, as ever; with a name held twice, the copy read is read again after
// any number of write-backs, and every copy is kept.
TEST(IniFileTest, FlushKeepsTheListOrderAndTheCopyReadOfANameHeldTwice) {
    for (const int keys : {3, 40}) {
        SCOPED_TRACE(keys);
        std::string text = "[s]\n", listOrder;
        for (int i = 0; i < keys; ++i) {
            text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
            // Each line is put in front of the earlier ones, which builds the expected
            // newest-first order: k2, k1, k0 for three keys.
            listOrder = "k" + std::to_string(i) + "=\"" + std::to_string(i) + "\"\r\n" + listOrder;
        }
        IniFile plain;
        plain.OpenFromString(text.c_str());
        EXPECT_EQ(plain.Flush(), "[s]\r\n" + listOrder);

        // This doubles names on both levels: k1 appears twice within the first [s], and [s] itself
        // appears twice, the second time with k0 alone.
        std::string round = text + "k1=last\n[t]\nj=1\n[s]\nk0=other\n";
        size_t written = 0;
        for (int i = 0; i < 3; ++i) {
            IniFile file;
            file.OpenFromString(round.c_str());
            EXPECT_EQ(file.GetKey("s", "k0")->value, "other") << round;
            // The later [s] is the one that is read, and it has no k1, so neither copy in the
            // earlier section may show through.
            EXPECT_EQ(file.GetKey("s", "k1"), nullptr);
            EXPECT_EQ(file.GetKey("t", "j")->value, "1");
            round = file.Flush();
            // Every copy kept, each time.
            if (i > 0) {
                // The first write adds quotes and changes line ends, so its size differs from the
                // input. From the second round on the size must stay the same, or a copy was lost
                // or added.
                EXPECT_EQ(round.size(), written);
            }
            written = round.size();
        }
        IniFile last;
        last.OpenFromString(round.c_str());
        // Deleting by name has to remove both copies of [s]; if one stayed behind, it would appear
        // in the text below.
        last.DeleteSection("s");
        EXPECT_EQ(last.Flush(), "[t]\r\nj=\"1\"\r\n");
    }
}

TEST(IniFileTest, ValuesAreWrittenBetweenQuotesAsTheyAre) {
    IniFile ini;
    ini.WriteKey("s", "quote", "say \"hi\" now");
    ini.WriteKey("s", "path", "C:\\dir\\x");
    const std::string text = ini.Flush();
    // A section adds two brackets and a line end of two bytes; a key adds an equals sign, two
    // quotes and the line end. Here that is 5 + 17 + 22 = 44 bytes, with inner quotes written
    // unescaped.
    EXPECT_EQ(text, "[s]\r\npath=\"C:\\dir\\x\"\r\nquote=\"say \"hi\" now\"\r\n");
    // The file's own length rule: four bytes a section and five a key beside their texts.
    EXPECT_EQ(text.size(), (1 + 4) + (4 + 8 + 5) + (5 + 12 + 5));
    IniFile again;
    again.OpenFromString(text.c_str());
    EXPECT_EQ(again.GetKey("s", "path")->value, "C:\\dir\\x");
    // Reading stops at the first inner quote, so a value containing quotes does not survive the
    // round trip.
    EXPECT_EQ(again.GetKey("s", "quote")->value, "say ");
}

TEST(IniFileTest, WritesAndDeletesChangeTheRecord) {
    IniFile ini;
    EXPECT_FALSE(ini.Changed());
    EXPECT_FALSE(ini.WriteKey(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteKey("s", nullptr, "v"));

    EXPECT_TRUE(ini.WriteKey("s", "k", "v"));
    EXPECT_TRUE(ini.Changed());
    // A null value is stored as an empty one, whereas a null section or key is refused.
    EXPECT_TRUE(ini.WriteKey("s", "j", nullptr));
    // Overwriting keeps the key's place in the list, so k stays behind j in the flushed text.
    EXPECT_TRUE(ini.WriteKey("s", "k", "w"));
    EXPECT_TRUE(ini.WriteKey("t", "k", "x"));
    EXPECT_EQ(ini.Flush(), "[t]\r\nk=\"x\"\r\n[s]\r\nj=\"\"\r\nk=\"w\"\r\n");
    EXPECT_FALSE(ini.Changed());

    // A delete that finds nothing must not mark the record as changed, or a named record would be
    // written for no reason.
    EXPECT_FALSE(ini.DeleteKey("s", "missing"));
    EXPECT_FALSE(ini.DeleteKey("missing", "k"));
    EXPECT_FALSE(ini.DeleteSection("missing"));
    EXPECT_FALSE(ini.Changed());
    EXPECT_TRUE(ini.DeleteKey("s", "k"));
    EXPECT_TRUE(ini.Changed());
    EXPECT_EQ(ini.GetKey("s", "k"), nullptr);
    EXPECT_NE(ini.GetKey("s", "j"), nullptr);
    EXPECT_TRUE(ini.DeleteSection("t"));
    EXPECT_EQ(ini.FindSection("t"), nullptr);
    EXPECT_EQ(ini.Flush(), "[s]\r\nj=\"\"\r\n");
}

// A small in-memory file system behind the access hooks.
std::map<std::string, std::string> g_files;
// Holds one name for every write, so tests can count writes and not only look at the final
// contents.
std::vector<std::string> g_writes;

bool ReadHook(const char* name, std::string* text) {
    // An unknown name answers false, which stands for a file that does not exist.
    auto it = g_files.find(name);
    if (it == g_files.end()) return false;
    *text = it->second;
    return true;
}

bool WriteHook(const char* name, const char* bytes, size_t length) {
    g_files[name].assign(bytes, length);
    g_writes.push_back(name);
    return true;
}

class IniFileAccessTest : public testing::Test {
protected:
    void SetUp() override {
        g_files.clear();
        g_writes.clear();
        // The hooks are global, so the real ones are kept and put back in TearDown.
        saved_ = g_IniFileAccess;
        g_IniFileAccess.read = ReadHook;
        g_IniFileAccess.write = WriteHook;
    }
    void TearDown() override { g_IniFileAccess = saved_; }
    IniFileAccess saved_;
};

TEST_F(IniFileAccessTest, NamedFileIsReadAndWrittenOnlyWhenChanged) {
    g_files["settings.ini"] = "[audio]\nvolume=0.5\n";
    {
        IniFile ini("settings.ini", true);
        ASSERT_NE(ini.GetKey("audio", "volume"), nullptr);
        EXPECT_EQ(ini.GetKey("audio", "volume")->value, "0.5");
        // Loading a file does not count as a change, so this flush leaves the log empty.
        ini.Flush();
        EXPECT_TRUE(g_writes.empty());
        ini.WriteKey("audio", "volume", "1");
        ini.Flush();
        EXPECT_EQ(g_writes, std::vector<std::string>{"settings.ini"});
        ini.Flush();
        EXPECT_EQ(g_writes.size(), 1u);
    }
    EXPECT_EQ(g_files["settings.ini"], "[audio]\r\nvolume=\"1\"\r\n");
}

TEST_F(IniFileAccessTest, MissingFileStartsEmptyAndIsCreatedOnFlush) {
    IniFile ini("new.ini", false);
    EXPECT_STREQ(ini.Name(), "new.ini");
    EXPECT_EQ(ini.Sections(), nullptr);
    ini.WriteKey("s", "k", "v");
    ini.Flush();
    EXPECT_EQ(g_files["new.ini"], "[s]\r\nk=\"v\"\r\n");
}

TEST_F(IniFileAccessTest, FlushCommandWritesAtOnceAndTextRecordsNeverWrite) {
    IniFile named("a.ini", true);
    named.WriteKey("s", "k", "v");
    // The command value is matched by case, so "now" writes nothing, and the command is not stored
    // as a section either.
    named.WriteKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "now");
    EXPECT_TRUE(g_writes.empty());
    EXPECT_EQ(named.FindSection("SYSTEM_COMMAND"), nullptr);
    named.WriteKey("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW");
    EXPECT_EQ(g_writes, std::vector<std::string>{"a.ini"});

    IniFile text;
    // A null text gives an empty record without a name, so its flush has no file to write to.
    text.OpenFromString(nullptr);
    EXPECT_EQ(text.Name(), nullptr);
    text.WriteKey("s", "k", "v");
    text.Flush();
    EXPECT_EQ(g_writes.size(), 1u);
}

}  // namespace
