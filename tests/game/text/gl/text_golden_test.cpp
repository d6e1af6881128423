// Outlined and scaled text drawn by the game's functions on OpenGL through EGL with no display,
// in DejaVu Sans, compared with small golden PNGs in tests/game/text/golden
// (RUNNER_UPDATE_GOLDEN=1 writes them instead).
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/text_builtins.h"
#include "runner/graphics/textured_quad.h"
#include "tests/game/text/text_world.h"
#include "tests/support/gl_golden.h"

namespace game_test {
namespace text_golden_test {

using namespace zvs;

class TextGolden : public test_support::GLGolden<96, TextWorld> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The real text draws instead of the world's record.
        Function_Replace("draw_text_transformed_color", F_DrawTextTransformedColour);
        Function_Replace("draw_text_ext_transformed_color", F_DrawTextExtTransformedColour);
        RenderStateManager::SetBlendMode(0);
        Font_InitFreeType();
        const int32_t index = Font_AddFile(font_test::kSans, 8, false, false, 32, 127);
        ASSERT_GE(index, 0) << "DejaVu Sans is not installed";
        Text_SetFont(index);
    }
};

TEST_F(TextGolden, OutlinesAroundTheTextAndItsShadows) {
    // White on black, four copies; red with diagonals at half alpha; the top and bottom shadows.
    Call(script<"draw_text_bold">, 4, 2, "Bold", 1, 0, 0xFFFFFF, 0x000000, 1);
    Call(script<"draw_text_bold">, 50, 2, "Diag", 1, 0, 0x0000FF, 0xFFFFFF, 1, 0.5, true);
    Call(script<"draw_text_bold_top">, 4, 30, "Top", 1, 0, 0x00FFFF, 0xFF0000, 1);
    Call(script<"draw_text_bold_bottom">, 50, 26, "Bot", 1, 0, 0x00FF00, 0x000000, 2);
    // Scaled twice and turned a quarter: the copies still shift along the screen's axes.
    Call(script<"draw_text_bold">, 10, 90, "Up", 2, 90, 0xFFFFFF, 0x0000FF, 2);
    Call(script<"draw_text_bold_bold">, 40, 60, "Thick", 1, 0, 0xFFFFFF, 0x000000, 0xFF00FF, 90);
    ExpectGolden("outlined_text", Read(), 0);
}

TEST_F(TextGolden, ScaledTextWrapsAtScreenPixels) {
    // Spaces: the runner wraps at them; none: a break before each character that would not fit.
    Call(script<"draw_text_transex">, 2, 2, "wrap at spaces", -1, 90, 1.5);
    SetCharSpace(false);
    Call(script<"draw_text_transex">, 2, 50, "nospaceshere", -1, 60, 1.5, 0, 0x00FFFF);
    Call(script<"draw_text_transex">, 70, 50, "AB", -1, 20, 1, 0, 0xFF00FF, 0.5);
    ExpectGolden("scaled_text", Read(), 0);
}

}  // namespace text_golden_test
}  // namespace game_test
