// The patterns the kit's rules give sprites their families by: each part of the syntax the kit
// file writes decides a name as a regular expression does, and what the reader cannot read is
// refused rather than matched as something else.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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

TEST(NamePattern, RefusesWhatItCannotRead) {
    for (const char* pattern : {"([", "(a", "a)", "[a", "[]", "[z-a]", "a{", "a{x}", "a{3,1}", "a{101}", "*a", "a**", "^*", "a\\",
                                "\\1", "\\x41", "(?<name>a)", "a}", "a]"}) {
        SCOPED_TRACE(pattern);
        EXPECT_THROW(NamePattern{pattern}, std::invalid_argument);
    }
}

}  // namespace content_name_pattern_test
