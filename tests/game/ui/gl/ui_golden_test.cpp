// The kit's text button and text box drawn on OpenGL through EGL with no display, in DejaVu Sans, against small
// golden PNGs in tests/game/ui/golden (RUNNER_UPDATE_GOLDEN=1 writes them): the text button at
// rest, hovered (grown, in the highlight colour) and held (shrunk), and a floating text box.
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "tests/game/ui/ui_world.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/support/gl_golden.h"

namespace game_test {
namespace ui_golden_test {

using namespace zvs;

class UiGolden : public test_support::GLGolden<128, UiWorld> {
protected:
    bool RecordsDraws() const override { return false; }
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RenderStateManager::SetBlendMode(0);
        Font_InitFreeType();
        const int32_t index = Font_AddFile(font_test::kSans, 8, false, false, 32, 127);
        ASSERT_GE(index, 0) << "DejaVu Sans is not installed";
        top->Global()[v<"FontGeneral">] = index;
    }
    void TearDown() override {
        Text_ResetState();
        Font_DeleteAll();
        GLGolden::TearDown();
    }
};

TEST_F(UiGolden, TheTextButtonAtRestHoveredAndHeld) {
    const char* labels[] = {"Play", "Back", "Shop"};
    for (int32_t i = 0; i < 3; ++i) {
        Value button = New(script<"StructButton">, labels[i], 2);
        Obj{caller}[v<"Button">] = button;
        button.Call(v<"SetPose">, 64, 40 + 36 * i);
        button.Call(v<"Update">);  // sized from its label
        if (i == 1) button.Call(v<"Hover">);
        if (i == 2) {
            button.Call(v<"Hover">);
            button.Call(v<"Pressed">);
        }
        button.Call(v<"Draw">);
    }
    ExpectGolden("text_button_states", Read(), 0);
}

// On grey, in white (the box draws its text in the colour in force).
TEST_F(UiGolden, AFloatingTextBoxAboveItsAnchor) {
    Draw_Clear(0x808080);
    top->Call(fn<"draw_set_colour">, 16777215);
    Value box = New(script<"StructText">);
    Obj{caller}[v<"TextDraw">] = box;
    box[v<"Scale">] = 4;
    box[v<"MaxTextWidth">] = 25;
    box.Call(v<"Update">, 64, 100, 4, 0, "A box of two lines");
    box.Call(v<"DrawGui">);
    ExpectGolden("text_box", Read(), 0);
}

}  // namespace ui_golden_test
}  // namespace game_test
