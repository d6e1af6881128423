#include "runner/file/csv.h"

#include <gtest/gtest.h>

#include "tests/support/platform_test_support.h"
#include "runner/host/host_state.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"

namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;
using platform_test::ScopedEnv;
using platform_test::TempFolder;

TEST(CsvParseTest, RowsAndFields) {
    struct Case {
        const char* name;
        std::string text;
        int32_t columns;
        Rows rows;
    } cases[] = {
        {"empty", "", 0, {}},
        {"one field", "a", 1, {{"a"}}},
        {"no final break", "a,b\nc,d", 2, {{"a", "b"}, {"c", "d"}}},
        {"crlf once, lone cr", "a\r\nb\rc\n", 1, {{"a"}, {"b"}, {"c"}}},
        {"empty lines skipped", "\n\na\n\r\n\nb\n\n", 1, {{"a"}, {"b"}}},
        {"empty fields", ",,\n,", 3, {{"", "", ""}, {"", ""}}},
        {"quoted comma", "\"a,b\",c", 2, {{"a,b", "c"}}},
        {"quoted line break", "\"line1\nline2\",x\ny", 2, {{"line1\nline2", "x"}, {"y"}}},
        {"doubled quote", "\"say \"\"hi\"\"\",\"\"", 2, {{"say \"hi\"", ""}}},
        {"quotes mid-field", "ab\"c,d\"e", 1, {{"abc,de"}}},
        {"columns from first row", "a,b,c\n1,2,3,4,5", 3, {{"a", "b", "c"}, {"1", "2", "3", "4", "5"}}},
        {"unclosed quote runs to the end", "\"a\nb", 1, {{"a\nb"}}},
        {"nul kept", std::string("a\0b,c", 5), 2, {{std::string("a\0b", 3), "c"}}},
    };
    for (const Case& c : cases) {
        const CsvTable table = CSV_Parse(c.text);
        EXPECT_EQ(table.columns, c.columns) << c.name;
        EXPECT_EQ(table.rows, c.rows) << c.name;
    }
}

class CsvLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedGameFile = g_GameFilePath;
        g_GameFilePath = bundle.Dir() + "data.win";
        PlatformPaths_Reset();
        PlatformPaths_SetGameName("CsvGame");
        LoadSave_Reset();
        LoadSave_SetCurrentDirectory(bundle.Dir());
        Stored() = {};
        CSV_SetGridStore([](const CsvSheet& sheet) {
            CsvTable& table = Stored();
            table = {sheet.Columns(), Rows(sheet.Rows())};
            auto keep = [&](int32_t, int32_t y, std::string_view field) { table.rows[size_t(y)].emplace_back(field); };
            sheet.ForEachCell(keep);
            return int32_t{7};
        });
    }
    void TearDown() override {
        CSV_SetGridStore(nullptr);
        LoadSave_Reset();
        g_GameFilePath = savedGameFile;
        PlatformPaths_Reset();
    }
    static CsvTable& Stored() {
        static CsvTable table;
        return table;
    }

    TempFolder bundle, data, elsewhere;
    ScopedEnv xdg{"XDG_DATA_HOME", data.Path()};
    std::string savedGameFile;
};

TEST_F(CsvLoadTest, SaveAreaComesBeforeTheBundle) {
    bundle.Write("sheet.csv", "bundle,row\n");
    EXPECT_EQ(CSV_Load("sheet.csv"), 7);
    EXPECT_EQ(Stored().rows, (Rows{{"bundle", "row"}}));

    data.Write("CsvGame/sheet.csv", "saved\n");
    EXPECT_EQ(CSV_Load("sheet.csv"), 7);
    EXPECT_EQ(Stored().rows, (Rows{{"saved"}}));
}

// The game's folder may hold a folder of sheets as a symbolic link: one that stays inside the
// folder is read through, one that leads out of it (as a package may hold one anywhere) is not,
// and it is said once, whatever is asked through it.
TEST_F(CsvLoadTest, AFolderLinkedOutOfTheGamesFolderIsSaidOnceAndNotRead) {
    elsewhere.Write("Texts/a.csv", "a\n");
    elsewhere.Write("Texts/b.csv", "b\n");
    fs::create_directory_symlink(elsewhere.Dir() + "Texts", bundle.Dir() + "Texts");
    bundle.Write("own/c.csv", "c\n");
    fs::create_directory_symlink("own", bundle.Dir() + "inner");
    const platform_test::ConsoleCapture console;
    EXPECT_EQ(CSV_Load("Texts/a.csv"), -1);
    EXPECT_EQ(CSV_Load("Texts/b.csv"), -1);
    EXPECT_EQ(CSV_Load("Texts/a.csv"), -1);
    EXPECT_EQ(CSV_Load("inner/c.csv"), 7);
    EXPECT_EQ(Stored().rows, (Rows{{"c"}}));
    EXPECT_EQ(console.Text(), "'" + bundle.Dir() + "Texts' is a symbolic link to '" + elsewhere.Dir() +
                                  "Texts', outside the game's folder: nothing is read through it\n");
}

TEST_F(CsvLoadTest, MissingEscapingOrUnstorableFilesGiveMinusOne) {
    bundle.Write("sheet.csv", "a\n");
    bundle.Write("folder.csv/inner", "");
    EXPECT_EQ(CSV_Load("absent.csv"), -1);
    EXPECT_EQ(CSV_Load("folder.csv"), -1);  // a directory is no file
    EXPECT_EQ(CSV_Load(nullptr), -1);
    elsewhere.Write("x.csv", "outside\n");
    const std::string up = "../" + fs::path(elsewhere.Path()).filename().string() + "/x.csv";
    for (const std::string& name : {up, elsewhere.Dir() + "x.csv", std::string("")})
        EXPECT_EQ(CSV_Load(name.c_str()), -1) << name;  // refused: outside both areas
    CSV_SetGridStore(nullptr);
    EXPECT_EQ(CSV_Load("sheet.csv"), -1);
}

// The shapes that make the most per byte: a first row of commas over many short rows makes a grid
// of its bytes squared, and is refused in one line before it is made (the bundle's file is read
// instead); a file past its byte bound is refused too; a grid of commas, one cell a byte, and
// rows shorter than the first within the bound are read whole.
TEST_F(CsvLoadTest, TheCostliestShapesAreReadWithinTheirBounds) {
    const size_t half = size_t(1) << 19;
    struct Case {
        const char* what;
        std::string text;
        bool read;
        std::string said;  // after the path
    } cases[] = {
        {"a wide first row over many short rows", std::string(half, ',') + "\n" + [&] {
             std::string rows;
             for (size_t i = 0; i < half / 2; ++i) rows += "a\n";
             return rows;
         }(), false, " would make a grid of more than the 2097153 cells its 1048577 bytes may: it is not read\n"},
        {"commas, a cell a byte", [&] {
             std::string rows;
             for (size_t i = 0; i < 1024; ++i) rows += std::string(1023, ',') + "\n";
             return rows;
         }(), true, ""},
        {"rows shorter than the first", std::string(999, ',') + "\n" + [&] {
             std::string rows;
             for (size_t i = 0; i < 1000; ++i) rows += "a\n";
             return rows;
         }(), true, ""},
        {"one past the byte bound", std::string(size_t(kCsvMostBytes) + 1, 'a'), false,
         " is 4194305 bytes, more than the 4194304 a comma-separated file can need: it is taken as a damaged "
         "comma-separated file\n"},
    };
    bundle.Write("sheet.csv", "bundle,row\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = data.Write("CsvGame/sheet.csv", c.text);
        Stored() = {};
        platform_test::ConsoleCapture console;
        EXPECT_EQ(CSV_Load("sheet.csv"), 7);
        if (c.read) {
            EXPECT_EQ(console.Text(), "");
            EXPECT_NE(Stored().rows.size(), 1u);
        } else {
            EXPECT_EQ(console.Text(), path + c.said);
            EXPECT_EQ(Stored().rows, (Rows{{"bundle", "row"}}));
        }
        fs::remove(path);
    }
}

}  // namespace
