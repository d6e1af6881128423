// Drawing a playing sequence on the recording device: a graphic track's sprite at the evaluated
// place, in the evaluated colour, showing the frame the head reached within its key.
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/datafile/data_file.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/room_services.h"
#include "runner/instance/room_state.h"
#include "runner/room/layer.h"
#include "runner/room/room_sequences.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sequence_playback.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/script/value/object_container.h"
#include "runner/sprite/sprite.h"

#include <string>
#include <utility>
#include <vector>
#include "tests/graphics/font/font_fixture.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace sequence_draw_test {

class SequenceDrawTest : public CurveWorld {
protected:
    void SetUp() override {
        CurveWorld::SetUp();
        Graphics_SetDevice(&device);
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
        Texture_DeleteAll();
        Sprite_DeleteAll();
        // Sprite 0: four 32 x 32 frames side by side, origin (16, 16).
        std::vector<uint8_t> pixels(128 * 32 * 4, 0xff);
        const int32_t page = Texture_CreateFromPixels(128, 32, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
        CSprite* s = Sprite_FromIndex(Sprite_AddNew());
        s->width = s->height = 32;
        s->xorigin = s->yorigin = 16;
        s->frameCount = 4;
        s->playbackSpeed = 1;  // a frame a step
        s->playbackSpeedType = 1;
        s->ownsFrameEntries = true;
        for (int16_t i = 0; i < 4; ++i)
            s->ownedEntries.push_back(TexturePageEntry{int16_t(32 * i), 0, 32, 32, 0, 0, 32, 32, 32, 32, int16_t(page)});
        s->ComputeRadius();
        VertexBuilder_Flush();
        device.ClearLog();
    }
    void TearDown() override {
        VertexBuilder_Reset();
        Sprite_DeleteAll();
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        Graphics_SetDevice(nullptr);
        CurveWorld::TearDown();
    }
    std::vector<VertexTextured> Vertices() {
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        // Placed by the world matrix in force at each draw.
        for (const auto& draw : device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(draw.vertices.data());
            const float* w = draw.transforms.world;
            for (int32_t i = 0; i < draw.count; ++i) {
                VertexTextured p = v[i];
                p.x = v[i].x * w[0] + v[i].y * w[4] + v[i].z * w[8] + w[12];
                p.y = v[i].x * w[1] + v[i].y * w[5] + v[i].z * w[9] + w[13];
                out.push_back(p);
            }
        }
        device.ClearLog();
        return out;
    }
    // A real track of the kind with keys (time, channel values), interpolated.
    static CSequenceBaseTrack* Real(int32_t kind, std::vector<std::pair<float, std::vector<float>>> keys) {
        auto* t = new CSequenceBaseTrack(TRACK_REAL);
        t->subType = kind;
        t->interpolation = 1;
        for (const auto& [time, values] : keys) {
            std::vector<std::pair<int32_t, CTrackKey*>> channels;
            for (size_t c = 0; c < values.size(); ++c) {
                auto* key = new CTrackKey(KEY_REAL);
                key->channel = int32_t(c);
                key->value = values[c];
                channels.emplace_back(int32_t(c), key);
            }
            t->store->AddKeyframe(time, 1, false, false, std::move(channels));
        }
        return t;
    }

    RecordingDevice device;
};

TEST_F(SequenceDrawTest, AGraphicTrackDrawsItsSpriteWhereAndAsTheTracksSay) {
    CSequence* s = Sequence_New();
    s->length = 40;
    s->playbackSpeed = 1;
    s->playbackSpeedType = 1;  // one frame a step
    auto* graphic = new CSequenceBaseTrack(TRACK_GRAPHIC);
    auto* key = new CTrackKey(KEY_GRAPHIC);
    key->asset = 0;
    graphic->store->AddKeyframe(10, 30, false, false, {{0, key}});
    // Position (0, 0) to (100, 50) over frames 0 to 20; rotation held at 0; x scale 2 from frame 0.
    graphic->PushSubTrack(Real(PARAM_POSITION, {{0, {0, 0}}, {20, {100, 50}}}));
    graphic->PushSubTrack(Real(PARAM_SCALE, {{0, {2, 1}}}));
    s->PushTrack(graphic);
    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = s->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    element.x = 200;
    element.y = 100;
    CLayerSequenceElement drawn;
    drawn.x = 200;
    drawn.y = 100;

    SequenceInstance_Update(&element, false, 60);  // head 1: the sprite's key starts at 10
    Sequence_DrawInstance(nullptr, &drawn, instance);
    EXPECT_TRUE(Vertices().empty()) << "before its key the track shows nothing";

    for (int step = 1; step < 12; ++step) SequenceInstance_Update(&element, false, 60);
    ASSERT_FLOAT_EQ(instance->headPosition, 12);
    Sequence_DrawInstance(nullptr, &drawn, instance);
    const std::vector<VertexTextured> v = Vertices();
    ASSERT_EQ(v.size(), 6u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 1e9f;
    for (const auto& p : v) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        minU = std::min(minU, p.u);
        EXPECT_EQ(p.colour, 0xFFFFFFFFu);
    }
    // Head 12: position (60, 30) on the element at (200, 100); 64 wide by the scale, origin 16.
    EXPECT_FLOAT_EQ(minX, 260 - 32);
    EXPECT_FLOAT_EQ(maxX, 260 + 32);
    EXPECT_FLOAT_EQ(minY, 130 - 16);
    EXPECT_FLOAT_EQ(maxY, 130 + 16);
    // Two frames into its key: the third frame of the sprite.
    EXPECT_EQ(int(std::lround(minU * 4)), 2);
}

// A clip mask: the mask's sprite writes the nesting level into the stencil without colour, the
// subject draws where the stencil holds it, and the mask drawn again takes the level back out.
TEST_F(SequenceDrawTest, AClipMaskDrawsItsSubjectThroughTheStencil) {
    CSequence* s = Sequence_New();
    s->length = 10;
    auto graphic = [](float x) {
        auto* t = new CSequenceBaseTrack(TRACK_GRAPHIC);
        auto* key = new CTrackKey(KEY_GRAPHIC);
        key->asset = 0;
        t->store->AddKeyframe(0, 10, false, false, {{0, key}});
        t->PushSubTrack(Real(PARAM_POSITION, {{0, {x, 0}}}));
        return t;
    };
    auto* clip = new CSequenceBaseTrack(TRACK_CLIPMASK);
    auto* mask = new CSequenceBaseTrack(TRACK_CLIPMASK_MASK);
    auto* subject = new CSequenceBaseTrack(TRACK_CLIPMASK_SUBJECT);
    mask->PushSubTrack(graphic(100));
    subject->PushSubTrack(graphic(200));
    clip->PushSubTrack(subject);
    clip->PushSubTrack(mask);
    s->PushTrack(clip);
    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = s->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    SequenceInstance_Update(&element, false, 60);
    CLayerSequenceElement drawn;
    Sequence_DrawInstance(nullptr, &drawn, instance);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 3u);
    const struct {
        float x;
        bool colour;
        int32_t func, pass, ref;
    } expected[] = {{100, false, 3, 7, 0}, {200, true, 3, 1, 1}, {100, false, 3, 8, 1}};
    constexpr float kOrigin = 16;  // the world moves the sprite's top-left: its origin lands on the track's place
    for (size_t i = 0; i < 3; ++i) {
        const auto& d = device.draws[i];
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(d.transforms.world[12], expected[i].x - kOrigin);
        EXPECT_TRUE(d.depthStencil.stencilEnable);
        EXPECT_EQ(d.depthStencil.func, expected[i].func) << "equal";
        EXPECT_EQ(d.depthStencil.pass, expected[i].pass) << "increment, keep, decrement";
        EXPECT_EQ(d.depthStencil.ref, expected[i].ref);
        EXPECT_EQ(d.blend.writeMask != 0, expected[i].colour);
    }
    EXPECT_EQ(RenderStateManager::StackDepth(), 0) << "the state pushed for the mask is popped";
    EXPECT_EQ(RenderStateManager::GetRenderState(25), 0u) << "the stencil is off again";
}

// A particle track's drawing makes its system once, from the key's asset, and draws it in the
// node's colour; a key of another asset replaces the system.
TEST_F(SequenceDrawTest, AParticleTrackMakesItsSystemOnceAndReplacesItWithItsAsset) {
    static std::vector<std::string> log;
    log.clear();
    const SequenceParticleServices saved = g_SequenceParticleServices;
    g_SequenceParticleServices.createFromAsset = [](int32_t asset) {
        log.push_back("create " + std::to_string(asset));
        return 40 + asset;
    };
    g_SequenceParticleServices.destroy = [](int32_t system) { log.push_back("destroy " + std::to_string(system)); };
    g_SequenceParticleServices.draw = [](int32_t system, uint32_t colour, float alpha) {
        log.push_back("draw " + std::to_string(system) + " " + std::to_string(colour) + " " + std::to_string(alpha));
    };
    CSequence* s = Sequence_New();
    s->length = 10;
    s->playbackSpeed = 1;
    s->playbackSpeedType = 1;
    auto* track = new CSequenceBaseTrack(TRACK_PARTICLE);
    for (auto [time, asset] : {std::pair{0.0f, 1}, std::pair{2.0f, 2}}) {
        auto* key = new CTrackKey(KEY_PARTICLE);
        key->asset = asset;
        track->store->AddKeyframe(time, 2, false, false, {{0, key}});
    }
    s->PushTrack(track);
    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = s->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    CLayerSequenceElement drawn;
    drawn.blend = 0xFF0000FF;  // red
    drawn.alpha = 0.5f;
    for (int step = 0; step < 3; ++step) {
        SequenceInstance_Update(&element, false, 60);
        Sequence_DrawInstance(nullptr, &drawn, instance);
    }
    g_SequenceParticleServices = saved;
    EXPECT_EQ(log, (std::vector<std::string>{"create 1", "draw 41 255 0.500000", "destroy 41", "create 2",
                                             "draw 42 255 0.500000", "draw 42 255 0.500000"}));
    SequenceInstance_Free(instance);
}

// An instance track draws the instance of its active key where the instance stands in the room
// (the element's placement does not move it), and only one the sequence draws, visible and alive.
TEST_F(SequenceDrawTest, AnInstanceTrackDrawsItsInstanceInRoomSpace) {
    Object(0, "oDriven", {});
    LinkObjects();
    struct BareRoom : RoomState {};
    BareRoom bare;
    const RoomServices rooms = g_RoomServices;
    g_RoomServices = RoomServices{};
    g_RunningRoom = &bare;
    g_RunningRoomIndex = 0;
    struct Leave {
        BareRoom& room;
        RoomServices services;
        ~Leave() {
            for (CInstance* instance : room.active) Instance_Free(instance);
            room.active.clear();
            g_RunningRoom = nullptr;
            g_RunningRoomIndex = -1;
            g_RoomServices = services;
        }
    } leave{bare, rooms};
    CSequence* s = Sequence_New();
    s->length = 20;
    s->playbackSpeed = 1;
    s->playbackSpeedType = 1;
    auto* track = new CSequenceBaseTrack(TRACK_INSTANCE);
    auto* key = new CTrackKey(KEY_INSTANCE);
    key->asset = 0;
    track->store->AddKeyframe(0, 10, false, false, {{0, key}});
    s->PushTrack(track);
    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = s->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    CLayerSequenceElement drawn;
    drawn.x = 200;
    drawn.y = 100;
    SequenceInstance_Update(&element, false, 60);
    ASSERT_EQ(instance->trackInstances.size(), 1);
    CInstance* driven = CInstance::FindById(instance->trackInstances.ValueAt(instance->trackInstances.NextSlot(0)).instanceId);
    ASSERT_NE(driven, nullptr);
    driven->spriteIndex = 0;
    driven->SetPosition(300, 50);
    device.ClearLog();

    const struct {
        bool drawnBySequence, visible;
        float head;
        bool shown;
    } cases[] = {{true, true, 1, true}, {false, true, 1, false}, {true, false, 1, false}, {true, true, 12, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawnBySequence << c.visible << c.head);
        instance->headPosition = c.head;
        driven->instanceFlags = c.drawnBySequence ? driven->instanceFlags | INSTANCE_DRAWN_BY_SEQUENCE
                                                  : driven->instanceFlags & ~uint32_t(INSTANCE_DRAWN_BY_SEQUENCE);
        driven->instanceFlags = c.visible ? driven->instanceFlags | INSTANCE_VISIBLE
                                          : driven->instanceFlags & ~uint32_t(INSTANCE_VISIBLE);
        Sequence_DrawInstance(nullptr, &drawn, instance);
        const std::vector<VertexTextured> v = Vertices();
        if (!c.shown) {
            EXPECT_TRUE(v.empty());
            continue;
        }
        ASSERT_EQ(v.size(), 6u);
        float minX = 1e9f, minY = 1e9f;
        for (const auto& p : v) minX = std::min(minX, p.x), minY = std::min(minY, p.y);
        EXPECT_FLOAT_EQ(minX, 300 - 16) << "at the instance, its origin 16";
        EXPECT_FLOAT_EQ(minY, 50 - 16);
    }
    SequenceInstance_Free(instance);
}

// A graphic track showing a sprite with a frame sequence of its own shows the frame its frames
// track holds at the sprite's place: the key's time scaled to that sequence's speed, wrapped by
// its loop mode; a place no keyframe covers shows nothing.
TEST_F(SequenceDrawTest, AGraphicTrackShowsTheFramesOfTheSpritesOwnSequence) {
    auto* own = new CSequence();
    own->length = 4;
    own->loopmode = SEQUENCE_LOOP;
    own->playbackSpeed = 30;  // half the drawn sequence's speed
    auto* frames = new CSequenceBaseTrack(TRACK_SPRITE_FRAMES);
    for (int32_t i = 0; i < 3; ++i) {  // frames 3, 2, 1 over 0 to 3; nothing from 3 to 4
        auto* k = new CTrackKey(KEY_SPRITE_FRAMES);
        k->asset = 3 - i;
        frames->store->AddKeyframe(float(i), 1, false, false, {{0, k}});
    }
    own->PushTrack(frames);
    CSprite* sprite = Sprite_FromIndex(0);
    ObjectContainer_Add(own);
    sprite->frameSequence = own;
    ++g_SpritesWithFrameSequence;
    CSequence* s = Sequence_New();
    s->length = 40;
    s->playbackSpeed = 60;
    auto* graphic = new CSequenceBaseTrack(TRACK_GRAPHIC);
    auto* key = new CTrackKey(KEY_GRAPHIC);
    key->asset = 0;
    graphic->store->AddKeyframe(0, 40, false, false, {{0, key}});
    s->PushTrack(graphic);
    CSequenceInstance* instance = SequenceInstance_New();
    instance->sequence = s->index;
    SequenceElementView element;
    element.instanceIndex = instance->index;
    CLayerSequenceElement drawn;
    const struct {
        float head;
        int frame;  // -1: nothing drawn
    } cases[] = {{1, 3}, {2, 2}, {4, 1}, {6, -1}, {9, 3}};
    for (const auto& c : cases) {
        instance->headPosition = instance->lastHeadPosition = c.head;
        element.changeMask = 1;
        SequenceInstance_Update(&element, true, 60);
        Sequence_DrawInstance(nullptr, &drawn, instance);
        const std::vector<VertexTextured> v = Vertices();
        if (c.frame < 0) {
            EXPECT_TRUE(v.empty()) << c.head;
            continue;
        }
        ASSERT_EQ(v.size(), 6u) << c.head;
        float minU = 1e9f;
        for (const auto& p : v) minU = std::min(minU, p.u);
        EXPECT_EQ(int(std::lround(minU * 4)), c.frame) << c.head;
    }
    SequenceInstance_Free(instance);
}

// A wrapping text key laid out past its box (frame size plus 2) draws inside a stencil box: the
// box rectangle writes reference 1 where the stencil is below it (colour and depth writes off,
// alpha test on), the glyphs draw where the stencil is at most 1, and the rectangle again zeroes
// the stencil; then the state before comes back. Text that fits, or does not wrap, is drawn
// without the stencil whatever the box size.
TEST_F(SequenceDrawTest, TextOverflowingItsBoxIsClippedByAStencilBox) {
    // Font 0: glyphs 10 wide and 12 tall on page 0.
    FontRecord font = font_test::FixedFont(" ABCDEF", 10, 12);
    font.hasPage = true;
    std::vector<uint8_t> fonts = font_test::FontImage({font}, 17, 128, 32);
    ASSERT_TRUE(font_test::LoadFonts(fonts));
    struct Restore {
        ~Restore() {
            Text_ResetState();
            Font_DeleteAll();
            DataFile_Release();
        }
    } restore;
    // Each run of draws in one state: stencil on, function, pass, reference, colour mask, depth
    // write, alpha test.
    auto runs = [&] {
        VertexBuilder_Flush();
        std::vector<std::string> out;
        for (const auto& draw : device.draws) {
            const GRDepthStencilDesc& d = draw.depthStencil;
            const std::string state =
                d.stencilEnable ? "stencil func " + std::to_string(d.func) + " pass " + std::to_string(d.pass) +
                                      " ref " + std::to_string(d.ref) + " colour " + std::to_string(draw.blend.writeMask) +
                                      (d.depthWrite ? " zwrite" : "") + (draw.pixelMaterial.alphaTestEnable ? " alpha" : "")
                                : std::string("plain");
            if (out.empty() || out.back() != state) out.push_back(state);
        }
        device.ClearLog();
        return out;
    };
    const std::vector<std::string> clipped = {"stencil func 5 pass 3 ref 1 colour 0 alpha",
                                              "stencil func 4 pass 7 ref 1 colour 15 zwrite",
                                              "stencil func 3 pass 2 ref 1 colour 0 alpha"};
    const struct {
        const char* what;
        bool wrap;
        float width, height;
        std::vector<std::string> want;
    } cases[] = {
        {"three lines in a box of one", true, 25, 12, clipped},
        {"one line too wide for its box", true, 100, 4, clipped},
        {"within two pixels of the box", true, 18, 34, {"plain"}},
        {"no wrap, whatever the box", false, 5, 5, {"plain"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSequence* s = Sequence_New();
        s->length = 10;
        s->playbackSpeed = 1;
        s->playbackSpeedType = 1;
        auto* text = new CSequenceBaseTrack(TRACK_TEXT);
        auto* key = new CTrackKey(KEY_TEXT);
        key->asset = 0;
        key->text = c.wrap ? "AB CD EF" : "ABCDEF";
        key->hasText = true;
        key->flag = c.wrap;
        text->store->AddKeyframe(0, 10, false, false, {{0, key}});
        text->PushSubTrack(Real(PARAM_FRAME_SIZE, {{0, {c.width, c.height}}}));
        s->PushTrack(text);
        CSequenceInstance* instance = SequenceInstance_New();
        instance->sequence = s->index;
        SequenceElementView element;
        element.instanceIndex = instance->index;
        CLayerSequenceElement drawn;
        SequenceInstance_Update(&element, false, 60);
        const uint32_t stencilBefore = RenderStateManager::GetRenderState(25);
        const uint32_t colourBefore = RenderStateManager::GetRenderState(24);
        Sequence_DrawInstance(nullptr, &drawn, instance);
        EXPECT_EQ(runs(), c.want);
        EXPECT_EQ(RenderStateManager::GetRenderState(25), stencilBefore) << "the stencil as it was";
        EXPECT_EQ(RenderStateManager::GetRenderState(24), colourBefore);
        EXPECT_EQ(RenderStateManager::GetRenderState(5), 0u) << "the alpha test as it was";
        SequenceInstance_Free(instance);
        Sequence_Free(s);
    }
}

}  // namespace sequence_draw_test
}  // namespace frame_test
