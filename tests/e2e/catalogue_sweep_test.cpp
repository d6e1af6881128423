// The catalogue sweep in the real runner, on the game's own data file with the sweep's driver
// (fixtures/sweep): every entry of every catalogue is written (its item's constructor is in
// the program), and every entry is made by the game's own factories and used as the game uses
// it, with no script error and no crash. Each family is swept in shards,
// ctest running them side by side; one family alone: ctest -R 'CatalogueSweep.*enemies'. A run
// that stops on a script error is begun again past the unit it stopped on, after each entry of
// that unit was swept alone, so that every failing entry is named with its reason, one line each.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/enemy_skills.h"
#include "tests/e2e/game_harness.h"

namespace catalogue_sweep_e2e_test {

using namespace game_harness;

// The families with their shards: the more an entry's use costs, the more shards.
struct Family {
    const char* name;
    int32_t shards;
};
constexpr Family kFamilies[] = {{"cards", 2},  {"pet-cards", 1}, {"artifacts", 2}, {"curses", 1}, {"gear", 2},
                                {"potions", 1}, {"heroes", 1},    {"enemies", 6},   {"summons", 1}, {"pets", 1},
                                {"events", 3}, {"quests", 1},    {"levels", 1}};
// A run of the runner may stop this often on a failing unit before the shard gives up.
constexpr int32_t kMostRestarts = 40;
constexpr double kRunSeconds = 300;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The script error a run stopped on, in one line: its message and the script it was raised in.
std::string ErrorLine(const GameRun& run) {
    const size_t at = run.output.find("ERROR!!! ::");
    if (at == std::string::npos) return run.signalled ? "the program crashed" : "the program stopped (exit code " +
                                                                                     std::to_string(run.exitCode) + ")";
    std::string message, where;
    bool afterObject = false;
    for (const std::string& line : Lines(run.output.substr(at))) {
        if (StartsWith(line, "for object") || StartsWith(line, "FATAL ERROR")) afterObject = true;
        else if (afterObject && message.empty() && !line.empty() && line.find_first_not_of(' ') != std::string::npos) message = line;
        if (where.empty() && StartsWith(line, "zvs_")) where = line;
        if (!message.empty() && !where.empty()) break;
    }
    return message + (where.empty() ? "" : " (in " + where + ")");
}

// The marks of each enemy's row as a JSON object: {"EnemyKey": "cast:Attack struck", ...}.
std::string EnemyMarks() {
    std::string json = "{";
    for (const enemy_skills::Expected& row : enemy_skills::kExpected)
        json += std::string(json.size() > 1 ? ", " : "") + "\"" + row.enemy + "\": \"" + row.must + "\"";
    return json + "}";
}

// One shard of a family.
struct Shard {
    Family family;
    int32_t shard;
};
void PrintTo(const Shard& s, std::ostream* out) { *out << s.family.name << " shard " << s.shard << "/" << s.family.shards; }

class CatalogueSweep : public ::testing::TestWithParam<Shard> {
protected:
    struct Sweep {
        std::vector<std::string> failures;  // "<family> <entry>: <why>"
        std::vector<std::string> said;      // the lines about entries not written and the table
        std::map<std::string, std::string> skills;  // enemy -> what its skills did in its fight
        std::set<std::string> missingTexts;         // the text keys the runs asked for that no sheet holds
        int32_t used = 0, restarts = 0;
        double seconds = 0;
    };

    GameRun RunSweep(const std::vector<std::string>& options) {
        GameHarness harness;
        const std::string recording = harness.Record("none.rec", {});
        std::vector<std::string> extra{"-sweep"};
        extra.insert(extra.end(), options.begin(), options.end());
        // What each enemy's skills must show (enemy_skills.h), in the save area: its fight ends once
        // they have, and so lasts no longer than its check needs.
        if (options.front() == "enemies") {
            std::filesystem::create_directories(harness.Folder() + "/qazo");
            std::ofstream(harness.Folder() + "/qazo/sweep_marks.json") << EnemyMarks();
            extra.insert(extra.end(), {"-sweepmarks", "sweep_marks.json"});
        }
        return harness.Run(SWEEP_DATA_FILE, recording, extra, kRunSeconds);
    }

    // The shard swept to its end, begun again past each unit a run stopped on.
    Sweep SweepShard(const std::string& family, int32_t shard, int32_t shards) {
        Sweep sweep;
        const auto start = std::chrono::steady_clock::now();
        const std::string shardText = std::to_string(shard) + "/" + std::to_string(shards);
        int32_t from = 0;
        for (;;) {
            const GameRun run = RunSweep({family, "-sweepshard", shardText, "-sweepfrom", std::to_string(from)});
            for (const std::string& missing : run.MissingTexts()) sweep.missingTexts.insert(missing);
            int32_t unit = -1;
            std::vector<std::string> names;
            bool done = false;
            const std::string prefix = "sweep: " + family + " ";
            for (const std::string& line : Lines(run.output)) {
                if (!StartsWith(line, "sweep: ")) continue;
                if (StartsWith(line, "sweep: done")) {
                    done = true;
                    continue;
                }
                if (StartsWith(line, prefix + "now ")) {
                    unit = std::atoi(line.c_str() + prefix.size() + 4);
                    names.clear();
                    std::istringstream in(line.substr(line.find(':', prefix.size()) + 1));
                    for (std::string name; in >> name;) names.push_back(name);
                } else if (family == "enemies" && line.find(": fired ") != std::string::npos) {
                    const size_t colon = line.find(": fired ");
                    sweep.skills[line.substr(prefix.size(), colon - prefix.size())] = line.substr(colon + 2);
                } else if (line.find(": ok") == line.size() - 4) {
                    ++sweep.used;
                } else if (line.find(": failed: ") != std::string::npos) {
                    sweep.failures.push_back(line.substr(7));
                } else if (from == 0 && (StartsWith(line, "sweep: table ") || line.find(": not written") != std::string::npos)) {
                    sweep.said.push_back(line.substr(7));
                }
            }
            if (done && !run.Says("ERROR")) break;
            if (unit < 0 || ++sweep.restarts > kMostRestarts) {
                sweep.failures.push_back(family + " shard " + shardText + ": " + ErrorLine(run) + "\n" + run.output);
                break;
            }
            // Which entries of the unit stop the program, each swept alone.
            if (names.size() == 1) {
                sweep.failures.push_back(family + " " + names[0] + ": " + ErrorLine(run));
            } else {
                bool named = false;
                for (const std::string& name : names) {
                    const GameRun alone = RunSweep({family, "-sweeponly", name});
                    if (alone.Says("sweep: done") && !alone.Says("ERROR")) continue;
                    sweep.failures.push_back(family + " " + name + ": " + ErrorLine(alone));
                    named = true;
                }
                if (!named) sweep.failures.push_back(family + " unit " + std::to_string(unit) + " together: " + ErrorLine(run));
            }
            from = unit + 1;
        }
        sweep.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return sweep;
    }
};

// The marks a skill line shows: "fired:<handler>", "cast:<spell>", "struck", "joined:<enemy>".
std::set<std::string> Marks(const std::string& skills) {
    std::set<std::string> marks;
    std::istringstream parts(skills);
    for (std::string part; std::getline(parts, part, ';');) {
        std::istringstream words(part);
        std::string kind, name, times;
        words >> kind;
        if (kind == "struck") marks.insert(kind);
        while (words >> name >> times) {
            if (name.back() == ',') name.pop_back();
            marks.insert(kind + ":" + name);
        }
    }
    return marks;
}

// Each enemy swept shows in its fight what its skills must do (enemy_skills.h); every enemy swept
// has its row there.
void CheckEnemySkills(const std::map<std::string, std::string>& swept) {
    std::map<std::string, const enemy_skills::Expected*> rows;
    for (const enemy_skills::Expected& row : enemy_skills::kExpected) rows[row.enemy] = &row;
    for (const auto& [enemy, skills] : swept) {
        const auto row = rows.find(enemy);
        if (row == rows.end()) {
            ADD_FAILURE() << enemy << " has no row in tests/e2e/enemy_skills.h (the marks its skills show in every fight, as its Part gives them); its fight showed: " << skills;
            continue;
        }
        const std::set<std::string> shown = Marks(skills);
        std::istringstream must(row->second->must);
        for (std::string mark; must >> mark;)
            EXPECT_TRUE(shown.count(mark)) << enemy << ": " << mark << " was not shown; its fight showed: " << skills;
    }
}

// Every written entry of the shard used as the game uses it, none stopping the program nor asking
// for a text key that no sheet holds; every entry of the family is written (the census of each
// shard says the same); each enemy's skills do in its fight what they must.
TEST_P(CatalogueSweep, EveryWrittenEntryIsMadeAndUsedWithoutAScriptError) {
    const Family family = GetParam().family;
    const int32_t shard = GetParam().shard;
    const Sweep sweep = SweepShard(family.name, shard, family.shards);
    for (const std::string& line : sweep.said) {
        if (StartsWith(line, "table ")) std::cout << line << "\n";
        else ADD_FAILURE() << line;
    }
    std::cout << family.name << " shard " << shard << "/" << family.shards << ": " << sweep.used << " entries used, "
              << sweep.restarts << " restarts, " << sweep.seconds << " s\n";
    for (const std::string& failure : sweep.failures) ADD_FAILURE() << failure;
    for (const std::string& missing : sweep.missingTexts) ADD_FAILURE() << missing;
    if (std::string(family.name) == "enemies") CheckEnemySkills(sweep.skills);
}

std::vector<Shard> Shards() {
    std::vector<Shard> all;
    for (const Family& family : kFamilies)
        for (int32_t shard = 0; shard < family.shards; ++shard) all.push_back({family, shard});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Families, CatalogueSweep, ::testing::ValuesIn(Shards()), [](const ::testing::TestParamInfo<Shard>& info) {
    std::string name = info.param.family.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name + "_" + std::to_string(info.param.shard) + "_of_" + std::to_string(info.param.family.shards);
});

// The census of every family at once: every entry written, a line naming each one that is not;
// a line per family: written / total.
TEST(CatalogueSweepCensus, EveryEntryOfEveryCatalogueIsWritten) {
    GameHarness harness;
    const GameRun run = harness.Run(SWEEP_DATA_FILE, harness.Record("none.rec", {}), {"-sweep", "census"}, kRunSeconds);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_TRUE(run.Says("sweep: done census")) << run.output;
    int32_t tables = 0;
    for (const std::string& line : Lines(run.output)) {
        if (!StartsWith(line, "sweep: ") || StartsWith(line, "sweep: done")) continue;
        if (StartsWith(line, "sweep: table ")) {
            std::cout << line.substr(7) << "\n";
            ++tables;
        } else {
            ADD_FAILURE() << line.substr(7);
        }
    }
    EXPECT_EQ(tables, int32_t(sizeof kFamilies / sizeof kFamilies[0])) << run.output;
}

// A run started from the hub with each hero the carousel offers (every hero unlocked, the
// barely-alive hero's loadout full), through the hub's and the map's own controls, opening each
// section of the shop on the way, reaches its first fight; every neutral stage of its level
// holds an event.
TEST(CatalogueSweepHub, ARunFromTheHubWithEachHeroOfTheCarouselReachesItsFirstFight) {
    GameHarness harness;
    const GameRun run = harness.Run(SWEEP_DATA_FILE, harness.Record("none.rec", {}), {"-sweep", "hub"}, kRunSeconds);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_TRUE(run.Says("sweep: done hub")) << run.output;
    int32_t reached = 0;
    for (const std::string& line : Lines(run.output)) {
        if (line.find(": failed: ") != std::string::npos) ADD_FAILURE() << line;
        if (StartsWith(line, "sweep: hub ") && line.find(" reached the first fight") != std::string::npos) ++reached;
    }
    // The fifteen heroes of the hero catalogue, every one unlocked.
    EXPECT_EQ(reached, 15) << run.output;
}


// New Game Plus, switched on in the hub of a save past the tutorial: the hub's "Play" starts the
// mode's first level; its end offers curses only, and the run goes on to the next level holding
// the one taken.
TEST(CatalogueSweepPlus, NewGamePlusOffersItsCursesAtALevelsEndAndGoesOnToTheNextLevel) {
    GameHarness harness;
    const GameRun run = harness.Run(SWEEP_DATA_FILE, harness.Record("none.rec", {}), {"-sweep", "plus"}, kRunSeconds);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_TRUE(run.Says("sweep: done plus")) << run.output;
    EXPECT_TRUE(run.Says("sweep: plus NewGamePlus: ok")) << run.output;
    bool offered = false, reached = false;
    for (const std::string& line : Lines(run.output)) {
        if (line.find(": failed: ") != std::string::npos) ADD_FAILURE() << line;
        if (StartsWith(line, "sweep: plus NewGamePlus: Jungle won, the curses offered: ")) offered = true;
        if (StartsWith(line, "sweep: plus NewGamePlus reached the first fight of ")) reached = true;
    }
    EXPECT_TRUE(offered) << run.output;
    EXPECT_TRUE(reached) << run.output;
}

// The four challenge events on the rocks level, each put right before every floor's boss and its
// goal met in the boss fight (20 damage taken, one card played, the fight over at once, no hit
// taken). On the first three floors the level builder stages the prize at the front of the next
// floor, whose first stage it is, and it gives its artifact. On the last floor there is no next
// floor: the builder puts the prize just before the boss, at the stage of the fight just won, so
// the run takes the boss's stage again and the level ends without the prize. The level's end
// screen comes with no script error.
struct Prize {
    const char* event;
    const char* prize;
    const char* artifact;
};
void PrintTo(const Prize& p, std::ostream* out) { *out << p.event; }

class CatalogueSweepPrizes : public ::testing::TestWithParam<Prize> {};

TEST_P(CatalogueSweepPrizes, EachGoalMetInABossFightStagesItsPrizeAndTheLevelEndsOnItsEndScreen) {
    const Prize& p = GetParam();
    GameHarness harness;
    const GameRun run =
        harness.Run(SWEEP_DATA_FILE, harness.Record("none.rec", {}), {"-sweep", "prizes", "-sweeponly", p.event}, kRunSeconds);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_FALSE(run.signalled) << run.output;
    EXPECT_TRUE(run.Says("sweep: done prizes")) << run.output;
    const std::string head = std::string("sweep: prizes ") + p.event + ": ";
    EXPECT_TRUE(run.Says(head + "ok")) << run.output;
    for (int32_t floor = 0; floor < 3; ++floor) {
        const std::string next = std::to_string(floor + 1);
        EXPECT_TRUE(run.Says(head + p.prize + " staged from the boss fight of floor " + std::to_string(floor) + " at floor " + next +
                             " stage 0 of "))
            << floor << "\n" << run.output;
        EXPECT_TRUE(run.Says(head + p.prize + " shown on floor " + next + " stage 0, " + p.artifact + " held")) << floor << "\n" << run.output;
    }
    // The last floor: staged at the stage in progress, the boss next; the boss's stage taken again,
    // then the end screen, and the prize never shown there.
    const std::string last = head + p.prize + " staged from the boss fight of floor 3 at floor 3 stage ";
    int32_t at = -1, stages = -1;
    std::vector<std::string> after;
    for (const std::string& line : Lines(run.output)) {
        if (StartsWith(line, last)) std::sscanf(line.c_str() + last.size(), "%d of %d", &at, &stages);
        else if (at >= 0 && StartsWith(line, head)) after.push_back(line.substr(head.size()));
    }
    ASSERT_GE(at, 0) << run.output;
    EXPECT_EQ(at, stages - 2) << "just before the boss";
    EXPECT_EQ(after, (std::vector<std::string>{"then stage " + std::to_string(at + 1) + ": the boss again", "the level's end screen", "ok"}))
        << run.output;
}

INSTANTIATE_TEST_SUITE_P(Events, CatalogueSweepPrizes,
                         ::testing::Values(Prize{"Surgialtron9000", "Surgialtron9000Win", "EventBlockCardGettingAttackPlayLeftCard"},
                                           Prize{"KungFuMaster", "KungFuMasterWin", "AttackSpeedUntilGetDamage"},
                                           Prize{"BombBand", "BombBandWin", "AttacksSplash"},
                                           Prize{"HelpYourself", "HelpYourselfWin", "EventBlockForeverAddBlock"}),
                         [](const ::testing::TestParamInfo<Prize>& info) { return std::string(info.param.event); });

}  // namespace catalogue_sweep_e2e_test
