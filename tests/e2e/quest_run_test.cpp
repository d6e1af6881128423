// The meta quests in the real runner, played by the automatic player (tests/e2e/autoplay_driver.h)
// on saves that carry on from run to run: a run from a fresh save counts the fighters that fall
// towards the first gold quest; a save one fall short of it, with the graveyard won, completes
// the first hero quest at the hub and the gold quest in the run, each announced by its unlock
// banner; and the next start keeps both awards without giving them again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/e2e/autoplay_driver.h"

namespace quest_run_e2e_test {

autoplay::Report Play(const std::string& hero, const std::string& save) {
    autoplay::Options options;
    options.runner = RUNNER_EXECUTABLE;
    options.dataFile = AUTOPLAY_DATA_FILE;
    options.level = "Tutorial";
    options.hero = hero;
    // A seed whose tutorial the knight wins.
    options.seed = 3;
    options.save = save;
    autoplay::Report report = autoplay::Play(options);
    std::cout << report.Line() << std::endl;
    return report;
}

// The value the save holds under the key ("" when it has none).
std::string Saved(const std::string& save, const std::string& key) {
    const std::string quoted = "\"" + key + "\":";
    const size_t at = save.find(quoted);
    if (at == std::string::npos) return "";
    const size_t from = at + quoted.size();
    return save.substr(from, save.find_first_of(",}", from) - from);
}
double Number(const std::string& save, const std::string& key) { return std::atof(Saved(save, key).c_str()); }
// A flag as the save writes it: true, or the number it was read back as.
bool Flag(const std::string& save, const std::string& key) { return Saved(save, key) == "true" || Number(save, key) != 0; }
// The save with the key's value replaced, as a player's progress would have left it.
std::string Edited(std::string save, const std::string& key, const std::string& value) {
    const std::string quoted = "\"" + key + "\":";
    const size_t at = save.find(quoted);
    if (at == std::string::npos) return save;
    const size_t from = at + quoted.size();
    return save.replace(from, save.find_first_of(",}", from) - from, value);
}
int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

void ExpectClean(const autoplay::Report& report) {
    EXPECT_TRUE(report.end == "win" || report.end == "lose") << report.output;
    EXPECT_EQ(report.scriptErrors, 0) << report.output;
    EXPECT_FALSE(report.signalled) << report.output;
}

TEST(QuestRunEndToEnd, TheFirstHeroAndGoldQuestsAreCompletedAwardedShownAndKept) {
    const std::string kHeroBanner = "autoplay: unlock HeroUnlock HungryGuy\n", kGoldBanner = "autoplay: unlock Reward Gold\n";
    // From a fresh save: every fighter that falls in the run counts, and nothing is won yet.
    const autoplay::Report fresh = Play("KnightGuy", "");
    ExpectClean(fresh);
    const double fallen = Number(fresh.save, "GoldForEnemiesNumCurrent");
    EXPECT_GT(fallen, 0) << fresh.save;
    EXPECT_LT(fallen, 100) << fresh.save;
    EXPECT_FALSE(Flag(fresh.save, "GoldForEnemiesCompleted"));
    EXPECT_EQ(Number(fresh.save, "HungryGuyAvailable"), 0);
    EXPECT_EQ(Count(fresh.output, "autoplay: unlock "), 0) << fresh.output;

    // One fall short of the gold quest's hundred, and the graveyard won: the hub completes and
    // awards the hero quest before the run, the run's first fall the gold quest.
    std::string progressed = Edited(fresh.save, "GoldForEnemiesNumCurrent", "99.0");
    progressed = Edited(progressed, "GraveyardCompleted", "1.0");
    ASSERT_EQ(Saved(progressed, "GraveyardCompleted"), "1.0") << progressed;
    const double gold = Number(progressed, "Gold");
    const autoplay::Report awarded = Play("KnightGuy", progressed);
    ExpectClean(awarded);
    EXPECT_EQ(Count(awarded.output, kHeroBanner), 1) << awarded.output;
    EXPECT_EQ(Count(awarded.output, kGoldBanner), 1) << awarded.output;
    // The hero's banner comes up in the hub, before the hero is chosen.
    EXPECT_LT(awarded.output.find(kHeroBanner), awarded.output.find("autoplay: screen run start")) << awarded.output;
    for (const char* key : {"HungryGuyCompleted", "HungryGuyAwarded", "GoldForEnemiesCompleted", "GoldForEnemiesAwarded"})
        EXPECT_TRUE(Flag(awarded.save, key)) << key;
    EXPECT_EQ(Number(awarded.save, "HungryGuyAvailable"), 3);
    EXPECT_EQ(Number(awarded.save, "GoldForEnemiesNumCurrent"), 100);
    EXPECT_GE(Number(awarded.save, "Gold"), gold + 150) << Saved(awarded.save, "Gold");

    // The next start: the unlocked hero plays a run, no award is given again and the gold stays.
    const autoplay::Report kept = Play("HungryGuy", awarded.save);
    ExpectClean(kept);
    EXPECT_EQ(Count(kept.output, kHeroBanner) + Count(kept.output, kGoldBanner), 0) << kept.output;
    for (const char* key : {"HungryGuyAwarded", "GoldForEnemiesAwarded"}) EXPECT_TRUE(Flag(kept.save, key)) << key;
    EXPECT_EQ(Number(kept.save, "HungryGuyAvailable"), 3);
    EXPECT_GE(Number(kept.save, "Gold"), Number(awarded.save, "Gold") - 0.5);
}

}  // namespace quest_run_e2e_test
