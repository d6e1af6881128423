// The screens between runs in a world of the game's own objects (screens_world.h: the meta
// object with its catalogues and its save in a save area on disk, the clock, the gamepad layer,
// the screen object and the sound queue, the pointer and the pad): the screen a 455 x 256 view in
// a 455 x 256 window, its camera off so that the pointer reads in room pixels, beside the hub, the
// level map, the quest board, the leaderboard and the loadout screen (the text boxes the real
// oDrawText's); the quest control, the shop and the light system are stand-ins that note what
// they are asked. Sprites are sized by a table (the panorama 1400 x 256); every drawing and shader
// call is recorded as one line of text (a sprite by its name).
#pragma once

#include <string>
#include <vector>

#include "game/objects.h"
#include "tests/game/hub/screens_world.h"

namespace game_test {

class HubWorld : public ScreensWorld {
public:
    static constexpr int32_t kMap = objects::oMap.Index();
    static constexpr int32_t kQuestBoard = objects::oQuestBoard.Index();
    static constexpr int32_t kLeaderboard = objects::oLeaderboard.Index();
    static constexpr int32_t kLoadout = objects::oBarelyDeck.Index();
    static constexpr int32_t kCircle = 32770;
    // The draws read "draw_sprite_ext sHubKnightGuy 0 ...".
    struct Fakes : Record {
        std::vector<std::string> calls;  // what the stand-ins were asked
        std::vector<int32_t> playing;    // what audio_is_playing answers true for
    };
    static Fakes& Fake();

protected:
    Record& FreshRecord() override;
    Builtins OwnFakes() override;
    Art ArtOf(double number) const override;
    void TearDown() override;
    // The game started in the first room with the save given (none: a fresh start), then moved
    // to the menu room with MenuState at menuState.
    void StartMenu(int32_t menuState, const std::string& saveMapJson = "");

    Value Of(int32_t object) { return Value(Obj{First(object)}); }
    Value Hub() { return Of(kHub); }
    Value Map() { return Of(kMap); }
    Value MenuState() { return Value(top->Global()[v<"MenuState">]); }
    void SetMenuState(int32_t state) { top->Global()[v<"MenuState">] = top->Call(fn<"int64">, state); }
    static std::vector<std::string> TakeCalls();
    // The catalogue entry of a hero or a level by its name.
    Value Hero(const char* name) { return Entry("Heroes", name); }
    Value Level(const char* name) { return Entry("Levels", name); }
    // The hero figure of that hero on the hub, or undefined.
    Value Figure(const char* name);
    static double Real(const Value& value) { return value.AsReal(); }
};

}  // namespace game_test
