// Drawing one frame of a vector sprite: display objects through the batch, clipping objects
// through the stencil, fills solid, by gradient ramp or by bitmap, strokes, and the thin
// anti-aliasing strips along outlines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/graphics/draw_builtins.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/console.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite_data.h"

namespace vector_sprite_draw_cpp {

namespace RS = RenderStateManager;

// Draws one frame of a sprite's vector timeline through the vertex batch. Sprite_DrawVector builds
// the matrices and colours into a DrawContext, picks the frame and walks its objects in order,
// opening and closing stencil clips around them. DrawObject finds an object's matrix and edge
// width, DrawShape turns each mesh into a fill and a stroke, and Emit writes their vertices. The
// point tables in g_points are shared scratch and are overwritten mesh by mesh, so draws must not
// overlap. Render and sampler states are changed on the way and put back at the end.
constexpr size_t kMaxPoints = 65536;
constexpr float kPiF = 3.14159265358979f;

// With row vectors the left matrix acts first: Mul(a, b) applies a and then b. The longer products
// below read in that order.
VectorMatrix Mul(const VectorMatrix& a, const VectorMatrix& b) {
    VectorMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}
VectorMatrix Translate(float x, float y) {
    VectorMatrix r;
    r.m[12] = x, r.m[13] = y;
    return r;
}
VectorMatrix Scale(float x, float y) {
    VectorMatrix r;
    r.m[0] = x, r.m[5] = y;
    return r;
}
// The signs suit a y axis that points down: 90 degrees takes (1, 0) to (0, -1), which is a
// counter-clockwise turn on screen.
VectorMatrix RotateZ(float degrees) {
    const float a = degrees * kPiF / 180.0f, c = std::cos(a), s = std::sin(a);
    VectorMatrix r;
    r.m[0] = c, r.m[1] = -s, r.m[4] = s, r.m[5] = c;
    return r;
}

// Scratch point tables shared by all draws: fill, fill edge, line, line edge positions.
std::vector<float> g_points[4];

// The second set differs only in its alpha of 0. It colours the outer vertices of the edge strips,
// so that they fade out from the outline.
struct Colours {
    int32_t sprite[4];    // R, G, B, A
    int32_t spriteNoAlpha[4];
};

// Filled once per Sprite_DrawVector call and only read by the functions below it.
struct DrawContext {
    const CSprite* sprite = nullptr;
    VectorMatrix spriteMatrix, unitMatrix;
    Colours colours{};
    bool shaderCase = false;
    DeviceTexture* firstPage = nullptr;
    float us = 0, vs = 0;
};

// Each channel must already be within 0..255, or it would spill into its neighbours; FillColours
// clamps before calling.
uint32_t Word(const int32_t c[4]) {
    return uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 | uint32_t(c[3]) << 24;
}

// The inner and edge colour words of a fill (solid: its colour; else none).
void FillColours(const DrawContext& d, const VectorObject& o, const uint32_t* solid, uint32_t* inner, uint32_t* edge) {
    int32_t in[4], ed[4];
    for (int k = 0; k < 4; ++k) {
        // Without a solid colour, -1 makes the sprite colour alone the base, and the texture
        // brings the fill's own colour.
        const int32_t f = solid ? int32_t((*solid >> (8 * k)) & 0xFF) : -1;
        const int32_t s = d.colours.sprite[k], sn = d.colours.spriteNoAlpha[k];
        // In 64 bits: the multipliers and terms come from the file and may be any number.
        const int64_t m = o.multiplier[k], add = o.add[k], edgeAdd = o.edgeAdd[k];
        // Products are taken in 256ths. A channel of 200 under a sprite channel of 128 gives 200 *
        // 128 >> 8 = 100; a multiplier of 256 keeps 100, and an added 10 makes 110. The edge alpha
        // starts from 0, so only edgeAdd can raise it.
        const int64_t base = f >= 0 ? (int64_t(f) * s) >> 8 : s, baseNoAlpha = f >= 0 ? (int64_t(f) * sn) >> 8 : sn;
        in[k] = int32_t(std::clamp(((base * m) >> 8) + add, int64_t(0), int64_t(255)));
        ed[k] = int32_t(std::clamp(((baseNoAlpha * m) >> 8) + edgeAdd, int64_t(0), int64_t(255)));
    }
    *inner = Word(in);
    *edge = Word(ed);
}

// Uses just the 2D part of the matrix; the depth is put in by Emit. The vertices stay unchanged,
// as texture coordinates are worked out from them.
void Transform(const VectorMatrix& F, const std::vector<float>& v, size_t count, std::vector<float>* out) {
    out->resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const float x = v[i * 2], y = v[i * 2 + 1];
        (*out)[i * 2] = F.m[0] * x + F.m[4] * y + F.m[12];
        (*out)[i * 2 + 1] = F.m[1] * x + F.m[5] * y + F.m[13];
    }
}

// Takes positions that Transform has already moved and adds the offset through the 2 x 2 part
// only, because adding the translation again would shift the strip. The caller keeps count within
// both arrays.
void Edges(const VectorMatrix& F, const std::vector<float>& pos, const std::vector<float>& offsets, size_t count,
           float k, std::vector<float>* out) {
    out->resize(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const float ox = offsets[i * 2] * k, oy = offsets[i * 2 + 1] * k;
        (*out)[i * 2] = pos[i * 2] + F.m[0] * ox + F.m[4] * oy;
        (*out)[i * 2 + 1] = pos[i * 2 + 1] + F.m[1] * ox + F.m[5] * oy;
    }
}

// The geometry of one part (fill or stroke): strip first, then triangles. tex null: untextured;
// G maps untransformed positions to texture coordinates; with constant set every vertex takes
// (cu, cv).
struct Part {
    const std::vector<float>* vertices;   // untransformed
    const std::vector<float>* positions;  // transformed
    const std::vector<float>* edgePositions;
    const std::vector<float>* offsets;
    const std::vector<uint16_t>* triangles;
    const std::vector<uint16_t>* edges;
    size_t count;        // usable positions
    // May be below count when there are fewer offsets than vertices; the vertices past it have no
    // outer partner.
    size_t edgeCount;    // usable edge positions
};

void Emit(const Part& p, DeviceTexture* tex, const VectorMatrix* G, bool constant, float cu, float cv, uint32_t inner,
          uint32_t edge, bool antiAliased, float k) {
    if (p.count == 0) return;  // triangles without vertices draw nothing
    const float z = GR_GetDepth();
    const int32_t maxVerts = VertexBuilder_GetMaxVerts();
    // Coordinates come from untransformed shape space. An outer vertex is moved there by the same
    // offset times k as in Edges, so the texture runs on into the strip without a jump.
    auto uvOf = [&](size_t i, bool outer, float* u, float* v) {
        if (constant) {
            *u = cu, *v = cv;
            return;
        }
        float x = (*p.vertices)[i * 2], y = (*p.vertices)[i * 2 + 1];
        if (outer) x += (*p.offsets)[i * 2] * k, y += (*p.offsets)[i * 2 + 1] * k;
        *u = G->m[0] * x + G->m[4] * y + G->m[12];
        *v = G->m[1] * x + G->m[5] * y + G->m[13];
    };
    // Writes one vertex and moves the caller's cursor past it. The test for the vertex type must
    // stay the same as the one choosing format, or the stride would not match the allocation.
    auto put = [&](void*& cursor, size_t i, bool outer) {
        const std::vector<float>& pos = outer ? *p.edgePositions : *p.positions;
        const float x = pos[i * 2], y = pos[i * 2 + 1];
        const uint32_t colour = outer ? edge : inner;
        if (tex || constant) {
            auto* v = static_cast<VertexTextured*>(cursor);
            float u, vv;
            uvOf(i, outer, &u, &vv);
            *v = {u, vv, colour, x, y, z};
            cursor = v + 1;
        } else {
            auto* v = static_cast<VertexColour*>(cursor);
            *v = {x, y, z, colour};
            cursor = v + 1;
        }
    };
    const int32_t format = (tex || constant) ? kFormatTextured : kFormatColour;
    if (antiAliased && p.edges && !p.edges->empty() && p.edgePositions) {
        const size_t edges = p.edges->size() / 2;
        for (size_t done = 0; done < edges;) {
            // A batch holds whole edges of 6 vertices, so no strip is split between allocations: a
            // limit of 1000 gives 166 edges, 996 vertices.
            const size_t batch = std::min(edges - done, size_t(maxVerts / 6));
            void* cursor = VertexBuilder_AllocVerts(4, tex, format, int32_t(batch * 6));
            // With no room given, the rest of the part is dropped, its triangles included.
            if (!cursor) return;
            for (size_t e = done; e < done + batch; ++e) {
                size_t a = (*p.edges)[e * 2], b = (*p.edges)[e * 2 + 1];
                // The space for 6 vertices is already allocated and has to be filled, so a bad
                // edge collapses to point 0, where both of its triangles have no area.
                if (a >= p.count || b >= p.count || a >= p.edgeCount || b >= p.edgeCount) a = b = 0;
                // Two triangles make the quad between the outline and its outer copy: inner a,
                // inner b, outer a, then outer a, inner b, outer b.
                put(cursor, a, false), put(cursor, b, false), put(cursor, a, true);
                put(cursor, a, true), put(cursor, b, false), put(cursor, b, true);
            }
            done += batch;
        }
    }
    // Indices left over after the last full triple are ignored.
    const size_t tris = p.triangles->size() / 3;
    for (size_t done = 0; done < tris;) {
        const size_t batch = std::min(tris - done, size_t(maxVerts / 3));
        void* cursor = VertexBuilder_AllocVerts(4, tex, format, int32_t(batch * 3));
        if (!cursor) return;
        for (size_t t = done * 3; t < (done + batch) * 3; ++t) {
            size_t i = (*p.triangles)[t];
            if (i >= p.count) i = 0;  // an index past the vertices draws at the first
            put(cursor, i, false);
        }
        done += batch;
    }
}

// A vector sprite's own entry (its frames answer none).
const TexturePageEntry* VectorEntry(const CSprite& sprite, int32_t i) {
    // A stored offset of 0 counts as no entry, the same as an index outside the list.
    if (i < 0 || size_t(i) >= sprite.fileEntries.size() || sprite.fileEntries[size_t(i)] == 0) return nullptr;
    return TPE_FromFileOffset(sprite.fileEntries[size_t(i)]);
}

DeviceTexture* PageTexture(int32_t page) {
    TexturePage* tp = page >= 0 ? Texture_Resolve(page, false, false, false, true) : nullptr;
    return tp ? tp->texture : nullptr;
}

// Meshes are drawn in stored order, each with its fill first and then its stroke, so a stroke lies
// over its own fill and later meshes lie over both.
void DrawShape(const DrawContext& d, const VectorItem& item, const VectorMatrix& F, float k, bool antiAliased,
               const VectorObject& o) {
    if (item.type != kVectorItemShape) return;
    const VectorSpriteData& data = *d.sprite->vector;
    std::vector<float>& fillPos = g_points[0];
    std::vector<float>& fillEdge = g_points[1];
    std::vector<float>& linePos = g_points[2];
    std::vector<float>& lineEdge = g_points[3];
    for (const VectorSubShape& sub : item.subShapes) {
        bool skipRest = false;
        for (const VectorMesh& mesh : sub.meshes) {
            if (skipRest) break;
            const size_t fillCount = mesh.fillVertices.size() / 2;
            if (mesh.fillStyle >= 0 && !mesh.fillTriangles.empty()) {
                // The continue leaves the whole mesh, so its stroke is not drawn either.
                if (fillCount > kMaxPoints) {
                    DebugConsole.Output("SWF subshape has too many verts!!\n");
                    continue;
                }
                Transform(F, mesh.fillVertices, fillCount, &fillPos);
                const size_t offsets = mesh.fillOffsets.size() / 2;
                bool edges = false;
                if (antiAliased && offsets > 0) {
                    if (offsets > kMaxPoints) {
                        DebugConsole.Output("SWF subshape has too many aa verts!!\n");
                        continue;
                    }
                    // The smaller count keeps Edges inside both arrays when a mesh has more
                    // offsets than vertices or fewer.
                    Edges(F, fillPos, mesh.fillOffsets, std::min(offsets, fillCount), k, &fillEdge);
                    edges = true;
                }
                const VectorFill* fill = size_t(mesh.fillStyle) < sub.fills.size() ? sub.fills[size_t(mesh.fillStyle)].get() : nullptr;
                // An empty slot, or a bitmap fill whose id matched no item, draws no fill, but the
                // mesh goes on to its stroke.
                const bool drawable = fill && (fill->type == kVectorFillSolid || fill->type == kVectorFillGradient ||
                                               (fill->type == kVectorFillBitmap && fill->bitmapItem >= 0));
                if (drawable) {
                    Part part{&mesh.fillVertices, &fillPos, edges ? &fillEdge : nullptr, &mesh.fillOffsets,
                              &mesh.fillTriangles, edges ? &mesh.fillEdges : nullptr, fillCount,
                              edges ? std::min(offsets, fillCount) : 0};
                    uint32_t inner, edge;
                    if (fill->type == kVectorFillSolid) {
                        FillColours(d, o, &fill->colour, &inner, &edge);
                        // With a shader set, solid parts still go out as textured vertices on the
                        // first entry's page, each taking the one point (us, vs). Otherwise they
                        // carry colour only.
                        Emit(part, d.shaderCase ? d.firstPage : nullptr, nullptr, d.shaderCase, d.us, d.vs, inner, edge,
                             edges, k);
                    } else {
                        FillColours(d, o, nullptr, &inner, &edge);
                        DeviceTexture* tex = nullptr;
                        VectorMatrix G;
                        bool clamp = true;
                        if (fill->type == kVectorFillGradient) {
                            if (fill->entry < 0) {
                                tex = PageTexture(fill->rampPage);
                                // The fill matrix takes shape units to the gradient square, which
                                // unitMatrix brings to 0..1: -16384 becomes 0, the centre 0.5 and
                                // 16384 becomes 1.
                                G = Mul(fill->matrix, d.unitMatrix);
                            } else {
                                const TexturePageEntry* e = VectorEntry(*d.sprite, fill->entry);
                                TexturePage* tp = e ? Texture_Resolve(e->page, false, false, false, true) : nullptr;
                                // A missing page ends this sub-shape here, with its stroke and
                                // later meshes undrawn; the next sub-shape starts afresh.
                                if (!tp) {
                                    skipRest = true;
                                    break;
                                }
                                tex = tp->texture;
                                // Maps 0..1 onto the entry's own part of the page, from its first
                                // to its last texel. An entry at x = 100 and 256 wide on a page of
                                // 1024 runs from 100/1024 to 355/1024.
                                G = Mul(Mul(Mul(fill->matrix, d.unitMatrix),
                                            Scale(float(e->width - 1) / tp->width, float(e->height - 1) / tp->height)),
                                        Translate(float(e->x) / tp->width, float(e->y) / tp->height));
                            }
                        } else {
                            const VectorItem& bitmap = data.items[size_t(fill->bitmapItem)];
                            clamp = fill->bitmapMode == 1 || fill->bitmapMode == 3;
                            if (bitmap.entry < 0) {
                                tex = PageTexture(bitmap.page);
                                // Unlike a missing entry, a bitmap that was never decoded skips
                                // this mesh alone.
                                if (!tex || bitmap.width <= 0 || bitmap.height <= 0) continue;
                                // The fill matrix gives image pixels, so dividing by the size
                                // gives the coordinate: pixel 32 of 64 becomes 0.5.
                                G = Mul(fill->matrix, Scale(1.0f / float(bitmap.width), 1.0f / float(bitmap.height)));
                            } else {
                                const TexturePageEntry* e = VectorEntry(*d.sprite, bitmap.entry);
                                TexturePage* tp = e ? Texture_Resolve(e->page, false, false, false, true) : nullptr;
                                if (!tp || e->frameWidth == 0 || e->frameHeight == 0) {
                                    skipRest = true;
                                    break;
                                }
                                tex = tp->texture;
                                const float sx = float(e->width) / e->frameWidth, sy = float(e->height) / e->frameHeight;
                                // The image may be stored smaller than its frame size. For one 200
                                // wide stored 100 wide at x = 50, sx is 0.5 and pixel 80 gives (80
                                // + 50 / 0.5) * 0.5 = 90, the same as 50 + 80 * 0.5.
                                G = Mul(Mul(fill->matrix, Translate(e->x / sx, e->y / sy)),
                                        Scale(sx / tp->width, sy / tp->height));
                            }
                        }
                        RS::SetSamplerState(0, 2, clamp ? 1 : 0);
                        RS::SetSamplerState(0, 3, clamp ? 1 : 0);
                        // With no texture the fill is left out, because Emit would otherwise draw
                        // it as plain colour.
                        if (tex) Emit(part, tex, &G, false, 0, 0, inner, edge, edges, k);
                    }
                }
            }
            // The stroke.
            if (mesh.lineStyle >= 0 && !mesh.lineTriangles.empty() && size_t(mesh.lineStyle) < sub.lineColours.size()) {
                // Strokes are cut to the limit where fills are skipped. Indices past the cut are
                // caught in Emit.
                const size_t lineCount = std::min(mesh.lineVertices.size() / 2, kMaxPoints);
                Transform(F, mesh.lineVertices, lineCount, &linePos);
                const size_t offsets = std::min({mesh.lineOffsets.size() / 2, kMaxPoints, lineCount});
                const bool edges = antiAliased && offsets > 0;
                if (edges) Edges(F, linePos, mesh.lineOffsets, offsets, k, &lineEdge);
                Part part{&mesh.lineVertices, &linePos, edges ? &lineEdge : nullptr, &mesh.lineOffsets,
                          &mesh.lineTriangles, edges ? &mesh.lineEdges : nullptr, lineCount, edges ? offsets : 0};
                uint32_t inner, edge;
                const uint32_t colour = sub.lineColours[size_t(mesh.lineStyle)];
                // A stroke is coloured like a solid fill, from the sub-shape's own list of line
                // colours.
                FillColours(d, o, &colour, &inner, &edge);
                Emit(part, d.shaderCase ? d.firstPage : nullptr, nullptr, d.shaderCase, d.us, d.vs, inner, edge, edges, k);
            }
        }
    }
}

// The object's matrix acts first, in twentieths of a pixel, and the sprite's matrix then takes the
// result to its place.
void DrawObject(const DrawContext& d, const VectorObject& o, bool antiAliased) {
    const VectorMatrix F = Mul(o.matrix, d.spriteMatrix);
    float k = 1;
    if (antiAliased) {
        VectorMatrix wvp;
        Graphics_GetMatrix(kMatrixWVP, wvp.m);
        // Measures how large one shape unit comes out on screen by projecting the origin and one
        // unit along each axis. The depth must be the one Emit uses, as it matters under
        // perspective.
        const VectorMatrix T = Mul(F, wvp);
        const float z = GR_GetDepth();
        const auto viewport = Graphics_GetViewport();
        float px[3], py[3];
        const float pts[3][2] = {{0, 0}, {1, 0}, {0, 1}};
        for (int i = 0; i < 3; ++i) {
            const float x = pts[i][0], y = pts[i][1];
            const float X = x * T.m[0] + y * T.m[4] + z * T.m[8] + T.m[12];
            const float Y = x * T.m[1] + y * T.m[5] + z * T.m[9] + T.m[13];
            const float W = x * T.m[3] + y * T.m[7] + z * T.m[11] + T.m[15];
            // A W of zero is left undivided to avoid infinities in the lengths.
            px[i] = (W != 0 ? X / W : X) * float(viewport[2]);
            py[i] = (W != 0 ? Y / W : Y) * float(viewport[3]);
        }
        const float l1 = std::hypot(px[1] - px[0], py[1] - py[0]), l2 = std::hypot(px[2] - px[0], py[2] - py[0]);
        // Projected coordinates run from -1 to 1, two units across the viewport, hence the half.
        // At scale 1 a unit covers 0.05 pixel, so k is 20 times the anti-aliasing level and an
        // offset of length 1 becomes that many pixels.
        const float q = std::max({l1, l2, 0.0f}) * 0.5f;
        // A shape flattened to nothing has q = 0 and takes 1 instead of dividing by it.
        k = (q > 0 ? 1.0f / q : 1.0f) * Draw_GetSwfAALevel();
    }
    if (o.drawn == 0) return;
    const VectorSpriteData& data = *d.sprite->vector;
    // The object names its item by position in the list, not by id, and the number comes straight
    // from the payload, so it is checked here.
    if (o.item < 0 || size_t(o.item) >= data.items.size()) return;
    DrawShape(d, data.items[size_t(o.item)], F, k, antiAliased, o);
}

}  // namespace vector_sprite_draw_cpp

void Sprite_DrawVector(const CSprite& sprite, float frame, float xorigin, float yorigin, float x, float y, float xscale,
                       float yscale, float angle, uint32_t colour, float alpha) {
    using namespace vector_sprite_draw_cpp;
    const VectorSpriteData* data = sprite.vector.get();
    // Leaves before anything is saved or changed. Past the saving below there must be no early
    // return, or the changed states would stay set.
    if (!data || data->items.empty() || data->timeline.frames.empty()) return;
    const uint32_t savedSampler[2] = {RS::GetSamplerState(0, 2), RS::GetSamplerState(0, 3)};
    const int32_t slots[6] = {30, 25, 29, 28, 24, 4};
    uint32_t saved[6];
    for (int i = 0; i < 6; ++i) saved[i] = RS::GetRenderState(slots[i]);
    const uint32_t savedColourWrite = saved[4], savedDepthWrite = saved[5];

    DrawContext d;
    d.sprite = &sprite;
    // Truncated and then clamped, so an alpha of 0.5 gives 127 and values outside 0..1 stay within
    // a byte.
    const int32_t a = std::clamp(int32_t(alpha * 255.0f), 0, 255);
    d.colours = {{int32_t(colour & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t((colour >> 16) & 0xFF), a},
                 {int32_t(colour & 0xFF), int32_t((colour >> 8) & 0xFF), int32_t((colour >> 16) & 0xFF), 0}};
    // Shape units are twentieths of a pixel, so the origin is multiplied by 20 before the 0.05 in
    // the scale. With xorigin 10, xscale 2, no angle and x = 100, a point at 400 goes to 200, then
    // 20, then 120.
    d.spriteMatrix = Mul(Mul(Mul(Translate(-xorigin * 20, -yorigin * 20), Scale(xscale * 0.05f, yscale * 0.05f)),
                             RotateZ(angle)),
                         Translate(x, y));
    d.unitMatrix = Mul(Scale(1.0f / 32768, 1.0f / 32768), Translate(0.5f, 0.5f));
    if (Shader_Current() && !sprite.fileEntries.empty()) {
        const TexturePageEntry* e = vector_sprite_draw_cpp::VectorEntry(sprite, 0);
        TexturePage* tp = e ? Texture_Resolve(e->page, false, false, false, true) : nullptr;
        if (tp && tp->width > 0 && tp->height > 0) {
            d.shaderCase = true;
            d.firstPage = tp->texture;
            // The top left corner of the sprite's first entry on its page, used as the fixed
            // texture point for solid fills and strokes.
            d.us = float(e->x) / tp->width, d.vs = float(e->y) / tp->height;
        }
    }
    const int32_t frames = int32_t(data->timeline.frames.size());
    // Wraps in both directions: with 10 frames, 12.7 shows frame 2. fmod keeps the sign, so -1
    // stays -1 until the count is added below and gives frame 9.
    double wrapped = std::fmod(std::floor(double(frame)), double(frames));
    if (!(wrapped == wrapped)) wrapped = 0;  // a frame that is no number shows the first
    int32_t index = int32_t(wrapped);
    if (index < 0) index += frames;
    const VectorFrame& f = data->timeline.frames[size_t(index)];
    // The clips now open, as pointers into the frame's object list, which does not change during
    // the loop.
    std::vector<const VectorObject*> clips;
    // False only while a clipping object itself is drawn. That keeps the edge strips off there, as
    // they would widen the clip beyond its outline.
    bool reset = true;
    const bool aaOn = Draw_GetSwfAA();
    // Sets the states for the closing pass of a clip, with colour and depth writes off so that the
    // shape leaves nothing visible.
    auto stencilOut = [&] {
        RS::SetRenderState(29, 8), RS::SetRenderState(28, 8), RS::SetRenderState(24, 0), RS::SetRenderState(4, 0);
    };
    for (const VectorObject& o : f.objects) {
        for (size_t i = 0; i < clips.size();) {
            // A clip covers objects up to and including its clipDepth: with 5, an object at depth
            // 5 is still clipped and one at depth 6 closes it first.
            if (clips[i]->clipDepth >= o.depth) {
                ++i;
                continue;
            }
            stencilOut();
            // Drawn without edge strips, as when the clip was opened, so that both passes cover
            // the same area.
            DrawObject(d, *clips[i], false);
            // Set to the number of clips left, which is one less than the size because the erase
            // comes after. Colour and depth writes then return to the caller's values.
            RS::SetRenderState(30, uint32_t(clips.size() - 1)), RS::SetRenderState(29, 3), RS::SetRenderState(28, 1);
            RS::SetRenderState(24, savedColourWrite), RS::SetRenderState(4, savedDepthWrite);
            // The next clip slides into place i, so i is not advanced.
            clips.erase(clips.begin() + std::ptrdiff_t(i));
            reset = true;
        }
        const bool clipping = o.clipDepth > 0;
        // The clip joins the list before it is drawn, so the test for an empty list below cannot
        // switch state 25 off again.
        if (clipping) {
            clips.push_back(&o);
            RS::SetRenderState(25, 1), RS::SetRenderState(29, 8), RS::SetRenderState(28, 7);
            RS::SetRenderState(24, 0), RS::SetRenderState(4, 0);
            reset = false;
        }
        if (clips.empty()) {
            RS::SetRenderState(25, 0);
            reset = true;
        }
        DrawObject(d, o, reset && aaOn);
        if (clipping) {
            // State 30 takes the new clip count only after the shape has been drawn; the objects
            // that follow are then drawn against it with writes back on.
            RS::SetRenderState(30, uint32_t(clips.size())), RS::SetRenderState(29, 3), RS::SetRenderState(28, 1);
            RS::SetRenderState(24, savedColourWrite), RS::SetRenderState(4, savedDepthWrite);
            reset = true;
        }
    }
    // Clips that reach past the last object were never closed in the loop, so they get the same
    // closing pass here.
    if (!clips.empty()) {
        stencilOut();
        for (const VectorObject* c : clips) DrawObject(d, *c, false);
    }
    // DrawShape sets these two samplers for each textured fill and leaves them, so they are
    // restored once here.
    RS::SetSamplerState(0, 2, savedSampler[0]);
    RS::SetSamplerState(0, 3, savedSampler[1]);
    for (int i = 0; i < 6; ++i) RS::SetRenderState(slots[i], saved[i]);
}
