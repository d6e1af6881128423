// Every text key the game's code names has its row in the English sheet: the code is read for the
// lookups written with the key itself (GetTextGame("Victory"), GetText("Dialogue", "Help1"),
// GetTextCard("Deal", n) ...), and each key is looked up in the sheet its function reads; so are
// the names of the buffs a fighter's buff row shows, whose tooltips read the "Buffs" sheet. Keys
// the game builds while it runs (a card's name, a quest's pieces) are checked where they are
// asked for: each run says a key it lacks ("text: no ..."), and the catalogue sweep and the
// automatic player fail on such a line.
#include <gtest/gtest.h>

#include <cctype>
#include <deque>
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
// commas and line ends), the English text of each (its second cell), and the sheet's name, its
// top-left cell.
struct Sheet {
    std::string name;
    std::set<std::string> keys;
    std::map<std::string, std::string> english;
};
Sheet ReadSheet(const std::string& csv) {
    Sheet sheet;
    std::string cell, key;
    bool quoted = false, first = true, rowStarted = false;
    int32_t column = 0;
    auto endCell = [&]() {
        if (first && rowStarted) {
            key = sheet.name.empty() ? "" : cell;
            if (sheet.name.empty()) sheet.name = cell;
            else sheet.keys.insert(cell);
        }
        if (column == 1 && !key.empty()) sheet.english[key] = cell;
        ++column;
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
            column = 0;
            key.clear();
        } else {
            cell += c;
            rowStarted = true;
        }
    }
    endCell();
    return sheet;
}

std::map<std::string, Sheet> ReadSheets() {
    std::map<std::string, Sheet> sheets;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(CONTENT_DIR) + "/Texts")) {
        Sheet sheet = ReadSheet(ReadFile(entry.path()));
        sheets[sheet.name] = std::move(sheet);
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

// --- The buffs a fighter's buff row shows ---
// A buff hovered in the row shows GetText("Buffs", its Name). A buff is in the row when it
// subscribes to the display (SubDraw) in a handler of its own, so the scan reads the code as
// top-level definitions: a handler that subscribes is a drawing handler, and a definition that
// subscribes or binds a drawing handler (m::Type::Handler) gives its buffs' names. A name is
// written into the buff, or passed to a kit function or script that makes the buff and names it
// from a parameter; a name passed as the maker's own (self's Name) is an enemy's, written in its
// constructor or its kit's, and its skill shows under it.

struct Definition {
    std::string code, where;
    std::string kind, type, handler;  // of a ZVS_ definition: FUNCTION_OF, METHOD, CONSTRUCTOR or SCRIPT
    std::string space;                // the innermost namespace's last name
};

// A definition starts at each line that opens at the margin (not a brace, comment, directive or
// namespace) and runs to the next.
std::vector<Definition> Definitions(const std::string& code, const std::string& where) {
    static const std::regex head(R"re(^ZVS_(FUNCTION_OF|METHOD|CONSTRUCTOR|SCRIPT)\((\w+)(?:,\s*(\w+))?)re");
    static const std::regex opening(R"re(^namespace\s*(?:[\w:]*::)?(\w*)\s*\{)re");
    std::vector<std::string> spaces;
    std::vector<std::pair<size_t, std::string>> starts;
    for (size_t at = 0; at < code.size();) {
        const size_t next = std::min(code.find('\n', at), code.size());
        const std::string line = code.substr(at, next - at);
        std::smatch m;
        if (line.rfind("namespace", 0) == 0 && std::regex_search(line, m, opening)) spaces.push_back(m[1]);
        else if (line.rfind("}  // namespace", 0) == 0 && !spaces.empty()) spaces.pop_back();
        else if (!line.empty() && std::string("}/# \t\r").find(line[0]) == std::string::npos && line.rfind("using", 0) != 0 &&
                 line.rfind("namespace", 0) != 0 && line.rfind("static_assert", 0) != 0)
            starts.emplace_back(at, spaces.empty() ? "" : spaces.back());
        at = next + 1;
    }
    std::vector<Definition> out;
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1].first : code.size();
        Definition d{code.substr(starts[i].first, end - starts[i].first), where, "", "", "", starts[i].second};
        std::smatch m;
        if (d.code.compare(0, 4, "ZVS_") == 0 && std::regex_search(d.code, m, head, std::regex_constants::match_continuous)) d.kind = m[1], d.type = m[2], d.handler = m[3];
        out.push_back(std::move(d));
    }
    return out;
}

// The top-level comma-separated pieces of a list, trimmed.
std::vector<std::string> SplitArgs(const std::string& list) {
    std::vector<std::string> args(1);
    int depth = 0;
    for (const char c : list) {
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        if (c == ')' || c == ']' || c == '}' || c == '>') --depth;
        if (c == ',' && depth == 0) args.emplace_back();
        else args.back() += c;
    }
    for (std::string& a : args) {
        a.erase(0, a.find_first_not_of(" \t\n"));
        a.erase(a.find_last_not_of(" \t\n") + 1);
    }
    return args;
}

// The arguments of the call whose opening parenthesis ends the match at `open`.
std::vector<std::string> CallArgs(const std::string& code, size_t open) {
    int depth = 0;
    for (size_t i = open; i < code.size(); ++i) {
        if (code[i] == '(') ++depth;
        if (code[i] == ')' && --depth == 0) return SplitArgs(code.substr(open + 1, i - open - 1));
    }
    return {};
}

const std::string kNameSet = R"re(\[(?:zvs::)?v<"Name">\]\s*=\s*)re";

// A kit function or a script that names what it makes from one of its parameters.
struct NameMaker {
    std::string word;           // a function's name, or a script's call up to its first argument
    bool script;
    std::string space, where;   // a function's: called qualified by its namespace, or unqualified from its own file or a header
    size_t index;               // of the name among the call's arguments
    bool makesBuff;             // else it names a fighter
    bool draws;                 // the buff it makes is drawn whoever calls it
    bool own;                   // it names the buff after its caller (no name argument)
    bool Reaches(const std::string& qualifier, const Definition& from) const {
        if (qualifier.empty()) return script || where == from.where || where.ends_with(".h") || space.empty();
        return qualifier == space;
    }
};

const std::regex kLiteralArg(R"re((?:Value\()?"([^"]*)"\)?)re");
const std::regex kSelfName(R"re((?:f\.)?self\[(?:zvs::)?v<"Name">\])re");

struct BuffScan {
    std::deque<NameMaker> makers;  // grows while its members are in use
    std::set<std::string> drawing;  // "Type::Handler"

    bool Draws(const std::string& code) const {
        if (code.find("v<\"SubDraw\">") != std::string::npos) return true;
        if (code.find("m::") == std::string::npos) return false;
        static const std::regex bound(R"re(m::(\w+::\w+))re");
        for (std::sregex_iterator m(code.begin(), code.end(), bound), end; m != end; ++m)
            if (drawing.count((*m)[1])) return true;
        return false;
    }
    // Each call of a maker in the definition, with its arguments.
    template <class Each>
    void Calls(const Definition& d, Each each) const {
        const std::string& code = d.code;
        const auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        for (const NameMaker& maker : makers) {
            for (size_t at = code.find(maker.word); at != std::string::npos; at = code.find(maker.word, at + 1)) {
                size_t open = at + 4;  // Call(
                std::string qualifier;
                if (!maker.script) {
                    if (at > 0 && (wordChar(code[at - 1]) || code[at - 1] == '.')) continue;
                    open = at + maker.word.size();
                    if (open < code.size() && code[open] == '<') open = code.find('>', open) + 1;  // template arguments
                    if (open == 0 || open >= code.size() || code[open] != '(') continue;
                    size_t from = at;
                    if (at >= 2 && code.compare(at - 2, 2, "::") == 0)
                        for (from = at - 2; from > 0 && wordChar(code[from - 1]); --from) {}
                    if (from < at) qualifier = code.substr(from, at - 2 - from);
                }
                if (maker.Reaches(qualifier, d)) each(maker, CallArgs(code, open));
            }
        }
    }
    // The names a definition gives what it names, drawn buffs only unless `fighters` (or
    // `anyBuff`); `own` is set when it names a buff after its own maker.
    std::vector<std::string> Names(const Definition& d, bool fighters, bool& own, bool anyBuff = false) const {
        static const std::regex assigned("(\\w+(?:\\.self)?)" + kNameSet + R"re("([^"]*)")re");
        const bool drawn = anyBuff || Draws(d.code);
        std::vector<std::string> out;
        // A handler's self is its buff; elsewhere self is the fighter, card or spell that has it.
        if ((drawn || fighters) && d.code.find("v<\"Name\">]") != std::string::npos)
            for (std::sregex_iterator m(d.code.begin(), d.code.end(), assigned), end; m != end; ++m)
                if (fighters == (((*m)[1] == "self" || (*m)[1] == "f.self") && d.kind != "FUNCTION_OF")) out.push_back((*m)[2]);
        own = false;
        Calls(d, [&](const NameMaker& maker, const std::vector<std::string>& args) {
            if (maker.makesBuff == fighters || !(fighters || drawn || maker.draws)) return;
            std::smatch lm;
            if (maker.own) own = true;
            else if (maker.index >= args.size()) return;
            else if (std::regex_match(args[maker.index], lm, kLiteralArg)) out.push_back(lm[1]);
            else if (std::regex_match(args[maker.index], kSelfName)) own = true;
        });
        return out;
    }
};

// Each name a drawn buff is given, with a file that gives it.
std::map<std::string, std::string> DrawnBuffNames() {
    std::vector<Definition> all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GAME_DIR)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        if (entry.path().string().find("_fixture") != std::string::npos) continue;
        for (Definition& d : Definitions(ReadFile(entry.path()), entry.path().lexically_relative(GAME_DIR).string()))
            all.push_back(std::move(d));
    }
    BuffScan scan;
    for (const Definition& d : all)
        if (d.kind == "FUNCTION_OF" && d.code.find("v<\"SubDraw\">") != std::string::npos) scan.drawing.insert(d.type + "::" + d.handler);
    static const std::regex function(R"re(^(?:template\s*<[^>]*>\s*)?(?:inline\s+)?[\w:<>]+\s+(\w+)\()re");
    static const std::regex scriptArg(kNameSet + R"re(Arg\((\d+)\)\s*;)re");
    static const std::regex identifier(R"re(\w+)re");
    const auto makesBuff = [](const std::string& code) {
        return code.find("script<\"Buff\">") != std::string::npos || code.find("NewSkill") != std::string::npos;
    };
    for (const Definition& d : all) {
        std::smatch m;
        // Call(script<"Name">, arguments ...): the script is the call's first argument.
        if (d.kind == "SCRIPT" && std::regex_search(d.code, m, scriptArg))
            scan.makers.push_back({"Call(script<\"" + d.type + "\">", true, "", "",
                                   static_cast<size_t>(std::stoi(m[1])) + 1, makesBuff(d.code), scan.Draws(d.code), false});
    }
    // The kit functions, found in rounds: one that passes its parameter (or its caller's own
    // name) on to a maker is a maker too.
    std::set<std::string> known;
    std::vector<std::pair<const Definition*, std::string>> functions;
    for (const Definition& d : all) {
        std::smatch m;
        if (d.kind.empty() && std::regex_search(d.code, m, function, std::regex_constants::match_continuous))
            functions.emplace_back(&d, m[1]);
    }
    for (size_t before = 0, round = 0; round < 4 && (round == 0 || scan.makers.size() != before); ++round) {
        before = scan.makers.size();
        for (const auto& [definition, name] : functions) {
            const Definition& d = *definition;
            const size_t open = d.code.find('(', d.code.find(name));
            const auto add = [&](size_t index, bool buff, bool own) {
                if (!known.insert(d.where + ":" + name + ":" + std::to_string(index) + (own ? "own" : "")).second) return;
                scan.makers.push_back({name, false, d.space, d.where,
                                       index, buff, scan.Draws(d.code), own});
            };
            const auto params = CallArgs(d.code, open);
            std::vector<std::pair<const NameMaker*, std::vector<std::string>>> calls;
            scan.Calls(d, [&](const NameMaker& maker, const std::vector<std::string>& args) { calls.emplace_back(&maker, args); });
            for (size_t i = 0; i < params.size(); ++i) {
                std::string param = params[i].substr(0, params[i].find('='));
                param.erase(param.find_last_not_of(' ') + 1);
                param = param.substr(param.find_last_of(" &*") + 1);
                if (!std::regex_match(param, identifier)) continue;
                if (d.code.find("v<\"Name\">] = " + param + ";") != std::string::npos) add(i, makesBuff(d.code), false);
                bool forwarded = false, toBuff = false;
                for (const auto& [maker, args] : calls)
                    if (!maker->own && maker->index < args.size() && args[maker->index] == param) forwarded = true, toBuff |= maker->makesBuff;
                if (forwarded) add(i, toBuff, false);
            }
            bool own = false;
            scan.Names(d, false, own, true);
            if (own) add(0, true, true);
        }
    }
    // The enemies' own names, and the types each is made from.
    std::map<std::string, std::vector<std::string>> ownNames;
    std::map<std::string, std::string> parentOf;
    static const std::regex inherits(R"re(Inherit\(script<"(\w+)">)re");
    for (const Definition& d : all) {
        if (d.kind != "CONSTRUCTOR") continue;
        bool own = false;
        for (std::string& name : scan.Names(d, true, own)) ownNames[d.type].push_back(std::move(name));
        std::smatch m;
        if (std::regex_search(d.code, m, inherits)) parentOf[d.type] = m[1];
    }
    std::map<std::string, std::string> names;
    for (const Definition& d : all) {
        bool own = false;
        for (const std::string& name : scan.Names(d, false, own)) names.emplace(name, d.where);
        if (!own || d.type.empty()) continue;
        // The type's skill, and that of each type made from it, is named after each one.
        for (const auto& [type, typeNames] : ownNames)
            if (type == d.type || (parentOf.count(type) && parentOf.at(type) == d.type))
                for (const std::string& name : typeNames) names.emplace(name, d.where + " (" + type + "'s skill)");
    }
    return names;
}

TEST(TextKeys, EveryKeyTheCodeNamesHasItsEnglishText) {
    const auto sheets = ReadSheets();
    std::vector<Named> named = NamedKeys();
    // The scan finds the lookups at all (a change of how the code is written would empty it).
    ASSERT_GT(named.size(), 100u);
    const auto buffs = DrawnBuffNames();
    // The same for the buffs drawn: the spells' own (Poison, Stun ...) and the enemies' skills.
    ASSERT_GT(buffs.size(), 50u);
    ASSERT_TRUE(buffs.count("Stun") && buffs.count("Rat"));
    for (const auto& [name, where] : buffs) named.push_back({"Buffs", name, where, false});
    std::set<std::string> missing;
    for (const Named& n : named) {
        const auto sheet = sheets.find(n.sheet);
        if (sheet == sheets.end()) {
            missing.insert(n.where + ": no sheet \"" + n.sheet + "\" for \"" + n.key + "\"");
            continue;
        }
        const auto has = [&](const std::string& key) { return sheet->second.keys.count(key) > 0; };
        // A text with values is its pieces, at least the two around the first value.
        const bool found = n.pieces ? has(n.key + "1") && has(n.key + "2") : has(n.key);
        if (!found) missing.insert(n.where + ": \"" + n.key + (n.pieces ? "\" (pieces 1, 2 ...)" : "\"") + " in the " + n.sheet + " sheet");
    }
    for (const std::string& line : missing) ADD_FAILURE() << line;
}

// The lose screen's title is one of the death titles, "YouDied1" to "YouDied10" (the meta object's
// count), drawn anew at each Back or Retry: each is a title of its own, none a count of deaths
// ("You died 9" after a second death).
TEST(TextKeys, TheDeathTitlesAreTenTitlesOfTheirOwnNoneACount) {
    const Sheet game = ReadSheets().at("Game");
    std::set<std::string> seen;
    for (int32_t n = 1; n <= 10; ++n) {
        const std::string key = "YouDied" + std::to_string(n);
        SCOPED_TRACE(key);
        ASSERT_TRUE(game.english.count(key));
        const std::string& title = game.english.at(key);
        EXPECT_FALSE(title.empty());
        EXPECT_TRUE(title.find_first_of("0123456789") == std::string::npos) << title;
        EXPECT_TRUE(seen.insert(title).second) << title << " twice";
    }
}

}  // namespace text_keys_test
