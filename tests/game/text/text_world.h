// The test world of the text functions: a font of fixed 6-pixel advance and 10-pixel lines (so
// that widths read as character counts), stand-ins for the meta object (language and red), the
// clock, the screen (its shakes) and the sound queue, and a record of every text draw.
#pragma once

#include <string>
#include <vector>

#include "runner/builtin/misc_builtins.h"
#include "runner/datafile/data_file.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/textured_quad.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"
#include "tests/graphics/font/font_fixture.h"

namespace game_test {

// One call of draw_text_transformed_color (or of the wrapping form, whose separation and width
// are kept too).
struct TextDraw {
    double x, y;
    std::string text;
    double xScale, yScale, angle;
    double c1, c2, c3, c4, alpha;
    double separation = 0, width = 0;
    int32_t halign = 0, valign = 0;  // the alignment it was drawn with
};

inline std::vector<TextDraw>& TextWorldDraws() {
    static std::vector<TextDraw> draws;
    return draws;
}

class TextWorld : public TestWorld {
protected:
    static constexpr int32_t kScreenObject = objects::Screen.Index();
    static constexpr int32_t kTimeObject = objects::oTime.Index();
    static constexpr int32_t kMetaObject = objects::Meta.Index();
    static constexpr int32_t kSoundObject = objects::oSound.Index();
    static constexpr double kRed = 255;

    void SetUp() override;
    void TearDown() override {
        Text_ResetState();
        Font_DeleteAll();
        DataFile_Release();
        Texture_DeleteAll();
        Draw_ResetColour();
        Draw_SetAlpha(1);
        g_MiscServices = savedMisc_;
        TestWorld::TearDown();
    }

    static std::vector<TextDraw>& Draws() { return TextWorldDraws(); }
    Value Meta() { return Value(kMetaObject); }
    Value Screen() { return Value(kScreenObject); }
    Value Sound() { return Value(kSoundObject); }
    void SetCharSpace(bool on) { const Value meta = Meta();
        meta[v<"CharSpace">] = on; }
    void SetTime(double t) { const Value time(kTimeObject);
        time[v<"Time">] = t; }
    // The draws' texts joined, in order.
    static std::string DrawnText() {
        std::string all;
        for (const TextDraw& d : Draws()) all += d.text;
        return all;
    }

private:
    std::vector<uint8_t> fontImage_;
    MiscServices savedMisc_;
};

}  // namespace game_test
