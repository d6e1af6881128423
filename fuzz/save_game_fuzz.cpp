// Feeds one input to the saved-game reader over a small running game. A well-formed save
// replaces the game; anything else must leave it as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/quiet_streams.h"
#include "fuzz/save_game_world.h"
#include "runner/room/save_game.h"
#include "runner/script/error/console.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Console_SetLogHook(nullptr);
        return true;
    }();
    (void)quiet;
    if (size > 1u << 20) return 0;
    const QuietStreams quietStreams;
    SaveGameWorld_Make();
    CInstance* hero = RoomArray_Get(0)->active.front();
    const int32_t heroId = hero->id;
    std::string why;
    if (!SaveGame_Load(data, size, &why)) {
        // Refused: the running game is untouched.
        if (why.empty() || Room_CurrentIndex() != 0 || CInstance::FindById(heroId) != hero) std::abort();
    }
    SaveGameWorld_Free();
    return 0;
}
