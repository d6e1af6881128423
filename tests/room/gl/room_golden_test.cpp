// A room frame on OpenGL through EGL with no display (Mesa's llvmpipe), compared with small golden
// PNGs in tests/room/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/view_table.h"
#include "runner/host/window_host.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/room/tilemap_draw.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_builtins.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/gl_golden.h"

namespace frame_test {
namespace room_golden_test {

// A 64 x 64 window over a room of 128 x 48: a sky-blue fill behind, a tilemap of red and green
// tiles, an instance that draws a white tile in its draw event, and a yellow tile drawn in the
// GUI event.
class RoomGoldenTest : public test_support::GLGolden<64, FrameWorld> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        Background_FreeAll();
        Layer_InitPools();
        InstallHost();

        // Image tiles 8 x 8: 0 unused (black), 1 red, 2 green, 3 white, 4 yellow.
        std::vector<uint8_t> rgba(40 * 8 * 4);
        const uint8_t colours[5][4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 255, 255},
                                       {255, 255, 0, 255}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 40; ++x) std::copy(colours[x / 8], colours[x / 8] + 4, &rgba[size_t(y * 40 + x) * 4]);
        const int32_t page = PageFromPixels(rgba, 40, 8);
        CBackground* set = Background_Add(0, "tiles");
        set->width = 40, set->height = 8, set->texture = page;
        set->tileWidth = 8, set->tileHeight = 8, set->tileColumns = 5, set->frameCount = 1, set->tileCount = 5;
        set->tileFrames = {0, 1, 2, 3, 4};

        Object(0, "oPainter", {{EVENT_DRAW, 0}, {EVENT_DRAW, 64}});
        LinkObjects();
        // Single tiles take the draw colour: white shows them as they are.
        EventActions()[{0, EVENT_DRAW, 0}] = [](CInstance* self) {
            Draw_SetColour(0xFFFFFF);
            Tile_DrawOne(RoomCullRect{}, Background_FromIndex(0), 3, 0, self->x, self->y, GR_GetDepth());
        };
        EventActions()[{0, EVENT_DRAW, 64}] = [](CInstance*) {
            Draw_SetColour(0xFFFFFF);
            Tile_DrawOne(RoomCullRect{}, Background_FromIndex(0), 4, 0, 0, 0, 0);
            Tile_DrawOne(RoomCullRect{}, Background_FromIndex(0), 3, 0, 56, -8, 0);  // above the picture
        };
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
        room->width = 128, room->height = 48;

        CLayer* sky = room->CreateLayer(200, "Sky", false);
        auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
        bg->data = std::make_unique<CLayerBackgroundData>();
        bg->data->visible = true, bg->data->sprite = -1, bg->data->blend = 0xC08040, bg->data->alpha = 1;
        Layer_AddElement(room, sky, bg, false);

        CLayer* ground = room->CreateLayer(100, "Ground", false);
        auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        map->tileset = 0, map->width = 16, map->height = 6;
        map->cells.assign(96, 0);
        for (int column = 0; column < 16; ++column) map->cells[size_t(5 * 16 + column)] = column < 8 ? 1 : 2;
        map->cells[0] = 1;  // the top-left corner, to show which way up the frame lands
        Layer_AddElement(room, ground, map, false);

        CLayer* things = room->CreateLayer(0, "Things", false);
        for (float x : {20.0f, 90.0f}) {
            CInstance* instance = CInstance::Create(0, x, 16);
            room->AddInstance(instance);
            Layer_AddInstance(room, things, instance);
        }
        Log().clear();
    }
    void TearDown() override {
        if (device_) {
            EventActions().clear();
            Draw_ResetColour();
            AppSurface_Free();
            Surface_Reset();
            g_ViewTableServices = ViewTableServices{};
            g_SurfaceServices = SurfaceServices{};
            g_RoomDraw = RoomDrawState{};
            Background_FreeAll();
        }
        GLGolden::TearDown();
    }

    void ExpectGolden(const std::string& name, const std::vector<uint8_t>& pixels) {
        GLGolden::ExpectGolden(name, pixels, 1);
    }

    // The host's seams between the room drawing and the surfaces.
    void InstallHost() { WindowHost_Install(); }

    CRoom* room = nullptr;
};

TEST_F(RoomGoldenTest, TwoViewsSideBySideLetterboxedWithTheGuiOnTop) {
    // Left view: the room's left half into the left port; right view: its right half. The ports
    // make 64 x 48, the application surface is 64 x 48 too: bars of 8 above and below.
    room->enableViews = true;
    for (int i = 0; i < 2; ++i) {
        RoomView& v = room->views[i];
        v = RoomView{};
        v.visible = true;
        v.xview = float(64 * i), v.yview = 0, v.wview = 64, v.hview = 48;
        v.xport = 32 * i, v.yport = 0, v.wport = 32, v.hport = 48;
    }
    g_RoomDraw.appSurfaceWidth = 64, g_RoomDraw.appSurfaceHeight = 48;
    DrawRoom();
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 32, 2)[0], 0x20);            // letterbox bar: the window's clear
    EXPECT_EQ(Pixel(pixels, 60, 2)[2], 255);             // a GUI tile drawn in the bar (white)
    EXPECT_EQ(Pixel(pixels, 1, 9)[1], 255);              // GUI tile (yellow) at the GUI's corner
    EXPECT_EQ(Pixel(pixels, 1, 9)[0], 255);
    EXPECT_EQ(Pixel(pixels, 16, 52)[0], 255);            // bottom row, left view: red tiles
    EXPECT_EQ(Pixel(pixels, 48, 52)[1], 255);            // right view: green tiles
    EXPECT_EQ(Pixel(pixels, 48, 52)[0], 0);
    ExpectGolden("room_two_views", pixels);
}

TEST_F(RoomGoldenTest, ASurfaceSetAndResetInTheGuiEventGivesTheGuiItsPlaceBack) {
    // The GUI event draws into a surface of its own first; once it resets the target the GUI
    // tiles land where they do without it.
    static int32_t scratch = -1;
    scratch = Surface_Create(16, 16, -1, 6);
    const auto gui = EventActions()[{0, EVENT_DRAW, 64}];
    EventActions()[{0, EVENT_DRAW, 64}] = [gui](CInstance* self) {
        ASSERT_TRUE(Surface_PushTarget(0, scratch));
        Draw_Clear(0x00FF00);
        ASSERT_TRUE(Surface_ResetTarget());
        gui(self);
    };
    room->enableViews = true;
    for (int i = 0; i < 2; ++i) {
        RoomView& v = room->views[i];
        v = RoomView{};
        v.visible = true;
        v.xview = float(64 * i), v.yview = 0, v.wview = 64, v.hview = 48;
        v.xport = 32 * i, v.yport = 0, v.wport = 32, v.hport = 48;
    }
    g_RoomDraw.appSurfaceWidth = 64, g_RoomDraw.appSurfaceHeight = 48;
    DrawRoom();
    ExpectGolden("room_two_views", Read());
}

TEST_F(RoomGoldenTest, SpritesMadeFromASurfaceCarryItsPixels) {
    // A 4 x 2 surface: its left half blue, its right half red.
    const int32_t surface = Surface_Create(4, 2, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, surface));
    Draw_Clear(0xFF0000);
    ASSERT_TRUE(Surface_ResetTarget());
    ASSERT_TRUE(Surface_PushTarget(0, surface));
    Draw_SetColour(0xFFFFFF);
    Tile_DrawOne(RoomCullRect{}, Background_FromIndex(0), 1, 0, 2, 0, 0);  // red from x 2 on
    ASSERT_TRUE(Surface_ResetTarget());
    VertexBuilder_Flush();
    auto call = [](auto routine, std::vector<double> numbers, int32_t surfaceAt) {
        std::vector<RValue> args(numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (int32_t(i) == surfaceAt) args[i].InitRef(REFTYPE_SURFACE, uint32_t(numbers[i]));
            else args[i].InitReal(numbers[i]);
        }
        RValue result;
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return result;
    };
    // sprite_create_from_surface(surface, 1, 0, 2, 2, ...): one blue and one red column.
    const RValue made = call(F_SpriteCreateFromSurface, {double(surface), 1, 0, 2, 2, 0, 0, 0, 0}, 0);
    CSprite* sprite = Sprite_FromIndex(int32_t(made.real));
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->frameBitmaps.size(), 1u);
    ASSERT_EQ(sprite->frameBitmaps[0]->GetWidth(), 2);
    uint8_t* pixels = nullptr;
    sprite->frameBitmaps[0]->GetBuffer(&pixels);
    ASSERT_NE(pixels, nullptr);
    struct Case {
        int x;
        uint8_t r, b;
    };
    for (const Case& c : {Case{0, 0, 255}, Case{1, 255, 0}}) {
        EXPECT_EQ(pixels[c.x * 4 + 0], c.r) << c.x;
        EXPECT_EQ(pixels[c.x * 4 + 2], c.b) << c.x;
    }
    // sprite_add_from_surface appends the whole surface as a second frame.
    call(F_SpriteAddFromSurface, {made.real, double(surface), 0, 0, 2, 2, 0, 0}, 1);
    EXPECT_EQ(sprite->frameCount, 2);
    Sprite_DeleteAll();
}

TEST_F(RoomGoldenTest, WithoutViewsTheWholeRoomFillsTheSurface) {
    g_RoomDraw.appSurfaceWidth = 128, g_RoomDraw.appSurfaceHeight = 48;
    DrawRoom();
    const auto pixels = Read();
    ExpectGolden("room_no_views", pixels);
}

TEST_F(RoomGoldenTest, AViewWithASurfaceDrawsIntoItInsteadOfTheWindow) {
    // View 0 (the room's left half) into a surface of its own; view 1 (the right half) fills the
    // window.
    const int32_t surface = Surface_Create(64, 48, -1, 6);
    ASSERT_GE(surface, 0);
    room->enableViews = true;
    for (int i = 0; i < 2; ++i) {
        RoomView& v = room->views[i];
        v = RoomView{};
        v.visible = true;
        v.xview = float(64 * i), v.yview = 0, v.wview = 64, v.hview = 48;
        v.xport = 0, v.yport = 0, v.wport = 64, v.hport = 48;
    }
    room->views[0].surfaceId = surface;
    g_RoomDraw.appSurfaceWidth = 64, g_RoomDraw.appSurfaceHeight = 48;
    DrawRoom();
    std::vector<uint8_t> inside(64 * 48 * 4);
    ASSERT_TRUE(Surface_ReadPixels(surface, 0, 0, 64, 48, inside.data()));
    auto at = [&](int x, int y) { return &inside[size_t(y * 64 + x) * 4]; };
    struct Case {
        int x, y;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {2, 2, 255, 0, 0},       // the red corner tile of the room's top left
        {16, 44, 255, 0, 0},     // the bottom row's red half
        {22, 18, 255, 255, 255}, // the instance at (20, 16) drew its white tile
    };
    for (const Case& c : cases) {
        EXPECT_EQ(at(c.x, c.y)[0], c.r) << c.x << "," << c.y;
        EXPECT_EQ(at(c.x, c.y)[1], c.g) << c.x << "," << c.y;
        EXPECT_EQ(at(c.x, c.y)[2], c.b) << c.x << "," << c.y;
    }
    // The window shows view 1 alone: the bottom row's green half over its whole width.
    const auto window = Read();
    for (int x : {16, 48}) {
        EXPECT_EQ(Pixel(window, x, 52)[1], 255) << x;
        EXPECT_EQ(Pixel(window, x, 52)[0], 0) << x;
    }
}

TEST_F(RoomGoldenTest, AResizedApplicationSurfaceKeepsItsIdAndFramesTheRoomAtItsNewSize) {
    DrawRoom();
    const int32_t app = Surface_ApplicationSurface();
    ASSERT_NE(app, kNoApplicationSurface);
    EXPECT_EQ(Surface_GetWidth(app), kSize);
    // surface_resize(application_surface, 128, 48) takes effect at the next frame.
    RValue args[3];
    args[0].InitRef(REFTYPE_SURFACE, uint32_t(app));
    args[1].InitReal(128);
    args[2].InitReal(48);
    RValue result;
    result.InitUndefined();
    F_SurfaceResize(result, nullptr, nullptr, 3, args);
    EXPECT_EQ(result.real, 1);
    GR_SetRenderTarget(0, nullptr);
    Draw_Clear(0x202020);
    DrawRoom();
    EXPECT_EQ(Surface_ApplicationSurface(), app);
    EXPECT_EQ(Surface_GetWidth(app), 128);
    EXPECT_EQ(Surface_GetHeight(app), 48);
    // The same frame as a room drawn into a surface made at that size.
    ExpectGolden("room_no_views", Read());
}

}  // namespace room_golden_test
}  // namespace frame_test
