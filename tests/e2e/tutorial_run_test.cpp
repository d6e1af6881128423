// A new player's first run in the real runner, on the game's own data file from a clean save
// area, played from input recordings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/game_harness.h"

namespace tutorial_run_e2e_test {

using namespace game_harness;

constexpr double kRoomPerWindowX = 0.70989, kRoomPerWindowY = 0.5332;
int32_t WX(double x) { return int32_t(x / kRoomPerWindowX + 0.5); }
int32_t WY(double y) { return int32_t(y / kRoomPerWindowY + 0.5); }

struct At {
    double x, y;
};
constexpr At kPlayButton{170, 238};

class Script {
public:
    Script& Wait(int32_t frames) {
        Append(Idle(frames, x_, y_));
        return *this;
    }
    Script& Click(At at) {
        x_ = WX(at.x);
        y_ = WY(at.y);
        Append(Idle(2, x_, y_));
        Append(game_harness::Click(x_, y_));
        return *this;
    }
    Script& Until(int32_t frame) { return Wait(frame - Length()); }
    int32_t Length() const { return int32_t(all_.size()); }
    const std::vector<InputFrame>& Frames() const { return all_; }

private:
    void Append(const std::vector<InputFrame>& more) { all_.insert(all_.end(), more.begin(), more.end()); }
    std::vector<InputFrame> all_;
    int32_t x_ = 0, y_ = 0;
};

GameRun Play(GameHarness& harness, const char* dataFile, const std::string& name, const Script& script) {
    harness.WindowSettings(910, 512);
    return harness.Run(dataFile, harness.Record(name, script.Frames()), {}, 240, "frame " + std::to_string(script.Length() - 1) + " hash");
}

TEST(TutorialRunEndToEnd, Explore) {
    Script script;
    script.Wait(200).Click(kPlayButton).Wait(std::atoi(std::getenv("EXPLORE_FRAMES") ? std::getenv("EXPLORE_FRAMES") : "3000"));
    GameHarness harness;
    const GameRun run = Play(harness, TUTORIAL_DATA_FILE, "explore.rec", script);
    std::ofstream("/tmp/tut/explore.txt") << run.output;
}

}  // namespace tutorial_run_e2e_test
