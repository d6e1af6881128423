// The README's table of how far each language goes: for every text sheet of content/Texts, the
// rows whose English cell holds a text and, of those, the rows whose Russian cell holds one too,
// and their sums. The figures come from the sheets as the game's reader splits them (CSV_Parse);
// where the README's differ, the test fails with the table to paste in their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runner/file/csv.h"

namespace language_table_test {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One sheet: its name (its top-left cell, a byte-order mark dropped as the game drops it) and
// its rows with an English text, and with a Russian one beside it.
struct Count {
    std::string sheet;
    int english = 0, russian = 0;
    bool operator==(const Count&) const = default;
};
Count CountSheet(const std::string& text) {
    const CsvTable table = CSV_Parse(text);
    Count count;
    if (table.rows.empty()) return count;
    const std::vector<std::string>& head = table.rows[0];
    count.sheet = head.empty() ? "" : head[0];
    if (count.sheet.rfind("\xEF\xBB\xBF", 0) == 0) count.sheet.erase(0, 3);
    const auto column = [&](const char* code) {
        const auto at = std::find(head.begin(), head.end(), code);
        return at == head.end() ? head.size() : size_t(at - head.begin());
    };
    const size_t en = column("EN"), ru = column("RU");
    // A row cut short has no text in the cells it does not reach.
    const auto cell = [](const std::vector<std::string>& row, size_t at) { return at < row.size() ? row[at] : std::string(); };
    for (size_t r = 1; r < table.rows.size(); ++r) {
        if (cell(table.rows[r], en).empty()) continue;
        ++count.english;
        if (!cell(table.rows[r], ru).empty()) ++count.russian;
    }
    return count;
}

std::vector<Count> GameSheets() {
    std::vector<Count> counts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts"))
        if (entry.path().extension() == ".csv") counts.push_back(CountSheet(ReadFile(entry.path())));
    return counts;
}

// The README's table: the lines from its header "| sheet | English | Russian |" to the last row
// that follows it, each row's first cell (the sheet's name, maybe a few words in brackets after
// it) with its two figures.
struct Row {
    std::string label;
    std::string english, russian;
};
std::vector<Row> ReadmeTable(const std::string& readme, std::string* indent) {
    std::vector<Row> rows;
    std::istringstream in(readme);
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line[start] != '|') {
            if (inTable) break;
            continue;
        }
        std::vector<std::string> cells;
        for (size_t at = start + 1; at < line.size();) {
            const size_t end = line.find('|', at);
            if (end == std::string::npos) break;
            std::string cell = line.substr(at, end - at);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            cells.push_back(cell);
            at = end + 1;
        }
        if (!inTable) {
            inTable = cells.size() == 3 && cells[0] == "sheet" && cells[1] == "English" && cells[2] == "Russian";
            if (inTable) *indent = line.substr(0, start);
            continue;
        }
        if (cells.size() == 3 && cells[0].find_first_not_of("-") != std::string::npos) rows.push_back({cells[0], cells[1], cells[2]});
    }
    return rows;
}

// A row's sheet: its label without the words in brackets.
std::string SheetOf(const std::string& label) {
    const size_t bracket = label.find(" (");
    return bracket == std::string::npos ? label : label.substr(0, bracket);
}

// The table as it should read: the README's rows in its order with the sheets' figures (a sheet
// it lacks after them, one it names that no sheet is dropped), then the sums.
std::string RightTable(const std::vector<Row>& readme, std::vector<Count> counts, const std::string& indent) {
    std::ostringstream out;
    out << indent << "| sheet | English | Russian |\n" << indent << "|---|---|---|\n";
    int english = 0, russian = 0;
    const auto put = [&](const std::string& label, const Count& count) {
        out << indent << "| " << label << " | " << count.english << " | " << count.russian << " |\n";
        english += count.english;
        russian += count.russian;
    };
    for (const Row& row : readme) {
        const auto at = std::find_if(counts.begin(), counts.end(), [&](const Count& c) { return c.sheet == SheetOf(row.label); });
        if (at == counts.end()) continue;
        put(row.label, *at);
        counts.erase(at);
    }
    std::sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) { return a.sheet < b.sheet; });
    for (const Count& count : counts) put(count.sheet, count);
    out << indent << "| all | " << english << " | " << russian << " |\n";
    return out.str();
}

// The counts follow the game's reading of a sheet: quoted cells may hold commas, line ends and
// doubled quotes; an empty cell, or one a short row never reaches, holds no text; the language
// columns are found by their codes, wherever they stand; a byte-order mark is no part of the name.
TEST(LanguageTable, ASheetsTextsAreCountedAsTheGameReadsThem) {
    struct Case {
        const char* csv;
        Count count;
    } cases[] = {
        {"Game,EN,RU\nPlay,Play,Igrat\nQuit,Quit,\n", {"Game", 2, 1}},
        {"Names,EN,RU\r\na,\"one, two\",\"x\ny\"\r\nb,\"say \"\"hi\"\"\",\nc,,only Russian\n", {"Names", 2, 1}},
        {"Cards,EN,RU\nshort,cut\n\nlong,text,tekst,extra\n", {"Cards", 2, 1}},
        {"Quest,RU,EN\nq,vopros,question\nr,,answer\n", {"Quest", 2, 1}},
        {"\xEF\xBB\xBF" "Buffs,EN,RU\nStun,Stunned,Oglushen\n", {"Buffs", 1, 1}},
        {"Gear,EN\ng,Gear\n", {"Gear", 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        EXPECT_EQ(CountSheet(c.csv), c.count);
    }
}

// The README's figures are the sheets': every sheet has its row, each row its figures, and the
// last row their sums.
TEST(LanguageTable, TheReadmesTableHoldsTheSheetsFigures) {
    const std::vector<Count> counts = GameSheets();
    ASSERT_FALSE(counts.empty());
    std::string indent;
    const std::vector<Row> readme = ReadmeTable(ReadFile(README_FILE), &indent);
    ASSERT_FALSE(readme.empty()) << README_FILE << " has no table headed \"| sheet | English | Russian |\"";
    const std::string right = RightTable(readme, counts, indent);
    std::string shown;
    for (const Row& row : readme) shown += indent + "| " + row.label + " | " + row.english + " | " + row.russian + " |\n";
    const std::string header = indent + "| sheet | English | Russian |\n" + indent + "|---|---|---|\n";
    EXPECT_EQ(header + shown, right) << "The README's language table does not hold the figures of content/Texts; in its place:\n"
                                     << right;
}

}  // namespace language_table_test
