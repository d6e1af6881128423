// The filter pass of a layer: the layer drawn into a temporary surface (single layer) or the
// target as drawn so far copied into one (effect layer), then drawn back through the filter's
// shader with its time, surface, camera and parameter uniforms.
#include <cmath>

#include "runner/fx/effects_manager.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/room/camera.h"
#include "runner/script/value/ref_array.h"
#include "runner/sprite/sprite.h"

namespace filter_pass_cpp {

namespace RSM = RenderStateManager;

// These go to RSM::GetRenderState and RSM::SetRenderState as plain integers, so a changed number
// silently addresses another state.
enum : int32_t {
    kRsZTest = 1,
    kRsZWrite = 4,
    kRsSrcBlend = 6,
    kRsDestBlend = 7,
    kRsCull = 8,
    kRsBlendEnable = 12,
    kRsColourWrite = 24,
    kRsSeparateAlpha = 33,
    kRsSrcBlendAlpha = 34,
    kRsDestBlendAlpha = 35,
};
enum : int32_t { kBlendOne = 2, kBlendSrcAlpha = 5, kBlendInvSrcAlpha = 6, kBlendInvDestAlpha = 8 };
enum : int32_t { kSamplerMag = 0, kSamplerMin = 1, kSamplerAddressU = 2, kSamplerAddressV = 3 };

// Both halves of the pass ask this, so they run or stay out together for one draw event.
bool NormalDraw(int32_t type, int32_t subtype) { return type == 8 && subtype == 0; }

// A host without the member counts as not single-layer. Only BeginLayer reads the flag;
// ApplyFilter goes by tempSurface instead, so a script that changes the flag while the layer draws
// cannot separate the two halves.
bool SingleLayer(FilterHost* host) {
    bool found = false;
    RValue* flag = Struct_GetMemberIfPresent(host, "zvAffectsSingleLayerOnly", &found);
    return found && flag && flag->AsBool();
}

void TargetSize(int32_t* width, int32_t* height) {
    const int32_t target = Surface_GetTargetExt(0);
    if (target != -1 && Surface_Exists(target)) {
        *width = Surface_GetWidth(target);
        *height = Surface_GetHeight(target);
    } else {
        *width = Graphics_GetBackBufferWidth();
        *height = Graphics_GetBackBufferHeight();
    }
}

void ApplyShader(const ShaderRecord* shader) {
    if (g_FxServices.applyShader) g_FxServices.applyShader(shader);
    else Shader_SetCurrent(shader);
}

const ShaderRecord* CurrentShader() {
    return g_FxServices.currentShader ? g_FxServices.currentShader() : Shader_Current();
}

// A negative handle, the default in FilterHost, is skipped here, so callers can write every
// uniform without checking whether it was resolved.
void SetFloats(int32_t handle, std::initializer_list<double> values) {
    if (handle >= 0) Shader_SetUniformFloats(handle, int32_t(values.size()), values.begin());
}

// A size of 0 gives 0 instead of a division by zero; 256 gives 0.00390625.
float Inverse(int32_t size) { return size < 1 ? 0.0f : 1.0f / float(size); }

// The parameter members as uniforms; a sampler binds frame 0 of its sprite.
void WriteParameters(FilterHost* host) {
    const EffectDefinition* d = host->definition;
    if (!d) return;
    // Index i pairs a declared parameter with its handle, and the second bound means nothing is
    // written before handles exist. paramDimensions and paramTexelSizes are read with the same i
    // and no bound of their own, so they must be as long as paramHandles.
    for (size_t i = 0; i < d->parameters.size() && i < host->paramHandles.size(); ++i) {
        const EffectParameter& p = d->parameters[i];
        bool found = false;
        RValue* member = Struct_GetMemberIfPresent(host, p.name.c_str(), &found);
        if (!found || !member) continue;
        const int32_t handle = host->paramHandles[i];
        if (p.kind == kEffectParamSampler) {
            const CSprite* sprite = Sprite_FromIndex(member->AsInt32());
            // A sampler without a handle ends here, so its size uniforms are not written either.
            if (!sprite || sprite->spriteType == 1 || sprite->spriteType == 2 || handle < 0) continue;
            const SpriteFrameRef frame = sprite->GetFrameTPE(0);
            // The page comes from the frame's entry when it has one, else from the frame itself. A
            // negative page binds no texture, but the sizes and sampler states below are still
            // set.
            const int32_t page = frame.entry ? frame.entry->page : frame.page;
            if (DeviceTexture* texture = page >= 0 ? Texture_GetDeviceTexture(page) : nullptr)
                GR_SetTexture(handle, texture);
            // The size is that of the sprite, not of its texture page: a 64 by 32 sprite gives 64
            // and 32 here, then 0.015625 and 0.03125 as texel sizes.
            SetFloats(host->paramDimensions[i], {double(sprite->width), double(sprite->height)});
            SetFloats(host->paramTexelSizes[i], {Inverse(sprite->width), Inverse(sprite->height)});
            RSM::SetSamplerState(handle, kSamplerAddressU, p.repeat ? 0 : 1);
            RSM::SetSamplerState(handle, kSamplerAddressV, p.repeat ? 0 : 1);
            RSM::SetSamplerState(handle, kSamplerMag, p.filter ? 1 : 0);
            RSM::SetSamplerState(handle, kSamplerMin, p.filter ? 1 : 0);
            continue;
        }
        if (handle < 0 || p.kind == kEffectParamOther) continue;
        const bool real = p.kind == kEffectParamFloat;
        // An array goes out whole with its own length, each element converted first; any other
        // value is sent as a single number.
        if (member->Kind() == VALUE_ARRAY && member->arr) {
            const RefArray* array = member->arr;
            if (real) {
                std::vector<float> values(size_t(array->length));
                for (int32_t k = 0; k < array->length; ++k) values[size_t(k)] = float(array->elements[k].AsReal());
                Shader_SetUniformFArray(handle, array->length, values.data());
            } else {
                std::vector<int32_t> values(size_t(array->length));
                for (int32_t k = 0; k < array->length; ++k) values[size_t(k)] = array->elements[k].AsInt32();
                Shader_SetUniformIArray(handle, array->length, values.data());
            }
        } else {
            const double value = member->AsReal();
            if (real) Shader_SetUniformFloats(handle, 1, &value);
            else Shader_SetUniformInts(handle, 1, &value);
        }
    }
}

// Expects identity matrices, where the target spans -1 to 1. A surface 320 wide is scaled by
// 0.00625, which makes it 2 units wide from -1; the negative height scale runs it from 1 down to
// -1. The flush draws the quad while the caller's shader, states and target are still in force.
void DrawOver(int32_t surface, int32_t width, int32_t height) {
    GR_SetDepth(0);
    Surface_DrawExt(surface, -1, 1, 2.0f / float(width), -2.0f / float(height), 0, 0xFFFFFF, 1);
    VertexBuilder_Flush();
}

}  // namespace filter_pass_cpp

using namespace filter_pass_cpp;

void FilterHost::BeginLayer(int32_t eventType, int32_t eventSubtype) {
    // Leaving early keeps tempSurface at -1, which ApplyFilter takes as the effect-layer case.
    if (!NormalDraw(eventType, eventSubtype) || !SingleLayer(this)) return;
    int32_t width = 0, height = 0;
    TargetSize(&width, &height);
    tempSurface = g_EffectsManager.AcquireTempSurface(width, height);
    // Read before the target changes, so that the layer is drawn with the matrices it would have
    // had anyway; ApplyFilter puts the same three back.
    Graphics_GetMatrix(kMatrixWorld, savedWorld.data());
    Graphics_GetMatrix(kMatrixView, savedView.data());
    Graphics_GetMatrix(kMatrixProjection, savedProjection.data());
    Surface_PushTarget(0, tempSurface);
    // Transparent black leaves the pixels the layer does not touch without effect when the surface
    // is blended back.
    Draw_ClearAlpha(0, 0);
    // The layer draws into the temporary surface exactly as it would have drawn into the target:
    // surface targets keep the top-left origin of the window here, so the projection is kept as
    // it is (no flip for the surface).
    Graphics_SetMatrix(kMatrixWorld, savedWorld.data());
    if (CCamera* camera = Camera_GetInternal()) {
        camera->SetViewMatrix(savedView.data());
        camera->SetDrawnProjection(savedProjection.data());
        camera->Apply();
    } else {
        Graphics_SetMatrices(savedWorld.data(), savedView.data(), savedProjection.data());
    }
    // Pushed even when no state changes below, because ApplyFilter pops once for each layer begun.
    RSM::PushState();
    if (RSM::GetRenderState(kRsSeparateAlpha) == 0 && RSM::GetRenderState(kRsSrcBlend) == kBlendSrcAlpha &&
        RSM::GetRenderState(kRsDestBlend) == kBlendInvSrcAlpha) {
        // Alpha accumulates in the transparent surface as it would on an opaque target.
        RSM::SetRenderState(kRsSeparateAlpha, 1);
        // Result alpha is source * (1 - target) + target. Drawing alpha 0.5 on the empty surface
        // stores 0.5, and a second 0.5 on top gives 0.75; the plain factors would store 0.25 and
        // then 0.375. Layers with other blend settings keep theirs.
        RSM::SetRenderState(kRsSrcBlendAlpha, kBlendInvDestAlpha);
        RSM::SetRenderState(kRsDestBlendAlpha, kBlendOne);
    }
}

void FilterHost::ApplyFilter(int32_t eventType, int32_t eventSubtype) {
    if (!NormalDraw(eventType, eventSubtype)) return;
    const bool single = tempSurface != -1;
    int32_t source = -1;
    if (single) {
        // The vertices still batched belong to the layer, so they must be drawn before its blend
        // states and the temporary target go away.
        VertexBuilder_Flush();
        RSM::PopState(true);
        Surface_ResetTarget();
        Graphics_SetMatrix(kMatrixWorld, savedWorld.data());
        if (CCamera* camera = Camera_GetInternal()) {
            camera->SetViewMatrix(savedView.data());
            camera->SetDrawnProjection(savedProjection.data());
            camera->Apply();
        } else {
            Graphics_SetMatrices(savedWorld.data(), savedView.data(), savedProjection.data());
        }
        source = tempSurface;
    }
    const int32_t target = Surface_GetTargetExt(0);
    if (target == -1 || !Surface_Exists(target)) {
        // The pass needs a surface to draw to. Without one the borrowed surface still returns to
        // the pool, and clearing tempSurface keeps the next call from treating a layer as begun.
        if (single) {
            g_EffectsManager.ReleaseTempSurface(tempSurface);
            tempSurface = -1;
        }
        return;
    }
    const int32_t width = Surface_GetWidth(target), height = Surface_GetHeight(target);
    const int32_t temp = single ? -1 : g_EffectsManager.AcquireTempSurface(width, height);

    const ShaderRecord* previous = CurrentShader();
    // Whatever is still batched was meant for the old shader and states, so it is drawn before
    // either changes.
    VertexBuilder_Flush();
    RSM::PushState();
    GRMatrix world, view, projection;
    Graphics_GetMatrix(kMatrixWorld, world.data());
    Graphics_GetMatrix(kMatrixView, view.data());
    Graphics_GetMatrix(kMatrixProjection, projection.data());
    const float depth = GR_GetDepth();
    float viewX = 0, viewY = 0;
    if (const CCamera* camera = Camera_GetActive()) {
        viewX = camera->viewX;
        viewY = camera->viewY;
    }
    if (!single) {
        // An effect layer filters what the target holds so far: drawn through the shader into
        // the temporary surface, which is then copied back.
        source = target;
        // The source is the target itself, and a surface cannot be reliably sampled while it is
        // drawn into, so the shader writes elsewhere first.
        Surface_PushTarget(0, temp);
    }

    // The uniform calls below name a handle but no shader, so the filter's shader has to be
    // current before them.
    ApplyShader(shader);
    RSM::SetRenderState(kRsZTest, 0);
    RSM::SetRenderState(kRsZWrite, 0);
    // Without blending, an effect layer's result replaces the pixels, alpha included; the
    // single-layer case turns blending on again below.
    RSM::SetRenderState(kRsBlendEnable, 0);
    RSM::SetRenderState(kRsColourWrite, 0xF);
    RSM::SetRenderState(kRsCull, 0);
    const GRMatrix identity = Matrix_Identity();
    Graphics_SetMatrices(identity.data(), identity.data(), identity.data());

    // Elapsed time is divided by a million: 1500000 becomes 1.5. Both time uniforms get this
    // value.
    const double seconds = double(elapsed) / 1000000.0;
    SetFloats(uniforms[kTime], {seconds});
    SetFloats(uniforms[kPTime], {seconds});
    SetFloats(uniforms[kSurfaceDimensions], {double(width), double(height)});
    SetFloats(uniforms[kSurfaceTexelSize], {Inverse(width), Inverse(height)});
    SetFloats(uniforms[kCamOffset], {viewX, viewY});
    SetFloats(uniforms[kPreMultiplyAlpha], {single ? 1.0 : 0.0});
    WriteParameters(this);

    if (single) {
        // The layer's pixels were drawn over transparent black: premultiplied.
        RSM::SetRenderState(kRsBlendEnable, 1);
        RSM::SetRenderState(kRsSeparateAlpha, 0);
        // The colour is already multiplied by alpha and must not be multiplied again. White at
        // alpha 0.5 is stored as 0.5, and over a target of 0.2 gives 0.5 + 0.2 * 0.5 = 0.6; a
        // source alpha factor would give 0.35.
        RSM::SetRenderState(kRsSrcBlend, kBlendOne);
        RSM::SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    }
    DrawOver(source, width, height);
    if (single) {
        g_EffectsManager.ReleaseTempSurface(tempSurface);
        tempSurface = -1;
    } else {
        Surface_ResetTarget();
        Graphics_SetMatrices(identity.data(), identity.data(), identity.data());
        // The filter has already run into the temporary surface, so the copy back uses no filter
        // shader, and blending is still off, so it overwrites the target.
        ApplyShader(nullptr);
        DrawOver(temp, width, height);
        g_EffectsManager.ReleaseTempSurface(temp);
    }

    // DrawOver has flushed, so nothing of the pass is left to be drawn with the restored states.
    // Its depth of 0 is undone here too.
    RSM::PopState(true);
    ApplyShader(previous);
    GR_SetDepth(depth);
    Graphics_SetMatrices(world.data(), view.data(), projection.data());
}
