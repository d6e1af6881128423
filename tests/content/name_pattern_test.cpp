// The patterns the kit's rules give sprites their families by, matched through PCRE2: each part of
// the syntax the kit file writes decides a name as it did, every kit pattern finds the sprite
// names it found before (kit_pattern_names.txt, recorded from the kit's own matcher it replaced),
// what the library reads beyond that is taken as written, and what no regular expression is
// refused with the library's reason and where it lies.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/content/name_pattern.h"

namespace content_name_pattern_test {

TEST(NamePattern, DecidesNamesAsARegularExpression) {
    struct Case {
        const char* pattern;
        std::string name;
        bool matches;
    };
    const Case cases[] = {
        // Anywhere in the name unless anchored, and case counts.
        {"Wall$", "sLevelWall", true},
        {"Wall$", "sWallTop", false},
        {"Portrait", "sDialoguePortraitBig", true},
        {"^sMob", "sMobTurret", true},
        {"^sMob", "xsMob", false},
        {"Bot", "sMobbot", false},
        {"a$", "a\n", false},
        {"", "", true},
        // Choices, each with its own anchors; optional and repeated groups.
        {"^sFighterDefault$|^sBody$", "sBody", true},
        {"^sFighterDefault$|^sBody$", "sBodyX", false},
        {"^s(Hub)?(KnightGuy|BowGuy)(Idle|Run|RunStart)?$", "sHubKnightGuyRunStart", true},
        {"^s(Hub)?(KnightGuy|BowGuy)(Idle|Run|RunStart)?$", "sBowGuy", true},
        {"^s(Hub)?(KnightGuy|BowGuy)(Idle|Run|RunStart)?$", "sKnightGuyRunStar", false},
        {"^sEnemy(Zombie_*|MeatSlime[12]?(_[12])?)$", "sEnemyZombie__", true},
        {"^sEnemy(Zombie_*|MeatSlime[12]?(_[12])?)$", "sEnemyMeatSlime2_1", true},
        {"^sEnemy(Zombie_*|MeatSlime[12]?(_[12])?)$", "sEnemyMeatSlime3", false},
        {"Armou?r|Block", "sBuffArmor", true},
        {"^(ab)+$", "ababab", true},
        {"^(ab)+$", "ababa", false},
        {"^a{2}$", "aa", true},
        {"^a{2}$", "aaa", false},
        {"^a{2,}$", "aaaa", true},
        {"^a{2,3}$", "aaaa", false},
        {"^a+?b*?$", "aab", true},
        // Classes: ranges, negation, the escapes and ".".
        {"^sArtifacts([A-Za-z]+Guy)$", "sArtifactsKnightGuy", true},
        {"^sArtifacts([A-Za-z]+Guy)$", "sArtifacts2Guy", false},
        {"^sGraveyardFloor[23]?$", "sGraveyardFloor4", false},
        {"^s[^0-9]+$", "sDoor", true},
        {"^s[^0-9]+$", "sDoor2", false},
        {"^[-a]+$", "a-a", true},
        {"^\\w+\\d$", "sWall2", true},
        {"^\\W", "_x", false},
        {"\\s", "a b", true},
        {"^[\\d.]+$", "1.5", true},
        {"^s.x$", "sQx", true},
        {"^s.x$", "s\nx", false},
        {"^a\\.b$", "aXb", false},
        // The edges of words and the look-aheads.
        {"Bot\\b|Bot_", "sMobBot", true},
        {"Bot\\b", "sMobBotX", false},
        {"Bot\\b", "sMobBot_2", false},
        {"\\Bot", "sMobBot", true},
        {"^sPet(?!Guy)", "sPetCat", true},
        {"^sPet(?!Guy)", "sPetGuy2", false},
        {"Meat(?!Spider)", "sEnemyMeatSpider", false},
        {"Meat(?!Spider)", "sEnemyMeatSpiderMeat", true},
        {"^s(?=Hub)", "sHubShop", true},
        {"^s(?=Hub)", "sShop", false},
        // Repetitions of what may be empty end; choices that overlap take no longer for it.
        {"^(a*)*b", "aaac", false},
        {"^(|a)+$", "", true},
        {"^(a|aa)*c", std::string(60, 'a'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
        EXPECT_EQ(NamePattern(c.pattern).Search(c.name), c.matches);
    }
}

// Every pattern of the kit finds the names it found with the kit's own matcher: the recorded
// names, and for each pattern the numbers of those it finds.
TEST(NamePattern, EveryKitPatternFindsTheSpriteNamesItFoundBefore) {
    std::ifstream in(std::string(CONTENT_TEST_DIR) + "/kit_pattern_names.txt");
    ASSERT_TRUE(in) << "no kit_pattern_names.txt";
    std::vector<std::string> names;
    std::string line;
    int32_t patterns = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("names ", 0) == 0) {
            std::istringstream words(line.substr(6));
            for (std::string name; words >> name;) names.push_back(name);
            continue;
        }
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string pattern = line.substr(0, tab);
        std::vector<bool> found(names.size(), false);
        std::istringstream numbers(line.substr(tab + 1));
        for (size_t k; numbers >> k;) {
            ASSERT_LT(k, names.size()) << pattern;
            found[k] = true;
        }
        const NamePattern matcher(pattern);
        for (size_t k = 0; k < names.size(); ++k)
            EXPECT_EQ(matcher.Search(names[k]), found[k]) << "'" << pattern << "' on " << names[k];
        ++patterns;
    }
    EXPECT_FALSE(names.empty());
    EXPECT_GT(patterns, 0);
}

// What the library reads is taken as written, beyond what the kit's own matcher did: a code
// point's escape, named and referred groups, a case-blind part, long counts, a character's
// property.
TEST(NamePattern, TakesWhatTheLibraryReads) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"^s\\x41", "sA", true},          {"^(?<head>s)Mob", "sMobBot", true}, {"^s(Bot)\\1$", "sBotBot", true},
        {"^s(Bot)\\1$", "sBot", false},   {"^(?i)sknight", "sKnightGuy", true}, {"^a{101}$", "aaaa", false},
        {"^s\\p{Lu}", "sKnight", true},   {"^s\\p{Lu}", "sknight", false},      {"a}", "a}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(NamePattern(c.pattern).Search(c.name), c.matches);
    }
}

TEST(NamePattern, RefusesWhatIsNoRegularExpressionWithTheReasonAndWhere) {
    for (const char* pattern : {"([", "(a", "a)", "[a", "[]", "[z-a]", "a{3,1}", "*a", "a**", "a\\", "\\1", "(?<name>a"}) {
        SCOPED_TRACE(pattern);
        try {
            NamePattern{pattern};
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(" at offset "), std::string::npos) << e.what();
        }
    }
}

}  // namespace content_name_pattern_test
