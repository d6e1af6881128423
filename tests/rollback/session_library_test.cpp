// The session library on its own: the checksum, the environment flags, the input record, the
// ring of saved frames and the two local backends, driven by a small game of the test's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "runner/rollback/lib/session_log.h"
#include "runner/rollback/lib/sync.h"
#include "runner/rollback/lib/sync_test_backend.h"
#include "tests/instance/frame_fixture.h"
#include "tests/rollback/counter_game.h"
#include "tests/support/script_error.h"

namespace rollback_test {
namespace {

// Pins exact sums, not just differences. The low half adds up the 16-bit words, the high half adds
// up the running low halves, and both start at 0xFFFF with the carry folded back in.
TEST(SyncChecksumTest, MatchesTheKnownSums) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t sum;
    };
    // Traced for 'abc': the words are 0x6261 and, for the odd last byte, 0x0063. The low half is
    // 0x6261 + 0x0063 = 0x62C4 and the high half 0x6261 + 0x62C4 = 0xC525. Zero words leave both
    // halves at 0xFFFF, so 1000 zero bytes give the same sum as no bytes at all.
    const Case cases[] = {
        {{}, 0xFFFFFFFFu},
        {std::vector<uint8_t>(1000, 0), 0xFFFFFFFFu},
        {{0x01, 0x00}, 0x00010001u},
        {{0x05}, 0x00050005u},
        {{0xFF, 0xFF}, 0xFFFEFFFEu},  // the word counts as -1
        {{'a', 'b', 'c'}, 0xC52562C4u},
    };
    for (const Case& c : cases) EXPECT_EQ(Sync_Checksum(c.bytes.data(), int32_t(c.bytes.size())), c.sum) << c.bytes.size();
    // Long inputs cross the 360-word reductions and still tell a changed byte apart.
    std::vector<uint8_t> long1(5000, 0xAB), long2 = long1;
    // 5000 bytes are 2500 words, six full blocks of 360 and a rest of 340. Byte 4321 lies in word
    // 2160, the first one after the sixth block, so the change has to survive what follows a
    // reduction.
    long2[4321] ^= 1;
    EXPECT_NE(Sync_Checksum(long1.data(), 5000), Sync_Checksum(long2.data(), 5000));
}

// A value turns the flag on when it starts with a nonzero number or spells "true" in any of the
// cases tried. "  -3x" reads as -3 past the blanks and with the tail ignored, while "yes" has no
// leading number and stays off.
TEST(SessionEnvFlagTest, ReadsNumbersAndTrueOnly) {
    struct Case {
        const char* value;  // null: unset
        bool on;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"1", true}, {"  -3x", true}, {"TRUE", true},
                          {"True", true},   {"0", false}, {"yes", false}};
    for (const Case& c : cases) {
        if (c.value) setenv("rollback_test_flag", c.value, 1);
        else unsetenv("rollback_test_flag");
        EXPECT_EQ(Session_EnvFlag("rollback_test_flag"), c.on) << (c.value ? c.value : "(unset)");
    }
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("rollback_test_flag");
}

TEST(SessionLogTest, LogsOnlyWhenAskedWithTheElapsedTime) {
    struct Case {
        const char* value;
        bool logged;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}}) {
        // Each round starts from a reset log, so that neither the setting nor the clock of the
        // round before carries over. The expected prefix of 0.000 relies on this.
        Session_ResetLog();
        if (c.value) setenv("rollback_log", c.value, 1);
        else unsetenv("rollback_log");
        testing::internal::CaptureStdout();
        Session_Log("frame %d\n", 7);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.logged ? "0.000 : frame 7\n" : "") << (c.value ? c.value : "(unset)");
    }
    unsetenv("rollback_log");
    Session_ResetLog();
}

// Gives each test a fresh game and session that point at each other: the session calls the game as
// its listener, and the game drives the session from Step.
class SessionLibraryTest : public frame_test::FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        game.session = &session;
    }
    // Declared before the session and so destroyed after it: a backend still held at the end of a
    // test can reach its listener while it is torn down.
    CounterGame game;
    Rollback::Session session;
};

// ErrorOf returns the text of the raised error, or an empty string when nothing was raised. Sizes
// 1 and 30 are the ends of the accepted range as these checks draw it: 0 fails one check, 31
// another, and null start bytes are accepted with a good size.
TEST_F(SessionLibraryTest, FailedChecksReportAndRaiseWithoutEndingTheProcess) {
    GameInput input;
    EXPECT_EQ(ErrorOf([&] { EXPECT_TRUE(input.Init(nullptr, 30)); }), "");
    EXPECT_NE(ErrorOf([&] { input.Init(nullptr, 31); }).find("GAMEINPUT_MAX"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { input.Init(nullptr, 31); }).find("game_input:16"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { input.Init(nullptr, 0); }).find("game_input:15"), std::string::npos);
    // The same failure is also written to the console, not only raised.
    EXPECT_NE(frame_test::ConsoleText().find("Rollback session check failed"), std::string::npos);
}

TEST_F(SessionLibraryTest, TheRingKeepsTheLast22FramesAndFreesThroughTheListener) {
    {
        // The inner scope ends the life of this object before the blocks are counted, because its
        // destructor is what returns the saved frames still in the ring.
        Sync sync;
        sync.Configure(SyncConfig{&game, 8, 0, 0});
        EXPECT_EQ(sync.PlayerRings(), 0);
        // Stores frame 0. Each NextFrame below then moves on and saves once more, which makes 23
        // saves for 22 entries: frame 22 goes to entry 22 % 22 = 0 and overwrites frame 0.
        sync.SaveState();
        for (int32_t i = 0; i < 22; ++i) sync.NextFrame();  // frames 1 to 22: entry 0 now holds 22
        EXPECT_EQ(sync.LastSavedState().frame, 22);
        EXPECT_EQ(sync.LastSavedState().checksum, Sync_Checksum(sync.LastSavedState().state, 12));
        // Entry 0 is found but holds frame 22, so the check on the frame number fails before the
        // listener is asked to load anything; the load count stays at 0.
        EXPECT_NE(ErrorOf([&] { sync.LoadState(0); }).find("state->frame == frame"), std::string::npos);
        EXPECT_EQ(game.loads, 0);
        EXPECT_EQ(ErrorOf([&] { EXPECT_TRUE(sync.LoadState(5)); }), "");
        // Loading also winds the frame counter back to the loaded frame, so the game continues
        // from 5 and not from 22.
        EXPECT_EQ(sync.frameCount, 5);
        EXPECT_EQ(game.loads, 1);
    }
    // Every block the listener handed out went back to it.
    EXPECT_EQ(game.frees, game.blocks);
    Sync withPlayers;
    withPlayers.Configure(SyncConfig{&game, 8, 3, 2});
    EXPECT_EQ(withPlayers.PlayerRings(), 3);
}

TEST_F(SessionLibraryTest, ASessionWithoutBackendAnswersOne) {
    // The arguments are valid on purpose: the answer has to come from the absent backend and not
    // from a check of the arguments.
    int32_t handle = 0, flags = 0;
    uint8_t bytes[4] = {};
    const int32_t answers[] = {session.Poll(), session.AddPlayer({0, 1}, &handle), session.AddLocalInput(0, bytes, 1),
                               session.SyncInput(bytes, 1, &flags), session.AdvanceFrame(),
                               session.SetInputFrameDelay(2), session.SetRandomInput(true), session.SyncOnFrame(true),
                               session.ManualStart(), session.SetPlayerPrefs(bytes, 1, 0), session.SetPrefs(bytes, 1),
                               session.SetExtraNetworkLatency(3)};
    for (int32_t answer : answers) EXPECT_EQ(answer, kSessionNoBackend);
    EXPECT_EQ(session.GetCurrentFrame(), -1);
}

// Starting is split in two: the conditions are met by calls, but the running event is raised by a
// later Poll. Preferences do not replace the manual start here; that case needs SetPrefs first and
// ManualStart after it.
TEST_F(SessionLibraryTest, SinglePlayerStartsWhenItsConditionsAreMet) {
    struct Case {
        const char* what;
        bool manual, prefs;
    };
    const Case cases[] = {{"no condition", false, false}, {"manual start", true, false}, {"preferences", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The game is shared by the three cases, so events of the case before would spoil the
        // counts.
        game.events.clear();
        session.StartSinglePlayer(&game, c.manual, c.prefs);
        EXPECT_EQ(session.GetCurrentFrame(), -1);
        int32_t handle = -1;
        // The second value is the player number, counted from 1. A single-player session takes
        // only number 1, and the handle is the number less one, here 0.
        EXPECT_EQ(session.AddPlayer({0, 2}, &handle), kSessionPlayerOutOfRange);
        EXPECT_EQ(session.AddPlayer({1, 1}, &handle), kSessionOk);
        EXPECT_EQ(handle, 0);
        const uint8_t one = 1;
        if (c.prefs) {
            EXPECT_EQ(session.ManualStart(), kSessionNotAllowedNow);
            std::vector<uint8_t> prefs(801, 7);
            // 800 bytes is the largest size accepted. A refused call raises no event and leaves
            // the session waiting, so the next call can still succeed.
            EXPECT_EQ(session.SetPrefs(prefs.data(), 801), kSessionPrefsTooLarge);
            EXPECT_TRUE(game.events.empty());
            EXPECT_EQ(session.SetPrefs(prefs.data(), 800), kSessionOk);
            ASSERT_EQ(game.Count(kEventPrefs), 1);
            EXPECT_EQ(game.events[0].value, 800);
        } else {
            EXPECT_EQ(session.SetPrefs(&one, 1), kSessionNotAllowedNow);
        }
        if (c.manual || c.prefs) {
            // Polling before the start must not raise the running event, and input is refused
            // until then.
            session.Poll();
            EXPECT_EQ(game.Count(kEventRunning), 0);
            EXPECT_EQ(session.AddLocalInput(0, &one, 1), kSessionNotStarted);
            EXPECT_EQ(session.ManualStart(), kSessionOk);
        }
        // The second Poll shows that the running event is raised once and not on each call.
        session.Poll();
        session.Poll();
        EXPECT_EQ(game.Count(kEventRunning), 1);
        if (c.prefs) {
            EXPECT_EQ(session.SetPrefs(&one, 1), kSessionNotAllowedNow);
        }
        for (int32_t answer : {session.SetPlayerPrefs(&one, 1, 0), session.SetRandomInput(true),
                               session.SetInputFrameDelay(1), session.SetExtraNetworkLatency(1)})
            EXPECT_EQ(answer, kSessionNotSupported);
    }
}

// Inputs added within one frame are merged by OR, 0x01 | 0x04 = 0x05, so a button seen in either
// call counts. Advancing clears the merged byte; without that the second Step would see 0x05
// again.
TEST_F(SessionLibraryTest, SinglePlayerOrsTheFramesInputAndClearsItOnAdvance) {
    session.StartSinglePlayer(&game, false, false);
    session.Poll();
    const uint8_t a = 0x01, b = 0x04;
    session.AddLocalInput(0, &a, 1);
    session.AddLocalInput(0, &b, 1);
    ASSERT_TRUE(game.Step());
    EXPECT_EQ(game.inputsSeen.back()[0], 0x05);
    EXPECT_EQ(session.GetCurrentFrame(), 0);
    ASSERT_TRUE(game.Step());
    EXPECT_EQ(game.inputsSeen.back()[0], 0x00);
    EXPECT_EQ(session.SyncOnFrame(true), kSessionOk);
}

// After each new frame the backend goes back by the distance and runs those frames again through
// the listener, comparing checksums with the saved ones. The advances counted are these repeats
// only, not the runs made by Step.
TEST_F(SessionLibraryTest, SyncTestRunsEveryFrameAgainAndFindsANoisyFrame) {
    struct Case {
        const char* what;
        int32_t distance;
        int32_t noisyFrame;
        int32_t advances;  // runs again: every frame from the second, min(distance, frame - 1) of them
    };
    // With distance 4, frames 2, 3 and 4 repeat 1, 2 and 3 frames, and the other 996 repeat four
    // each. Distance 21 is the limit because a ring of 22 holds the current frame and 21 before
    // it; there 1 to 20 add up to 210, and 979 frames repeat 21 each.
    const Case cases[] = {{"deterministic, one frame back", 1, -1, 999},
                          {"frame 500 differs on its second run, one frame back", 1, 500, 999},
                          {"deterministic, four frames back", 4, -1, 1 + 2 + 3 + 4 * 996},
                          {"frame 500 differs on its second run, four frames back", 4, 500, 1 + 2 + 3 + 4 * 996},
                          {"deterministic, as far back as the ring reaches", 21, -1, 210 + 21 * 979}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigns in place, so the listener's address stays the same while its counters start
        // over. The session pointer is overwritten too and has to be set again.
        game = CounterGame{};
        game.session = &session;
        game.noisyFrame = c.noisyFrame;
        game.players = 2;
        session.StartSyncTest(&game, 2, 1, false, false, c.distance);
        session.SetRandomInput(true);
        EXPECT_EQ(session.GetCurrentFrame(), 0);
        session.Poll();
        testing::internal::CaptureStdout();
        for (int32_t f = 0; f < 1000; ++f) {
            // Wraps after 255, so the local byte differs from one frame to the next over the whole
            // run.
            const uint8_t local = uint8_t(f);
            ASSERT_EQ(session.AddLocalInput(0, &local, 1), kSessionOk);
            ASSERT_TRUE(game.Step());
        }
        const std::string out = testing::internal::GetCapturedStdout();
        auto* backend = static_cast<SyncTestBackend*>(session.GetBackend());
        EXPECT_EQ(game.advances, c.advances);
        EXPECT_EQ(session.GetCurrentFrame(), 999);
        if (c.noisyFrame > 0) {
            // The first report names the frame; the frames that grew from its first run differ too.
            ASSERT_GE(backend->Mismatches(), 1);
            // Position 0 means that this report is the first thing printed, so no earlier frame
            // was reported.
            EXPECT_EQ(out.find("Checksum for frame 500 does not match saved"), 0u) << out;
            EXPECT_EQ(game.compares, backend->Mismatches());
            // Only the first two names are compared, since later mismatches can add more.
            EXPECT_EQ(std::vector<std::string>(game.logs.begin(), game.logs.begin() + 2),
                      (std::vector<std::string>{"state-original.log", "state-rollback.log"}));
            EXPECT_NE(frame_test::ConsoleText().find("Rollback sync test: a frame run again after a rollback does not match"),
                      std::string::npos);
        } else {
            EXPECT_EQ(backend->Mismatches(), 0);
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(SessionLibraryTest, SyncTestGivesTheOtherPlayersRandomBytesAgainOnTheSecondRun) {
    game.players = 3;
    // Without the last argument the session goes back one frame.
    session.StartSyncTest(&game, 3, 1, false, false);
    session.Poll();
    int32_t handle = -1;
    EXPECT_EQ(session.AddPlayer({1, 0}, &handle), kSessionPlayerOutOfRange);
    EXPECT_EQ(session.AddPlayer({1, 4}, &handle), kSessionPlayerOutOfRange);
    EXPECT_EQ(session.AddPlayer({1, 3}, &handle), kSessionOk);
    EXPECT_EQ(handle, 2);
    for (int32_t f = 0; f < 6; ++f) {
        const uint8_t local = 0x40;
        session.AddLocalInput(0, &local, 1);
        ASSERT_TRUE(game.Step());
    }
    // Runs: frame 1 once, then each frame twice, first and second run with the same bytes.
    ASSERT_EQ(game.inputsSeen.size(), 11u);
    // Six steps give 6 runs and 5 repeats, 11 in all. Index 0 is frame 1; the pairs are then (1,
    // 2), (3, 4) up to (9, 10), one for each of frames 2 to 6.
    for (size_t run = 1; run + 1 < game.inputsSeen.size(); run += 2) EXPECT_EQ(game.inputsSeen[run], game.inputsSeen[run + 1]);
    for (const std::vector<uint8_t>& input : game.inputsSeen) EXPECT_EQ(input[0], 0x40);
    // The local byte is 0x40 in both, so the difference must come from the bytes of the other two
    // players.
    EXPECT_NE(game.inputsSeen[1], game.inputsSeen[3]);  // new random bytes each frame
}

// The mark is set after ten steps. The next two steps add no repeat, and the third goes back one
// frame as usual.
TEST_F(SessionLibraryTest, SyncTestSkipsTheTwoFramesNextToASyncOnFrameMark) {
    session.StartSyncTest(&game, 1, 1, false, false);
    session.Poll();
    for (int32_t f = 0; f < 10; ++f) game.Step();
    const int32_t before = game.advances;
    session.SyncOnFrame(true);  // at frame count 10
    game.Step();
    game.Step();
    EXPECT_EQ(game.advances, before);
    game.Step();
    EXPECT_EQ(game.advances, before + 1);
}

}  // namespace
}  // namespace rollback_test
