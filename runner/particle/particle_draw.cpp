// Drawing a system's particles: sprites, the data file's shape images or the built-in shapes.
#include <cmath>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/particle/particle.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/sprite/sprite.h"

namespace particle_draw_cpp {

// A particle type's shape number indexes this table and both arrays below, so reordering the names
// would give existing types another picture.
constexpr const char* kShapeNames[kParticleShapes] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

// These textures belong to this module until Particle_DeleteShapeTextures frees them. The image
// entries below are borrowed from the embedded images and win over the textures when drawing.
DeviceTexture* g_shapeTextures[kParticleShapes] = {};
TexturePageEntry* g_shapeImages[kParticleShapes] = {};

constexpr int32_t kBlendSlots[4] = {6, 7, 34, 35};
constexpr float kDegToRad = 0.017453292f;

// Triangle wave for f from 0 to 4: 0 gives -1, 1 gives 0, 2 gives 1 and 3 gives 0 again. Callers
// reduce f to that range first.
float Wave(float f) { return (f > 2 ? 4 - f : f) - 1; }

uint32_t Tint(uint32_t colour, uint32_t by) {
    uint32_t out = 0;
    // Channels multiply as fractions of 255 and round down: 128 by 128 gives 64, while 255 leaves
    // the other value as it was. Bits above the low 24 are dropped.
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((colour >> shift) & 0xFF) * ((by >> shift) & 0xFF) / 255) << shift;
    return out;
}

// The 64 x 64 built-in shape as one quad of six vertices centred on the whole-pixel point.
void DrawShapeQuad(DeviceTexture* texture, float x, float y, float xscale, float yscale, float angle,
                   uint32_t colour, float alpha) {
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, texture, kFormatTextured, 6));
    if (!v) return;
    const float cx = std::trunc(x), cy = std::trunc(y);
    const float hx = 32 * xscale, hy = 32 * yscale;
    float corners[4][2] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    if (std::fabs(angle) >= 0.0001f) {
        const float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
        for (auto& p : corners) {
            const float px = p[0], py = p[1];
            // Counter-clockwise on a y-down screen.
            p[0] = px * c + py * s;
            p[1] = -px * s + py * c;
        }
    }
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    const float z = GR_GetDepth();
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        v[i] = VertexTextured{uv[k][0], uv[k][1], colours[k], cx + corners[k][0], cy + corners[k][1], z};
    }
}

// Saves the blend states once, then touches them only when a particle's mode differs from the one
// before. It has no destructor, so DrawList leaves its loop with break rather than return to reach
// the final Restore.
struct BlendGuard {
    uint32_t saved[4];
    bool additive = false;
    BlendGuard() {
        for (int i = 0; i < 4; ++i) saved[i] = RenderStateManager::GetRenderState(kBlendSlots[i]);
    }
    void Additive() {
        if (additive) return;
        const uint32_t values[4] = {5, 2, 5, 2};  // source alpha, one
        for (int i = 0; i < 4; ++i) RenderStateManager::SetRenderState(kBlendSlots[i], values[i]);
        additive = true;
    }
    void Restore() {
        if (!additive) return;
        for (int i = 0; i < 4; ++i) RenderStateManager::SetRenderState(kBlendSlots[i], saved[i]);
        additive = false;
    }
};

void DrawList(const ParticleSystem& s, ParticleList& list, uint32_t colour, float alpha) {
    // Local-space particles are stored relative to the system and get its position here; for
    // global space ParticleEmitter_Stream has already added it at birth.
    const float ox = s.globalSpace ? 0 : s.x, oy = s.globalSpace ? 0 : s.y;
    BlendGuard blend;
    const int32_t n = list.count;
    for (int32_t k = 0; k < n; ++k) {
        Particle& p = list.records[s.oldToNew ? k : n - 1 - k];
        // A break gives up the rest of the list, here and in the sprite and shape checks below,
        // whereas a missing type or picture skips just the one particle.
        if (p.life < 1) break;
        const ParticleType* t = ParticleType_Get(p.type);
        if (!t) continue;
        const CSprite* sprite = t->sprite >= 0 && Sprite_Exists(t->sprite) ? Sprite_FromIndex(t->sprite) : nullptr;
        if (sprite && sprite->frameCount <= 0) break;
        if (!sprite && (t->shape < 0 || t->shape >= kParticleShapes)) break;
        TexturePageEntry* image = sprite ? nullptr : g_shapeImages[t->shape];
        DeviceTexture* texture = sprite || image ? nullptr : g_shapeTextures[t->shape];
        if (!sprite && !image && !texture) continue;
        if (sprite && t->animate) {
            // Stretched animation spreads the frames over the life: age 10 of 40 with 8 frames is
            // frame 2 past the start. Otherwise each draw advances the frame by one, so drawing
            // changes the particle.
            if (t->stretch) p.subimage = float(p.age) * float(sprite->frameCount) / float(p.life) + float(p.startSubimage);
            else p.subimage += 1;
        }
        const int32_t a = p.age, seed = p.wiggleSeed;
        // The remainder keeps the phase within 0 to 3.75, a cycle of 16 steps, and the seed shifts
        // it so that particles of one age do not wiggle together.
        const float aw = Wave(float((a + 2 * seed) % 16) * 0.25f);
        const float zw = Wave(float((a + seed) % 16) * 0.25f);
        float angle = p.angle + (t->ang_relative ? p.direction : 0) + aw * t->ang_wiggle;
        const float xscale = (p.xsize + zw * t->size_xwiggle) * t->xscale;
        const float yscale = (p.ysize + zw * t->size_ywiggle) * t->yscale;
        if (t->additive) blend.Additive();
        else blend.Restore();
        const uint32_t c = Tint(Tint(p.colour, colour), s.colour);
        const float al = s.alpha * p.alpha * alpha;
        const float x = p.x + ox, y = p.y + oy;
        // The image path takes radians and the 64 x 64 picture's centre as origin; the other two
        // paths take degrees.
        if (sprite) sprite->DrawExt(p.subimage, x, y, xscale, yscale, angle, c, al);
        else if (image) TPE_DrawExt(image, 32, 32, x, y, xscale, yscale, angle * kDegToRad, c, al);
        else DrawShapeQuad(texture, x, y, xscale, yscale, angle, c, al);
    }
    blend.Restore();
}

}  // namespace particle_draw_cpp

using namespace particle_draw_cpp;

void ParticleSystem_Draw(int32_t system, uint32_t colour, float alpha) {
    ParticleSystem* s = ParticleSystem_Get(system);
    if (!s) return;
    float world[16];
    // Global-space particles already hold world coordinates, so the caller's world matrix is set
    // aside while they are drawn and put back afterwards.
    if (s->globalSpace) {
        Graphics_GetMatrix(kMatrixWorld, world);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        Graphics_SetMatrix(kMatrixWorld, identity);
    }
    // A draining emitter no longer exists but still shows the particles it has left.
    for (auto& e : s->emitters)
        if (e && e->enabled && (e->exists || e->draining)) DrawList(*s, e->particles, colour, alpha);
    if (s->globalSpace) Graphics_SetMatrix(kMatrixWorld, world);
}

void Particle_CreateShapeTextures() {
    if (!g_ParticleServices.builtinShape) return;
    // Slots already filled are kept, so a repeated call does not leak textures.
    for (int32_t i = 0; i < kParticleShapes; ++i)
        if (!g_shapeTextures[i]) g_shapeTextures[i] = g_ParticleServices.builtinShape(i);
}

void Particle_DeleteShapeTextures() {
    for (DeviceTexture*& t : g_shapeTextures) {
        // Clearing the slot lets Particle_CreateShapeTextures fill it again later.
        if (t) GR_Texture_Delete(t);
        t = nullptr;
    }
}

void Particle_FindShapeImages() {
    for (int32_t i = 0; i < kParticleShapes; ++i) {
        const EmbeddedImage* image = Texture_FindEmbeddedImage(kShapeNames[i], true);
        // A name that is not found clears its entry, and DrawList then falls back to the built-in
        // texture.
        g_shapeImages[i] = image ? image->entry : nullptr;
    }
}
