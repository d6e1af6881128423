// The automatic player in the real runner (fixtures/autoplay, tests/e2e/autoplay_driver.h):
// every level the game has written and every hero that can start a run, as the game's own
// catalogues list them, each level played once and each hero once (the list that is longer gives
// the runs, the other goes round beside it), from the hub to its end screen and back to the hub
// with no script error and no text key without its text, the runs in shards that ctest plays side
// by side; the same seed plays the same run, the hero named by its catalogue name or as the game
// shows it; a name the game does not have is refused with the names it takes; a screen the player
// cannot leave ends the run with a line naming it. Each run's report line goes to the output.
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/e2e/autoplay_driver.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/same_sequence.h"

namespace autoplay_e2e_test {

autoplay::Options Given(const std::string& level, const std::string& hero, uint32_t seed) {
    autoplay::Options options;
    options.runner = RUNNER_EXECUTABLE;
    options.dataFile = AUTOPLAY_DATA_FILE;
    options.level = level;
    options.hero = hero;
    options.seed = seed;
    return options;
}

// The cores this process may run on (a pinned run has fewer than the machine).
size_t Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return size_t(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// The runs side by side, at most one runner a core: more at once would starve each runner of the
// time its watchdog allows between frames on a loaded machine.
std::vector<autoplay::Report> PlayAll(const std::vector<autoplay::Options>& runs) {
    const size_t cores = Cores();
    std::vector<autoplay::Report> reports(runs.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> players;
    for (size_t p = 0; p < std::min(cores, runs.size()); ++p)
        players.emplace_back([&] {
            for (size_t i = next++; i < runs.size(); i = next++) reports[i] = autoplay::Play(runs[i]);
        });
    for (std::thread& player : players) player.join();
    for (const autoplay::Report& report : reports) std::cout << report.Line() << std::endl;
    return reports;
}

// The player's own lines: its screens, choices and pointer, which the seed decides.
std::vector<std::string> PlayerLines(const autoplay::Report& report) {
    std::istringstream in(report.output);
    std::string line;
    std::vector<std::string> kept;
    while (std::getline(in, line))
        if (line.rfind("autoplay: ", 0) == 0) kept.push_back(line);
    return kept;
}

// The shards of the runs of every level and every hero: run i goes to shard i % kShards. One run a
// shard while the game has 19 levels (and fewer heroes), so that ctest spreads the runs over the
// cores with the rest of the suite and no shard holds a short run beside a long one (the test
// level's run is some four times the next longest).
constexpr int32_t kShards = 19;

class AutoplayEveryLevelAndHero : public ::testing::TestWithParam<int32_t> {};

TEST_P(AutoplayEveryLevelAndHero, EachWrittenLevelAndEachHeroThatCanStartPlaysARunToItsEndScreenAndBackToTheHub) {
    const autoplay::Catalogue catalogue = autoplay::List(RUNNER_EXECUTABLE, AUTOPLAY_DATA_FILE);
    ASSERT_FALSE(catalogue.levels.empty()) << "the game lists no written level";
    // The first hero is unlocked in every save and starts with a written artifact.
    ASSERT_NE(std::find(catalogue.heroes.begin(), catalogue.heroes.end(), "KnightGuy"), catalogue.heroes.end());
    // Not every pair: run i plays the i-th level with the i-th hero, each list begun again when it
    // runs out, so that every level and every hero plays at least once.
    std::vector<autoplay::Options> runs;
    const size_t n = std::max(catalogue.levels.size(), catalogue.heroes.size());
    for (size_t i = size_t(GetParam()); i < n; i += kShards) {
        runs.push_back(Given(catalogue.levels[i % catalogue.levels.size()], catalogue.heroes[i % catalogue.heroes.size()], uint32_t(i + 1)));
        runs.back().catalogue = &catalogue;
    }
    for (const autoplay::Report& report : PlayAll(runs)) {
        SCOPED_TRACE(report.Line());
        // The dark tutorial's won end closes the game, as it means to.
        const bool closes = report.level == "DarkTutorial" && report.end == "closed";
        EXPECT_TRUE(report.end == "win" || report.end == "lose" || closes) << report.output;
        EXPECT_EQ(report.scriptErrors, 0) << report.output;
        EXPECT_FALSE(report.signalled) << report.output;
        EXPECT_EQ(report.exitCode, 0) << report.output;
        EXPECT_GE(report.floors, 1);
        for (const std::string& missing : game_harness::MissingTexts(report.output)) ADD_FAILURE() << missing;
        // The builder made the level asked for (one no catalogue names is played in an entry's place).
        EXPECT_NE(report.output.find("autoplay: level made " + report.level + "\n"), std::string::npos) << report.output;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, AutoplayEveryLevelAndHero, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::to_string(info.param) + "_of_" + std::to_string(kShards);
                         });

// A run that starts with a potion in its first slot and a curse on the hero: the potion is paid
// and equipped before the first floor, both act through the run, and it ends with no script error.
TEST(AutoplayEndToEnd, ARunWithAPotionAndACursePlaysToItsEnd) {
    autoplay::Options options = Given("Tutorial", "KnightGuy", 3);
    options.extra = {"-autoplay-potion", "RebornPotion", "-autoplay-curse", "EnemiesResurect"};
    const autoplay::Report report = PlayAll({options})[0];
    EXPECT_TRUE(report.end == "win" || report.end == "lose") << report.output;
    EXPECT_EQ(report.scriptErrors, 0) << report.output;
    EXPECT_NE(report.output.find("autoplay: holds HpRegen RebornPotionDescription1 EnemiesResurect\n"), std::string::npos)
        << report.output;
}

// The runner waits for each frame's input, which the player decides from what the frame before
// showed: two runs of one seed are the same, pointer for pointer, the hero named by its catalogue
// name in one and as the hub shows it in the other.
TEST(AutoplayEndToEnd, ASeedPlaysTheSameRunEveryTime) {
    const std::vector<autoplay::Report> reports = PlayAll({Given("Tutorial", "KnightGuy", 7), Given("Tutorial", "Knight", 7)});
    ASSERT_FALSE(reports[0].end.empty()) << reports[0].output;
    EXPECT_EQ(reports[1].hero, "KnightGuy");
    EXPECT_EQ(reports[0].frames, reports[1].frames);
    EXPECT_TRUE(test_support::SameSequence(PlayerLines(reports[0]), PlayerLines(reports[1])));
}

// Either name of a level or a hero is taken, the catalogue's or the one the game shows; a name of
// neither is refused before a run, in one line that lists the names taken, each with the name
// shown where it differs.
TEST(AutoplayEndToEnd, ALevelOrHeroIsTakenByEitherNameAndAnUnknownOneIsRefusedWithTheNamesItTakes) {
    const autoplay::Catalogue catalogue = autoplay::List(RUNNER_EXECUTABLE, AUTOPLAY_DATA_FILE);
    struct Named {
        const char *level, *hero, *asLevel, *asHero;
    };
    for (const Named& n : {Named{"Tutorial", "KnightGuy", "Tutorial", "KnightGuy"}, Named{"Big cages", "Bomber", "BigCages", "BombGuy"},
                           Named{"Meat pit", "Pet keeper", "MeatPit", "PetGuy"}, Named{"Test level", "Archer", "Test", "BowGuy"}}) {
        SCOPED_TRACE(std::string(n.level) + ", " + n.hero);
        std::string level = n.level, hero = n.hero, refusal;
        EXPECT_TRUE(autoplay::Resolve(catalogue, &level, &hero, &refusal)) << refusal;
        EXPECT_EQ(level, n.asLevel);
        EXPECT_EQ(hero, n.asHero);
    }
    struct Case {
        const char *level, *hero;
        std::string refusal;  // how the line begins
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"Nowhere", "KnightGuy", "autoplay: no level Nowhere: the levels are Tutorial, Jungle,", {"BigCages (Big cages)", "MeatPit (Meat pit)"}},
        {"Tutorial", "Nobody", "autoplay: no hero Nobody: the heroes are KnightGuy (Knight),", {"BombGuy (Bomber)", "PetGuy (Pet keeper)"}},
        {"tutorial", "knight", "autoplay: no level tutorial:", {}},
    };
    std::vector<autoplay::Options> runs;
    for (const Case& c : cases) runs.push_back(Given(c.level, c.hero, 1));
    const std::vector<autoplay::Report> reports = PlayAll(runs);
    for (size_t i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].level) + ", " + cases[i].hero);
        EXPECT_EQ(reports[i].end, "unknown") << reports[i].output;
        EXPECT_EQ(reports[i].output.rfind(cases[i].refusal, 0), 0u) << reports[i].output;
        EXPECT_EQ(std::count(reports[i].output.begin(), reports[i].output.end(), '\n'), 1) << reports[i].output;
        for (const std::string& name : cases[i].listed) EXPECT_NE(reports[i].output.find(name), std::string::npos) << name;
    }
}

// A level the save has not opened, a hero it has not unlocked: the player waits on the map or the
// hub until the watchdog ends the run, and the report names the screen.
TEST(AutoplayEndToEnd, AScreenThePlayerCannotLeaveEndsTheRunNamingIt) {
    struct Case {
        const char* level;
        const char* hero;
        std::string screen;
    };
    const Case cases[] = {{"Graveyard", "KnightGuy", "map"}, {"Tutorial", "HungryGuy", "hub"}};
    std::vector<autoplay::Options> runs;
    for (const Case& c : cases) {
        runs.push_back(Given(c.level, c.hero, 1));
        runs.back().save = std::string("{\"ROOT\":[{\"Trained\":1.0}]}") + '\0';
    }
    const std::vector<autoplay::Report> reports = PlayAll(runs);
    for (size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].end, "stuck(" + cases[i].screen + ")") << reports[i].output;
        EXPECT_NE(reports[i].output.find("autoplay: stuck on the " + cases[i].screen + " screen"), std::string::npos) << reports[i].output;
        EXPECT_EQ(reports[i].scriptErrors, 0) << reports[i].output;
    }
}

// A fight goes on as long as its blows land: the graveyard's seed 171 meets a fight of over three
// minutes (the zombie boss's five lives, the hand played out), which ends, and the run plays to
// its end screen; a fight was called stuck after three minutes whatever it did.
TEST(AutoplayEndToEnd, AFightOfOverThreeMinutesWhoseBlowsLandPlaysToItsEnd) {
    const autoplay::Report report = PlayAll({Given("Graveyard", "KnightGuy", 171)})[0];
    EXPECT_TRUE(report.end == "win" || report.end == "lose") << report.output;
    EXPECT_EQ(report.scriptErrors, 0) << report.output;
    int32_t longest = 0;
    const std::regex line("autoplay: fight over after (\\d+) simulated seconds");
    for (std::sregex_iterator it(report.output.begin(), report.output.end(), line), end; it != end; ++it)
        longest = std::max(longest, std::stoi((*it)[1].str()));
    EXPECT_GT(longest, 180) << "the seed no longer meets a fight that long: another is needed\n" << report.output;
}

// Ten fights and more in one run (the graveyard's three floors), drawn through GL on the window in
// memory: at each fight's start, after a full collection, the fighters drawn in the fights so
// far that are off the scene since (fallen, or gone with their fight) have left none of their
// buff rings' two surfaces behind. The level keeps its fallen to its end, and each fighter kept
// its two for as long as anything reached it.
TEST(AutoplayEndToEnd, TenFightsInOneRunLeaveNoSurfaceOfAFighterOffTheScene) {
    autoplay::Options options = Given("Graveyard", "KnightGuy", 69);
    options.gl = true;
    options.extra = {"-autoplay-fighters", "-drawframes", "0"};
    const autoplay::Report report = autoplay::Play(options);
    EXPECT_EQ(report.scriptErrors, 0) << report.output;
    ASSERT_GE(report.fights, 10) << report.output;
    const std::regex line("autoplay: fight (\\d+): (\\d+) surfaces left by (\\d+) of (\\d+) fighters off the scene");
    int32_t fights = 0, off = 0;
    for (std::sregex_iterator it(report.output.begin(), report.output.end(), line), end; it != end; ++it) {
        fights = std::stoi((*it)[1].str());
        EXPECT_EQ((*it)[2].str(), "0") << it->str() << "\n" << report.output;
        off = std::stoi((*it)[3].str());
    }
    EXPECT_GE(fights, 10) << report.output;
    // The enemies of the fights before the last, at least one a fight.
    EXPECT_GE(off, fights - 1) << report.output;
}

}  // namespace autoplay_e2e_test
