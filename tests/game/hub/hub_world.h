// The screens between runs in a world of the game's own objects: the meta object with its
// catalogues and its save in a save area on disk, the clock, the gamepad layer over a null pad,
// the screen object (a 455 x 256 view in a 455 x 256 window, its camera off so that the pointer
// reads in room pixels) and the sound queue, beside the hub, the level map, the quest board, the
// leaderboard and the loadout screen (the text boxes the real oDrawText's); the quest control, the shop and the light system are
// stand-ins that note what they are asked. The pointer and the pad go through the runner's real
// input state (a move, press or release is seen from the next frame). Sprites are numbered by
// name and sized by a table (the panorama 1400 x 256); the font is 6 pixels a character and 10
// a line; every drawing and shader call is recorded as one line of text, every sound started as
// its number.
#pragma once

#include <string>
#include <vector>

#include "game/objects.h"
#include "tests/game/meta/meta_files_world.h"

namespace game_test {

class HubWorld : public MetaFilesWorld {
public:
    static constexpr int32_t kHub = objects::oHub.Index();
    static constexpr int32_t kMap = objects::oMap.Index();
    static constexpr int32_t kQuestBoard = objects::oQuestBoard.Index();
    static constexpr int32_t kLeaderboard = objects::oLeaderboard.Index();
    static constexpr int32_t kLoadout = objects::oBarelyDeck.Index();
    static constexpr int32_t kCross = 32769;
    static constexpr int32_t kCircle = 32770;
    struct Fakes {
        std::vector<std::string> draws;  // "draw_sprite_ext sHubKnightGuy 0 ..."
        std::vector<int32_t> sounds;     // started, in order
        std::vector<std::string> calls;  // what the stand-ins were asked
        std::vector<int32_t> playing;    // what audio_is_playing answers true for
        double windowMouseX = 0, windowMouseY = 0;
    };
    static Fakes& Fake();
    // The number asset_get_index gives a name (the same each time); the name of a number.
    static int32_t Asset(const std::string& name);
    static std::string AssetName(double number);

protected:
    void SetUp() override;
    void TearDown() override;
    // The game started in the first room with the save given (none: a fresh start), then moved
    // to the menu room with MenuState at menuState.
    void StartMenu(int32_t menuState, const std::string& saveMapJson = "");

    // The pointer (room pixels) and the left button, seen from the next frame; one frame run.
    void MoveTo(double x, double y);
    void Press();
    void Release();
    // The pointer moved and the button let go in one frame.
    void ReleaseAt(double x, double y);
    void ClickAt(double x, double y) {
        MoveTo(x, y);
        Press();
        Release();
    }
    // A pad button let go or pushed, seen from the next frame (the pad takes over once one of
    // its buttons is let go); one frame run.
    void PadButton(int32_t code, bool down);
    void PadPress(int32_t code) {
        PadButton(code, true);
        PadButton(code, false);
    }

    Value Of(int32_t object) { return Value(Obj{First(object)}); }
    Value Hub() { return Of(kHub); }
    Value Map() { return Of(kMap); }
    Value MenuState() { return Value(top->Global()[v<"MenuState">]); }
    void SetMenuState(int32_t state) { top->Global()[v<"MenuState">] = top->Call(fn<"int64">, state); }
    // The recorded draws whose text begins with prefix, and forgets all of them.
    static std::vector<std::string> TakeDraws(const std::string& prefix = "");
    static std::vector<int32_t> TakeSounds();
    static std::vector<std::string> TakeCalls();
    // The catalogue entry of a hero or a level by its name.
    Value Hero(const char* name) { return Entry("Heroes", name); }
    Value Level(const char* name) { return Entry("Levels", name); }
    // The hero figure of that hero on the hub, or undefined.
    Value Figure(const char* name);
    // The save map of the save file as it is on disk now.
    Value SavedMap() { return SaveMapOf(Read(save + "save_data_release.sav")); }
    static double Real(const Value& value) { return value.AsReal(); }
};

}  // namespace game_test
