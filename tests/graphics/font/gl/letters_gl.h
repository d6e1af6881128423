// A frame on OpenGL through EGL with no display and one font of a sheet loaded as the game's
// fonts come (through the data file's page reader), white text drawn unblended: what the tests
// of letters drawn smaller than their sheet measure from.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runner/graphics/device.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/view_2d.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/support/gl_golden.h"
#include "tools/content/font_sheets.h"

namespace font_test {

template <int Size>
class LettersGL : public test_support::GLGolden<Size> {
protected:
    void SetUp() override {
        test_support::GLGolden<Size>::SetUp();
        if (this->IsSkipped()) return;
        RenderStateManager::SetBlendMode(0);
        Draw_SetColour(0xFFFFFF);
    }
    void TearDown() override {
        if (this->device_) {
            Rasterising(true);
            Text_ResetState();
            Font_DeleteAll();
            MatrixStore_Reset();
            View2D_Reset();
        }
        test_support::GLGolden<Size>::TearDown();
    }
    // The font of the record, its glyphs on the sheet (width x height, RGBA), as font 0 and the
    // font text is drawn in.
    void LoadFont(const std::vector<uint8_t>& rgba, int width, int height, const FontRecord& record) {
        ASSERT_EQ(this->PageFromPixels(rgba, width, height), 0);
        image_ = FontImage({record}, 17, uint16_t(width), uint16_t(height));
        ASSERT_TRUE(LoadFonts(image_));
        Text_SetFont(0);
    }
    // A rasterised font's sheet and glyphs.
    void LoadFont(const FontSheet& sheet) {
        std::vector<uint8_t> rgba;
        for (uint32_t texel : sheet.sheet.pixels)
            for (int shift = 0; shift < 32; shift += 8) rgba.push_back(uint8_t(texel >> shift));
        LoadFont(rgba, sheet.sheet.width, sheet.sheet.height, sheet.record);
    }

    // Frames drawn from here on rasterised or not, as the runner leaves a frame undrawn.
    void Rasterising(bool on) {
        Graphics_SetRasterising(on);
        this->device_->SetRasterising(on);
    }

    std::vector<uint8_t> image_;
};

}  // namespace font_test
