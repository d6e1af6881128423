// One room frame on OpenGL with no display (EGL, Mesa's llvmpipe): a 1280x720 room with a colour
// background, a full-screen tilemap of 16x16 tiles, a sparse second tilemap and 1,000 moving
// instances drawn by their sprite, through views off, the application surface and its copy to
// the window; one pixel read back a frame so that the frame is finished.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/gl_bench.h"
#include "bench/loaded_heap.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/host/host_seams.h"
#include "runner/host/main_loop.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/instance.h"
#include "runner/instance/object_type.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/background.h"
#include "runner/room/layer.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/sprite/sprite.h"

namespace {

// Both sides are multiples of 16, so the tilemaps below come out at exactly 80 x 45 cells with no
// partial row or column.
constexpr int kWidth = 1280, kHeight = 720, kInstances = 1000;

// Aborting instead of returning keeps a half-built scene from ever producing a timing.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "room frame benchmark: %s failed\n", what);
    std::abort();
}

// The scene is built once, before the timed loop; an iteration then moves the instances, draws the
// room and reads a pixel back. One item is counted per iteration, so items per second reads as
// frames per second.
void BM_RoomFrame(benchmark::State& state) {
    EGLHeadlessContext context;
    auto device = BenchGL_Create(state, context, kWidth, kHeight);
    if (!device) return;
    g_GlobalObject = LoadedHeap_Make();
    ScriptRuntime_Init();
    HostSeams_InstallGameWorld();
    Variable_BuiltIn_Init();
    // Index 0 is the type every instance below is created with, so it has to be added and linked
    // before the first CInstance::Create.
    Object_Add(0, "oMover", -1);
    if (!Object_Link()) Fail("linking the object types");
    Object_BuildEventLists();

    BenchGL_Reset(device.get(), kWidth, kHeight);

    // A 64 x 64 page: 16 tiles of 16 x 16 in shades; the sprite is its second tile.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &pixels[size_t(y * 64 + x) * 4];
            // Red grows by 4 a column and green by 4 a row, 0 to 252, so no two tiles look alike;
            // alpha 255 keeps them opaque.
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 128, p[3] = 255;
        }
    const int32_t page = Texture_CreateFromPixels(64, 64, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
    CBackground* set = Background_Add(0, "tiles");
    set->width = 64, set->height = 64, set->texture = page;
    set->tileWidth = 16, set->tileHeight = 16, set->tileColumns = 4, set->frameCount = 1, set->tileCount = 16;
    // With one frame per tile, each tile's only entry is its own index.
    for (int i = 0; i < 16; ++i) set->tileFrames.push_back(i);
    const int32_t spriteIndex = Sprite_AddNew();
    CSprite* sprite = Sprite_FromIndex(spriteIndex);
    sprite->frameCount = 1, sprite->width = 16, sprite->height = 16;
    sprite->ownsFrameEntries = true;
    // The source rectangle starts at x 16, y 0 and is 16 x 16: the second tile of the top row.
    sprite->ownedEntries.push_back(TexturePageEntry{16, 0, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)});

    Layer_InitPools();
    CRoom* room = new CRoom();
    RoomArray_Set(0, room);
    Room_SetCurrent(0, room);
    room->width = kWidth, room->height = kHeight;
    auto* bg = ElementPool_TakeAs<CLayerBackgroundElement>(kElementBackground);
    bg->data = std::make_unique<CLayerBackgroundData>();
    bg->data->visible = true, bg->data->sprite = -1, bg->data->blend = 0x402010, bg->data->alpha = 1;
    // The layers are spaced 300 for the sky, 200 and 100 for the two tilemaps and 0 for the
    // instances.
    Layer_AddElement(room, room->CreateLayer(300, "Sky", false), bg, false);
    for (int k = 0; k < 2; ++k) {
        auto* map = ElementPool_TakeAs<CLayerTilemapElement>(kElementTilemap);
        map->tileset = 0, map->width = kWidth / 16, map->height = kHeight / 16;
        map->cells.resize(size_t(map->width * map->height));
        for (size_t i = 0; i < map->cells.size(); ++i)
            map->cells[i] = k == 0 ? uint32_t(1 + i % 15) : (i % 7 == 0 ? uint32_t(3) : 0u);
        Layer_AddElement(room, room->CreateLayer(200 - 100 * k, k == 0 ? "Ground" : "Decor", false), map, false);
    }
    CLayer* things = room->CreateLayer(0, "Things", false);
    std::vector<CInstance*> movers;
    for (int i = 0; i < kInstances; ++i) {
        // The strides 37 and 53 share no factor with 1280 and 720, which scatters the instances:
        // number 100 starts at (1140, 260).
        CInstance* instance = CInstance::Create(0, float((i * 37) % kWidth), float((i * 53) % kHeight));
        instance->spriteIndex = spriteIndex;
        room->AddInstance(instance);
        Layer_AddInstance(room, things, instance);
        movers.push_back(instance);
    }

    uint8_t pixel[4];
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < movers.size(); ++i) {
            CInstance* m = movers[i];
            // Positions come from the index and the frame number, not from the last position, so a
            // given frame always shows the same scene. Each instance goes 3 pixels right and 2
            // down a frame and wraps: number 0 is at x 1278 in frame 426 and at x 1 in frame 427.
            m->x = float((int(i) * 37 + frame * 3) % kWidth);
            m->y = float((int(i) * 53 + frame * 2) % kHeight);
        }
        DrawRoom();
        VertexBuilder_EndFrame();
        device->ReadPixels(0, 0, 1, 1, pixel);
        benchmark::DoNotOptimize(pixel[0]);
    }
    state.SetItemsProcessed(state.iterations());
    // The global device is cleared while the local one still exists. On return the locals go in
    // reverse order, the device before the context it was created with.
    Graphics_SetDevice(nullptr);
}
// Wall time is used because llvmpipe rasterises on worker threads, whose work the main thread's
// CPU time would miss.
BENCHMARK(BM_RoomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
