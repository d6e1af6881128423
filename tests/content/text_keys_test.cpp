// Every text key the game's code names has its row in the English sheet: the code is read for the
// lookups written with the key itself (GetTextGame("Victory"), GetText("Dialogue", "Help1"),
// GetTextCard("Deal", n) ...), and each key is looked up in the sheet its function reads. Keys
// the game builds while it runs (a card's name, a quest's pieces) are checked where they are
// asked for: each run says a key it lacks ("text: no ..."), and the catalogue sweep and the
// automatic player fail on such a line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace text_keys_test {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The rows' first cells of a sheet file, as the game's reader splits it (quoted cells may hold
// commas and line ends), and the sheet's name, its top-left cell.
struct Sheet {
    std::string name;
    std::set<std::string> keys;
};
Sheet ReadSheet(const std::string& csv) {
    Sheet sheet;
    std::string cell;
    bool quoted = false, first = true, rowStarted = false;
    auto endCell = [&]() {
        if (first && rowStarted) {
            if (sheet.name.empty()) sheet.name = cell;
            else sheet.keys.insert(cell);
        }
        first = false;
        cell.clear();
    };
    for (size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') cell += '"', ++i;
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') {
            quoted = true;
            rowStarted = true;
        } else if (c == ',') {
            rowStarted = true;
            endCell();
        } else if (c == '\n' || c == '\r') {
            endCell();
            first = true;
            rowStarted = false;
        } else {
            cell += c;
            rowStarted = true;
        }
    }
    endCell();
    return sheet;
}

std::map<std::string, std::set<std::string>> ReadSheets() {
    std::map<std::string, std::set<std::string>> sheets;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
        Sheet sheet = ReadSheet(ReadFile(entry.path()));
        sheets[sheet.name] = std::move(sheet.keys);
    }
    return sheets;
}

// A key as the code names it: "Key" or text<"Key">.
const std::string kLiteral = R"re((?:text<)?"((?:[^"\\]|\\.)*)">?)re";

struct Named {
    std::string sheet, key, where;
    bool pieces;  // values follow: the text is stored as the numbered pieces key1, key2 ...
};

// The lookups the code writes with a literal key, file by file.
std::vector<Named> NamedKeys() {
    const std::map<std::string, std::string> sheetOf = {
        {"GetTextGame", "Game"},     {"GetTextEnemy", "Game"},       {"GetTextCard", "Cards"},
        {"GetTextAbility", "Ability"}, {"GetTextQuest", "Quest"},    {"GetTextName", "Names"},
        {"GetTextNeutral", "Neutrals"}, {"GetTextArtifact", "Artifacts"}, {"GetTextKeyWord", "Key Words"},
    };
    const std::regex family(R"re(script<"(GetText\w+)">\s*,\s*)re" + kLiteral + R"re(\s*([,)]))re");
    const std::regex direct(R"re(script<"GetText">\s*,\s*)re" + kLiteral + R"re(\s*,\s*)re" + kLiteral + R"re(\s*\))re");
    const std::regex gear(R"re(script<"GetTextGear">\s*,\s*)re" + kLiteral + R"re(\s*,\s*)re" + kLiteral + R"re(\s*([,)]))re");
    std::vector<Named> named;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_DIR)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        // Fixtures draw tests' own items; the game's texts are what a player's game asks for.
        if (entry.path().string().find("_fixture") != std::string::npos) continue;
        const std::string code = ReadFile(entry.path());
        const std::string where = entry.path().lexically_relative(GAME_DIR).string();
        for (std::sregex_iterator m(code.begin(), code.end(), family), end; m != end; ++m) {
            const auto sheet = sheetOf.find((*m)[1]);
            if (sheet != sheetOf.end()) named.push_back({sheet->second, (*m)[2], where, (*m)[3] == ","});
        }
        for (std::sregex_iterator m(code.begin(), code.end(), direct), end; m != end; ++m) named.push_back({(*m)[1], (*m)[2], where, false});
        for (std::sregex_iterator m(code.begin(), code.end(), gear), end; m != end; ++m)
            named.push_back({"Gear", std::string((*m)[1]) + std::string((*m)[2]), where, (*m)[3] == ","});
    }
    return named;
}

TEST(TextKeys, EveryKeyTheCodeNamesHasItsEnglishText) {
    const auto sheets = ReadSheets();
    const std::vector<Named> named = NamedKeys();
    // The scan finds the lookups at all (a change of how the code is written would empty it).
    ASSERT_GT(named.size(), 100u);
    std::set<std::string> missing;
    for (const Named& n : named) {
        const auto sheet = sheets.find(n.sheet);
        if (sheet == sheets.end()) {
            missing.insert(n.where + ": no sheet \"" + n.sheet + "\" for \"" + n.key + "\"");
            continue;
        }
        const auto has = [&](const std::string& key) { return sheet->second.count(key) > 0; };
        // A text with values is its pieces, at least the two around the first value.
        const bool found = n.pieces ? has(n.key + "1") && has(n.key + "2") : has(n.key);
        if (!found) missing.insert(n.where + ": \"" + n.key + (n.pieces ? "\" (pieces 1, 2 ...)" : "\"") + " in the " + n.sheet + " sheet");
    }
    for (const std::string& line : missing) ADD_FAILURE() << line;
}

}  // namespace text_keys_test
