// The rollback module's state as the process starts with it: no local player, no counters, no
// players or session, the two switches that start on (events shown, random input), nothing else.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/rollback/rollback_state.h"

namespace rollback_test {
namespace {

TEST(RollbackStartState, NoPlayerNoCountersEmptyTablesAndOnlyTheTwoDefaultSwitchesOn) {
    const RollbackState s;
    EXPECT_EQ(s.localPlayer, -1);
    EXPECT_EQ(s.numPlayers, 0);
    EXPECT_EQ(s.currentFrame, 0);
    EXPECT_EQ(s.eventId, 0);
    EXPECT_EQ(s.inputFrameDelay, -1);
    EXPECT_EQ(s.playerObject, -1);
    EXPECT_EQ(s.sessionType, kSessionNone);
    EXPECT_TRUE(s.players.empty());
    EXPECT_TRUE(s.playerLayer.empty());
    EXPECT_TRUE(s.playerPrefs.empty());
    EXPECT_TRUE(s.playerObjects.empty());
    EXPECT_EQ(s.session, nullptr);
    EXPECT_EQ(s.eventParam, nullptr);
    // The switches: events shown and random input on, every other flag off.
    EXPECT_TRUE(s.displayEvents);
    EXPECT_TRUE(s.useRandomInput);
    for (bool flag : {s.gameCreated, s.resetRequested, s.connected, s.gameRunning, s.useManualStart, s.useLateJoin,
                      s.usePlayerPrefs, s.startEventSent, s.lateJoined})
        EXPECT_FALSE(flag);
    // The preferences block is cleared: not valid, no bytes.
    EXPECT_FALSE(s.defaultPrefs.valid);
    EXPECT_EQ(s.defaultPrefs.size, 0u);
    EXPECT_TRUE(std::all_of(std::begin(s.defaultPrefs.data), std::end(s.defaultPrefs.data), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace rollback_test
