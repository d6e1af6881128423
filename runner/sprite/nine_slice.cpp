// Nine-slice drawing: corners at their pixel size, edges and centre stretched, repeated, mirrored,
// drawn once or hidden. All-stretch frames go straight to the batch as 54 vertices; the other
// modes build their geometry once into the settings' cache and copy it from there.
#include <algorithm>
#include <cmath>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"

namespace nine_slice_cpp {

// Slices in drawing order: which tile mode each takes (-1: a corner, always stretched).
constexpr int32_t kSliceMode[9] = {-1, 1, -1, 0, 4, 2, -1, 3, -1};
// Tiles a repeated slice may hold: a target millions of times its source is cut here.
constexpr int64_t kMaxTilesPerSlice = 1 << 14;

// The product is cut, not rounded, so 0.5 gives 127; alpha outside 0 to 1 is clamped, and the top
// byte of the incoming colour is replaced.
uint32_t SliceColour(uint32_t colour, float alpha) {
    int32_t a = int32_t(alpha * 255.0f);
    a = std::clamp(a, 0, 255);
    return uint32_t(a) << 24 | (colour & 0xFFFFFF);
}

// The frame's place on its page, as the texture coordinates need it.
struct FrameGeometry {
    TexturePage* page = nullptr;
    // xoff, yoff, cw and ch give the visible rectangle in sprite pixels; px and py are its corner
    // on the page; kx and ky are sprite pixels per page pixel.
    float xoff = 0, yoff = 0, cw = 0, ch = 0, px = 0, py = 0, kx = 1, ky = 1;
    // Takes a position in sprite pixels. With px 100, xoff 4 and kx 2, s = 24 lands on page pixel
    // 100 + 20 / 2 = 110, which texelWidth then scales.
    float U(float s) const { return (px + (s - xoff) / kx) * page->texelWidth; }
    float V(float s) const { return (py + (s - yoff) / ky) * page->texelHeight; }
};

// False means there is no texture to draw with, and callers then emit nothing. A frame without an
// entry but with a page uses the default offsets and scale, with the visible size taken from the
// sprite.
bool ResolveFrame(const CSprite& sprite, int32_t frame, FrameGeometry* g) {
    const SpriteFrameRef ref = sprite.GetFrameTPE(frame);
    if (ref.entry) {
        const TexturePageEntry& e = *ref.entry;
        g->page = Texture_Resolve(e.page, false, false, false, true);
        g->xoff = e.xOffset, g->yoff = e.yOffset;
        g->cw = e.targetWidth, g->ch = e.targetHeight;
        g->px = e.x, g->py = e.y;
        g->kx = e.width > 0 ? float(e.targetWidth) / float(e.width) : 1.0f;
        g->ky = e.height > 0 ? float(e.targetHeight) / float(e.height) : 1.0f;
        // U and V divide by these factors, so zero or a negative value must not remain.
        if (g->kx <= 0) g->kx = 1;
        if (g->ky <= 0) g->ky = 1;
    } else if (ref.page >= 0) {
        g->page = Texture_Resolve(ref.page, false, false, false, true);
        g->cw = float(sprite.width), g->ch = float(sprite.height);
    }
    return g->page != nullptr && g->page->texture != nullptr;
}

// Borders fitted to the target along one axis: the source breakpoints, the centre's stretch and
// the target breakpoints.
struct Axis {
    // The sign carries the mirroring of a negative target. All breakpoints are worked out on the
    // positive size, and users multiply by the sign at the end.
    float sign = 1, size = 0;
    float src[4] = {0, 0, 0, 0};
    float dst[4] = {0, 0, 0, 0};
    float stretch = 0;
    Axis(float target, int32_t spriteSize, int32_t first, int32_t last) {
        sign = target < 0 ? -1.0f : 1.0f;
        size = std::fabs(target);
        // Sprite 32 with borders 8 and 8 on a target of 100: centre 16, stretch 84 / 16 = 5.25,
        // src 0, 8, 24, 32 and dst 0, 8, 92, 100.
        const float centre = float(spriteSize - first - last);
        float a = float(first), b = float(last);
        // Borders that fill or pass the sprite leave no centre to stretch.
        stretch = centre > 0 ? (size - a - b) / centre : 0;
        // A small target cuts the borders rather than scaling them, and the first border has
        // priority: borders 8 and 8 on a size of 10 become 8 and 2, on a size of 6 they become 6
        // and 0.
        if (a > size) {
            a = size, b = 0, stretch = 0;
        } else if (a + b > size) {
            b = size - a, stretch = 0;
        }
        if (stretch < 0) stretch = 0;
        // Overlapping borders make the centre negative, so src[2] falls below src[1]. The stretch
        // is then 0, which gives the middle no width on the target, and BuildCache skips it by
        // comparing the source edges.
        src[0] = 0, src[1] = a, src[2] = a + centre, src[3] = a + centre + b;
        dst[0] = 0, dst[1] = a, dst[2] = a + centre * stretch, dst[3] = dst[2] + b;
    }
};

void Emit(VertexTextured* v, float x, float y, float u, float t, uint32_t colour, float z) {
    v->u = u, v->v = t, v->colour = colour, v->x = x, v->y = y, v->z = z;
}

// Six vertices of a quad, in the order that keeps the winding when exactly one axis is mirrored.
void AddQuad(std::vector<float>& pos, std::vector<float>& uv, float xL, float yT, float xR, float yB, float uL,
             float vT, float uR, float vB, bool reversed) {
    // Each call appends 12 floats to both vectors, keeping positions and texture coordinates in
    // step; DrawCache relies on that to index them alike.
    const float tl[4] = {xL, yT, uL, vT}, tr[4] = {xR, yT, uR, vT}, bl[4] = {xL, yB, uL, vB}, br[4] = {xR, yB, uR, vB};
    const float* order[6] = {tl, tr, bl, bl, tr, br};
    const float* reverse[6] = {bl, tr, tl, br, tr, bl};
    for (const float* p : reversed ? reverse : order) {
        pos.push_back(p[0]), pos.push_back(p[1]);
        uv.push_back(p[2]), uv.push_back(p[3]);
    }
}

// Computes a 4 by 4 grid of points once and lets the nine quads share them, so neighbouring slices
// meet without gaps. The settings are only read here; the cache and its dirty flag stay as they
// are.
void DrawDirect(const CSprite& sprite, const CNineSliceData& s, float x, float y, float width, float height,
                float angle, uint32_t colour, int32_t frame, bool keepOrigin) {
    FrameGeometry g;
    if (!ResolveFrame(sprite, frame, &g)) return;
    Axis ax(width, sprite.width, s.left, s.right), ay(height, sprite.height, s.top, s.bottom);
    // The origin scales with the whole target, not with the slice it lies in: xorigin 16 of a 32
    // wide sprite drawn at -100 gives -50. Without keepOrigin the frame's first corner is at x, y.
    const float ox = keepOrigin && sprite.width != 0 ? ax.size / float(sprite.width) * float(sprite.xorigin) * ax.sign : 0;
    const float oy = keepOrigin && sprite.height != 0 ? ay.size / float(sprite.height) * float(sprite.yorigin) * ay.sign : 0;
    // Clamps the breakpoints to the visible part of the frame, so no texture coordinate leaves its
    // rectangle on the page. With offset 10, visible 12 and full size 32, the points 0, 8, 24, 32
    // become 10, 10, 22, 22, and the outer slices collapse to zero width.
    const auto trim = [](float* sb, float off, float visible, int32_t full) {
        if (off > 0) {
            sb[0] = off;
            for (int i = 1; i < 4; ++i) sb[i] = std::max(sb[i], off);
        }
        if (float(full) > off + visible)
            for (float* p = sb; p < sb + 4; ++p) *p = std::min(*p, off + visible);
    };
    float SX[4], SY[4];
    std::copy(ax.src, ax.src + 4, SX);
    std::copy(ay.src, ay.src + 4, SY);
    trim(SX, g.xoff, g.cw, sprite.width);
    trim(SY, g.yoff, g.ch, sprite.height);
    float X[4], Y[4], U[4], V[4];
    // Only the middle span is multiplied by the stretch; the two border spans keep their source
    // length.
    X[0] = SX[0], X[1] = SX[1], X[2] = SX[1] + (SX[2] - SX[1]) * ax.stretch, X[3] = X[2] + (SX[3] - SX[2]);
    Y[0] = SY[0], Y[1] = SY[1], Y[2] = SY[1] + (SY[2] - SY[1]) * ay.stretch, Y[3] = Y[2] + (SY[3] - SY[2]);
    for (int i = 0; i < 4; ++i) {
        // Mirroring moves the positions only. The texture coordinates come from the unsigned
        // source points, so the picture flips with the geometry.
        X[i] *= ax.sign, Y[i] *= ay.sign;
        U[i] = g.U(SX[i]), V[i] = g.V(SY[i]);
    }
    // Degrees to radians. At 90 a point 10 to the right of the origin goes to (0, -10), so with y
    // growing downwards the turn is counter-clockwise.
    const float theta = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(theta), sn = std::sin(theta);
    float PX[4][4], PY[4][4];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            const float dx = X[k] - ox, dy = Y[r] - oy;
            if (angle == 0) {
                PX[r][k] = dx + x, PY[r][k] = dy + y;
            } else {
                PX[r][k] = dx * c + dy * sn + x, PY[r][k] = -dx * sn + dy * c + y;
            }
        }
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(4, g.page->texture, kFormatTextured, 54));
    if (!v) return;
    const float z = GR_GetDepth();
    // Mirroring both axes equals a half turn and keeps the winding; mirroring one flips it, and
    // the vertex order has to make up for that.
    const bool reversed = (width < 0) != (height < 0);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            const int corner[4][2] = {{r, k}, {r, k + 1}, {r + 1, k}, {r + 1, k + 1}};  // TL, TR, BL, BR
            static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
            static constexpr int kReverse[6] = {2, 1, 0, 3, 1, 2};
            for (int i : reversed ? kReverse : kOrder) {
                const int rr = corner[i][0], kk = corner[i][1];
                Emit(v++, PX[rr][kk], PY[rr][kk], U[kk], V[rr], colour, z);
            }
        }
}

// Stores triangles without rotation, position, colour or depth, and keeps the scaled origin beside
// them. DrawCache applies all of those per call, so moving or turning a sprite does not cause a
// rebuild.
void BuildCache(const CSprite& sprite, CNineSliceData& s, float width, float height, int32_t frame) {
    auto& cache = s.cache;
    cache.width = width, cache.height = height, cache.sprite = sprite.spriteIndex, cache.frame = frame;
    s.dirty = false;
    // Emptied before the frame is resolved, so an early return cannot leave triangles that belong
    // to the previous size or frame.
    cache.positions.clear();
    cache.uvs.clear();
    const Axis ax(width, sprite.width, s.left, s.right), ay(height, sprite.height, s.top, s.bottom);
    cache.originX = sprite.width != 0 ? ax.size / float(sprite.width) * float(sprite.xorigin) * ax.sign : 0;
    cache.originY = sprite.height != 0 ? ay.size / float(sprite.height) * float(sprite.yorigin) * ay.sign : 0;
    FrameGeometry g;
    if (!ResolveFrame(sprite, frame, &g)) return;
    const bool reversed = (width < 0) != (height < 0);
    for (int slice = 0; slice < 9; ++slice) {
        const int r = slice / 3, c = slice % 3;
        // Modes as the code below takes them: 0 stretches, 1 repeats, 2 repeats with every other
        // tile mirrored, 4 draws nothing, and any other value draws one tile at source size.
        const int32_t mode = kSliceMode[slice] < 0 ? 0 : s.tileModes[kSliceMode[slice]];
        float D = ax.src[c], C = ax.src[c + 1], h = ax.dst[c], m = ax.dst[c + 1];
        float w = ay.src[r], v = ay.src[r + 1], l = ay.dst[r], o = ay.dst[r + 1];
        // Besides hidden slices, this drops those with no source area and those wholly before the
        // visible part. The widths used as divisors below are positive because of it.
        if (mode == 4 || D >= C || w >= v || g.xoff > C || g.yoff > v) continue;
        if (mode == 0) {
            if (g.xoff > D) {
                // The target edge moves by the same share as the source edge: source 8 to 24 on
                // target 8 to 92 with xoff 12 gives 8 + 4 / 16 * 84 = 29.
                h += (g.xoff - D) / (C - D) * (m - h);
                if (h >= m) continue;
                D = g.xoff;
            }
            if (g.yoff > w) {
                l += (g.yoff - w) / (v - w) * (o - l);
                if (l >= o) continue;
                w = g.yoff;
            }
            // From here the source edges count from the visible corner and are compared with cw
            // and ch; the U and V calls add the offset back.
            D -= g.xoff, C -= g.xoff, w -= g.yoff, v -= g.yoff;
            if (D > g.cw || w > g.ch) continue;
            if (C > g.cw) {
                m = h + (g.cw - D) / (C - D) * (m - h);
                if (h >= m) continue;
                C = g.cw;
            }
            if (v > g.ch) {
                o = l + (g.ch - w) / (v - w) * (o - l);
                if (l >= o) continue;
                v = g.ch;
            }
            AddQuad(cache.positions, cache.uvs, h * ax.sign, l * ay.sign, m * ax.sign, o * ay.sign, g.U(D + g.xoff),
                    g.V(w + g.yoff), g.U(C + g.xoff), g.V(v + g.yoff), reversed);
            continue;
        }
        // Taken before trimming, so the step from tile to tile includes the frame's transparent
        // margins.
        const float tw = C - D, th = v - w;
        const bool tiles = mode == 1 || mode == 2;
        // A span of 84 with tiles of 16 gives ceil(5.25) = 6 tiles; the loops below cut the last
        // one to 4.
        int64_t n = tiles ? int64_t(std::ceil((m - h) / tw)) : 1;
        int64_t k = tiles ? int64_t(std::ceil((o - l) / th)) : 1;
        n = std::max<int64_t>(n, 0), k = std::max<int64_t>(k, 0);
        // Columns get the allowance first and rows share the rest: 1000 by 1000 becomes 1000 by
        // 16, and 20000 by 10 becomes 16384 by 1. The part of the target beyond that stays
        // undrawn.
        if (n * k > kMaxTilesPerSlice) {
            n = std::min<int64_t>(n, kMaxTilesPerSlice);
            k = std::max<int64_t>(1, std::min<int64_t>(k, kMaxTilesPerSlice / std::max<int64_t>(n, 1)));
        }
        // d to f and e to gg are the visible part within one tile, measured from the tile's start.
        // A tile of 16 with 4 transparent pixels in front has d = 4 and f = 16.
        float d = 0, e = 0, f = tw, gg = th;
        if (g.xoff > D) {
            d = g.xoff - D;
            if (d >= tw) continue;
            D = g.xoff;
        }
        if (g.yoff > w) {
            e = g.yoff - w;
            if (e >= th) continue;
            w = g.yoff;
        }
        D -= g.xoff, C -= g.xoff, w -= g.yoff, v -= g.yoff;
        if (D > g.cw || w > g.ch) continue;
        if (C > g.cw) {
            f = d + (g.cw - D) / (C - D) * (tw - d);
            if (d >= f) continue;
            C = g.cw;
        }
        if (v > g.ch) {
            gg = e + (g.ch - w) / (v - w) * (th - e);
            if (e >= gg) continue;
            v = g.ch;
        }
        for (int64_t j = 0; j < k; ++j) {
            const float base = l + float(j) * th;
            float top = base + e, bottom = base + gg, s0 = w, s1 = v;
            // Odd rows swap the texture ends and the margins too: a tile of 16 visible from 4 to
            // 16 is drawn from 0 to 12.
            if (mode == 2 && (j & 1)) top = base + (th - gg), bottom = base + (th - e), s0 = v, s1 = w;
            if (top >= o) break;
            if (bottom > o) {
                // Shortens the texture span by the same share as the tile. The signed difference
                // makes this hold for mirrored rows as well, where s1 is below s0.
                s1 = s0 + (o - top) / (bottom - top) * (s1 - s0);
                bottom = o;
            }
            const float vT = g.V(s0 + g.yoff), vB = g.V(s1 + g.yoff);
            for (int64_t i = 0; i < n; ++i) {
                const float cbase = h + float(i) * tw;
                float left = cbase + d, right = cbase + f, u0 = D, u1 = C;
                if (mode == 2 && (i & 1)) left = cbase + (tw - f), right = cbase + (tw - d), u0 = C, u1 = D;
                if (left >= m) break;
                if (right > m) {
                    // Example: a tile from 88 to 104 on a target ending at 92 keeps a quarter of
                    // its texture span.
                    u1 = u0 + (m - left) / (right - left) * (u1 - u0);
                    right = m;
                }
                AddQuad(cache.positions, cache.uvs, left * ax.sign, top * ay.sign, right * ax.sign, bottom * ay.sign,
                        g.U(u0 + g.xoff), vT, g.U(u1 + g.xoff), vB, reversed);
            }
        }
    }
}

// Expects BuildCache to have run for the current settings. The frame is resolved again because the
// cache holds no texture, only coordinates.
void DrawCache(const CSprite& sprite, const CNineSliceData& s, float x, float y, float angle, uint32_t colour,
               bool keepOrigin) {
    FrameGeometry g;
    if (!ResolveFrame(sprite, s.cache.frame, &g)) return;
    const auto& cache = s.cache;
    const float ox = keepOrigin ? cache.originX : 0, oy = keepOrigin ? cache.originY : 0;
    const float theta = angle * 3.14159265358979f / 180.0f;
    const float c = std::cos(theta), sn = std::sin(theta);
    const float z = GR_GetDepth();
    const int32_t total = int32_t(cache.positions.size() / 6);  // triangles
    // Counted in whole triangles, so a split between two allocations never falls inside one.
    const int32_t limit = VertexBuilder_GetMaxVerts() / 3;
    int32_t done = 0;
    while (done < total) {
        const int32_t batch = std::min(total - done, limit);
        auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(4, g.page->texture, kFormatTextured, batch * 3));
        if (!v) return;
        for (int32_t i = done * 3; i < (done + batch) * 3; ++i) {
            // The origin is subtracted before the rotation, which makes x, y the pivot.
            const float X = cache.positions[size_t(i) * 2] - ox, Y = cache.positions[size_t(i) * 2 + 1] - oy;
            const float px = angle == 0 ? X + x : X * c + Y * sn + x;
            const float py = angle == 0 ? Y + y : -X * sn + Y * c + y;
            Emit(v++, px, py, cache.uvs[size_t(i) * 2], cache.uvs[size_t(i) * 2 + 1], colour, z);
        }
        done += batch;
    }
}

}  // namespace nine_slice_cpp

using namespace nine_slice_cpp;

void NineSlice_Draw(const CSprite& sprite, float x, float y, float width, float height, float angle, uint32_t colour,
                    float alpha, int32_t frame, bool keepOrigin) {
    CNineSliceData* s = sprite.nineSlice;
    if (!s || sprite.spriteType != SPRITE_BITMAP || sprite.frameCount <= 0) return;
    // The remainder keeps the sign of the frame, hence the correction: -1 of 4 frames becomes 3.
    // The check above rules out a division by zero.
    frame %= sprite.frameCount;
    if (frame < 0) frame += sprite.frameCount;
    const uint32_t word = SliceColour(colour, alpha);
    bool allStretch = true;
    // A single mode other than 0 sends the whole sprite through the cache, its stretched slices
    // included.
    for (int32_t mode : s->tileModes) allStretch = allStretch && mode == 0;
    if (allStretch) {
        DrawDirect(sprite, *s, x, y, width, height, angle, word, frame, keepOrigin);
        return;
    }
    const auto& c = s->cache;
    // There is one cached geometry per settings object, so drawing alternately at two sizes
    // rebuilds it each time. The sprite index is part of the key because the geometry also depends
    // on that sprite's size, origin and frames.
    if (s->dirty || c.width != width || c.height != height || c.frame != frame || c.sprite != sprite.spriteIndex)
        BuildCache(sprite, *s, width, height, frame);
    DrawCache(sprite, *s, x, y, angle, word, keepOrigin);
}
