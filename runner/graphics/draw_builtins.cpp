/*
 * Gives scripts their drawing functions: an entry converts its arguments by position, hands them
 * to a drawing or colour routine, and writes to result when there is something to return. Two jobs
 * are done here rather than passed on: reading a pixel back, which maps a room point to the
 * window, and vetting the texture value of a textured primitive. The vector anti-aliasing switch
 * and level are globals of this module. User primitives are stateful: a begin call comes before
 * the vertices and an end call after them.
 */
#include "runner/graphics/draw_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/graphics/colour.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/pixel_access.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"

DrawBuiltinServices g_DrawBuiltinServices;

namespace draw_builtins_cpp {

bool g_swfAA = false;
float g_swfAALevel = 1.0f;

// A colour argument: the number as 32 bits.
uint32_t ColourArg(const ArgView& a, int32_t n) { return uint32_t(a.Int32(n)); }
// The outline flags read as floats: set when above 0.
bool Positive(const ArgView& a, int32_t n) { return a.Float(n) > 0; }

// Serves both pixel built-ins. The rounded point is the fallback: 10.5 becomes 11. The hook, when
// set, gets the unrounded x and y and may overwrite px and py.
void GetPixel(RValue& result, const ArgView& a, bool withAlpha) {
    const float x = a.Float(0), y = a.Float(1);
    int32_t px = int32_t(std::lround(x)), py = int32_t(std::lround(y));
    if (g_DrawBuiltinServices.roomToWindow) g_DrawBuiltinServices.roomToWindow(x, y, &px, &py);
    RValue value;
    Graphics_GetPixel(px, py, &value);
    // A real is a packed colour, so masking drops its top byte: 0xFF102030 becomes 0x102030. An
    // array longer than three is cut to its first three entries.
    if (!withAlpha) {
        if (value.Kind() == VALUE_REAL) {
            value.real = double(uint32_t(value.real) & 0xFFFFFF);
        } else if (value.Kind() == VALUE_ARRAY && value.arr && value.arr->length > 3) {
            RefArray_Resize(value.arr, 3);
        }
    }
    // Freed first, since the byte copy below would otherwise overwrite a reference that result
    // still held.
    result.Free();
    // The reference moves over: value lets go of it without releasing it.
    std::memcpy(static_cast<void*>(&result), &value, sizeof(RValue));
    value.InitUndefined();
}

}  // namespace draw_builtins_cpp

using namespace draw_builtins_cpp;

bool Draw_GetSwfAA() { return g_swfAA; }
float Draw_GetSwfAALevel() { return g_swfAALevel; }
void DrawBuiltins_Reset() {
    g_swfAA = false;
    g_swfAALevel = 1.0f;
}


// --- colours and pixels ---
BUILTIN(F_DrawGetpixel) { GetPixel(result, ArgView(argc, args), false); }
BUILTIN(F_DrawGetpixelExt) { GetPixel(result, ArgView(argc, args), true); }
BUILTIN(F_DrawSetColour) { Draw_SetColour(ColourArg(ArgView(argc, args), 0)); }
BUILTIN(F_DrawSetAlpha) { Draw_SetAlpha(ArgView(argc, args).Float(0)); }
// The stored word carries the alpha in its top byte; scripts get the 24 colour bits only.
BUILTIN(F_DrawGetColour) { result.SetReal(double(Draw_GetColour() & 0xFFFFFF)); }
BUILTIN(F_DrawGetAlpha) { result.SetReal(double(Draw_GetAlpha())); }
BUILTIN(F_MakeColourRgb) {
    ArgView a(argc, args);
    result.SetReal(double(Make_ColourRGB(a.Int32(0), a.Int32(1), a.Int32(2))));
}
// The clamp in ColourHSV_Set comes first, so a hue of 300 is converted as 255.
BUILTIN(F_MakeColourHsv) {
    ArgView a(argc, args);
    ColourHSV hsv;
    ColourHSV_Set(&hsv, a.Float(0), a.Float(1), a.Float(2));
    result.SetReal(double(ColourHSV_ToRGB(hsv)));
}
BUILTIN(F_ColourGetRed) { result.SetReal(double(Colour_GetRed(ArgView(argc, args).Int32(0)))); }
BUILTIN(F_ColourGetGreen) { result.SetReal(double(Colour_GetGreen(ArgView(argc, args).Int32(0)))); }
BUILTIN(F_ColourGetBlue) { result.SetReal(double(Colour_GetBlue(ArgView(argc, args).Int32(0)))); }
// The hue, saturation and value getters each run the whole conversion and return one field; hue is
// on the 0..255 scale, not in degrees.
BUILTIN(F_ColourGetHue) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, ColourArg(ArgView(argc, args), 0));
    result.SetReal(double(hsv.hue));
}
BUILTIN(F_ColourGetSaturation) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, ColourArg(ArgView(argc, args), 0));
    result.SetReal(double(hsv.saturation));
}
BUILTIN(F_ColourGetValue) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, ColourArg(ArgView(argc, args), 0));
    result.SetReal(double(hsv.value));
}
BUILTIN(F_MergeColour) {
    ArgView a(argc, args);
    result.SetReal(double(Colour_Merge(ColourArg(a, 0), ColourArg(a, 1), a.Float(2))));
}

// --- shapes ---
BUILTIN(F_DrawClear) { Draw_Clear(ColourArg(ArgView(argc, args), 0)); }
BUILTIN(F_DrawClearAlpha) {
    ArgView a(argc, args);
    Draw_ClearAlpha(ColourArg(a, 0), a.Float(1));
}
BUILTIN(F_DrawPoint) {
    ArgView a(argc, args);
    Draw_Point(a.Float(0), a.Float(1));
}
BUILTIN(F_DrawLine) {
    ArgView a(argc, args);
    Draw_Line(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}
BUILTIN(F_DrawLineWidth) {
    ArgView a(argc, args);
    Draw_LineWidth(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}
BUILTIN(F_DrawRectangle) {
    ArgView a(argc, args);
    Draw_Rectangle(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}
// The fixed 10, 10 are corner widths and heights, not radii: the arcs get a radius of at most 5.
BUILTIN(F_DrawRoundrect) {
    ArgView a(argc, args);
    Draw_RoundRect(a.Float(0), a.Float(1), a.Float(2), a.Float(3), 10, 10, a.Bool(4));
}
// The outline flag goes through Positive here, so 0.3 counts as set; the entry above reads its
// flag with Bool.
BUILTIN(F_DrawRoundrectExt) {
    ArgView a(argc, args);
    Draw_RoundRect(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), Positive(a, 6));
}
BUILTIN(F_DrawTriangle) {
    ArgView a(argc, args);
    Draw_Triangle(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), Positive(a, 6));
}
BUILTIN(F_DrawCircle) {
    ArgView a(argc, args);
    Draw_Circle(a.Float(0), a.Float(1), a.Float(2), a.Bool(3));
}
BUILTIN(F_DrawEllipse) {
    ArgView a(argc, args);
    Draw_Ellipse(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}
BUILTIN(F_DrawArrow) {
    ArgView a(argc, args);
    Draw_Arrow(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4));
}
BUILTIN(F_DrawButton) {
    ArgView a(argc, args);
    Draw_Button(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Bool(4));
}
// Scripts give only two bar colours, and the middle one is their even mix. Between black and white
// a channel comes to 127.5, which rounds to even as 128.
BUILTIN(F_DrawHealthbar) {
    ArgView a(argc, args);
    const uint32_t minColour = ColourArg(a, 6), maxColour = ColourArg(a, 7);
    Draw_Healthbar(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), ColourArg(a, 5), minColour,
                   Colour_Merge(minColour, maxColour, 0.5f), maxColour, a.Int32(8), a.Bool(9), a.Bool(10));
}
BUILTIN(F_DrawPointColour) {
    ArgView a(argc, args);
    Draw_PointColour(a.Float(0), a.Float(1), ColourArg(a, 2));
}
BUILTIN(F_DrawLineColour) {
    ArgView a(argc, args);
    Draw_LineColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), ColourArg(a, 4), ColourArg(a, 5));
}
BUILTIN(F_DrawLineWidthColour) {
    ArgView a(argc, args);
    Draw_LineWidthColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), ColourArg(a, 5), ColourArg(a, 6));
}
BUILTIN(F_DrawRectangleColour) {
    ArgView a(argc, args);
    Draw_RectangleColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), ColourArg(a, 4), ColourArg(a, 5),
                         ColourArg(a, 6), ColourArg(a, 7), a.Bool(8));
}
BUILTIN(F_DrawRoundrectColour) {
    ArgView a(argc, args);
    Draw_RoundRectColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), 10, 10, ColourArg(a, 4), ColourArg(a, 5),
                         a.Bool(6));
}
BUILTIN(F_DrawRoundrectColourExt) {
    ArgView a(argc, args);
    Draw_RoundRectColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), ColourArg(a, 6),
                         ColourArg(a, 7), a.Bool(8));
}
BUILTIN(F_DrawTriangleColour) {
    ArgView a(argc, args);
    Draw_TriangleColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), a.Float(4), a.Float(5), ColourArg(a, 6),
                        ColourArg(a, 7), ColourArg(a, 8), a.Bool(9));
}
// The first colour is the centre's and the second the rim's; with an outline only the rim colour
// shows.
BUILTIN(F_DrawCircleColour) {
    ArgView a(argc, args);
    Draw_CircleColour(a.Float(0), a.Float(1), a.Float(2), ColourArg(a, 3), ColourArg(a, 4), a.Bool(5));
}
BUILTIN(F_DrawEllipseColour) {
    ArgView a(argc, args);
    Draw_EllipseColours(a.Float(0), a.Float(1), a.Float(2), a.Float(3), ColourArg(a, 4), ColourArg(a, 5), a.Bool(6));
}
BUILTIN(F_DrawGetCirclePrecision) { result.SetReal(double(Draw_GetCirclePrecision())); }
BUILTIN(F_DrawSetCirclePrecision) { Draw_SetCirclePrecision(ArgView(argc, args).Int32(0)); }

// --- user primitives ---
BUILTIN(F_DrawPrimitiveBegin) { Draw_PrimitiveBegin(ArgView(argc, args).Int32(0), -1); }
// Vets the texture before Draw_PrimitiveBegin, which takes a large value that loads no page as an
// address. Numbers up to 16384 pass through, since that function reports bad ones itself. A
// refusal returns before the primitive is touched.
BUILTIN(F_DrawPrimitiveBeginTexture) {
    ArgView a(argc, args);
    const int64_t texture = a.NumberOrPointer(1);
    // Only a pointer value (as the texture queries return) is taken as an entry's address: a
    // plain number that names no page is refused rather than followed.
    if (a.Kind(1) != VALUE_PTR && texture > 16384 && texture <= INT32_MAX &&
        !Texture_RequestLoad(int32_t(texture), false, false, false, true)) {
        Script_RuntimeError("Illegal texture supplied.");
        return;
    }
    // Page numbers fit in 32 bits, so a larger plain number cannot name one and no load is tried.
    if (a.Kind(1) != VALUE_PTR && texture > INT32_MAX) {
        Script_RuntimeError("Illegal texture supplied.");
        return;
    }
    Draw_PrimitiveBegin(a.Int32(0), texture);
}
BUILTIN(F_DrawPrimitiveEnd) { Draw_PrimitiveEnd(); }
BUILTIN(F_DrawVertex) {
    ArgView a(argc, args);
    Draw_Vertex(a.Float(0), a.Float(1));
}
// The vertex brings its own alpha as argument 3, so the current drawing alpha does not apply.
BUILTIN(F_DrawVertexColour) {
    ArgView a(argc, args);
    Draw_VertexColour(a.Float(0), a.Float(1), ColourArg(a, 2), a.Float(3));
}
BUILTIN(F_DrawVertexTexture) {
    ArgView a(argc, args);
    Draw_VertexTexture(a.Float(0), a.Float(1), a.Float(2), a.Float(3));
}
BUILTIN(F_DrawVertexTextureColour) {
    ArgView a(argc, args);
    Draw_VertexTextureColour(a.Float(0), a.Float(1), a.Float(2), a.Float(3), ColourArg(a, 4), a.Float(5));
}

// --- drawing state ---
BUILTIN(F_ShaderEnableCornerId) { Draw_SetCornerIds(ArgView(argc, args).Bool(0)); }
BUILTIN(F_DrawEnableSwfAa) { g_swfAA = ArgView(argc, args).Bool(0); }
// Clamped on the way in: 2.5 is stored as 1 and -1 as 0.
BUILTIN(F_DrawSetSwfAaLevel) { g_swfAALevel = std::clamp(ArgView(argc, args).Float(0), 0.0f, 1.0f); }
BUILTIN(F_DrawGetSwfAaLevel) { result.SetReal(double(g_swfAALevel)); }

// Red sits in the low byte: for 0x336699 the three getters return 153, 102 and 51.
int32_t Colour_GetRed(int32_t colour) { return colour & 0xFF; }
// The mask also removes the copies of the sign bit that the shift brings in for a negative colour.
int32_t Colour_GetGreen(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t Colour_GetBlue(int32_t colour) { return (colour >> 16) & 0xFF; }
// Sums in unsigned arithmetic, where overflow wraps instead of being undefined. An oversized
// channel carries into the next: red 300 with green and blue 0 gives 300, which reads back as red
// 44 and green 1.
int32_t Make_ColourRGB(int32_t red, int32_t green, int32_t blue) {
    return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}
