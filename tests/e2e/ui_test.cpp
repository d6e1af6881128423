// The UI fixture in the real runner, driven by input recordings (mouse and wheel) and pad scripts:
// hover, a press released outside, clicks, the wheel's glide, the scroll bar dragged past both
// ends and let go, a button disabled while held, gamepad mode with its focus moved by the pad's
// arrows and the stick and its confirm button; the same frames on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fstream>
#include <iterator>
#include <memory>

#include "runner/graphics/image_decode.h"
#include "tests/e2e/game_harness.h"
#include "tests/support/golden_image.h"
#include "tests/support/same_sequence.h"

namespace ui_test {

using namespace game_harness;

// The fixture's room pixels where the game's screen draws them in its 1820 x 1024 window.
int32_t WindowX(int32_t x) { return GameWindowPixel(x, 0).x; }
int32_t WindowY(int32_t y) { return GameWindowPixel(0, y).y; }

// A recording built step by step, in room pixels.
class Script {
public:
    Script& Rest(int32_t frames, int32_t x, int32_t y) {
        for (int32_t i = 0; i < frames; ++i) Add(x, y, last_.leftDown);
        return *this;
    }
    Script& Press(int32_t x, int32_t y) {
        Add(x, y, true).leftPressed = true;
        return *this;
    }
    Script& Release(int32_t x, int32_t y) {
        Add(x, y, false).leftReleased = true;
        return *this;
    }
    Script& Click(int32_t x, int32_t y) { return Press(x, y).Release(x, y); }
    Script& Wheel(bool down, int32_t x, int32_t y) {
        InputFrame& f = Add(x, y, last_.leftDown);
        (down ? f.wheelDown : f.wheelUp) = true;
        return *this;
    }
    // Rests in place until the frame numbered (from 0) is next.
    Script& Until(int32_t frame) {
        InputFrame rest = last_;
        rest.leftPressed = rest.leftReleased = rest.wheelUp = rest.wheelDown = false;
        while (int32_t(frames_.size()) < frame) frames_.push_back(rest);
        return *this;
    }
    int32_t Size() const { return int32_t(frames_.size()); }
    const std::vector<InputFrame>& Frames() const { return frames_; }

private:
    InputFrame& Add(int32_t x, int32_t y, bool down) {
        InputFrame f;
        f.mouseX = WindowX(x);
        f.mouseY = WindowY(y);
        f.leftDown = down;
        frames_.push_back(f);
        last_ = f;
        return frames_.back();
    }
    std::vector<InputFrame> frames_;
    InputFrame last_;
};

// The fixture's frame numbers start at 1 with the recording's first frame.
std::string Said(int32_t recordingFrame, const std::string& what) {
    return "frame " + std::to_string(recordingFrame + 1) + ": " + what + "\n";
}

class UiEndToEnd : public ::testing::Test {
protected:
    GameRun Run(const Script& input, const std::vector<std::string>& extra = {}, bool drawn = false) {
        std::vector<std::string> args{"-ui-frames", std::to_string(input.Size() + 5)};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string recording = harness.Record("ui.rec", input.Frames());
        harness.WindowSettings(1820, 1024);
        return drawn ? harness.RunDrawn(UI_DATA_FILE, recording, args) : harness.Run(UI_DATA_FILE, recording, args);
    }
    GameHarness harness;
};

// Back at (80, 40), the icon at (80, 90), Play at (80, 140); the list from y 110 to 250 at x 200
// to 420, its bar at x 430 to 440.
TEST_F(UiEndToEnd, PointerHoverPressOutsideClicksWheelDragAndADisabledPress) {
    Script s;
    // At rest once the window has settled (the settings file's size given; the frame follows ten
    // frames on).
    s.Rest(20, 300, 20);
    const int32_t hover = s.Size();
    s.Rest(5, 80, 40);
    // Pressed on Back, dragged off and let go there: no click.
    const int32_t pressOff = s.Size();
    s.Press(80, 40).Rest(3, 300, 40).Release(300, 40).Rest(3, 300, 40);
    const int32_t back = s.Size();
    s.Click(80, 40).Rest(3, 80, 40);
    const int32_t icon = s.Size();
    s.Click(80, 90).Rest(3, 80, 90);
    const int32_t play = s.Size();
    s.Click(80, 140).Rest(3, 80, 140);
    // Play held across the frame it turns disabled (100): the release cancels.
    s.Until(85);
    const int32_t held = s.Size();
    s.Press(80, 140).Rest(20, 80, 140).Release(80, 140).Rest(5, 300, 180);
    const int32_t cancel = held + 21;
    // One notch of the wheel anywhere: 20 pixels at once and 6 more gliding; then another.
    s.Wheel(true, 300, 180).Rest(20, 300, 180);
    s.Wheel(true, 300, 180).Rest(20, 300, 180);
    // The bar grabbed low on its track and held: the list at its end, past it while held.
    s.Press(435, 245).Rest(10, 435, 245).Release(435, 245).Rest(90, 435, 245);
    // Grabbed and dragged above its top: the list eases back to 0 once let go.
    s.Press(435, 200).Rest(3, 435, 150).Rest(5, 435, 112).Release(435, 112).Rest(80, 300, 180);

    const GameRun run = Run(s);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.signalled);
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_FALSE(run.Says(Said(pressOff + 4, "Back clicked"))) << run.output;
    EXPECT_TRUE(run.Says(Said(back + 1, "Back clicked"))) << run.output;
    EXPECT_TRUE(run.Says(Said(icon + 1, "icon clicked"))) << run.output;
    EXPECT_TRUE(run.Says(Said(play + 1, "Play clicked"))) << run.output;
    EXPECT_TRUE(run.Says("list rests at -26\n")) << run.output;
    EXPECT_TRUE(run.Says("list rests at -52\n")) << run.output;
    EXPECT_TRUE(run.Says("list rests at -180\n")) << run.output;
    EXPECT_TRUE(run.Says("list rests at 0\n")) << run.output;
    EXPECT_TRUE(run.Says(Said(cancel, "Play cancelled"))) << run.output;
    EXPECT_FALSE(run.Says("Play clicked\n" + Said(cancel, ""))) << run.output;
    // Each click once, no other.
    for (const char* what : {"Back clicked", "icon clicked", "Play clicked", "Play cancelled"}) {
        size_t count = 0;
        for (size_t at = run.output.find(what); at != std::string::npos; at = run.output.find(what, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << what << "\n" << run.output;
    }

    // The hovered icon is drawn otherwise than at rest; the same input draws the same frames.
    ASSERT_GT(run.frameHashes.size(), size_t(cancel)) << run.output;
    EXPECT_EQ(run.frameHashes[size_t(hover) - 1], run.frameHashes[size_t(hover) - 2]);
    EXPECT_NE(run.frameHashes[size_t(icon) + 2], run.frameHashes[size_t(hover) - 1]);
    const GameRun again = Run(s);
    EXPECT_TRUE(test_support::SameSequence(again.frameHashes, run.frameHashes));
}

TEST_F(UiEndToEnd, APadTakesOverOnAReleaseAndMovesTheFocusThatItsConfirmButtonActsOn) {
    constexpr int32_t kCross = 32769, kUp = 32781, kDown = 32782, kStickY = 32786;
    const std::vector<PadStep> pad = {
        {0, PadStep::kConnect},
        {10, PadStep::kButton, kCross, 1}, {12, PadStep::kButton, kCross, 0},  // the release takes over
        {20, PadStep::kButton, kDown, 1},  {22, PadStep::kButton, kDown, 0},   // to the icon
        {30, PadStep::kButton, kDown, 1},  {31, PadStep::kButton, kDown, 0},   // to Play
        {40, PadStep::kButton, kDown, 1},  {41, PadStep::kButton, kDown, 0},   // no further
        {50, PadStep::kButton, kUp, 1},    {51, PadStep::kButton, kUp, 0},     // back to the icon
        {60, PadStep::kButton, kCross, 1}, {62, PadStep::kButton, kCross, 0},  // confirmed
        {70, PadStep::kAxis, kStickY, 0.9f}, {100, PadStep::kAxis, kStickY, 0}, // the stick: to Play
        {110, PadStep::kAxis, kStickY, 0.1f}, {130, PadStep::kAxis, kStickY, 0},  // inside the dead zone
    };
    Script s;
    s.Rest(140, 300, 20);
    const GameRun run = Run(s, {"-padplayback", harness.RecordPad("ui.pad", pad)});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(run.Says("ERROR")) << run.output;
    EXPECT_FALSE(run.Says("Back clicked")) << run.output;  // the first press only switches modes
    EXPECT_TRUE(run.Says(Said(12, "gamepad mode"))) << run.output;
    EXPECT_TRUE(run.Says(Said(20, "focus on icon"))) << run.output;
    EXPECT_TRUE(run.Says(Said(30, "focus on Play"))) << run.output;
    EXPECT_FALSE(run.Says(Said(40, "focus on"))) << run.output;
    EXPECT_TRUE(run.Says(Said(50, "focus on icon"))) << run.output;
    EXPECT_TRUE(run.Says(Said(62, "icon clicked"))) << run.output;
    EXPECT_TRUE(run.Says(Said(70, "focus on Play"))) << run.output;
    EXPECT_FALSE(run.Says(Said(110, "focus on"))) << run.output;
    // The focus frame is drawn round the focused button: the picture changes with it.
    ASSERT_GT(run.frameHashes.size(), 80u);
    EXPECT_NE(run.frameHashes[25], run.frameHashes[35]);
    // A script line the runner cannot read is said, and the game runs on without a pad.
    const GameRun bad = harness.Run(UI_DATA_FILE, harness.Record("idle.rec", Idle(5)),
                                    {"-ui-frames", "10", "-padplayback", harness.RecordPad("bad.pad", {{0, PadStep::kButton, 1, 2}})});
    EXPECT_EQ(bad.exitCode, 0) << bad.output;
    EXPECT_TRUE(bad.Says("Ignoring the pad script")) << bad.output;
}

// What the player sees, drawn on OpenGL by the runner and saved by the fixture (its surface follows
// the settings file's 1820 x 1024 window: four pixels a room pixel): the text buttons at rest, hovered and held, the icon
// button at rest, hovered (frame 1, grown) and held (frame 2, shrunk), and the list scrolled by a
// notch, clipped to its area with its bar beside it.
TEST_F(UiEndToEnd, TheButtonsStatesAndTheClippedListMatchTheirGoldenImages) {
    Script s;
    s.Rest(10, 300, 20);                                         // shot 10: at rest
    s.Rest(5, 80, 40);                                           // shot 15: Back hovered
    s.Rest(10, 80, 90);                                          // shot 25: the icon hovered
    s.Press(80, 90).Rest(4, 80, 90);                             // shot 30: the icon held
    s.Release(80, 90).Wheel(true, 300, 180).Rest(20, 300, 180);  // shot 52: the list scrolled
    s.Rest(5, 80, 40).Press(80, 40).Rest(4, 80, 40);             // shot 62: Back held
    const GameRun run = Run(
        s, {"-ui-shot", "10", "-ui-shot", "15", "-ui-shot", "25", "-ui-shot", "30", "-ui-shot", "52", "-ui-shot", "62"}, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (run.Says("frames run undrawn")) GTEST_SKIP() << "no OpenGL through EGL on this machine";
    // A square of the saved surface, from its top-left corner at (left, top).
    auto crop = [&](int32_t frame, int32_t left, int32_t top, int32_t size) {
        const std::string path = harness.Folder() + "/qazo/ui_" + std::to_string(frame) + ".png";
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in) << path << "\n" << run.output;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        int32_t w = 0, h = 0;
        std::unique_ptr<uint8_t, void (*)(uint8_t*)> pixels(PNG_Decode(bytes.data(), uint32_t(bytes.size()), &w, &h),
                                                            Image_FreePixels);
        std::vector<uint8_t> out(size_t(size) * size_t(size) * 4, 0);
        if (!pixels || left + size > w || top + size > h) {
            ADD_FAILURE() << path << " is " << w << " x " << h;
            return out;
        }
        for (int32_t y = 0; y < size; ++y)
            std::copy_n(pixels.get() + (size_t(top + y) * size_t(w) + size_t(left)) * 4, size_t(size) * 4,
                        out.data() + size_t(y) * size_t(size) * 4);
        return out;
    };
    const struct {
        int32_t frame;
        const char* name;
    } icon[] = {{10, "ui_icon_rest"}, {25, "ui_icon_hovered"}, {30, "ui_icon_held"}};
    for (const auto& shot : icon) {
        SCOPED_TRACE(shot.name);
        test_support::ExpectGoldenImage(UI_GOLDEN_DIR, shot.name, crop(shot.frame, 224, 264, 192), 192, 0);
    }
    // The text buttons (and the icon between them) at rest, with Back hovered (grown, yellow) and
    // with Back held (shrunk, still yellow).
    test_support::ExpectGoldenImage(UI_GOLDEN_DIR, "ui_buttons_rest", crop(10, 0, 0, 640), 640, 0);
    test_support::ExpectGoldenImage(UI_GOLDEN_DIR, "ui_back_hovered", crop(15, 0, 0, 640), 640, 0);
    test_support::ExpectGoldenImage(UI_GOLDEN_DIR, "ui_back_held", crop(62, 0, 0, 640), 640, 0);
    test_support::ExpectGoldenImage(UI_GOLDEN_DIR, "ui_list_scrolled", crop(52, 796, 0, 1023), 1023, 0);
}

}  // namespace ui_test
