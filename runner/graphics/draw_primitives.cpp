/*
 * Turns shapes into vertices: a routine works out its points, reserves room in the vertex batch
 * through Colours or Textured, and fills it in. Shapes share the current colour word and alpha,
 * and curved ones share a sine and cosine table that is filled on first use. User primitives go
 * another way: begin, vertex and end calls collect vertices in one global buffer, which the end
 * call copies into the batch. When a reservation gives null, that piece is left undrawn.
 */
#include "runner/graphics/draw_primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/error.h"

namespace draw_primitives_cpp {

constexpr uint32_t kStartColour = 0xFF000000u;
// The top byte holds the same alpha as g_alpha, which lets shapes in the current colour use the
// word as it is. Code that changes one must change the other.
uint32_t g_colour = kStartColour;
int32_t g_alpha = 255;

constexpr int32_t kMaxPrecision = 64;
int32_t g_precision = 24;
// One entry more than the highest precision: entry n repeats the angle of entry 0 and closes the
// rim without a wrap-around index.
float g_cos[kMaxPrecision + 1];
float g_sin[kMaxPrecision + 1];
bool g_tableReady = false;

constexpr float ox = kPixelOffsetX, oy = kPixelOffsetY;

// Splits a full turn into precision steps; with 24, entry 6 is the angle pi / 2. The caller keeps
// precision within 1..64, as nothing here checks it.
void FillTable(int32_t precision) {
    g_precision = precision;
    for (int32_t i = 0; i <= precision; ++i) {
        const float angle = float(2 * i) * 3.1415927f / float(precision);
        g_cos[i] = std::cos(angle);
        g_sin[i] = std::sin(angle);
    }
    g_tableReady = true;
}

void EnsureTable() {
    if (!g_tableReady) FillTable(g_precision);
}

// A colour word with the current alpha.
uint32_t WithAlpha(uint32_t colour) { return (colour & 0xFFFFFF) | uint32_t(g_alpha) << 24; }

uint32_t AlphaByte(float alpha) { return uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f); }

// Reserves n vertices for the caller to fill, or gives null, which callers must test before they
// write.
VertexColour* Colours(int32_t type, int32_t n) {
    return static_cast<VertexColour*>(VertexBuilder_AllocVerts(type, WhiteTexture(), kFormatColour, n));
}
VertexTextured* Textured(int32_t type, int32_t n) {
    return static_cast<VertexTextured*>(VertexBuilder_AllocVerts(type, WhiteTexture(), kFormatTextured, n));
}

bool IsWhole(float v) { return std::floor(v) == v; }

// The user primitive between begin and end.
struct UserPrimitive {
    int32_t kind = 0;
    int32_t page = -1;
    // Borrowed, not owned: set when the texture was given as an address, and read again for
    // textured vertices until the next begin.
    TexturePageEntry* entry = nullptr;
    float pageWidth = 1, pageHeight = 1;
    int32_t count = 0;
    VertexTextured vertices[kPrimitiveMaxVertices];
};
UserPrimitive g_primitive;

// Silently drops vertices past kPrimitiveMaxVertices. The depth is the one current at this call,
// not at the end call, and no pixel offset is added.
void AddUserVertex(float x, float y, float u, float v, uint32_t colour) {
    UserPrimitive& p = g_primitive;
    if (p.count >= kPrimitiveMaxVertices) return;
    p.vertices[p.count++] = {u, v, colour, x, y, GR_GetDepth()};
}

// Turns 0..1 across the entry into 0..1 across its page. With an entry 64 wide at x 128 on a page
// 1024 wide, u 0.5 becomes (32 + 128) / 1024 = 0.15625. Without an entry the coordinates stay as
// given.
void MapUV(float& u, float& v) {
    const UserPrimitive& p = g_primitive;
    if (!p.entry) return;
    u = (float(p.entry->targetWidth) * u + float(p.entry->x)) / p.pageWidth;
    v = (float(p.entry->targetHeight) * v + float(p.entry->y)) / p.pageHeight;
}

}  // namespace draw_primitives_cpp

using namespace draw_primitives_cpp;

// --- colour and alpha ---

void Draw_SetColour(uint32_t colour) { g_colour = (g_colour & 0xFF000000u) | (colour & 0xFFFFFF); }
uint32_t Draw_GetColour() { return g_colour; }

// Updates both copies of the alpha. The byte is truncated, not rounded, so 0.5 is kept as 127 and
// reads back as about 0.498.
void Draw_SetAlpha(float alpha) {
    g_alpha = int32_t(AlphaByte(alpha));
    g_colour = (g_colour & 0xFFFFFF) | uint32_t(g_alpha) << 24;
}
float Draw_GetAlpha() { return float(g_alpha) / 255.0f; }

void Draw_ResetColour() {
    g_colour = kStartColour;
    g_alpha = 255;
}

uint32_t Colour_MakeRGB(uint8_t red, uint8_t green, uint8_t blue) {
    return uint32_t(blue) << 16 | uint32_t(green) << 8 | red;
}

// Blends channel by channel and leaves the alpha byte 0. Results are rounded and clamped, so an
// amount past the ends saturates: from 100 to 200 with amount 2 gives 300, kept as 255.
// Colour_Merge wraps there instead.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        const long c = std::lround(ca + (cb - ca) * amount);
        out |= uint32_t(std::clamp(c, 0L, 255L)) << shift;
    }
    return out;
}

// --- points and lines ---

void Draw_Point(float x, float y) {
    if (VertexColour* v = Colours(kPrimPointList, 1)) v[0] = {x + ox, y + oy, GR_GetDepth(), g_colour};
}

void Draw_PointColour(float x, float y, uint32_t colour) {
    if (VertexColour* v = Colours(kPrimPointList, 1)) v[0] = {x + ox, y + oy, GR_GetDepth(), WithAlpha(colour)};
}

void Draw_Line(float x1, float y1, float x2, float y2) { Draw_LineColour(x1, y1, x2, y2, g_colour, g_colour); }

void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
    VertexColour* v = Colours(kPrimLineList, 2);
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {x1 + ox, y1 + oy, z, WithAlpha(colour1)};
    v[1] = {x2 + ox, y2 + oy, z, WithAlpha(colour2)};
}

void Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    Draw_LineWidthColour(x1, y1, x2, y2, width, g_colour, g_colour);
}

// Builds the line as two triangles, pushed out by half the width to both sides along the
// perpendicular. For (0, 0) to (10, 0) with width 4, h is 2 and (px, py) is (0, 2), so the long
// edges lie at y 2 and -2 before the pixel offset.
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2) {
    x1 += ox, y1 += oy, x2 += ox, y2 += oy;
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the divisions below would be by 0.
    if (length == 0) return;
    const float h = width / 2;
    const float px = -dy * h / length, py = dx * h / length;
    VertexColour* v = Colours(kPrimTriangleList, 6);
    if (!v) return;
    const float z = GR_GetDepth();
    const uint32_t c1 = WithAlpha(colour1), c2 = WithAlpha(colour2);
    v[0] = {x1 + px, y1 + py, z, c1};
    v[1] = {x2 + px, y2 + py, z, c2};
    v[2] = {x2 - px, y2 - py, z, c2};
    v[3] = {x2 - px, y2 - py, z, c2};
    v[4] = {x1 - px, y1 - py, z, c1};
    v[5] = {x1 + px, y1 + py, z, c1};
}

// --- rectangles and triangles ---

void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    Draw_RectangleColour(x1, y1, x2, y2, g_colour, g_colour, g_colour, g_colour, outline);
}

// Corners run top left, top right, bottom right, bottom left, with c1 to c4 in that order. The
// colours belong to the sorted corners, so swapping x1 and x2 does not mirror them.
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline) {
    x2 += ox, y2 += oy;
    const float left = std::min(x1, x2), top = std::min(y1, y2);
    float right = std::max(x1, x2), bottom = std::max(y1, y2);
    // A whole right or bottom edge would fall just outside the last pixel column or row.
    if (IsWhole(right)) right += 0.01f;
    if (IsWhole(bottom)) bottom += 0.01f;
    const float z = GR_GetDepth();
    const float xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    const uint32_t cs[4] = {WithAlpha(c1), WithAlpha(c2), WithAlpha(c3), WithAlpha(c4)};
    auto corner = [&](int k) { return VertexTextured{0, 0, cs[k], xs[k], ys[k], z}; };
    if (!outline) {
        VertexTextured* v = Textured(kPrimTriangleList, 6);
        if (!v) return;
        const int order[6] = {0, 1, 2, 2, 3, 0};
        for (int i = 0; i < 6; ++i) v[i] = corner(order[i]);
        return;
    }
    if (VertexTextured* v = Textured(kPrimLineStrip, 5)) {
        const int order[5] = {0, 1, 2, 3, 0};
        for (int i = 0; i < 5; ++i) v[i] = corner(order[i]);
    }
    // Line rules may leave a corner pixel out; the points light all four.
    if (VertexTextured* v = Textured(kPrimPointList, 4))
        for (int i = 0; i < 4; ++i) v[i] = corner(i);
}

// An outline needs a fourth vertex, the first one again, because a line strip does not close
// itself.
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    VertexTextured* v = Textured(outline ? kPrimLineStrip : kPrimTriangleList, outline ? 4 : 3);
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {0, 0, g_colour, x1 + ox, y1 + oy, z};
    v[1] = {0, 0, g_colour, x2 + ox, y2 + oy, z};
    v[2] = {0, 0, g_colour, x3 + ox, y3 + oy, z};
    if (outline) v[3] = v[0];
}

void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline) {
    VertexTextured* v = Textured(outline ? kPrimLineStrip : kPrimTriangleList, outline ? 4 : 3);
    if (!v) return;
    const float z = GR_GetDepth();
    v[0] = {0, 0, WithAlpha(c1), x1 + ox, y1 + oy, z};
    v[1] = {0, 0, WithAlpha(c2), x2 + ox, y2 + oy, z};
    v[2] = {0, 0, WithAlpha(c3), x3 + ox, y3 + oy, z};
    if (outline) v[3] = v[0];
}

// --- circles and ellipses ---

void Draw_InitCircleTable() { FillTable(24); }

// Limits the precision to multiples of 4 from 4 to 64: 50 becomes 48, 3 becomes 4 and 100 becomes
// 64. The rounded rectangle depends on this, as it cuts the table into four equal quarters.
void Draw_SetCirclePrecision(int32_t precision) {
    precision = std::max(precision, 4);
    precision = precision > kMaxPrecision ? kMaxPrecision : precision & ~3;
    FillTable(precision);
}

int32_t Draw_GetCirclePrecision() { return g_precision; }

void Draw_Circle(float x, float y, float radius, bool outline) {
    Draw_EllipseColour(x - radius, y - radius, x + radius, y + radius, g_colour, g_colour, outline);
}

// Draw_EllipseColour takes finished words, so the given colours get the current alpha here;
// g_colour has it already.
void Draw_CircleColour(float x, float y, float radius, uint32_t centre, uint32_t edge, bool outline) {
    Draw_EllipseColour(x - radius, y - radius, x + radius, y + radius, WithAlpha(centre), WithAlpha(edge), outline);
}

void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    Draw_EllipseColour(x1, y1, x2, y2, g_colour, g_colour, outline);
}

void Draw_EllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    Draw_EllipseColour(x1, y1, x2, y2, WithAlpha(centre), WithAlpha(edge), outline);
}

// An outline is a strip of n + 1 rim points, a filled shape n triangles from the centre; at
// precision 24 that is 25 or 72 vertices. Half sizes are absolute, so the corners may come in
// either order.
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord, bool outline) {
    EnsureTable();
    const int32_t n = g_precision;
    const float cx = (x1 + x2) / 2 + ox, cy = (y1 + y2) / 2 + oy;
    const float rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    const float z = GR_GetDepth();
    auto rim = [&](int32_t i) { return VertexColour{cx + rx * g_cos[i], cy + ry * g_sin[i], z, edgeWord}; };
    if (outline) {
        VertexColour* v = Colours(kPrimLineStrip, n + 1);
        if (!v) return;
        for (int32_t i = 0; i <= n; ++i) v[i] = rim(i);
        return;
    }
    VertexColour* v = Colours(kPrimTriangleList, 3 * n);
    if (!v) return;
    for (int32_t i = 0; i < n; ++i) {
        v[3 * i] = {cx, cy, z, centreWord};
        v[3 * i + 1] = rim(i);
        v[3 * i + 2] = rim(i + 1);
    }
}

// --- rounded rectangles ---

namespace draw_primitives_cpp {

struct Normalised {
    float x1, y1, x2, y2;
};
// Sorts the corners and nudges whole right and bottom edges outward, as Draw_RectangleColour does:
// 10 becomes 10.01, while 10.5 stays.
Normalised Normalise(float x1, float y1, float x2, float y2) {
    Normalised r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (IsWhole(r.x2)) r.x2 += 0.01f;
    if (IsWhole(r.y2)) r.y2 += 0.01f;
    return r;
}

}  // namespace draw_primitives_cpp

void Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerX, float cornerY, bool outline) {
    const Normalised r = Normalise(x1, y1, x2, y2);
    Draw_RoundRectGeneral(r.x1, r.y1, r.x2, r.y2, cornerX, cornerY, g_colour, g_colour, outline);
}

void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerX, float cornerY, uint32_t centre,
                          uint32_t edge, bool outline) {
    const Normalised r = Normalise(x1, y1, x2, y2);
    Draw_RoundRectGeneral(r.x1, r.y1, r.x2, r.y2, cornerX, cornerY, WithAlpha(centre), WithAlpha(edge), outline);
}

// Takes finished colour words and adds the pixel offset itself. The rim is convex, so triangles
// from the centre fill it without overlap.
void Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float cornerX, float cornerY, uint32_t centreWord,
                           uint32_t edgeWord, bool outline) {
    EnsureTable();
    const int32_t n = g_precision;
    const float width = std::fabs(x2 - x1), height = std::fabs(y2 - y1);
    const float cw = std::min(width, cornerX), ch = std::min(height, cornerY);
    const float cx = (x1 + x2) / 2 + ox, cy = (y1 + y2) / 2 + oy;
    // Distance from the middle to the arc centres: width 100 and corner 10 give u 45, and the arc
    // radius of 5 reaches the edge at 50.
    const float u = width / 2 - cw / 2, w = height / 2 - ch / 2;
    // Four quarter arcs about the corners' centres, each with both its ends, so that where two
    // meet the repeated points make the straight edges; then the first point again.
    struct Point {
        float x, y;
    };
    std::vector<Point> rim;
    rim.reserve(size_t(n) + 6);
    const float sx[4] = {u, -u, -u, u}, sy[4] = {w, w, -w, -w};
    // An arc has n / 4 + 1 points; at n 24 that makes 4 x 7 = 28, and the closing point makes 29.
    for (int q = 0; q < 4; ++q)
        for (int32_t j = q * n / 4; j <= (q + 1) * n / 4; ++j)
            rim.push_back({cx + sx[q] + cw / 2 * g_cos[j], cy + sy[q] + ch / 2 * g_sin[j]});
    rim.push_back(rim.front());
    const float z = GR_GetDepth();
    const int32_t points = int32_t(rim.size());  // n + 5
    if (outline) {
        VertexTextured* v = Textured(kPrimLineStrip, points);
        if (!v) return;
        for (int32_t i = 0; i < points; ++i) v[i] = {0, 0, edgeWord, rim[size_t(i)].x, rim[size_t(i)].y, z};
        return;
    }
    const int32_t triangles = points - 1;  // n + 4
    VertexTextured* v = Textured(kPrimTriangleList, 3 * triangles);
    if (!v) return;
    for (int32_t k = 0; k < triangles; ++k) {
        v[3 * k] = {0, 0, centreWord, cx, cy, z};
        v[3 * k + 1] = {0, 0, edgeWord, rim[size_t(k)].x, rim[size_t(k)].y, z};
        v[3 * k + 2] = {0, 0, edgeWord, rim[size_t(k) + 1].x, rim[size_t(k) + 1].y, z};
    }
}

// --- arrows, buttons and health bars ---

void Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const float s = std::min(length, size);
    const float hx = dx * s / length, hy = dy * s / length;
    const float z = GR_GetDepth();
    if (VertexColour* v = Colours(kPrimLineList, 2)) {
        v[0] = {x1 + ox, y1 + oy, z, g_colour};
        v[1] = {x2 + ox, y2 + oy, z, g_colour};
    }
    if (VertexTextured* v = Textured(kPrimTriangleList, 3)) {
        // The base corners lie a head length behind the tip and a third of it to each side. For
        // (0, 0) to (30, 0) with size 12 they are (18, 4) and (18, -4), before the pixel offset.
        v[0] = {0, 0, g_colour, x2 - hx - hy / 3 + ox, y2 - hy + hx / 3 + oy, z};
        v[1] = {0, 0, g_colour, x2 + ox, y2 + oy, z};
        v[2] = {0, 0, g_colour, x2 - hx + hy / 3 + ox, y2 - hy - hx / 3 + oy, z};
    }
}

// The two triangles show through as a bevel 2 units wide around the face, which is therefore drawn
// last; up decides which half is light.
void Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    const uint32_t light = up ? 0xFFFFFF : 0x808080, dark = up ? 0x808080 : 0xFFFFFF;
    Draw_TriangleColour(x1, y1, x2, y1, x1, y2, light, light, light, false);
    Draw_TriangleColour(x1, y2, x2, y1, x2, y2, dark, dark, dark, false);
    Draw_RectangleColour(x1 + 2, y1 + 2, x2 - 2, y2 - 2, g_colour, g_colour, g_colour, g_colour, false);
}

void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder) {
    if (showBack) {
        Draw_RectangleColour(x1, y1, x2, y2, back, back, back, back, false);
        // Needed here for amount 0, which returns before the border at the end.
        if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    if (amount == 0) return;
    const float r = amount / 100;
    float bx1 = x1, by1 = y1, bx2 = x2, by2 = y2;
    // The bar grows from the left by default, from the right for 1, the top for 2 and the bottom
    // for 3. At amount 25 with x from 0 to 200 the default ends at 50.
    switch (direction) {
        case 1: bx1 = x2 - (x2 - x1) * r; break;
        case 2: by2 = y1 + (y2 - y1) * r; break;
        case 3: by1 = y2 - (y2 - y1) * r; break;
        default: bx2 = x1 + (x2 - x1) * r; break;
    }
    // Both ramps meet at midColour for 50; 75 lies halfway between midColour and maxColour.
    const uint32_t colour = amount > 50 ? Colour_Lerp(midColour, maxColour, (amount - 50) / 50)
                                        : Colour_Lerp(minColour, midColour, amount / 50);
    Draw_RectangleColour(bx1, by1, bx2, by2, colour, colour, colour, colour, false);
    if (showBorder) Draw_RectangleColour(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

void Draw_ClearAlpha(uint32_t colour, float alpha) {
    // Shapes batched earlier must be drawn before the clear, or they would appear on top of it.
    VertexBuilder_Flush();
    GR_D3D_Clear((colour & 0xFFFFFF) | AlphaByte(alpha) << 24, 1.0f, 0, kClearColour | kClearDepth | kClearStencil);
}

// --- user primitives ---

bool Draw_PrimitiveBegin(int32_t kind, int64_t texture) {
    UserPrimitive& p = g_primitive;
    p.kind = kind;
    p.count = 0;
    p.entry = nullptr;
    p.page = -1;
    if (texture == -1) return true;
    if (texture >= 0 && texture <= INT32_MAX && Texture_RequestLoad(int32_t(texture), false, false, false, true)) {
        p.page = int32_t(texture);
        return true;
    }
    // Low values and negatives other than -1 are refused. What remains is followed as an address,
    // so a caller must rule out larger plain numbers first, as F_DrawPrimitiveBeginTexture does.
    if (texture <= 16384) {
        Script_RuntimeError("Illegal texture supplied.");
        return false;
    }
    p.entry = reinterpret_cast<TexturePageEntry*>(static_cast<intptr_t>(texture));
    p.page = p.entry->page;
    if (TexturePage* page = Texture_Find(p.page)) {
        // A size of 0 would make MapUV divide by it, so 1 stands in.
        p.pageWidth = page->deviceWidth > 0 ? float(page->deviceWidth) : 1.0f;
        p.pageHeight = page->deviceHeight > 0 ? float(page->deviceHeight) : 1.0f;
    }
    return true;
}

void Draw_Vertex(float x, float y) { AddUserVertex(x, y, 0, 0, g_colour); }

void Draw_VertexColour(float x, float y, uint32_t colour, float alpha) {
    AddUserVertex(x, y, 0, 0, (colour & 0xFFFFFF) | AlphaByte(alpha) << 24);
}

void Draw_VertexTexture(float x, float y, float u, float v) {
    MapUV(u, v);
    AddUserVertex(x, y, u, v, g_colour);
}

void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha) {
    MapUV(u, v);
    AddUserVertex(x, y, u, v, (colour & 0xFFFFFF) | AlphaByte(alpha) << 24);
}

// whole counts complete primitives and only decides whether there is something to draw: a triangle
// strip of two vertices gives 0, and so does an unknown kind.
void Draw_PrimitiveEnd() {
    UserPrimitive& p = g_primitive;
    const int32_t n = p.count;
    int32_t whole = 0;
    switch (p.kind) {
        case kPrimPointList: whole = n; break;
        case kPrimLineList: whole = n / 2; break;
        case kPrimLineStrip: whole = n - 1; break;
        case kPrimTriangleList: whole = n / 3; break;
        case kPrimTriangleStrip:
        case kPrimTriangleFan: whole = n - 2; break;
        default: break;
    }
    // Cleared before the early returns, so that a second end call draws nothing.
    p.count = 0;
    if (whole <= 0) return;
    // Without a texture the white one: the colours come through as they are.
    DeviceTexture* texture = WhiteTexture();
    // The page is resolved now, not at begin, and a failed lookup leaves the white texture.
    if (p.page >= 0)
        if (TexturePage* page = Texture_Resolve(p.page, false, false, false, true)) texture = page->texture;
    void* out = VertexBuilder_AllocVerts(p.kind, texture, kFormatTextured, n);
    if (!out) return;
    std::copy(p.vertices, p.vertices + n, static_cast<VertexTextured*>(out));
}
