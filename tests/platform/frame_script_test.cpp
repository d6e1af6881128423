// The frame scripts' player: each frame hands the events its frame names, in file order, and no
// more than a frame may play; what a frame names past that waits for the frames after it, in
// order, ahead of theirs.
#include "runner/platform/frame_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frame_script_test {
namespace {

using Player = FrameScriptPlayer<int32_t>;

// The events each of `frames` frames plays.
std::vector<std::vector<int32_t>> Play(std::vector<Player::Due> script, int32_t frames) {
    Player player;
    player.Load(std::move(script));
    std::vector<std::vector<int32_t>> played(static_cast<size_t>(frames));
    for (auto& frame : played) player.PlayFrame([&](int32_t e) { frame.push_back(e); });
    return played;
}

TEST(FrameScriptPlayer, AFrameThatNamesMoreThanAFrameMayPlayHandsTheRestToTheFramesAfter) {
    constexpr int32_t most = int32_t(kFrameScriptMostEventsAFrame);
    std::vector<Player::Due> script;
    // Frame 0 names two frames' worth and a half, frame 1 two events, frame 5 one.
    for (int32_t e = 0; e < 2 * most + most / 2; ++e) script.push_back({0, e});
    script.push_back({1, -1});
    script.push_back({1, -2});
    script.push_back({5, -5});
    const std::vector<std::vector<int32_t>> played = Play(script, 6);
    std::vector<std::vector<int32_t>> expected(6);
    for (int32_t e = 0; e < most; ++e) expected[0].push_back(e);
    for (int32_t e = most; e < 2 * most; ++e) expected[1].push_back(e);
    for (int32_t e = 2 * most; e < 2 * most + most / 2; ++e) expected[2].push_back(e);
    expected[2].push_back(-1);
    expected[2].push_back(-2);
    expected[5].push_back(-5);
    EXPECT_EQ(played, expected);
}

TEST(FrameScriptPlayer, AFrameWithinWhatAFrameMayPlayGetsAllItsEventsOnItsOwnFrame) {
    std::vector<Player::Due> script;
    for (int32_t e = 0; e < int32_t(kFrameScriptMostEventsAFrame); ++e) script.push_back({2, e});
    script.push_back({3, -3});
    const std::vector<std::vector<int32_t>> played = Play(script, 4);
    EXPECT_TRUE(played[0].empty());
    EXPECT_TRUE(played[1].empty());
    EXPECT_EQ(played[2].size(), kFrameScriptMostEventsAFrame);
    EXPECT_EQ(played[3], std::vector<int32_t>{-3});
}

}  // namespace
}  // namespace frame_script_test
