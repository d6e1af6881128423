/*
 * Turns a rectangle of a page, or a trimmed entry, into textured triangles in the open batch. The
 * single-image draws share one path: resolve the page, work out four corner colours, place or take
 * four corners, scale texel positions by the page's texelWidth and texelHeight, and hand the
 * result to GR_DrawTexturedQuad through Emit. The tiled draws write their vertices to the batch
 * themselves, after checking the tile count against kMaxTiledQuads. GeneralQuads splits the path
 * in two: a Begin call that has to succeed, then a run of Draw calls. The corner id switch and the
 * kept white corners are unguarded globals, so draws must not run on two threads at once.
 */
#include "runner/graphics/textured_quad.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"

namespace textured_quad_cpp {

// Read at the moment a draw works out its colours, so vertices already in the batch keep theirs
// when it changes. Texture_DrawExt, Texture_DrawPart and Texture_DrawTiled build one plain colour
// and do not look at it.
bool g_cornerIds = false;
// The corners of white at the last alpha asked for (with and without corner ids).
float g_whiteAlpha = 1.0f;
// Both sets belong to g_whiteAlpha and are rebuilt together, so switching corner ids needs no
// rebuild. The starting values are those of alpha 1.
std::array<uint32_t, 4> g_whiteSet = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
std::array<uint32_t, 4> g_whiteIds = {0xFFFEFFFE, 0xFFFEFFFF, 0xFFFFFFFE, 0xFFFFFFFF};

// The fraction is dropped: alpha 0.5 gives 127.5 and so 0x7F000000. The clamp has to come before
// the cast, because converting a negative or too large float to uint32_t is undefined.
uint32_t AlphaTruncated(float alpha) {
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    return uint32_t(a) << 24;
}
// The nearest byte instead: alpha 0.5 gives 127.5, which lround takes to 128, so 0x80000000.
// Swapping this with AlphaTruncated shifts the alpha of a draw by one step.
uint32_t AlphaRounded(float alpha) {
    const float a = std::clamp(alpha * 255.0f, 0.0f, 255.0f);
    return uint32_t(std::lround(a)) << 24;
}

// Index i matches colours[i] in Emit. The order runs round the rectangle, so corners 0 and 2 are
// the ends of the diagonal that splits it into triangles.
struct Corners {
    float x[4], y[4];  // TL, TR, BR, BL
};

// A local rectangle (left, top, right, bottom) about the pivot, turned by the angle whose sine and
// cosine are s and co when turned.
Corners PlaceTurned(float px, float py, float left, float top, float right, float bottom, bool turned, float s,
                    float co) {
    Corners c;
    // A negative scale arrives as right below left or bottom below top. The corners keep their
    // roles, so the image comes out mirrored.
    const float lx[4] = {left, right, right, left}, ly[4] = {top, top, bottom, bottom};
    if (!turned) {
        for (int i = 0; i < 4; ++i) {
            c.x[i] = px + lx[i];
            c.y[i] = py + ly[i];
        }
        return c;
    }
    // Where y grows downwards a positive angle turns counter-clockwise: at a quarter turn (s 1, co
    // 0) the local point (10, 0) lands at (px, py - 10).
    for (int i = 0; i < 4; ++i) {
        c.x[i] = px + co * lx[i] + s * ly[i];
        c.y[i] = py - s * lx[i] + co * ly[i];
    }
    return c;
}

// The same turned by angle (radians), unless it is below the threshold.
Corners Place(float px, float py, float left, float top, float right, float bottom, float angle, float threshold) {
    // Tiny angles skip the turn, so unturned corners are plain sums without rounding from sine and
    // cosine. An angle close to a full turn is not below the threshold and takes the turned path.
    if (std::fabs(angle) < threshold) return PlaceTurned(px, py, left, top, right, bottom, false, 0, 1);
    return PlaceTurned(px, py, left, top, right, bottom, true, std::sin(angle), std::cos(angle));
}

// The texture rectangle stays aligned with the page however the corners are turned: corner 0 gets
// (u0, v0) and corner 2 gets (u1, v1).
bool Emit(DeviceTexture* texture, const Corners& c, float u0, float v0, float u1, float v1, const uint32_t colours[4]) {
    return GR_DrawTexturedQuad(texture, c.x[0], c.y[0], c.x[1], c.y[1], c.x[2], c.y[2], c.x[3], c.y[3], u0, v0, u1, v1,
                               colours[0], colours[1], colours[2], colours[3]);
}

// The page a page routine draws: only one that can be drawn now.
TexturePage* DrawablePage(int32_t page) {
    // Request first, resolve second: when the request answers false the page is not resolved and
    // the caller gives up this draw. Force and synchronous are both off.
    if (!Texture_RequestLoad(page, false, false, false, true)) return nullptr;
    return Texture_Resolve(page, false, false, false, true);
}

// A null entry gives a null page, so once a caller has a page it may read the entry without
// another test.
TexturePage* EntryPage(const TexturePageEntry* entry) {
    return entry ? Texture_Resolve(entry->page, false, false, false, true) : nullptr;
}

// A zero target size would divide by zero in TPE_DrawPart and flatten the quad in the other draws.
// The entry itself is changed, so the new size outlasts the draw.
void FixTarget(TexturePageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

}  // namespace textured_quad_cpp

using namespace textured_quad_cpp;

void Draw_GetVertexColours(uint32_t colour, float alpha, uint32_t out[4]) {
    // Only the low 24 bits count; whatever the caller has in the top byte is ignored, here and in
    // the general case below.
    if ((colour & 0xFFFFFF) == 0xFFFFFF) {
        // White, the colour of nearly every sprite: its corners are kept per alpha.
        if (std::fabs(alpha - g_whiteAlpha) > 0.0001f) {
            // Rebuilt only when alpha moves by more than 0.0001, well below the byte step of 1/255
            // (about 0.0039). After a smaller move the kept corners are used as they are.
            g_whiteAlpha = alpha;
            const uint32_t b = 0xFFFFFF | AlphaTruncated(alpha);
            g_whiteSet = {b, b, b, b};
            // White has bits 0 and 16 set, so both are cleared and then set again per corner. The
            // last corner needs both, which is b unchanged.
            g_whiteIds = {b & ~0x10001u, (b & ~0x10001u) | 1, (b & ~0x10001u) | 0x10000, b};
        }
        const std::array<uint32_t, 4>& set = g_cornerIds ? g_whiteIds : g_whiteSet;
        std::copy(set.begin(), set.end(), out);
        return;
    }
    const uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(alpha);
    if (!g_cornerIds) {
        out[0] = out[1] = out[2] = out[3] = c;
        return;
    }
    // Clearing the two bits costs at most one step of red and one of blue. For c = 0xFF804020 the
    // corners become 0xFF804020, 0xFF804021, 0xFF814020 and 0xFF814021.
    const uint32_t base = c & ~0x10001u;
    out[0] = base;
    out[1] = base | 1;
    out[2] = base | 0x10000;
    out[3] = base | 0x10001;
}

void Draw_SetCornerIds(bool on) { g_cornerIds = on; }
bool Draw_GetCornerIds() { return g_cornerIds; }

TexturedQuadServices g_TexturedQuadServices;


bool GR_DrawTexturedQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                         float y4, float u0, float v0, float u1, float v1, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4) {
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, texture, kFormatTextured, 6));
    // When the batch gives no memory the quad is dropped, yet the answer is true, since false is
    // kept for a texture that cannot be drawn.
    if (!v) return true;
    // The four corners share the current depth, so the quad is flat in z.
    const float z = GR_GetDepth();
    // TL, TR, BR, BR, BL, TL
    v[0] = {u0, v0, c1, x1, y1, z};
    v[1] = {u1, v0, c2, x2, y2, z};
    v[2] = {u1, v1, c3, x3, y3, z};
    // The ends of the diagonal are copied whole, so both triangles agree there on position, colour
    // and texture coordinates and no seam appears.
    v[3] = v[2];
    v[4] = {u0, v1, c4, x4, y4, z};
    v[5] = v[0];
    return true;
}

bool Texture_DrawExt(int32_t page, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                     float angle, uint32_t colour, float alpha) {
    TexturePage* p = DrawablePage(page);
    if (!p) return false;
    // A page of no size becomes 8 x 8 with texels of 0.125, so the quad covers the whole texture
    // (8 x 0.125 = 1). The page record is changed, and later draws see the new size.
    if (p->width == 0 || p->height == 0) {
        p->width = p->height = p->deviceWidth = p->deviceHeight = 8;
        p->texelWidth = p->texelHeight = 0.125f;
    }
    const uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(alpha);
    const uint32_t colours[4] = {c, c, c, c};
    // Puts the origin on (x, y), which is also the pivot. With origin 16, scale 2 and a page 32
    // wide, the rectangle runs from -32 to 32 about x.
    const float left = -xScale * xOrigin, top = -yScale * yOrigin;
    const Corners q = Place(x, y, left, top, left + float(p->width) * xScale, top + float(p->height) * yScale, angle, 0.001f);
    return Emit(p->texture, q, 0, 0, float(p->width) * p->texelWidth, float(p->height) * p->texelHeight, colours);
}

bool TPE_DrawExt(TexturePageEntry* e, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                 float angle, uint32_t colour, float alpha) {
    TexturePage* p = EntryPage(e);
    if (!p) return false;
    FixTarget(e);
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    // The origin counts in the untrimmed frame, so the trimmed border is taken off it: origin 10,
    // offset 4 and scale 2 give left = -12.
    const float left = (xOrigin - float(e->xOffset)) * -xScale, top = (yOrigin - float(e->yOffset)) * -yScale;
    const Corners q = Place(x, y, left, top, left + float(e->targetWidth) * xScale,
                            top + float(e->targetHeight) * yScale, angle, 0.001f);
    // The quad has the target size while the texture rectangle has the stored size, so an image
    // stored smaller than its target is stretched back to it.
    return Emit(p->texture, q, float(e->x) * p->texelWidth, float(e->y) * p->texelHeight,
                float(e->x + e->width) * p->texelWidth, float(e->y + e->height) * p->texelHeight, colours);
}

bool Texture_DrawPart(int32_t page, float left, float top, float width, float height, float x, float y, float xScale,
                      float yScale, float angle, uint32_t colour, float alpha) {
    TexturePage* p = DrawablePage(page);
    if (!p) return false;
    const uint32_t c = (colour & 0xFFFFFF) | AlphaTruncated(alpha);
    const uint32_t colours[4] = {c, c, c, c};
    // (x, y) is both the part's top-left corner and the point it turns about; left and top only
    // choose texels. The rectangle is not clipped, so a part reaching past the page gets
    // coordinates past it too.
    const Corners q = Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.001f);
    return Emit(p->texture, q, left * p->texelWidth, top * p->texelHeight, (left + width) * p->texelWidth,
                (top + height) * p->texelHeight, colours);
}

namespace textured_quad_cpp {

// Cuts the trimmed border away from a frame rectangle (the first steps of the partial draws); s
// and c are the sine and cosine of the draw's angle.
void CutBorder(const TexturePageEntry* e, float& left, float& top, float& width, float& height, float& x, float& y,
               float xScale, float yScale, float s, float c) {
    // Changes frame coordinates into coordinates of the trimmed image. With offset 5, scale 2 and
    // no turn, left 0 and width 20 become left 0 and width 15, and x moves by 10. A left of 8 just
    // becomes 3 and x stays.
    if (left < float(e->xOffset)) {
        const float d = float(e->xOffset) - left;
        left = 0;
        width -= d;
        x += d * c * xScale;
        y -= d * s * yScale;
    } else {
        left -= float(e->xOffset);
    }
    // The top edge adds its shift to what the left edge already gave, so a part that begins in the
    // corner of the border moves for both.
    if (top < float(e->yOffset)) {
        const float d = float(e->yOffset) - top;
        top = 0;
        height -= d;
        x += d * s * xScale;
        y += d * c * yScale;
    } else {
        top -= float(e->yOffset);
    }
}

}  // namespace textured_quad_cpp

bool TPE_DrawPart(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                  float xScale, float yScale, float angle, uint32_t colour, float alpha) {
    TexturePage* p = EntryPage(e);
    if (!p) return false;
    FixTarget(e);
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    // Has to come before the clamps below, which compare left and top with the target size and so
    // need them in image coordinates.
    CutBorder(e, left, top, width, height, x, y, xScale, yScale, std::sin(angle), std::cos(angle));
    // Cuts what runs past the image: left 10 and width 30 on a target 32 wide leave a width of 22.
    if (left + width > float(e->targetWidth)) width = float(e->targetWidth) - left;
    if (top + height > float(e->targetHeight)) height = float(e->targetHeight) - top;
    // A part wholly inside the border or beyond the image has nothing to show, and that counts as
    // a success.
    if (width <= 0 || height <= 0) return true;
    const Corners q = Place(x, y, 0, 0, width * xScale, height * yScale, angle, 0.001f);
    // Texels per target unit: a target 64 wide stored 32 wide gives 0.5, so left 10 starts 5
    // texels into the image. FixTarget has ruled out a zero divisor.
    const float rx = float(e->width) / float(e->targetWidth), ry = float(e->height) / float(e->targetHeight);
    const float u0 = float(e->x) + left * rx, v0 = float(e->y) + top * ry;
    return Emit(p->texture, q, u0 * p->texelWidth, v0 * p->texelHeight, (u0 + width * rx) * p->texelWidth,
                (v0 + height * ry) * p->texelHeight, colours);
}

bool GeneralQuads::BeginPage(int32_t page, float angle, float alpha) {
    // Draw tells pages from entries by this pointer, so an object that served an entry before has
    // to drop it here.
    entry_ = nullptr;
    page_ = DrawablePage(page);
    // Truncated for a page but rounded in BeginEntry: alpha 0.5 gives 127 here and 128 there.
    alpha_ = AlphaTruncated(alpha);
    Turn(angle);
    return page_ != nullptr;
}

bool GeneralQuads::BeginEntry(TexturePageEntry* entry, float angle, float alpha) {
    // The entry and its page are held by pointer, so both must stay alive and in place until the
    // last Draw.
    entry_ = entry;
    page_ = EntryPage(entry);
    alpha_ = AlphaRounded(alpha);
    Turn(angle);
    return page_ != nullptr;
}

void GeneralQuads::Turn(float angle) {
    turned_ = !(std::fabs(angle) < 0.0001f);
    // Worked out even for an angle that counts as no turn, because CutBorder uses them in either
    // case.
    sin_ = std::sin(angle);
    cos_ = std::cos(angle);
}

void GeneralQuads::Draw(float left, float top, float width, float height, float x, float y, float xScale,
                        float yScale, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4) const {
    const TexturePage* p = page_;
    uint32_t colours[4] = {(c1 & 0xFFFFFF) | alpha_, (c2 & 0xFFFFFF) | alpha_, (c3 & 0xFFFFFF) | alpha_,
                           (c4 & 0xFFFFFF) | alpha_};
    const TexturePageEntry* e = entry_;
    // A page rectangle has no border to cut and takes no corner ids; left and top are texels of
    // the page.
    if (!e) {
        const Corners q = PlaceTurned(x, y, 0, 0, width * xScale, height * yScale, turned_, sin_, cos_);
        Emit(p->texture, q, left * p->texelWidth, top * p->texelHeight, (left + width) * p->texelWidth,
             (top + height) * p->texelHeight, colours);
        return;
    }
    if (g_cornerIds) {
        // The same ids as in Draw_GetVertexColours, put on corner by corner because the four
        // colours may differ.
        const uint32_t ids[4] = {0, 1, 0x10000, 0x10001};
        for (int k = 0; k < 4; ++k) colours[k] = (colours[k] & ~0x10001u) | ids[k];
    }
    // Changes only this call's copies of the arguments, so the object stays fit for the next
    // rectangle.
    CutBorder(e, left, top, width, height, x, y, xScale, yScale, sin_, cos_);
    const float w = std::min(float(e->targetWidth), width), h = std::min(float(e->targetHeight), height);
    const Corners q = PlaceTurned(x, y, 0, 0, w * xScale, h * yScale, turned_, sin_, cos_);
    Emit(p->texture, q, (float(e->x) + left) * p->texelWidth, (float(e->y) + top) * p->texelHeight,
         (float(e->x) + left + w) * p->texelWidth, (float(e->y) + top + h) * p->texelHeight, colours);
}

bool Texture_DrawGeneral(int32_t page, float left, float top, float width, float height, float x, float y,
                         float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha) {
    GeneralQuads quads;
    if (!quads.BeginPage(page, angle, alpha)) return false;
    quads.Draw(left, top, width, height, x, y, xScale, yScale, c1, c2, c3, c4);
    return true;
}

bool TPE_DrawGeneral(TexturePageEntry* e, float left, float top, float width, float height, float x, float y,
                     float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                     float alpha) {
    GeneralQuads quads;
    // A null entry ends here with false, before Draw could read it.
    if (!quads.BeginEntry(e, angle, alpha)) return false;
    quads.Draw(left, top, width, height, x, y, xScale, yScale, c1, c2, c3, c4);
    return true;
}

bool TPE_DrawPos(TexturePageEntry* e, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                 uint32_t colour, float alpha) {
    TexturePage* p = EntryPage(e);
    if (!p) return false;
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    // The corners are taken as given, without the entry's offset or target size, so FixTarget is
    // not needed. Each triangle maps its texture on its own, so in a shape that is no
    // parallelogram the image bends along the diagonal from corner 0 to corner 2.
    const Corners q = {{x1, x2, x3, x4}, {y1, y2, y3, y4}};
    return Emit(p->texture, q, float(e->x) * p->texelWidth, float(e->y) * p->texelHeight,
                float(e->x + e->width) * p->texelWidth, float(e->y + e->height) * p->texelHeight, colours);
}

bool Texture_DrawSimple(int32_t page, float x, float y) {
    TexturePage* p = DrawablePage(page);
    if (!p) return false;
    uint32_t colours[4];
    Draw_GetVertexColours(0xFFFFFFFF, Draw_GetAlpha(), colours);
    // Angle 0 against threshold 1 takes the unturned path.
    const Corners q = Place(x, y, 0, 0, float(p->width), float(p->height), 0, 1);
    return Emit(p->texture, q, 0, 0, float(p->width) * p->texelWidth, float(p->height) * p->texelHeight, colours);
}

bool TPE_DrawSimple(TexturePageEntry* e, float x, float y) {
    TexturePage* p = EntryPage(e);
    if (!p) return false;
    FixTarget(e);
    uint32_t colours[4];
    Draw_GetVertexColours(0xFFFFFFFF, Draw_GetAlpha(), colours);
    // The offset puts the trimmed image at its place in the frame: offset (3, 5) drawn at (100,
    // 100) begins at (103, 105).
    const Corners q = Place(x + float(e->xOffset), y + float(e->yOffset), 0, 0, float(e->targetWidth),
                            float(e->targetHeight), 0, 1);
    return Emit(p->texture, q, float(e->x) * p->texelWidth, float(e->y) * p->texelHeight,
                float(e->x + e->width) * p->texelWidth, float(e->y + e->height) * p->texelHeight, colours);
}

bool Texture_DrawTiled(int32_t page, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                       bool tileX, bool tileY, float areaLeft, float areaTop, float areaWidth, float areaHeight,
                       uint32_t colour, float alpha) {
    TexturePage* p = DrawablePage(page);
    if (!p) return false;
    // The step from tile to tile is a whole number of pixels, cut down: a page 33 wide at scale
    // 0.5 steps by 16 while its quad is 16.5 wide, so neighbours overlap rather than leave a gap.
    const int32_t tw = int32_t(float(p->width) * xScale), th = int32_t(float(p->height) * yScale);
    // A step of zero would divide by zero in start and keep the loops from ending. Negative scales
    // are turned down here as well.
    if (tw <= 0 || th <= 0) return false;
    const uint32_t c = (colour & 0xFFFFFF) | AlphaRounded(alpha);
    // The first tile's position on one axis. Tiled, it is brought to zero or just below and then
    // stepped up until the tile reaches the area: at 70, size 32 and areaStart 40 go 6, -26, 6,
    // 38, and 38 is used.
    auto start = [](float at, int32_t size, bool tile, float areaStart) {
        int32_t s = int32_t(std::lround(at));
        if (!tile) return s;
        s %= size;
        // The remainder keeps the sign of s, so only a positive one has to step back.
        if (s > 0) s -= size;
        while (float(s + size) < areaStart) s += size;
        return s;
    };
    const int32_t x0 = start(x, tw, tileX, areaLeft), y0 = start(y, th, tileY, areaTop);
    // An area from 0 to 640 with x0 = -26 and tw = 32 gives 666 / 32, rounded up to 21 columns.
    // Doubles keep the sums and the product from overflowing.
    const double columns = tileX ? std::ceil((double(areaLeft) + double(areaWidth) - x0) / tw) : 1.0;
    const double rows = tileY ? std::ceil((double(areaTop) + double(areaHeight) - y0) / th) : 1.0;
    // Written as a negated test so that a NaN count is refused too.
    if (!(columns * rows <= double(kMaxTiledQuads))) return false;
    const float u1 = float(p->width) * p->texelWidth, v1 = float(p->height) * p->texelHeight;
    const float z = GR_GetDepth();
    // An axis that is not tiled leaves its loop by the break after one tile. A tile that starts at
    // or past the far edge is not drawn, tiled or not.
    for (int32_t cx = x0; float(cx) < areaLeft + areaWidth; cx += tw) {
        for (int32_t cy = y0; float(cy) < areaTop + areaHeight; cy += th) {
            const float l = float(cx) - xScale * xOrigin, t = float(cy) - yScale * yOrigin;
            const float r = l + float(p->width) * xScale, b = t + float(p->height) * yScale;
            // Four vertices as a fan make the same two triangles as the six of a list.
            auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleFan, p->texture, kFormatTextured, 4));
            if (!v) return true;
            v[0] = {0, 0, c, l, t, z};
            v[1] = {u1, 0, c, r, t, z};
            v[2] = {u1, v1, c, r, b, z};
            v[3] = {0, v1, c, l, b, z};
            if (!tileY) break;
        }
        if (!tileX) break;
    }
    return true;
}

bool TPE_DrawTiled(TexturePageEntry* e, float xOrigin, float yOrigin, float x, float y, float xScale, float yScale,
                   bool tileX, bool tileY, float, float, float, float, uint32_t colour, float alpha) {
    if (!e || std::fabs(xScale) < 0.0001f || std::fabs(yScale) < 0.0001f) return false;
    TexturePage* p = EntryPage(e);
    if (!p) return false;
    // The service pointer may still be null, which counts as no 3D camera.
    const bool camera3D = g_TexturedQuadServices.drawingThroughCamera3D && g_TexturedQuadServices.drawingThroughCamera3D();
    if (camera3D || (!tileX && !tileY)) {
        TPE_DrawExt(e, xOrigin, yOrigin, x, y, xScale, yScale, 0, colour, alpha);
        return true;
    }
    FixTarget(e);
    const std::array<float, 4> cull = Graphics_GetCullRect();
    const float sx = std::fabs(xScale), sy = std::fabs(yScale);
    // A cell is the whole frame, trimmed border included, so the spacing is that of the untrimmed
    // image. It uses the scale without its sign to keep the steps positive; w and h below keep the
    // sign.
    const float cw = float(e->frameWidth) * sx, ch = float(e->frameHeight) * sy;
    if (!(cw > 0) || !(ch > 0)) return false;  // a frame of no size tiles nothing (and divides by nothing)
    // Counted before anything is made: a tiny scale over a wide view would ask for more quads
    // than any frame can hold.
    const double across = tileX ? std::floor((double(cull[2]) - cull[0] + cw - 1) / cw) + 2 : 1.0;
    // The two extra tiles make up for a start that can lie almost two cells before the edge. A
    // view 480 high with cells of 32 gives 15 + 2 = 17 rows, or 544, which is 480 and two cells.
    const double down = tileY ? std::floor((double(cull[3]) - cull[1] + ch - 1) / ch) + 2 : 1.0;
    if (!(across * down <= double(kMaxTiledQuads))) return false;
    // fmod keeps the sign, so its result lies within one cell on either side; taking off one more
    // cell puts the start before the edge. With x = 70, edge 0 and cell 32 it is 6 - 32 = -26.
    const float startX = tileX ? std::fmod(x - cull[0], cw) + cull[0] - cw : x;
    const float startY = tileY ? std::fmod(y - cull[1], ch) + cull[1] - ch : y;
    const int32_t columns = int32_t(across), rows = int32_t(down);
    // A cull rectangle turned inside out can bring a count to zero or below.
    if (columns <= 0 || rows <= 0) return true;
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    const float u0 = float(e->x) * p->texelWidth, v0 = float(e->y) * p->texelHeight;
    const float u1 = float(e->x + e->width) * p->texelWidth, v1 = float(e->y + e->height) * p->texelHeight;
    const float w = float(e->targetWidth) * xScale, h = float(e->targetHeight) * yScale;
    const float z = GR_GetDepth();
    // Vertices still to be written for all tiles, while room counts those left in the current
    // reservation. Both fall by 6 per quad, so the next run is asked for just when the last one is
    // full.
    int64_t remaining = int64_t(rows) * columns * 6;
    VertexTextured* v = nullptr;
    int64_t room = 0;
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            if (room == 0) {
                // Reserved in runs of at most the batch's limit, whole quads each.
                room = std::min<int64_t>(remaining, VertexBuilder_GetMaxVerts());
                // A limit of 1000 becomes 996 vertices, or 166 quads, so no quad is split between
                // two reservations.
                if (room > 6) room -= room % 6;
                v = static_cast<VertexTextured*>(
                    VertexBuilder_AllocVerts(kPrimTriangleList, p->texture, kFormatTextured, int32_t(room)));
                if (!v) return true;
            }
            // Worked out from the index rather than by adding up cells, so rounding errors do not
            // grow along a row.
            const float l = startX + float(e->xOffset) * sx + float(j) * cw;
            const float t = startY + float(e->yOffset) * sy + float(i) * ch;
            const float r = l + w, b = t + h;
            v[0] = {u0, v0, colours[0], l, t, z};
            v[1] = {u1, v0, colours[1], r, t, z};
            v[2] = {u1, v1, colours[2], r, b, z};
            v[3] = {u1, v1, colours[2], r, b, z};
            v[4] = {u0, v1, colours[3], l, b, z};
            v[5] = {u0, v0, colours[0], l, t, z};
            v += 6;
            room -= 6;
            remaining -= 6;
        }
    }
    return true;
}
