// The effects manager on the frame world with the recording device: layer effects made at game
// start, the per-frame step, the room hooks, the temporary-surface pool, the filter's layer
// brackets and the release at game end.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/instance/event_dispatch.h"
#include "runner/script/value/js_protocol.h"
#include "tests/fx/fx_fixture.h"
#include "tests/graphics/shader_blob.h"

namespace fx_test {
namespace effects_manager_test {

// Calls of "step" and the room hooks on the counting effects below.
std::vector<std::string>& Calls() {
    // The script functions below are plain functions without captures, so they share this list;
    // SetUp empties it for each test.
    static std::vector<std::string> calls;
    return calls;
}
void CountStep(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Calls().push_back("step"); }
void CountRoomStart(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { Calls().push_back("room_start"); }

class EffectsManagerTest : public FxWorld {
protected:
    void SetUp() override {
        FxWorld::SetUp();
        // The recording device goes in first, before the graphics stores are reset and the surface
        // and shader work begins.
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
        Surface_Reset();
        DefineBlur();
        Calls().clear();
    }
    void TearDown() override {
        // The reverse of SetUp: the effects go before the shaders and surfaces they use, and the
        // device is taken away only when the stores that work through it are empty.
        g_EffectsManager.Reset();
        Shader_SetCurrent(nullptr);
        Shader_DeleteAll();
        // The record is shared by all tests, and one of them points it at shader blobs in its own
        // local vectors. Overwriting it keeps those pointers from outliving the test.
        BlurShader() = ShaderRecord{};
        Surface_Reset();
        VertexBuilder_Reset();
        Texture_DeleteAll();
        GR_Texture_DeleteAllRecords();
        GR_RenderTargets_Reset();
        StateManager::Reset();
        Graphics_SetDevice(nullptr);
        FxWorld::TearDown();
    }
    // An effect whose object is a plain struct with counting "step" and "room_start" methods.
    EffectInstance* Counting() {
        // The object is a bare struct and not a FilterHost, so effects made here must not be cast
        // to one as the filter tests do.
        RValue object;
        object.InitUndefined();
        JS_NewObject(&object);
        RValue method;
        // One RValue carries both functions in turn; each is stored in the struct before the next
        // one replaces it.
        method.InitObject(JS_NewFunctionObject(CountStep, 0, false));
        *object.obj->GetOrCreateNamedVariable("step") = method;
        method.InitObject(JS_NewFunctionObject(CountRoomStart, 0, false));
        *object.obj->GetOrCreateNamedVariable("room_start") = method;
        return new EffectInstance(object.obj, g_EffectsManager.FindShared("effect_counting"));
    }
    // Layer_SetFX takes a script value, so the instance is wrapped in one first.
    static void Put(CLayer* layer, EffectInstance* effect) {
        RValue v;
        v.InitObject(effect);
        Layer_SetFX(layer, v);
    }
    // The flag is an ordinary effect parameter; one that is missing reads as false.
    static bool SingleLayer(EffectInstance* e) {
        const RValue* flag = e->GetSingleLayer("zvAffectsSingleLayerOnly");
        return flag && flag->AsBool();
    }

    RecordingDevice device;
};

TEST_F(EffectsManagerTest, GameStartGivesLayersTheirEffects) {
    // The layers are made in a room asset, and game start gives them their effects there.
    CRoom* asset = Room_FromIndex(1);
    CLayer* described = Layer_CreateNamed(asset, 10, "Blurred");
    // This layer gets its effect from a description stored with it, whatever the layer's own name;
    // the next one has no description and is matched by name alone.
    described->effectInfo = std::make_unique<LayerEffectInfo>();
    described->effectInfo->effectName = LayerText_Copy("blur");
    LayerEffectParam radius;
    radius.name = LayerText_Copy("g_Radius");
    radius.kind = LayerEffectParam::kInt;
    radius.count = 1;
    radius.ints = {9};
    LayerEffectParam tint;
    tint.name = LayerText_Copy("g_Tint");
    tint.kind = LayerEffectParam::kReal;
    tint.count = 4;  // more than the block holds: only what is there is read
    tint.reals = {0.25f, 0.75f};
    described->effectInfo->params.push_back(std::move(radius));
    described->effectInfo->params.push_back(std::move(tint));
    CLayer* effectLayer = Layer_CreateNamed(asset, 20, "filter_tint");
    Layer_CreateNamed(asset, 30, "Plain");
    // The definition has a leading underscore that the layer's name lacks: the layer "filter_tint"
    // is matched to "_filter_tint". The layer "Plain" matches nothing and stays without an effect.
    Define("_filter_tint", R"({"name":"_filter_tint","type":"filter"})");
    // Stands in for the shader lookup: the two shaders needed here share one record and any other
    // name gives null.
    g_FxServices.findShader = [](const char* name) -> const ShaderRecord* {
        const std::string n = name;
        return n == "blur_shader" || n == "_filter_tint_shader" ? &BlurShader() : nullptr;
    };

    g_EffectsManager.Init();

    EffectInstance* blur = EffectInstance_FromValue(described->effect);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->GetParameter("g_Radius")->AsInt32(), 9);
    EXPECT_EQ(Numbers(*blur->GetParameter("g_Tint")), (std::vector<double>{0.25, 0.75}));
    EXPECT_TRUE(SingleLayer(blur)) << "a described effect applies to its layer";
    EffectInstance* tintFx = EffectInstance_FromValue(effectLayer->effect);
    ASSERT_NE(tintFx, nullptr);
    EXPECT_FALSE(SingleLayer(tintFx)) << "an effect layer filters everything below it";
    // The room keeps the ids of the layers that were given effects, in order; "Plain" is not among
    // them.
    EXPECT_EQ(asset->fxLayerIds, (std::vector<int32_t>{described->id, effectLayer->id}));
    EXPECT_EQ(Layer_FindByName(asset, "Plain")->effect.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_NE(g_EffectsManager.hiddenInstance, nullptr);

    // Once per run: a second call changes nothing.
    g_EffectsManager.Init();
    EXPECT_EQ(EffectInstance_FromValue(described->effect), blur);

    // A restarted game: the game end took every layer effect, and the new game start gives the
    // layers theirs again.
    Effects_ReleaseAllLayerFX();
    // The release undoes the once-per-run state as well. Without that, the next Init would return
    // early, as the second call above did, and the layers would stay bare.
    EXPECT_EQ(described->effect.Kind(), uint32_t(VALUE_UNDEFINED));
    g_EffectsManager.Init();
    EffectInstance* again = EffectInstance_FromValue(described->effect);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetParameter("g_Radius")->AsInt32(), 9);
    EXPECT_NE(EffectInstance_FromValue(effectLayer->effect), nullptr);
    EXPECT_NE(g_EffectsManager.hiddenInstance, nullptr);
}

TEST_F(EffectsManagerTest, EachEffectStepsOncePerFrameOnVisibleEnabledLayers) {
    // One instance sits on two layers while the hidden and the disabled layer each get their own,
    // so a wrongly made step on either would raise the count above 1.
    EffectInstance* shared = Counting();
    CLayer* a = Layer_CreateNamed(room, 0, "A");
    CLayer* b = Layer_CreateNamed(room, 1, "B");
    CLayer* hidden = Layer_CreateNamed(room, 2, "Hidden");
    CLayer* off = Layer_CreateNamed(room, 3, "Off");
    Put(a, shared);
    Put(b, shared);
    Put(hidden, Counting());
    hidden->visible = false;
    Put(off, Counting());
    off->effectRequested = false;

    Effects_StepAll(nullptr);
    EXPECT_EQ(Calls().size(), 1u) << "the shared effect steps once; hidden and disabled layers not at all";
    // The layer was only asked to disable its effect through effectRequested; after the step
    // effectActive is false too.
    EXPECT_FALSE(off->effectActive);
    Effects_StepAll(nullptr);
    EXPECT_EQ(Calls().size(), 2u);

    Calls().clear();
    // Room hooks run per layer and not per effect: A and B share one effect yet give two calls,
    // and the disabled layer adds a third. With false as the last argument the hidden layer counts
    // too, which makes four.
    Effects_CallRoomHook("room_start", nullptr, true);
    EXPECT_EQ(Calls().size(), 3u) << "once per visible layer with an effect";
    Calls().clear();
    Effects_CallRoomHook("room_start", nullptr, false);
    EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(EffectsManagerTest, AFilterCountsItsTimeFromItsFirstStep) {
    const RValue fx = Call("fx_create", {Str("blur")});
    // The cast holds because "blur" is a filter, whose effect object is a FilterHost.
    auto* host = static_cast<FilterHost*>(EffectInstance_FromValue(fx)->effectObject);
    Put(Layer_CreateNamed(room, 0, "L"), EffectInstance_FromValue(fx));
    // The clock is moved on after the effect was created, so a start time taken at creation would
    // differ from the one checked below. The first step sets it and leaves elapsed at 0.
    clock.Set(5000000);
    Effects_StepAll(nullptr);
    EXPECT_EQ(host->startTime, Timing_Time());
    EXPECT_EQ(host->elapsed, 0);
    clock.Advance(250000);
    Effects_StepAll(nullptr);
    EXPECT_EQ(host->elapsed, 250000);
}

TEST_F(EffectsManagerTest, PooledSurfacesAreReusedAndFreedAfterTwoIdleFrames) {
    EffectsManager& m = g_EffectsManager;
    // The pool grows to three surfaces: a and b of 64 by 32, and one of 32 by 64, because a free
    // surface of another size is not used. After the last release only a is free.
    const int32_t a = m.AcquireTempSurface(64, 32);
    const int32_t b = m.AcquireTempSurface(64, 32);
    EXPECT_NE(a, b) << "a surface in use is not lent twice";
    m.ReleaseTempSurface(a);
    EXPECT_EQ(m.AcquireTempSurface(64, 32), a);
    EXPECT_NE(m.AcquireTempSurface(32, 64), a) << "sizes must match";
    m.ReleaseTempSurface(a);

    // The surface lasts through two steps after its release and goes in the third. This takes the
    // pool from three entries to two.
    Effects_StepAll(nullptr);  // released this frame
    Effects_StepAll(nullptr);  // released in the previous frame
    EXPECT_TRUE(Surface_Exists(a));
    Effects_StepAll(nullptr);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_TRUE(Surface_Exists(b)) << "still in use";
    EXPECT_EQ(m.pool.size(), 2u);

    // The entry was still marked as in use, but the step drops it because its surface no longer
    // exists. The 32 by 64 one remains.
    Surface_Free(b, true);  // gone behind the pool's back
    Effects_StepAll(nullptr);
    EXPECT_EQ(m.pool.size(), 1u);

    // That last surface was never released, yet the game end empties the pool all the same.
    Effects_ReleaseAllLayerFX();
    EXPECT_TRUE(m.pool.empty());
}

TEST_F(EffectsManagerTest, ASingleLayerFilterBracketsItsLayerOnlyInTheNormalDrawEvent) {
    const RValue fx = Call("fx_create", {Str("blur")});
    Call("fx_set_single_layer", {fx, Num(1)});
    CLayer* layer = Layer_CreateNamed(room, 0, "L");
    Put(layer, EffectInstance_FromValue(fx));
    auto* host = static_cast<FilterHost*>(EffectInstance_FromValue(fx)->effectObject);
    // The target's size differs from the 640 by 480 back buffer, so the width check below shows
    // that the temporary surface is sized after the current target.
    const int32_t target = Surface_Create(128, 64, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, target));

    // Event 8 is the draw event and its second number the kind of draw. For 64, draw GUI, the hook
    // takes no surface and leaves the target alone; for 0, the normal draw, it does its work.
    Effects_LayerDrawHook(layer, "layer_begin", 8, 64);  // draw GUI
    EXPECT_EQ(host->tempSurface, -1);
    EXPECT_EQ(Surface_GetTargetExt(0), target);

    Effects_LayerDrawHook(layer, "layer_begin", 8, 0);
    ASSERT_NE(host->tempSurface, -1);
    EXPECT_EQ(Surface_GetTargetExt(0), host->tempSurface) << "the layer draws into the temporary surface";
    EXPECT_EQ(Surface_GetWidth(host->tempSurface), 128);
    // The begin hook saves the render state and the end hook restores it, so the two must come as
    // a pair; the depth goes from 0 to 1 and back.
    EXPECT_EQ(RenderStateManager::StackDepth(), 1);
    // Kept in a local because the end hook sets the host's field back to -1.
    const int32_t temp = host->tempSurface;

    Effects_LayerDrawHook(layer, "layer_end", 8, 0);
    EXPECT_EQ(host->tempSurface, -1);
    EXPECT_EQ(Surface_GetTargetExt(0), target);
    EXPECT_EQ(RenderStateManager::StackDepth(), 0);
    ASSERT_EQ(g_EffectsManager.pool.size(), 1u);
    EXPECT_EQ(g_EffectsManager.pool[0].surface, temp);
    EXPECT_FALSE(g_EffectsManager.pool[0].inUse);
    EXPECT_EQ(g_CurrentEvent.type, 0) << "the current event is put back";
    // Takes off the target pushed at the start, so nothing stays bound when TearDown resets the
    // surfaces.
    Surface_ResetTarget();
}

TEST_F(EffectsManagerTest, TheFilterWritesItsTimeSurfaceCameraAndParameterUniforms) {
    // A pixel stage with every uniform the filter knows, one register each, and the tint.
    ShaderBlob vertex, pixel;
    // Each variable starts on a 16-byte register of its own, at offsets 0 to 80, so the buffer is
    // 80 + 16 = 96 bytes. A variable's size is 4 bytes for each float.
    pixel.buffers = {{"PSConstants", 0, 96}};
    pixel.vars = {{"zv_pTime", 0, 0, 4, 3, 1, 1, 0},          {"zv_pSurfaceDimensions", 0, 16, 8, 3, 2, 1, 0},
                  {"zv_pSurfaceTexelSize", 0, 32, 8, 3, 2, 1, 0}, {"zv_pCamOffset", 0, 48, 8, 3, 2, 1, 0},
                  {"zv_pPreMultiplyAlpha", 0, 64, 4, 3, 1, 1, 0}, {"g_Tint", 0, 80, 16, 3, 4, 1, 0}};
    // The record keeps bare pointers into these two vectors, so they have to live as long as the
    // shader is used and must not be changed.
    const std::vector<uint8_t> vs = vertex.Build(), ps = pixel.Build();
    ShaderRecord& record = BlurShader();
    record = ShaderRecord{};
    record.name = "blur_shader";
    record.vertexBlob = vs.data();
    record.vertexBlobSize = vs.size();
    record.pixelBlob = ps.data();
    record.pixelBlobSize = ps.size();
    ASSERT_TRUE(Shader_Compile(record)) << record.error;

    const RValue fx = Call("fx_create", {Str("blur")});
    // The four numbers become the one g_Tint value, which the filter later writes as a single
    // four-float uniform.
    Call("fx_set_parameter", {fx, Str("g_Tint"), Num(0.25), Num(0.5), Num(0.75), Num(1)});
    auto* host = static_cast<FilterHost*>(EffectInstance_FromValue(fx)->effectObject);
    Put(Layer_CreateNamed(room, 0, "L"), EffectInstance_FromValue(fx));
    // The first step fixes the start time at 1000000 and the second comes 1500000 microseconds
    // later, which the filter passes to the shader as 1.5 seconds.
    clock.Set(1000000);
    Effects_StepAll(nullptr);
    clock.Advance(1500000);
    Effects_StepAll(nullptr);
    // From this size follow the expected uniforms: dimensions 200 and 100, and texel sizes 1/200 =
    // 0.005 and 1/100 = 0.01.
    const int32_t target = Surface_Create(200, 100, -1, 6);
    ASSERT_TRUE(Surface_PushTarget(0, target));
    // Called directly with the normal draw event's numbers, so the pass runs without going through
    // the layer hooks.
    host->ApplyFilter(8, 0);

    // Reads n floats back from the device shader's uniform memory. A uniform that is not found has
    // a negative handle, which is never used to read; the result then stays all zeros.
    auto floats = [&](const char* name, int32_t n) {
        const int32_t handle = Shader_GetUniform(&record, name);
        std::vector<float> out(static_cast<size_t>(n));
        if (handle >= 0) std::memcpy(out.data(), Shader_Device(record.deviceIndex)->UniformData(handle), size_t(n) * 4);
        return out;
    };
    EXPECT_EQ(floats("zv_pTime", 1), std::vector<float>{1.5f});
    EXPECT_EQ(floats("zv_pSurfaceDimensions", 2), (std::vector<float>{200, 100}));
    EXPECT_EQ(floats("zv_pSurfaceTexelSize", 2), (std::vector<float>{0.005f, 0.01f}));
    EXPECT_EQ(floats("zv_pCamOffset", 2), (std::vector<float>{0, 0}));
    EXPECT_EQ(floats("zv_pPreMultiplyAlpha", 1), std::vector<float>{0}) << "an effect layer's pixels are not premultiplied";
    EXPECT_EQ(floats("g_Tint", 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(Shader_Current(), nullptr) << "the shader before the pass is current again";
    EXPECT_EQ(Surface_GetTargetExt(0), target);
    EXPECT_EQ(RenderStateManager::StackDepth(), 0);
    ASSERT_EQ(g_EffectsManager.pool.size(), 1u);
    EXPECT_FALSE(g_EffectsManager.pool[0].inUse) << "the copy's surface goes back to the pool";
    Surface_ResetTarget();
}

TEST_F(EffectsManagerTest, GameEndTakesEveryLayerEffect) {
    CLayer* layer = Layer_CreateNamed(room, 0, "L");
    Put(layer, Counting());
    // The second layer belongs to a room asset taken by index, so the release has to reach beyond
    // the layers of the fixture's own room.
    CLayer* assetLayer = Layer_CreateNamed(Room_FromIndex(2), 0, "M");
    Put(assetLayer, Counting());
    Effects_ReleaseAllLayerFX();
    EXPECT_EQ(layer->effect.Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(assetLayer->effect.Kind(), uint32_t(VALUE_UNDEFINED));
}

}  // namespace effects_manager_test
}  // namespace fx_test
