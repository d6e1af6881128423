// What the worlds of the screens between runs share (the hub's, tests/game/hub/hub_world.h; the
// shop's, tests/game/shop/shop_world.h): the game's own meta object, clock, gamepad layer over a
// null pad, screen object and sound queue, started in the first room; the pointer and the pad
// through the runner's real input state (a move, press or release is seen from the next frame);
// names numbered for asset_get_index; the font 6 pixels a character and 10 a line; every sound
// started noted by its number and every drawing call by the line of text its world makes of it.
// Its code opens hub_world.cpp.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/objects.h"
#include "tests/game/meta/meta_files_world.h"

namespace game_test {

class ScreensWorld : public MetaFilesWorld {
public:
    static constexpr int32_t kHub = objects::oHub.Index();
    static constexpr int32_t kCross = 32769;
    // What the fakes note, read by both worlds; each world's own notes extend it.
    struct Record {
        std::vector<std::string> draws;
        std::vector<int32_t> sounds;  // started, in order
        double windowMouseX = 0, windowMouseY = 0;
    };
    static Record& Noted() { return *Current(); }
    // A sprite's size and frames, as the world's own table gives them.
    struct Art {
        double width, height, frames, speed;
    };
    static Art ArtOfSprite(double number) { return Running()->ArtOf(number); }
    // The number asset_get_index gives a name (the same each time); the name of a number.
    static int32_t Asset(const std::string& name);
    static std::string AssetName(double number);

protected:
    using Builtins = std::vector<std::pair<const char*, BuiltinRoutine>>;
    // The world's own record, emptied (called before the built-ins are replaced).
    virtual Record& FreshRecord() = 0;
    // The world's own built-ins: the drawing, the art's sizes, the window and surfaces.
    virtual Builtins OwnFakes() = 0;
    virtual Art ArtOf(double number) const = 0;
    void SetUp() override;
    void TearDown() override;

    // The persistent objects of the game (the meta object's store answers too when asked) and the
    // sound queue; a screen object with its Create, Step and Draw.
    void GameObjects(bool store);
    void ScreenObject(int32_t index, const char* name);
    // The game started, the pad connected, then the rest of the start; a script error fails the test.
    void Begin(const std::function<void()>& then);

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
    // The pointer moved there and the left button pressed and let go within one frame (a quick
    // click or a touchpad's tap, as that frame shows it with the release alone): the press lands
    // on what the last frame drew there.
    void TapAt(double x, double y);
    // A pad button pushed or let go, and the left stick's axes, seen from the next frame (the pad
    // takes over once one of its buttons is let go); one frame run.
    void PadButton(int32_t code, bool down);
    void PadPress(int32_t code) {
        PadButton(code, true);
        PadButton(code, false);
    }
    void PadStick(double x, double y);

    // The recorded draws whose text begins with prefix, and forgets all of them.
    static std::vector<std::string> TakeDraws(const std::string& prefix = "");
    static std::vector<int32_t> TakeSounds();
    // The save map of the save file as it is on disk now.
    Value SavedMap() { return SaveMapOf(Read(save + "save_data_release.sav")); }

private:
    static Record*& Current() {
        static Record* record = nullptr;
        return record;
    }
    static ScreensWorld*& Running() {
        static ScreensWorld* world = nullptr;
        return world;
    }
};

}  // namespace game_test
