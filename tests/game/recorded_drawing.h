// The game tests' drawing on the recording device, which logs each draw's vertices: every
// graphics global back at its start, a 2D view of 640 x 480 with the white texture, sprites made
// on a page of white pixels, and everything dropped again at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/sprite/sprite.h"

namespace game_test {

class RecordedDrawing {
public:
    void Start() {
        Graphics_SetDevice(&device);
        // Pages left by earlier tests go with their textures: deleting the textures alone would
        // leave the pages pointing at them for the tear-down to delete again.
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        MatrixStore_Reset();
        View2D_Reset();
        VertexBuilder_Reset();
        RenderStateManager::Reset();
        RenderStateManager::SetDefaults(true);
        Graphics_SetBackBufferSize(640, 480);
        Graphics_SetScreenSize(640, 480);
        GR_CreateWhiteTexture();
        Draw_ResetColour();
        Sprite_DeleteAll();
    }
    void Stop() {
        Draw_ResetColour();
        Draw_SetAlpha(1);
        VertexBuilder_Reset();
        Sprite_DeleteAll();
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        Graphics_SetDevice(nullptr);
    }
    // What is batched reaches the device.
    static void Flush() {
        VertexBuilder_Flush();
        StateManager::Flush(true);
    }
    // A texture page of white pixels, size x size: its index.
    static int32_t WhitePage(int32_t size) {
        const std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4, 255);
        uint8_t* png = nullptr;
        uint32_t length = 0;
        EXPECT_TRUE(PNG_Encode(rgba.data(), size, size, &png, &length));
        const int32_t page = Texture_CreateFromImage(png, length);
        std::free(png);
        return page;
    }
    // Sprite `index` (the sprites below it made blank), its frames the page's top-left corner of
    // width x height, the origin where given.
    static CSprite* Sprite(int32_t index, int32_t page, int32_t width, int32_t height, int32_t frames, int32_t xorigin,
                           int32_t yorigin) {
        while (Sprite_Count() <= index) Sprite_AddNew();
        CSprite* s = Sprite_FromIndex(index);
        s->width = width;
        s->height = height;
        s->xorigin = xorigin;
        s->yorigin = yorigin;
        s->frameCount = frames;
        s->ownsFrameEntries = true;
        const auto w = int16_t(width), h = int16_t(height);
        s->ownedEntries.assign(size_t(frames), TexturePageEntry{0, 0, w, h, 0, 0, w, h, w, h, int16_t(page)});
        return s;
    }

    RecordingDevice device;
};

}  // namespace game_test
