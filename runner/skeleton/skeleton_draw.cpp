// Posed skeletons into the batch: one triangle list per attachment, with the slot's blend
// factors when slot blend modes are on, the tint-black uniform of the current shader, and
// clipping by clipping attachments.
#include "runner/skeleton/skeleton_draw.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/instance/instance.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw_builtins.h"

namespace skeleton_draw_cpp {

// Turns skeleton sprites into textured triangles in the vertex batch and their bounds into lines.
// The entry functions pick a skeleton instance (the drawing instance's own, a temporary one or a
// copy), choose animation and skin where the caller gives them, call Update to pose it, and only
// then hand it to Skeleton_DrawSkeleton or Skeleton_DrawBounds. They set the y-down mode before
// any posing. The blend flag, the tint cache and the scratch buffer are shared by all draws, so
// the code isn't reentrant.
bool g_blendModes = false;
// Compared by address only, to tell when the uniform has to be looked up again.
const ShaderRecord* g_lastShader = nullptr;
// Negative means there is no tint uniform to write, and the tint step is skipped.
int32_t g_tintUniform = -1;
// Forces a write after a shader change even if the values match, as the cached ones went to
// another shader.
bool g_tintMustWrite = false;
float g_tintValues[4] = {0, 0, 0, 0};
// The world-vertex scratch buffer: grows to the next power of two, never shrinks.
std::vector<float> g_world;

// Takes a count of vertices, two floats each: from empty, 5 vertices give a capacity of 8, or 16
// floats. Growing zeroes the contents and can move the buffer, so a pointer from an earlier call
// must not be used afterwards.
float* Scratch(size_t vertices) {
    size_t cap = g_world.size() / 2;
    if (cap < vertices) {
        cap = 4;
        while (cap < vertices) cap *= 2;
        g_world.assign(cap * 2, 0.0f);
    }
    return g_world.data();
}

// Two triangles sharing the diagonal from corner 0 to corner 2.
constexpr uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};

// Premultiplied textures change only the source factor of the normal and additive modes; multiply
// and screen use fixed pairs. An unknown mode gets the normal pair for textures that aren't
// premultiplied.
void BlendFactors(skel::BlendMode mode, bool premultiplied, uint32_t* src, uint32_t* dst) {
    switch (mode) {
        case skel::BlendMode::kNormal: *src = premultiplied ? 2 : 5, *dst = 6; break;
        case skel::BlendMode::kAdditive: *src = premultiplied ? 2 : 5, *dst = 2; break;
        case skel::BlendMode::kMultiply: *src = 9, *dst = 6; break;
        case skel::BlendMode::kScreen: *src = 2, *dst = 4; break;
        default: *src = 5, *dst = 6; break;
    }
}

// A temporary skeleton instance of the sprite, or null without skeleton data.
std::unique_ptr<CSkeletonInstance> Temporary(const CSprite& sprite) {
    if (!sprite.skeleton || !sprite.skeleton->data) return nullptr;
    return std::make_unique<CSkeletonInstance>(sprite.skeleton.get());
}

// With a shader set, the line goes into the batch as two textured vertices on the white texture,
// so it has the same vertex format as the skeleton's triangles. If the texture or the vertices
// can't be had, the line is dropped.
void Line(float x1, float y1, float x2, float y2) {
    if (!Shader_Current()) {
        Draw_Line(x1, y1, x2, y2);
        return;
    }
    DeviceTexture* white = WhiteTexture();
    if (!white) return;
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(2, white, kFormatTextured, 2));
    if (!v) return;
    const uint32_t colour = Draw_GetColour();
    const float z = GR_GetDepth();
    v[0] = {0, 0, colour, x1, y1, z};
    v[1] = {0, 0, colour, x2, y2, z};
}

}  // namespace skeleton_draw_cpp

using namespace skeleton_draw_cpp;

void Skeleton_SetBlendModesEnabled(bool on) { g_blendModes = on; }
bool Skeleton_BlendModesEnabled() { return g_blendModes; }

// After this, the next draw under a shader sees a change from null, looks the uniform up again and
// writes it. The blend flag and the scratch buffer are kept.
void Skeleton_ResetDrawState() {
    g_lastShader = nullptr;
    g_tintUniform = -1;
    g_tintMustWrite = false;
    std::memset(g_tintValues, 0, sizeof g_tintValues);
}

void Skeleton_DrawSkeleton(const CSprite& sprite, const skel::Skeleton& skeleton, uint32_t colour, float alpha,
                           float angle, float px, float py) {
    namespace RS = RenderStateManager;
    SkeletonSpriteData* data = sprite.skeleton.get();
    if (!data) return;
    // Created on first use and kept with the sprite's data, so later draws of the sprite reuse it
    // and no clip may stay open at the end.
    if (!data->clipper) data->clipper = std::make_unique<skel::SkeletonClipping>();
    skel::SkeletonClipping& clipper = *data->clipper;
    // Read once, so that saving and restoring the render states go by the same answer.
    const bool blend = g_blendModes;
    uint32_t saved[4] = {0, 0, 0, 0};
    const int32_t slots[4] = {6, 7, 34, 35};
    if (blend)
        for (int k = 0; k < 4; ++k) saved[k] = RS::GetRenderState(slots[k]);
    // The lowest byte is red: 0x0000FF gives dr = 1 and dg = db = 0.
    const float dr = float(colour & 0xFF) / 255.0f, dg = float((colour >> 8) & 0xFF) / 255.0f,
                db = float((colour >> 16) & 0xFF) / 255.0f;
    const ShaderRecord* shader = Shader_Current();
    if (shader != g_lastShader) {
        g_lastShader = shader;
        g_tintUniform = shader ? Shader_GetUniform(shader, "zv_SpineTintBlackColour") : -1;
        g_tintMustWrite = true;
    }
    // The negated angle makes positive angles turn counterclockwise with y down: at 90, c is 0 and
    // s is -1, so a vertex 10 to the right of the pivot lands 10 above it.
    const double t = -double(angle) * double(3.14159265f) / 180.0;
    const float c = float(std::cos(t)), s = float(std::sin(t));
    const float z = GR_GetDepth();
    for (const skel::Slot* slot : skeleton.drawOrder) {
        const skel::Attachment* a = slot->attachment;
        if (!a) {
            // A clip can be due to end at a slot that shows nothing, so the clipper is told about
            // empty slots too.
            clipper.ClipEnd(*slot);
            continue;
        }
        if (blend) {
            uint32_t src = 5, dst = 6;
            BlendFactors(slot->data->blend, data->IsPremultiplied(), &src, &dst);
            RS::SetRenderState(6, src), RS::SetRenderState(34, src);
            RS::SetRenderState(7, dst), RS::SetRenderState(35, dst);
        }
        skel::Colour ac;
        if (a->type == skel::AttachmentType::kRegion) ac = static_cast<const skel::RegionAttachment*>(a)->colour;
        if (a->type == skel::AttachmentType::kMesh) ac = static_cast<const skel::MeshAttachment*>(a)->colour;
        const skel::Colour& sk = skeleton.colour;
        const skel::Colour& sc = slot->colour;
        // The skeleton, slot, attachment and draw colours multiply together. The product should
        // stay within 0 to 1, because the mask wraps and doesn't clamp: 0.5 gives 127, but 1.5
        // gives 382, which becomes 126.
        const uint32_t r = uint32_t(int32_t(sk.r * sc.r * ac.r * dr * 255.0f)) & 0xFF;
        const uint32_t g = uint32_t(int32_t(sk.g * sc.g * ac.g * dg * 255.0f)) & 0xFF;
        const uint32_t b = uint32_t(int32_t(sk.b * sc.b * ac.b * db * 255.0f)) & 0xFF;
        const uint32_t al = uint32_t(int32_t(sk.a * sc.a * ac.a * alpha * 255.0f)) & 0xFF;
        const uint32_t vc = r | (g << 8) | (b << 16) | (al << 24);
        if (shader && g_tintUniform >= 0) {
            // Without a dark colour the slot sends black, which also clears the tint left by the
            // slot before.
            const skel::Colour dark = slot->hasDark ? slot->dark : skel::Colour{0, 0, 0, 0};
            const float values[4] = {dr * dark.r, dg * dark.g, db * dark.b, alpha};
            if (g_tintMustWrite || std::memcmp(values, g_tintValues, sizeof values) != 0) {
                // Vertices already batched belong to the old tint, so they must be drawn before
                // the uniform changes. Comparing with the cached values avoids a flush for each
                // slot when the tint stays the same.
                VertexBuilder_Flush();
                std::memcpy(g_tintValues, values, sizeof values);
                Shader_SetUniformFArray(g_tintUniform, 4, values);
                g_tintMustWrite = false;
            }
        }
        const float* verts = nullptr;
        const float* uvs = nullptr;
        const uint16_t* indices = nullptr;
        int32_t indexCount = 0;
        const skel::AtlasPage* page = nullptr;
        if (a->type == skel::AttachmentType::kRegion) {
            const auto* region = static_cast<const skel::RegionAttachment*>(a);
            float* w = Scratch(4);
            region->ComputeWorldVertices(*slot->bone, w, 0, 2);
            verts = w, uvs = region->uvs, indices = kQuad, indexCount = 6;
            page = region->region ? region->region->page : nullptr;
        } else if (a->type == skel::AttachmentType::kMesh) {
            const auto* mesh = static_cast<const skel::MeshAttachment*>(a);
            // WorldVerticesLength counts floats, hence the half. Reusing the buffer for each slot
            // works because its vertices are copied into the batch before the next slot is
            // reached.
            float* w = Scratch(size_t(mesh->WorldVerticesLength()) / 2);
            mesh->ComputeWorldVertices(*slot, w);
            verts = w, uvs = mesh->uvs.data(), indices = mesh->triangles.data(), indexCount = int32_t(mesh->triangles.size());
            page = mesh->region ? mesh->region->page : nullptr;
        } else if (a->type == skel::AttachmentType::kClipping) {
            clipper.ClipStart(*slot, *static_cast<const skel::ClippingAttachment*>(a));
            // Skips the ClipEnd below; a clipping attachment has no triangles of its own and only
            // affects the slots after it.
            continue;
        }
        // Clipping happens before the rotation about the pivot, while the triangles and the clip
        // shape are in the same space. Positions, texture coordinates and indices must be swapped
        // together, since the new indices refer to the clipper's own arrays.
        if (verts && clipper.IsClipping()) {
            clipper.ClipTriangles(verts, indices, indexCount / 3, uvs);
            verts = clipper.clippedVertices.data(), uvs = clipper.clippedUVs.data();
            indices = clipper.clippedTriangles.data(), indexCount = int32_t(clipper.clippedTriangles.size());
        }
        const int32_t pageIndex = SkeletonPage_Texture(page);
        TexturePage* tp = pageIndex >= 0 ? Texture_Resolve(pageIndex, false, false, false, true) : nullptr;
        // The count is 0 when clipping removed everything; a slot without a usable texture is
        // skipped as well.
        if (indexCount > 0 && tp && tp->texture) {
            // The batch takes no indices, so one vertex is written per index: a region's four
            // corners become six vertices.
            auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(4, tp->texture, kFormatTextured, indexCount));
            if (v)
                for (int32_t k = 0; k < indexCount; ++k) {
                    const uint16_t i = indices[k];
                    const float x = verts[i * 2] - px, y = verts[i * 2 + 1] - py;
                    v[k] = {uvs[i * 2], uvs[i * 2 + 1], vc, x * c - y * s + px, x * s + y * c + py, z};
                }
        }
        // Comes after the slot is drawn, so the slot that ends a clip is still clipped itself.
        clipper.ClipEnd(*slot);
    }
    // Closes a clip whose end slot was never reached, which would otherwise carry over into the
    // sprite's next draw.
    clipper.ClipEnd();
    if (blend)
        for (int k = 0; k < 4; ++k) RS::SetRenderState(slots[k], saved[k]);
}

// Draws the enclosing box and then each polygon, with the last vertex joined to the first. The
// coordinates are used as they are, with no pivot or angle applied.
void Skeleton_DrawBounds(const skel::SkeletonBounds& b) {
    Line(b.minX, b.minY, b.minX, b.maxY);
    Line(b.minX, b.maxY, b.maxX, b.maxY);
    Line(b.maxX, b.maxY, b.maxX, b.minY);
    Line(b.maxX, b.minY, b.minX, b.minY);
    for (const auto& p : b.polygons) {
        const size_t n = p.vertices.size() / 2;
        for (size_t k = 0; k < n; ++k) {
            const size_t m = (k + 1) % n;
            Line(p.vertices[k * 2], p.vertices[k * 2 + 1], p.vertices[m * 2], p.vertices[m * 2 + 1]);
        }
    }
}

void Skeleton_DrawFrame(const CSprite& sprite, float frame, float x, float y, float xscale, float yscale, float angle,
                        uint32_t colour, float alpha) {
    skel::SetYDown(true);
    // The object being drawn may not be a real instance, so it is checked before the cast.
    CInstance* instance = g_DrawingInstance && g_DrawingInstance->IsInstance() ? static_cast<CInstance*>(g_DrawingInstance) : nullptr;
    CSkeletonInstance* own = instance ? instance->GetSkeletonInstance() : nullptr;
    if (own && own->skeleton) {
        own->Update(frame, x, y, xscale, yscale, angle, instance, &sprite);
        Skeleton_DrawSkeleton(sprite, *own->skeleton, colour, alpha, angle, own->skeleton->x, own->skeleton->y);
        if (own->drawCollision && own->bounds) Skeleton_DrawBounds(*own->bounds);
        return;
    }
    // Without a skeleton of its own to use, the draw goes through a temporary one, with null for
    // animation and skin.
    Skeleton_Draw(sprite, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
}

// With an instance that has a skeleton, that skeleton itself is changed and keeps the new
// animation, skin and pose. Otherwise a temporary one is used and freed on return.
void Skeleton_Draw(const CSprite& sprite, const char* animation, const char* skin, float frame, float x, float y,
                   float xscale, float yscale, float angle, uint32_t colour, float alpha, CInstance* instance) {
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> temporary;
    CSkeletonInstance* si = instance ? instance->GetSkeletonInstance() : nullptr;
    if (!si) {
        temporary = Temporary(sprite);
        si = temporary.get();
    }
    if (!si || !si->skeleton) return;
    skel::Animation* before = si->currentAnimation;
    if (animation) {
        // Setting the animation is skipped when track 0 already has it, so repeated draws don't
        // set it anew.
        if (si->GetTrackAnimationName(0) != animation) si->SetAnimation(animation, true, nullptr);
    } else {
        si->SetAnimation(nullptr, true, nullptr);
    }
    if (skin) {
        if (si->GetSkinName() != skin) si->SetSkinByName(skin);
    } else {
        si->SetSkinByName(nullptr);
    }
    // Has to be set before Update, so that a changed animation is marked for posing.
    if (si->currentAnimation != before) si->dirty = true;
    si->Update(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    Skeleton_DrawSkeleton(sprite, *si->skeleton, colour, alpha, angle, si->skeleton->x, si->skeleton->y);
}

void Skeleton_DrawTime(const CSprite& sprite, const char* animation, const char* skin, float time, float x, float y,
                       float xscale, float yscale, float angle, uint32_t colour, float alpha) {
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> si = Temporary(sprite);
    if (!si || !si->skeleton) return;
    si->SetAnimation(animation, true, nullptr);
    // Null stands for the default skin in this comparison, while SetSkinByName still receives the
    // caller's null.
    const std::string skinName = skin ? skin : (si->data->defaultSkin ? si->data->defaultSkin->name : "");
    if (si->GetSkinName() != skinName) si->SetSkinByName(skin);
    float frame = 0;
    // The duration is a divisor below, so without an animation, or with one of no length, frame 0
    // is drawn.
    if (si->currentAnimation && si->currentAnimation->duration > 0) {
        const double length = si->currentAnimation->duration * Skeleton_GameFPS();
        // Turns seconds into the nearest whole frame: at 60 frames per second, time 0.5 in a 2
        // second animation gives 0.25 * 120 = 30.
        frame = float(std::floor(time / si->currentAnimation->duration * length + 0.5));
    }
    si->Update(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    Skeleton_DrawSkeleton(sprite, *si->skeleton, colour, alpha, angle, si->skeleton->x, si->skeleton->y);
}

void Skeleton_DrawInstance(const CSprite& sprite, const CSkeletonInstance& source, const char* animation,
                           const char* skin, float frame, float x, float y, float xscale, float yscale, float angle,
                           uint32_t colour, float alpha) {
    skel::SetYDown(true);
    CSkeletonInstance copy(nullptr);
    // Working on a copy leaves the source's animation, skin and pose as they were.
    copy.CopyState(source);
    if (!copy.skeleton) return;
    copy.SetAnimation(animation, true, nullptr);
    copy.SetSkinByName(skin);  // releases a held skin object too
    // Runs before the attachment loop, so the source's attachments replace whatever the posing put
    // in the slots.
    copy.Update(frame, x, y, xscale, yscale, angle, nullptr, nullptr);
    // The slots show the source's custom attachments, and nothing where the source shows nothing.
    if (source.skeleton)
        for (auto& slot : source.skeleton->slots)
            copy.SetAttachment(slot->data->name.c_str(), slot->attachment ? slot->attachment->name.c_str() : nullptr,
                               true);
    Skeleton_DrawSkeleton(sprite, *copy.skeleton, colour, alpha, angle, copy.skeleton->x, copy.skeleton->y);
}

// Shows only the bounds of a temporary skeleton, in the current draw colour; no skin is chosen,
// and no triangles are drawn.
void Skeleton_DrawCollision(const CSprite& sprite, const char* animation, float frame, float x, float y, float xscale,
                            float yscale, float angle) {
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> si = Temporary(sprite);
    if (!si || !si->skeleton) return;
    si->SetAnimation(animation, true, nullptr);
    si->Update(frame, x, y, xscale, yscale, angle, nullptr, &sprite);
    Skeleton_DrawBounds(*si->bounds);
}
