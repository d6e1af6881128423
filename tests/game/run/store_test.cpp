// The store platform's stand-in: achievements and uploaded scores kept in the save area's
// "store.txt", read back by the next run; nothing else is touched.
#include <string>

#include "runner/host/store_standin.h"
#include "tests/game/files_world.h"

namespace game_test {

using namespace zvs;

class StoreTest : public FilesWorld {};

TEST_F(StoreTest, AnUnlockedAchievementStaysUnlockedForTheNextRun) {
    EXPECT_FALSE(top->Call(fn<"steam_get_achievement">, "GAME_OPEN").AsBool());
    top->Call(fn<"steam_set_achievement">, "GAME_OPEN");
    top->Call(fn<"steam_set_achievement">, "GAME_OPEN");
    EXPECT_TRUE(top->Call(fn<"steam_get_achievement">, "GAME_OPEN").AsBool());
    EXPECT_FALSE(top->Call(fn<"steam_get_achievement">, "FROG").AsBool());
    EXPECT_EQ(Read(save + "store.txt"), "achievement GAME_OPEN\n");
    StoreStandIn_Reset();  // the next run reads the file
    EXPECT_TRUE(top->Call(fn<"steam_get_achievement">, "GAME_OPEN").AsBool());
    // Not a text: nothing unlocked, nothing asked.
    EXPECT_FALSE(top->Call(fn<"steam_get_achievement">, 5).AsBool());
    EXPECT_FALSE(top->Call(fn<"steam_set_achievement">, 5).AsBool());
}

TEST_F(StoreTest, AScoreUploadKeepsTheBuffersBytesTakenAtTheCall) {
    const Value buffer = top->Call(fn<"buffer_create">, 8, 1, 1);
    top->Call(fn<"buffer_write">, buffer, 10, true);   // win
    top->Call(fn<"buffer_write">, buffer, 1, 11);      // hero
    top->Call(fn<"buffer_write">, buffer, 1, 3);       // levels
    top->Call(fn<"buffer_write">, buffer, 1, 1);       // floor
    top->Call(fn<"buffer_write">, buffer, 5, 300);     // seconds
    const Value first = top->Call(fn<"steam_upload_score_buffer">, "NGP", 3, buffer);
    top->Call(fn<"buffer_delete">, buffer);
    EXPECT_EQ(Text(first), "0");
    EXPECT_EQ(Read(save + "store.txt"), "score NGP 3 AQsDASwBAAA=\n");
    // A buffer that is not there: no upload.
    EXPECT_EQ(Text(top->Call(fn<"steam_upload_score_buffer">, "NGP", 4, 99)), "-1");
    // The persona: nobody signed in.
    EXPECT_EQ(Text(top->Call(fn<"steam_get_persona_name">)), "");
}

}  // namespace game_test
