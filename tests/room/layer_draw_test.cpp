/*
 * Draws small rooms on a recording device and checks what reaches it: vertices, depths, viewports,
 * and the order of draw events. The fixture builds a fresh 640 x 480 world for each test, with one
 * object that logs its draw depth, one without events, and a small tileset. Tests put tilemaps,
 * instances, backgrounds or tiles on layers, then call Layer_Draw, Room_PerformDrawEvent or a
 * whole DrawRoom. Results come back by two paths: Actions() gives the lines logged by event
 * actions, Drawn() the textured vertices since the device log was last cleared. Much of the state
 * is global (g_RoomDraw, hooks, services, input), so it must be put back before the next test
 * runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/view_table.h"
#include "runner/graphics/surface.h"
#include "runner/window/display_builtins.h"
#include "runner/host/display_host.h"
#include "runner/host/window_host.h"
#include "runner/input/input_state.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/background.h"
#include "runner/room/camera.h"
#include "runner/room/layer.h"
#include "runner/room/layer_draw.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/sprite/sprite.h"
#include "tests/instance/frame_fixture.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace layer_draw_test {

// A running room on the recording device, one object whose draw events log the drawing depth,
// and a tileset of 16 x 16 tiles on a 64 x 32 page.
class LayerDrawWorld : public FrameWorld {
protected:
    // The order matters: the device is set before textures and render targets are touched, the
    // drawing hooks are emptied before WindowHost_Install so that nothing it installs is wiped,
    // and the pools are ready before a test takes an element from them.
    void SetUp() override {
        FrameWorld::SetUp();
        Graphics_SetDevice(&device);
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        MatrixStore_Reset();
        View2D_Reset();
        VertexBuilder_Reset();
        RenderStateManager::Reset();
        RenderStateManager::SetDefaults(true);
        g_RoomDrawHooks = RoomDrawHooks{};  // the frame's settings are set here, not read from the host
        // The host's seams between the room drawing, the surfaces and the view table.
        WindowHost_Install();
        // Back buffer and screen start at the same size, so one room unit is one window pixel in a
        // 640 x 480 room without views.
        Graphics_SetBackBufferSize(640, 480);
        Graphics_SetScreenSize(640, 480);
        Texture_DeleteAll();
        Background_FreeAll();
        device.ClearLog();

        Layer_InitPools();
        // The depth is read while the event runs, so the line shows the depth the layer walk had
        // set for this instance. The cast drops fractions; the tests use whole depths.
        const auto depthLog = [](CInstance* self) {
            Log().push_back("draw " + std::to_string(self->id) + " at " + std::to_string(int(GR_GetDepth())));
        };
        // All four draw events are declared before LinkObjects, though only event 0 gets an action
        // here. Tests attach actions to 64, 76 and 77 later without building the event lists
        // again; any other event, such as 75, needs that extra step.
        Object(0, "oDrawn", {{EVENT_DRAW, 0}, {EVENT_DRAW, 64}, {EVENT_DRAW, 76}, {EVENT_DRAW, 77}});
        Object(1, "oPlain", {});
        LinkObjects();
        EventActions()[{0, EVENT_DRAW, 0}] = depthLog;
        room = new CRoom();
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);

        // Opaque white, four bytes a texel: 64 x 32 x 4 = 8192 bytes, the size passed along with
        // the pointer.
        std::vector<uint8_t> pixels(64 * 32 * 4, 0xff);
        const int32_t page = Texture_CreateFromPixels(64, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
        CBackground* set = Background_Add(0, "tiles");
        set->width = 64, set->height = 32, set->texture = page;
        // The numbers must agree with the page: 64 / 16 gives 4 columns, 32 / 16 gives 2 rows, so
        // 8 tiles. With one frame each, tileFrames needs 8 entries, and each tile simply shows
        // itself.
        set->tileWidth = 16, set->tileHeight = 16, set->tileColumns = 4, set->frameCount = 1, set->tileCount = 8;
        set->tileFrames = {0, 1, 2, 3, 4, 5, 6, 7};
        // Last, so that nothing logged while the world was being built shows up in a test's
        // expected lines.
        Log().clear();
    }
    // Undoes SetUp roughly backwards. Surfaces, vertex buffers and textures are released while the
    // recording device is still set; the device goes only after them, and the base fixture last.
    // Globals not listed here, such as g_LayerDrawHooks, g_DisplayServices or the sprites, are put
    // back by the tests that change them.
    void TearDown() override {
        EventActions().clear();
        AppSurface_Free();
        Surface_Reset();
        ViewTable_Init();
        g_ViewTableServices = ViewTableServices{};
        g_SurfaceServices = SurfaceServices{};
        g_DrawBuiltinServices = DrawBuiltinServices{};
        g_RoomDrawHooks = RoomDrawHooks{};
        g_RoomDraw = RoomDrawState{};
        VertexBuilder_Reset();
        Background_FreeAll();
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        GR_SetDepth(0);
        Graphics_SetDevice(nullptr);
        FrameWorld::TearDown();
    }
    // Puts a map of a single cell, holding tile 1, on the layer. Such a map draws as two
    // triangles, so every visible one adds six vertices, which is what the tests count by.
    CLayerTilemapElement* Tilemap(CLayer* layer, float x = 0) {
        auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        map->tileset = 0, map->x = x, map->width = 1, map->height = 1, map->cells = {1};
        Layer_AddElement(room, layer, map, false);
        return map;
    }
    // The instance has to be in both the room and the layer: the room owns the list that updates
    // and events use, the layer's element list decides when it is drawn. It stands at (0, 0), and
    // each new one goes in front of those already on the layer.
    CInstance* Instance(CLayer* layer, int32_t object) {
        CInstance* instance = CInstance::Create(object, 0, 0);
        room->AddInstance(instance);
        Layer_AddInstance(room, layer, instance);
        return instance;
    }
    // What this suite's actions logged (the fixture logs every event too).
    static std::vector<std::string> Actions() {
        std::vector<std::string> out;
        // The prefix is tested at position 0 only, so an action's line may contain "event" further
        // on but must not begin with it, or it would be dropped here.
        for (const std::string& line : Log())
            if (line.rfind("event", 0) != 0) out.push_back(line);
        return out;
    }
    // Flushes first, since vertices still waiting in the builder have not reached the device. The
    // result covers all textured draws since the last ClearLog, in drawing order; draws in other
    // formats, such as the plain colour fill, are skipped.
    std::vector<VertexTextured> Drawn() {
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        for (const auto& d : device.draws)
            if (d.format == kFormatTextured) {
                const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
                // The recorded bytes are read as d.count whole vertices; the format check above is
                // what makes that reading valid.
                out.insert(out.end(), v, v + d.count);
            }
        return out;
    }

    RecordingDevice device;
    CRoom* room = nullptr;
    // Covers the full window, so tests that pass it do not lose anything placed on screen to
    // culling.
    const RoomCullRect whole{0, 0, 640, 480};
};

TEST_F(LayerDrawWorld, DeeperLayersDrawFirstAtTheirDepthAndHiddenLayersNotAtAll) {
    CLayer* front = room->CreateLayer(0, "Front", false);
    CLayer* back = room->CreateLayer(100, "Back", false);
    CLayer* hidden = room->CreateLayer(50, "Hidden", false);
    hidden->visible = false;
    back->x = 5;
    Tilemap(front, 1);
    Tilemap(back, 2);
    Tilemap(hidden, 3);
    Layer_Draw(whole, room);
    const auto v = Drawn();
    // Two visible maps of six vertices each. The hidden layer lies between the others in depth, so
    // if it drew there would be 18 and the front layer would no longer start at index 6.
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].z, 100);
    EXPECT_FLOAT_EQ(v[0].x, 7);  // element x plus the layer's offset
    EXPECT_EQ(v[6].z, 0);
    EXPECT_FLOAT_EQ(v[6].x, 1);
}

TEST_F(LayerDrawWorld, InstancesDrawByTheirEventInListOrderUntilADeactivatedOne) {
    CLayer* layer = room->CreateLayer(-20, "Things", false);
    CInstance* a = Instance(layer, 0);
    Instance(layer, 1);  // no draw event, no sprite: nothing
    CInstance* hidden = Instance(layer, 0);
    // Only the visible flag is cleared: the instance stays in the layer's list and the walk passes
    // over it to those behind.
    hidden->instanceFlags &= ~uint32_t(INSTANCE_VISIBLE);
    CInstance* b = Instance(layer, 0);
    // Instances join the front of their layer: b, hidden, the plain one, a.
    Layer_Draw(whole, room);
    const std::string drawnA = "draw " + std::to_string(a->id), drawnB = "draw " + std::to_string(b->id);
    EXPECT_EQ(Actions(), (std::vector<std::string>{drawnB + " at -20", drawnA + " at -20"}));
    // The walk must leave no instance marked as being drawn once it is done.
    EXPECT_EQ(g_InstanceBeingDrawn, nullptr);

    Log().clear();
    // With the force flag on, the forced depth 7 replaces the layer's own -20 for every instance.
    // The flag is global, so it is switched off straight after the draw.
    g_LayerForceDepth = true, g_LayerForcedDepth = 7;
    Layer_Draw(whole, room);
    g_LayerForceDepth = false;
    EXPECT_EQ(Actions(), (std::vector<std::string>{drawnB + " at 7", drawnA + " at 7"}));

    // A deactivated instance ends its layer's element loop.
    Log().clear();
    // The list is b, hidden, the plain one, a. The walk draws b, meets the deactivated instance
    // and stops, so a is not reached although it is active and visible. A merely invisible
    // instance, as above, does not stop it.
    hidden->instanceFlags |= INSTANCE_DEACTIVATED;
    Layer_Draw(whole, room);
    EXPECT_EQ(Actions(), (std::vector<std::string>{drawnB + " at -20"}));
    hidden->instanceFlags &= ~uint32_t(INSTANCE_DEACTIVATED);
}

TEST_F(LayerDrawWorld, ABackgroundWithoutASpriteFillsTheTargetInClipSpace) {
    CLayer* layer = room->CreateLayer(0, "Sky", false);
    auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    bg->data = std::make_unique<CLayerBackgroundData>();
    bg->data->visible = true, bg->data->sprite = -1, bg->data->blend = 0x123456, bg->data->alpha = 0.5f;
    Layer_AddElement(room, layer, bg, false);
    // A view away from the origin, so the corners below would come out differently if the fill
    // went through the room's view instead of straight to clip space.
    Graphics_SetView2D(100, 100, 320, 240, 0);
    float viewBefore[16];
    Graphics_GetMatrix(kMatrixView, viewBefore);
    Layer_Draw(whole, room);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    const auto& d = device.draws[0];
    EXPECT_EQ(d.format, kFormatColour);
    ASSERT_EQ(d.count, 4);
    const auto* v = reinterpret_cast<const VertexColour*>(d.vertices.data());
    // The order zigzags from left to right edge, as a strip of two triangles needs; four vertices
    // cover the target, where a textured quad elsewhere in these tests takes six.
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]) << i;
        EXPECT_EQ(v[i].y, corners[i][1]) << i;
        EXPECT_EQ(v[i].z, 1) << i;
        // The alpha byte is 0.5 * 255 = 127.5 cut to 127, or 0x7F, placed above the unchanged
        // blend colour 0x123456.
        EXPECT_EQ(v[i].colour, 0x7F123456u) << i;
    }
    float viewAfter[16];
    Graphics_GetMatrix(kMatrixView, viewAfter);
    // The fill replaces the view for its own draw only. Were it not put back, layers drawn after
    // the background would land in clip space too; the state stack must be level again for the
    // same reason.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(viewAfter[i], viewBefore[i]) << i;
    EXPECT_EQ(RenderStateManager::StackDepth(), 0);

    // The layer itself stays visible here; the element's own flag is enough to suppress the fill.
    bg->data->visible = false;
    device.ClearLog();
    Layer_Draw(whole, room);
    VertexBuilder_Flush();
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(LayerDrawWorld, ARoomFrameRunsItsDrawEventsInOrderAroundTheLayers) {
    CLayer* layer = room->CreateLayer(0, "Things", false);
    CInstance* a = Instance(layer, 0);
    EventActions()[{0, EVENT_DRAW, 76}] = [](CInstance*) { Log().push_back("predraw"); };
    EventActions()[{0, EVENT_DRAW, 77}] = [](CInstance*) { Log().push_back("postdraw"); };
    EventActions()[{0, EVENT_DRAW, 64}] = [](CInstance*) {
        Log().push_back("gui view " + std::to_string(g_RoomDraw.viewCurrent));
    };
    room->enableViews = true;
    // Views 0 and 3 share the window side by side. The gap between them shows that the frame skips
    // views that are not visible rather than stopping at the first one.
    for (int i : {0, 3}) {
        room->views[i].visible = true;
        room->views[i].wport = 320;
        room->views[i].xport = i == 0 ? 0 : 320;
    }
    DrawRoom();
    const std::string drawn = "draw " + std::to_string(a->id) + " at 0";
    // Pre-draw and post-draw run once a frame, the draw event once for each visible view. The GUI
    // event sees view 7 as current although only 0 and 3 are visible, and the index is back at 0
    // when the frame ends.
    const std::vector<std::string> expected = {"predraw", drawn, drawn, "postdraw", "gui view 7"};
    EXPECT_EQ(Actions(), expected);
    EXPECT_EQ(g_RoomDraw.viewCurrent, 0);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

TEST_F(LayerDrawWorld, ViewsDrawThroughTheirPortsScaledToTheApplicationSurface) {
    CLayer* layer = room->CreateLayer(0, "Ground", false);
    Tilemap(layer, 0);
    room->enableViews = true;
    // Two views side by side, ports 0..200 and 200..400 wide: the surface is the 640 window.
    room->views[0] = RoomView{};
    room->views[0].visible = true, room->views[0].wport = 200, room->views[0].hport = 150;
    room->views[0].wview = 200, room->views[0].hview = 150;
    // View 1 copies view 0 and then moves. Its left edge at -100 with a width of 200 shows room x
    // from -100 to 100, so it still sees the tile at 0..16.
    room->views[1] = room->views[0];
    room->views[1].xport = 200, room->views[1].xview = -100;
    DrawRoom();
    // The ports together span 400 x 150, and the scale stretches that span over the 640 x 480
    // surface: 1.6 across, 3.2 down. The two axes are scaled separately.
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleX, 640.0f / 400.0f);
    EXPECT_FLOAT_EQ(g_RoomDraw.portScaleY, 480.0f / 150.0f);
    // Tile at 0..16 seen by both views, drawn once for each, into the application surface.
    const auto v = Drawn();
    // At least 12: six vertices for the tile in each of the two views. The copy of the application
    // surface to the window is textured as well and adds its own.
    ASSERT_GE(v.size(), 12u);
    int32_t x1, y1, x2, y2;
    ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x2 - x1, 640);
    EXPECT_EQ(y2 - y1, 480);
}

TEST_F(LayerDrawWorld, TheMouseReachesTheRoomThroughTheViewUnderIt) {
    room->width = 1000, room->height = 1000;
    room->enableViews = true;
    // View 0 shows the room's corner at its own scale; view 1, in the lower right quarter of the
    // window, shows (500, 600) zoomed in twice.
    room->views[0] = RoomView{};
    room->views[0].visible = true, room->views[0].wport = 320, room->views[0].hport = 240;
    room->views[0].wview = 320, room->views[0].hview = 240;
    room->views[1] = RoomView{};
    room->views[1].visible = true, room->views[1].xport = 320, room->views[1].yport = 240;
    room->views[1].wport = 320, room->views[1].hport = 240;
    room->views[1].xview = 500, room->views[1].yview = 600, room->views[1].wview = 160, room->views[1].hview = 120;
    // The frame has to be drawn before the mouse is asked for, since drawing fills the view table
    // that the mouse functions look positions up in.
    DrawRoom();
    struct Case {
        int32_t wx, wy;
        int32_t mouseX, mouseY;    // mouse_x, mouse_y
        int32_t view0X, view1X;    // window_view_mouse_get_x of each view
    };
    // View 1 maps 320 window pixels to 160 room units, so window x 400 gives 500 + (400 - 320) *
    // 0.5 = 540. The per-view functions use the same sum outside the port: window x 100 through
    // view 1 gives 500 - 110 = 390. The last row gives 658.5 and 718.5, which become 658 and 718.
    const Case cases[] = {
        {400, 300, 540, 630, 400, 540},  // inside view 1's port: its offset and zoom
        {100, 50, 100, 50, 100, 390},    // inside view 0
        {637, 477, 658, 718, 637, 658},  // halves round to even
    };
    for (const Case& c : cases) {
        g_IOState.deviceX[0] = c.wx, g_IOState.deviceY[0] = c.wy;
        EXPECT_EQ(Graphics_DeviceMouseX(0), c.mouseX) << c.wx << "," << c.wy;
        EXPECT_EQ(Graphics_DeviceMouseY(0), c.mouseY) << c.wx << "," << c.wy;
        EXPECT_EQ(Graphics_ViewMouseX(0), c.view0X) << c.wx << "," << c.wy;
        EXPECT_EQ(Graphics_ViewMouseX(1), c.view1X) << c.wx << "," << c.wy;
    }
    // draw_getpixel reads a room point where the view being drawn put it.
    int32_t px = 0, py = 0;
    // The current view picks the mapping. This is the first mouse case run backwards: (540 - 500)
    // * 2 + 320 = 400 and (630 - 600) * 2 + 240 = 300.
    g_RoomDraw.viewCurrent = 1;
    g_DrawBuiltinServices.roomToWindow(540, 630, &px, &py);
    EXPECT_EQ(px, 400);
    EXPECT_EQ(py, 300);
    // Views switched off leave the table empty: the mouse is the window's again.
    room->enableViews = false;
    // The room takes the window's size so that, with no views, room and window coordinates are the
    // same and 400 must come back as 400.
    room->width = 640, room->height = 480;
    DrawRoom();
    EXPECT_EQ(ViewTable_Count(), 0);
    g_IOState.deviceX[0] = 400;
    EXPECT_EQ(Graphics_DeviceMouseX(0), 400);
    // The device position is global input state that the fixture's TearDown does not reset itself.
    g_IOState.deviceX[0] = g_IOState.deviceY[0] = 0;
}

TEST_F(LayerDrawWorld, DrawEventsSeeTheApplicationSurfaceAsTargetAndMustResetWhatTheySet) {
    // Static because the action below captures nothing, yet must read the surface and the switch
    // and report the target it saw.
    static int32_t surface = -1, seenTarget = -2;
    static bool reset = true;
    // A second surface for the event to draw into, distinct from the application surface that is
    // the target when the event starts.
    surface = Surface_Create(8, 8, -1, 6);
    EventActions()[{0, EVENT_DRAW, 0}] = [](CInstance*) {
        seenTarget = Surface_GetTarget();
        // application_surface names the surface the room draws into.
        EXPECT_EQ(Surface_ApplicationSurface(), seenTarget);
        // Pushing a target without resetting it leaves the stack one level too deep after the
        // event, which is the imbalance the second case expects the frame to report.
        Surface_PushTarget(0, surface);
        if (reset) Surface_ResetTarget();
    };
    Instance(room->CreateLayer(0, "Things", false), 0);
    struct Case {
        bool reset;
        const char* error;
    };
    const Case cases[] = {
        {true, ""},
        {false, "Unbalanced surface stack. You MUST use surface_reset_target() for each set."},
    };
    for (const Case& c : cases) {
        reset = c.reset;
        // A value the test never expects as a target, so a case whose event did not run cannot
        // pass on the previous case's result.
        seenTarget = -2;
        EXPECT_EQ(ErrorOf([] { DrawRoom(); }), c.error) << c.reset;
        EXPECT_EQ(seenTarget, Surface_ApplicationSurface()) << c.reset;
    }
}

TEST_F(LayerDrawWorld, TheApplicationSurfaceSwitchedOffAndOnGetsItsSizeBack) {
    DisplayHost_Install();
    // Goes through the script function with a single real argument, as a game would. The switch
    // takes effect at the next DrawRoom, so each call is followed by a frame before anything is
    // checked.
    auto enable = [](double on) {
        RValue arg, result;
        arg.InitReal(on);
        result.InitUndefined();
        F_ApplicationSurfaceEnable(result, nullptr, nullptr, 1, &arg);
    };
    // A size unlike the window's in both width and shape, so that getting it back cannot be
    // confused with falling back to 640 x 480.
    g_RoomDraw.appSurfaceWidth = 320, g_RoomDraw.appSurfaceHeight = 120;
    DrawRoom();
    const int32_t first = Surface_ApplicationSurface();
    EXPECT_EQ(Surface_GetWidth(first), 320);
    enable(0);
    DrawRoom();
    // Switching off frees the surface itself and does not just stop drawing into it; the id held
    // from before is dead from then on. The requested 320 x 120 is remembered apart from the
    // current size and returns below.
    EXPECT_FALSE(Surface_Exists(first));
    EXPECT_EQ(Surface_ApplicationSurface(), kNoApplicationSurface);
    EXPECT_EQ(g_RoomDraw.appSurfaceWidth, 640) << "the window's size while off";
    enable(1);
    DrawRoom();
    EXPECT_EQ(Surface_GetWidth(Surface_ApplicationSurface()), 320);
    EXPECT_EQ(Surface_GetHeight(Surface_ApplicationSurface()), 120);
    // The fixture's TearDown does not assign these two globals, so the test that installed and
    // changed them puts them back.
    g_AppSurface = AppSurfaceState{};
    g_DisplayServices = DisplayServices{};
}

TEST_F(LayerDrawWorld, TheApplicationSurfaceCopyKeepsItsAspectInTheWindow) {
    struct Case {
        int32_t surfaceW, surfaceH;
        int32_t x1, y1, x2, y2;
    };
    // The smaller of the two scales wins and the rest is split evenly. For 320 x 120 the scales
    // are 2 and 4; at 2 the picture is 640 x 240, leaving (480 - 240) / 2 = 120 rows above and
    // below. For 240 x 480 the scale is 1, leaving 200 columns on each side.
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480},
        {320, 120, 0, 120, 640, 360},  // wide: bars above and below
        {240, 480, 200, 0, 440, 480},  // tall: bars left and right
    };
    for (const Case& c : cases) {
        // Dropped before the new size is set, so that the next frame makes the surface afresh
        // instead of keeping the one from the previous case.
        AppSurface_Free();
        g_RoomDraw.appSurfaceWidth = c.surfaceW, g_RoomDraw.appSurfaceHeight = c.surfaceH;
        DrawRoom();
        int32_t x1, y1, x2, y2;
        ViewTable_AppSurfaceRect(&x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, c.x1) << c.surfaceW << "x" << c.surfaceH;
        EXPECT_EQ(y1, c.y1) << c.surfaceW << "x" << c.surfaceH;
        EXPECT_EQ(x2, c.x2) << c.surfaceW << "x" << c.surfaceH;
        EXPECT_EQ(y2, c.y2) << c.surfaceW << "x" << c.surfaceH;
    }
}

TEST_F(LayerDrawWorld, ALegacyFollowKeepsTheObjectInsideTheBorders) {
    room->width = 1000, room->height = 1000;
    room->enableViews = true;
    RoomView& v = room->views[0];
    v.visible = true, v.wview = 200, v.hview = 200, v.hborder = 32, v.vborder = 32;
    CInstance* target = CInstance::Create(1, 0, 0);
    room->AddInstance(target);
    // The view follows this one instance by its id, not by an object index.
    v.object = target->id;
    struct Case {
        float x, y;
        int32_t hspeed, wview;
        float xview, yview;
    };
    // The view moves just far enough to keep the border: 500 + 32 - 200 = 332. A target at 990
    // would give 822, cut to 1000 - 200 = 800. Speed -1 means no limit. At width 60 two borders of
    // 32 no longer fit, so the view is centred: 700 - 30 = 670. At width 1200 the far edge decides
    // last: 1000 - 1200 = -200.
    const Case cases[] = {
        {500, 100, -1, 200, 332, 0},      // right border pushes the view
        {10, 10, -1, 200, 0, 0},           // clamped to the room
        {990, 990, -1, 200, 800, 800},     // clamped to the far edge
        {500, 500, 10, 200, 10, 332},      // horizontal speed limit from 0
        {700, 500, -1, 60, 670, 332},      // narrow view: centred horizontally
        {500, 500, -1, 1200, -200, 332},   // wider than the room: a negative left
    };
    for (const Case& c : cases) {
        // The follow starts from the view's current position, so each case begins at 0; otherwise
        // the speed limit and the borders would act on the previous result.
        v.xview = 0, v.yview = 0;
        v.hspeed = c.hspeed, v.wview = float(c.wview);
        target->x = c.x, target->y = c.y;
        Room_UpdateViews();
        EXPECT_FLOAT_EQ(v.xview, c.xview) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(v.yview, c.yview) << c.x << "," << c.y;
    }
}

TEST_F(LayerDrawWorld, TileElementsAreCulledByTheirUnmovedPositionAndDrawnMoved) {
    // A 16 x 16 sprite on the tileset's page.
    const int32_t spriteIndex = Sprite_AddNew();
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    sprite->frameCount = 1, sprite->width = 16, sprite->height = 16;
    // The sprite holds its own page entry, which points at the tileset's texture, so no further
    // texture is needed. The entry covers a full 16 x 16 image without any trimmed margin.
    sprite->ownsFrameEntries = true;
    sprite->ownedEntries.push_back(TexturePageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(Background_FromIndex(0)->texture)});
    CLayer* layer = room->CreateLayer(0, "Tiles", false);
    layer->x = -200;
    struct Case {
        float x;
        bool drawn;
    };
    // Moved by the layer, x = 700 would be on screen and x = 100 off it; the test uses the
    // tile's own position.
    const Case cases[] = {{700, false}, {300, true}, {-10, true}, {-20, false}};
    // The tile's width counts: at -10 it reaches to 6 and is drawn, at -20 it ends at -4 and is
    // culled. The tile at -10 is drawn even though the layer moves it to -210, outside the window.
    for (const Case& c : cases) {
        auto* tile = ElementPool_TakeAs<CLayerTileElement>(kElementTile);
        tile->visible = true, tile->sprite = spriteIndex, tile->x = c.x, tile->width = 16, tile->height = 16;
        tile->blend = 0xFFFFFF;
        const int32_t id = Layer_AddElement(room, layer, tile, false);
        device.ClearLog();
        Layer_Draw(RoomCullRect{0, 0, 640, 480}, room);
        const auto v = Drawn();
        EXPECT_EQ(v.size(), c.drawn ? 6u : 0u) << c.x;
        if (c.drawn && !v.empty()) {
            float left = 1e9f;
            // The smallest x of the six vertices is the tile's left edge, whatever order the
            // corners come in. For x = 300 it must be 100, the position after the layer's -200.
            for (const auto& p : v) left = std::min(left, p.x);
            EXPECT_FLOAT_EQ(left, c.x - 200) << c.x;
        }
        // Removed before the next case, so that each count of vertices belongs to one tile alone.
        Layer_DeleteElementById(room, id, false, false);
    }
    Sprite_DeleteAll();
}

TEST_F(LayerDrawWorld, TheDrawingAreaFitsTheVisiblePortsOrTheRoomWithinTheWindow) {
    struct Case {
        bool views;
        int32_t roomW, roomH, portRight, portBottom;
        int32_t w, h;
    };
    // The area reaches to the right and bottom edges of the visible ports, not just their widths:
    // a port at x 100 with width 200 gives 300. With views off the room's size counts instead,
    // limited by the 640 x 480 back buffer.
    const Case cases[] = {
        {false, 320, 200, 0, 0, 320, 200},
        {false, 2000, 200, 0, 0, 640, 200},  // no wider than the back buffer
        {true, 320, 200, 300, 100, 300, 100},
        {true, 320, 200, 0, 0, 8, 8},        // no visible view: the least size
    };
    for (const Case& c : cases) {
        room->width = c.roomW, room->height = c.roomH;
        room->enableViews = c.views;
        room->views[2] = RoomView{};
        // A right edge of 0 stands for a row without a visible view; the width of -100 computed
        // for it below must then play no part in the result.
        room->views[2].visible = c.portRight > 0;
        room->views[2].xport = 100, room->views[2].wport = c.portRight - 100;
        room->views[2].yport = 0, room->views[2].hport = c.portBottom;
        Room_FitWindowToViews();
        int32_t w = 0, h = 0;
        Graphics_GetScreenSize(&w, &h);
        EXPECT_EQ(w, c.w) << c.roomW << " views " << c.views;
        EXPECT_EQ(h, c.h) << c.roomW << " views " << c.views;
    }
    // A port from a saved game whose right edge lies past the integer range: the window's width.
    room->views[2].visible = true;
    // The sum is 4000000000, beyond 2147483647, the largest 32-bit signed value. A wrapped sum
    // would be negative and shrink the window, so the width must stop at the back buffer's 640.
    // Views are still on here from the loop's last case.
    room->views[2].xport = room->views[2].wport = 2000000000;
    room->views[2].yport = 0, room->views[2].hport = 100;
    Room_FitWindowToViews();
    int32_t w = 0, h = 0;
    Graphics_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 100);
}

TEST_F(LayerDrawWorld, ASpriteBackgroundDrawsFromTheLayerCornerWhateverTheOrigin) {
    const int32_t spriteIndex = Sprite_AddNew();
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    // With an origin of (8, 8), drawing by the usual sprite rule would put the corner at (22, 12)
    // instead of the layer's (30, 20).
    sprite->frameCount = 1, sprite->width = 16, sprite->height = 16, sprite->xorigin = 8, sprite->yorigin = 8;
    sprite->ownsFrameEntries = true;
    sprite->ownedEntries.push_back(TexturePageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(Background_FromIndex(0)->texture)});
    room->width = 640, room->height = 480;
    CLayer* layer = room->CreateLayer(0, "Back", false);
    layer->x = 30, layer->y = 20;
    auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    bg->data = std::make_unique<CLayerBackgroundData>();
    bg->data->visible = true, bg->data->sprite = spriteIndex, bg->data->blend = 0xFFFFFF, bg->data->alpha = 1;
    Layer_AddElement(room, layer, bg, false);
    struct Case {
        bool stretch;
        float left, top, right, bottom;
    };
    // Stretching sets the size, not the far corner: the room's 640 x 480 is laid out from the
    // layer's offset, so the right edge is 30 + 640 = 670 and the bottom 20 + 480 = 500.
    const Case cases[] = {
        {false, 30, 20, 46, 36},
        {true, 30, 20, 670, 500},  // stretched to the room's size
    };
    for (const Case& c : cases) {
        bg->data->stretch = c.stretch;
        device.ClearLog();
        Layer_Draw(whole, room);
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 6u) << c.stretch;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (const auto& p : v) {
            left = std::min(left, p.x), top = std::min(top, p.y);
            right = std::max(right, p.x), bottom = std::max(bottom, p.y);
        }
        EXPECT_FLOAT_EQ(left, c.left) << c.stretch;
        EXPECT_FLOAT_EQ(top, c.top) << c.stretch;
        EXPECT_FLOAT_EQ(right, c.right) << c.stretch;
        EXPECT_FLOAT_EQ(bottom, c.bottom) << c.stretch;
    }
    // The sprite is shared, so ignoring its origin for the background must not leave the origin
    // changed for whatever draws it next.
    EXPECT_EQ(sprite->xorigin, 8);
    EXPECT_EQ(sprite->yorigin, 8);
    Sprite_DeleteAll();
}

TEST_F(LayerDrawWorld, ViewsOnWithNoneVisibleStillRunTheFrameAroundThem) {
    CLayer* layer = room->CreateLayer(0, "Things", false);
    Instance(layer, 0);
    EventActions()[{0, EVENT_DRAW, 76}] = [](CInstance*) { Log().push_back("predraw"); };
    EventActions()[{0, EVENT_DRAW, 77}] = [](CInstance*) { Log().push_back("postdraw"); };
    EventActions()[{0, EVENT_DRAW, 64}] = [](CInstance*) { Log().push_back("gui"); };
    room->enableViews = true;
    for (RoomView& v : room->views) v.visible = false;
    DrawRoom();
    // The fixture's depth-logging draw action is still attached to the instance. Its line is
    // absent because that event runs per visible view, while the other three belong to the frame.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"predraw", "postdraw", "gui"}));
    // The application surface was still copied to the window.
    ASSERT_FALSE(Drawn().empty());
}

TEST_F(LayerDrawWorld, AViewWithACameraFramesTheRoomByTheCameraElseByItsRectangle) {
    CLayer* layer = room->CreateLayer(0, "Things", false);
    Instance(layer, 0);
    // Logs the cull corner during the draw event, which tells which rectangle framed the view: the
    // view's own starts at (100, 50), the camera's at (200, 10).
    EventActions()[{0, EVENT_DRAW, 0}] = [](CInstance*) {
        Log().push_back("cull " + std::to_string(int(g_RoomDraw.cull.left)) + " " +
                        std::to_string(int(g_RoomDraw.cull.top)));
    };
    room->enableViews = true;
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true, v.xview = 100, v.yview = 50, v.wview = 320, v.hview = 240;
    DrawRoom();
    CCamera* camera = Camera_CreateFromViewData(&v);
    ASSERT_NE(camera, nullptr);
    camera->viewX = 200, camera->viewY = 10;
    // The two arguments are the centre of the picture, half of 320 x 240 beyond the corner set
    // above. Corner and matrix have to describe the same place.
    camera->BuildOrthographicView(200 + 160, 10 + 120);
    v.cameraID = camera->id;
    DrawRoom();
    v.cameraID = 12345;  // no such camera: the view's own rectangle
    DrawRoom();
    // The graphics cull rectangle keeps a pixel's margin round the view.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"cull 99 49", "cull 199 9", "cull 99 49"}));
    Camera_ClearAll();
}

TEST_F(LayerDrawWorld, OneInstanceThatCanDrawIsReachedThroughItsOwnLayerAlone) {
    // Each layer's shader shows which layers the event walked.
    CLayer* front = room->CreateLayer(-10, "Front", false);
    CLayer* back = room->CreateLayer(10, "Back", false);
    front->shader = 1, back->shader = 2;
    // Walking a layer brackets it with these two calls even if nothing on it draws, so the log
    // shows visited layers and not only drawn instances.
    g_LayerDrawHooks.setShader = [](int32_t shader) { Log().push_back("shader " + std::to_string(shader)); };
    g_LayerDrawHooks.resetShader = [] { Log().push_back("reset"); };
    CInstance* a = Instance(front, 0);
    const std::string drawnA = "draw " + std::to_string(a->id) + " at -10";
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Declared before the table because the last change fills it through a captured reference.
    // Until then it is null, which the loop uses to tell whether the second instance exists.
    CInstance* b = nullptr;
    // Each change builds on the state left by the one before, so the rows cannot be reordered or
    // run alone. The hidden row shows that an invisible instance still leads to its layer, while a
    // hidden layer gives nothing.
    const Case cases[] = {
        {"one instance: its layer only", [] {}, {"shader 1", drawnA, "reset"}},
        {"hidden: no event, the layer still bracketed", [&] { a->instanceFlags &= ~uint32_t(INSTANCE_VISIBLE); },
         {"shader 1", "reset"}},
        {"on a hidden layer: nothing", [&] { a->instanceFlags |= INSTANCE_VISIBLE, front->visible = false; }, {}},
        {"a second instance: every layer walked",
         [&] {
             front->visible = true;
             b = Instance(back, 0);
         },
         {"shader 2", "(b's draw)", "reset", "shader 1", drawnA, "reset"}},
    };
    for (const Case& c : cases) {
        c.change();
        Log().clear();
        Room_PerformDrawEvent(whole, EVENT_DRAW, 0);
        std::vector<std::string> expected = c.expected;
        // Overwrites the placeholder text at index 1, since the id is not known when the table is
        // written. Only the last row runs with b set, and its list is long enough for that index.
        if (b) expected[1] = "draw " + std::to_string(b->id) + " at 10";  // b exists only now
        EXPECT_EQ(Actions(), expected) << c.what;
    }
    // Once a layer script was ever set, even a single instance goes through the whole walk.
    b->instanceFlags |= INSTANCE_DESTROYED;
    Layer_EnsureScriptSelf();
    Log().clear();
    Room_PerformDrawEvent(whole, EVENT_DRAW, 0);
    EXPECT_EQ(Actions(), (std::vector<std::string>{"shader 2", "reset", "shader 1", drawnA, "reset"}));
    b->instanceFlags &= ~uint32_t(INSTANCE_DESTROYED);
    Layer_DropScriptSelf();
    // The fixture's TearDown does not clear these hooks; left in place they would go on logging in
    // later tests.
    g_LayerDrawHooks = LayerDrawHooks{};
}

// The GUI's corner stands on a whole pixel wherever the window leaves a bar of an odd size around
// the picture (1820 x 1024 holds a 16:9 picture of 1023 rows) or is odd itself in maximise mode:
// a GUI point is then drawn on the window row whose press takes it back to that point (the press
// floored, as device_mouse_y_to_gui floors it), where at a half pixel the drawing rounded one way
// and the press the other.
TEST(GuiTransform, TheGuisCornerStandsOnAWholePixel) {
    struct Case {
        const char* what;
        GuiLayout in;
        float originX, originY;
    };
    // Builds the layout of a picture shown at its own size: the surface's width and height are
    // those of the rectangle it covers, so GUI points and window rows are one to one.
    const auto windowed = [](int32_t w, int32_t h, float x1, float y1, float x2, float y2) {
        GuiLayout in;
        in.windowWidth = w, in.windowHeight = h, in.surface = true;
        in.surfaceWidth = int32_t(x2 - x1), in.surfaceHeight = int32_t(y2 - y1);
        in.rect[0] = x1, in.rect[1] = y1, in.rect[2] = x2, in.rect[3] = y2;
        return in;
    };
    GuiLayout maximised;
    maximised.windowWidth = 641, maximised.windowHeight = 481, maximised.maximise = true;
    // In the second layout the picture is 580 - 18 = 562 rows high in 600, with bars of 18 and 20
    // rows. The corner is expected at the even split, (600 - 562) / 2 = 19. In the first the even
    // split would be half a row, and 0 is expected.
    const Case cases[] = {
        {"a picture of 1023 rows in 1024", windowed(1820, 1024, 0, 0, 1820, 1023), 0, 0},
        {"bars of 19 rows", windowed(1000, 600, 0, 18, 1000, 580), 0, 19},
        {"a picture filling the window", windowed(1280, 720, 0, 0, 1280, 720), 0, 0},
        {"an odd window maximised", maximised, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GuiTransform t = Gui_TransformFor(c.in);
        EXPECT_FLOAT_EQ(t.originX, c.originX);
        EXPECT_FLOAT_EQ(t.originY, c.originY);
        // The row a GUI point is drawn on: the first whose centre it reaches.
        const float* m = t.windowToGui;
        for (const float gy : {0.0f, 186.0f, 400.0f}) {
            // Row r has its centre at r + 0.5, so the first centre at or past y is at ceil(y -
            // 0.5). With the corner at 19 and scale 1, point 186 lies at 205 and is drawn on row
            // 205, which maps back to 186. With a corner at 0.5, point 0 would be drawn on row 0,
            // but a press there gives -0.5, floored to -1.
            const float row = std::ceil(t.originY + gy * t.scaleY - 0.5f);
            EXPECT_EQ(std::floor(row * m[5] + m[13]), gy);
        }
    }
}

TEST_F(LayerDrawWorld, TheGuiMapsOntoTheCopiedPictureOrByItsMaximiseSettings) {
    struct Case {
        const char* what;
        int32_t guiW, guiH;
        bool maximise;
        float scaleX, scaleY, offsetX, offsetY;
        float originX, originY, expectScaleX, expectScaleY;
    };
    // Without maximise the scale comes from the sizes, 640 / 320 = 2, and the scale settings are
    // ignored; with it the settings are used directly. An offset other than kGuiCentred becomes
    // the corner as given.
    const Case cases[] = {
        {"the surface's size", -1, -1, false, 1, 1, kGuiCentred, kGuiCentred, 0, 0, 1, 1},
        {"half the window", 320, 240, false, 1, 1, kGuiCentred, kGuiCentred, 0, 0, 2, 2},
        {"maximised, no offset", -1, -1, true, 1.5f, 2, kGuiCentred, kGuiCentred, 0, 0, 1.5f, 2},
        {"maximised with an offset", -1, -1, true, 2, 2, 40, 30, 40, 30, 2, 2},
    };
    for (const Case& c : cases) {
        g_RoomDraw.guiWidth = c.guiW, g_RoomDraw.guiHeight = c.guiH, g_RoomDraw.guiMaximise = c.maximise;
        g_RoomDraw.guiScaleX = c.scaleX, g_RoomDraw.guiScaleY = c.scaleY;
        g_RoomDraw.guiOffsetX = c.offsetX, g_RoomDraw.guiOffsetY = c.offsetY;
        DrawRoom();
        const GuiTransform t = Gui_ComputeTransform();
        EXPECT_FLOAT_EQ(t.scaleX, c.expectScaleX) << c.what;
        EXPECT_FLOAT_EQ(t.scaleY, c.expectScaleY) << c.what;
        EXPECT_FLOAT_EQ(t.originX, c.originX) << c.what;
        EXPECT_FLOAT_EQ(t.originY, c.originY) << c.what;
        // The window-to-GUI matrix takes the window pixel of GUI point (10, 20) back to it.
        const float wx = t.originX + 10 * t.scaleX, wy = t.originY + 20 * t.scaleY;
        // The matrix is applied to a row vector, so the translation sits in elements 12 and 13. In
        // the last case the point lies at window (60, 70), and (60 - 40) / 2 = 10 and (70 - 30) /
        // 2 = 20 lead back to it.
        const float* m = t.windowToGui;
        EXPECT_NEAR(wx * m[0] + wy * m[4] + m[12], 10, 1e-4) << c.what;
        EXPECT_NEAR(wx * m[1] + wy * m[5] + m[13], 20, 1e-4) << c.what;
    }
    // A size set inside a GUI event holds for the rest of the GUI events of that frame.
    g_RoomDraw = RoomDrawState{};
    CLayer* layer = room->CreateLayer(0, "Things", false);
    Instance(layer, 0);
    // The fixture does not declare event 75, so it is added here and the event lists are built
    // again; an action alone would not make the event run.
    Object_AddEvent(Object_Find(0), EVENT_DRAW, 75, eventCode);
    Object_BuildEventLists();
    EventActions()[{0, EVENT_DRAW, 64}] = [](CInstance*) {
        g_RoomDraw.guiWidth = 320, g_RoomDraw.guiHeight = 240;
        Gui_UpdateBounds();
    };
    EventActions()[{0, EVENT_DRAW, 75}] = [](CInstance*) {
        Log().push_back("gui end cull " + std::to_string(int(g_RoomDraw.cull.right)) + " " +
                        std::to_string(int(g_RoomDraw.cull.bottom)));
    };
    DrawRoom();
    EXPECT_EQ(Actions().back(), "gui end cull 320 240");
    // Outside the GUI events an update changes nothing drawn.
    g_RoomDraw.guiWidth = 64;
    Gui_UpdateBounds();
    EXPECT_EQ(g_RoomDraw.cull.right, 320);
}

TEST_F(LayerDrawWorld, AViewWithItsOwnSurfaceDrawsIntoItWhole) {
    const int32_t surface = Surface_Create(128, 64, -1, 6);
    CLayer* layer = room->CreateLayer(0, "Things", false);
    Instance(layer, 0);
    EventActions()[{0, EVENT_DRAW, 0}] = [](CInstance*) {
        const auto v = Graphics_GetViewport();
        Log().push_back("viewport " + std::to_string(v[2]) + "x" + std::to_string(v[3]) + " level " +
                        std::to_string(GR_RenderTargetLevel()));
    };
    // Without an application surface the room draws straight to the window, so level 0 below means
    // the window itself and level 1 can only be the view's own surface.
    g_RoomDraw.appSurfaceRequested = false;
    room->enableViews = true;
    RoomView& v = room->views[0];
    v = RoomView{};
    v.visible = true, v.wview = 320, v.hview = 240, v.wport = 320, v.hport = 240, v.surfaceId = surface;
    DrawRoom();
    // An id that names nothing must not fail the frame: the view falls back to its port. That
    // port, 320 x 240, is the whole span of the visible ports and is therefore scaled up to 640 x
    // 480.
    v.surfaceId = surface + 1;  // names no surface: drawn through its port
    DrawRoom();
    // The view's own surface is filled whole, 128 x 64, and the port's size plays no part in it.
    EXPECT_EQ(Actions(), (std::vector<std::string>{"viewport 128x64 level 1", "viewport 640x480 level 0"}));
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
    g_RoomDrawHooks = RoomDrawHooks{};
}

TEST_F(LayerDrawWorld, TheCursorSpriteDrawsLastAtTheMouseInWindowPixels) {
    const int32_t spriteIndex = Sprite_AddNew();
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    sprite->frameCount = 1, sprite->width = 16, sprite->height = 16;
    sprite->ownsFrameEntries = true;
    sprite->ownedEntries.push_back(TexturePageEntry{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(Background_FromIndex(0)->texture)});
    const int32_t savedX = g_IOState.deviceX[0], savedY = g_IOState.deviceY[0];
    g_IOState.deviceX[0] = 600, g_IOState.deviceY[0] = 470;
    // Switched off so that no surface copy adds textured vertices; the six counted below are then
    // the cursor's alone.
    g_RoomDraw.appSurfaceRequested = false;
    // Far outside the room's view: culling is off for the cursor.
    room->width = 100, room->height = 100;
    g_GameVariables.cursorSprite = spriteIndex;
    device.ClearLog();
    DrawRoom();
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    float left = 1e9f, top = 1e9f;
    for (const auto& p : v) left = std::min(left, p.x), top = std::min(top, p.y);
    EXPECT_FLOAT_EQ(left, 600);
    EXPECT_FLOAT_EQ(top, 470);
    g_IOState.deviceX[0] = savedX, g_IOState.deviceY[0] = savedY;
    // Cleared before the sprites are deleted, so the global does not keep an index whose sprite is
    // gone.
    g_GameVariables.cursorSprite = -1;
    g_RoomDrawHooks = RoomDrawHooks{};
    Sprite_DeleteAll();
}

}  // namespace layer_draw_test
}  // namespace frame_test
