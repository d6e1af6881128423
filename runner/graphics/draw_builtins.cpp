#include "runner/graphics/draw_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/graphics/colour.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/graphics_builtin_support.h"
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

float F(RValue* a, int32_t n) { return Arg_GetFloat(a, n); }
uint32_t C(RValue* a, int32_t n) { return uint32_t(Arg_GetInt32(a, n)); }
bool B(RValue* a, int32_t n) { return Arg_GetBool(a, n); }
// The outline flags read as floats: set when above 0.
bool Positive(RValue* a, int32_t n) { return Arg_GetFloat(a, n) > 0; }

void GetPixel(RValue& result, RValue* args, bool withAlpha) {
    const float x = F(args, 0), y = F(args, 1);
    int32_t px = int32_t(std::lround(x)), py = int32_t(std::lround(y));
    if (g_DrawBuiltinServices.roomToWindow) g_DrawBuiltinServices.roomToWindow(x, y, &px, &py);
    RValue value;
    Graphics_GetPixel(px, py, &value);
    if (!withAlpha) {
        if (value.Kind() == VALUE_REAL) {
            value.real = double(uint32_t(value.real) & 0xFFFFFF);
        } else if (value.Kind() == VALUE_ARRAY && value.arr && value.arr->length > 3) {
            RefArray_Resize(value.arr, 3);
        }
    }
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
PADDED_BUILTIN(F_DrawGetpixel, 2) { GetPixel(result, args, false); }
PADDED_BUILTIN(F_DrawGetpixelExt, 2) { GetPixel(result, args, true); }
PADDED_BUILTIN(F_DrawSetColour, 1) { Draw_SetColour(C(args, 0)); }
PADDED_BUILTIN(F_DrawSetAlpha, 1) { Draw_SetAlpha(F(args, 0)); }
PADDED_BUILTIN(F_DrawGetColour, 0) { result.SetReal(double(Draw_GetColour() & 0xFFFFFF)); }
PADDED_BUILTIN(F_DrawGetAlpha, 0) { result.SetReal(double(Draw_GetAlpha())); }
// --- the text state (its cores are the text module's) ---
// A font handle that names no font is read quietly: the default font is then used.
PADDED_BUILTIN(F_DrawSetFont, 1) { Text_SetFont(Arg_GetRefBounded(args, 0, REFTYPE_FONT, Font_Count(), nullptr, true)); }
PADDED_BUILTIN(F_DrawGetFont, 0) {
    result.Free();
    result.InitRef(REFTYPE_FONT, uint32_t(Text_GetFont()));
}
PADDED_BUILTIN(F_DrawSetHalign, 1) { Text_SetHAlign(Arg_GetInt32(args, 0)); }
PADDED_BUILTIN(F_DrawGetHalign, 0) { result.SetReal(Text_GetHAlign()); }
PADDED_BUILTIN(F_DrawSetValign, 1) { Text_SetVAlign(Arg_GetInt32(args, 0)); }
PADDED_BUILTIN(F_DrawGetValign, 0) { result.SetReal(Text_GetVAlign()); }
PADDED_BUILTIN(F_MakeColourRgb, 3) {
    result.SetReal(double(Make_ColourRGB(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))));
}
PADDED_BUILTIN(F_MakeColourHsv, 3) {
    ColourHSV hsv;
    ColourHSV_Set(&hsv, F(args, 0), F(args, 1), F(args, 2));
    result.SetReal(double(ColourHSV_ToRGB(hsv)));
}
PADDED_BUILTIN(F_ColourGetRed, 1) { result.SetReal(double(Colour_GetRed(Arg_GetInt32(args, 0)))); }
PADDED_BUILTIN(F_ColourGetGreen, 1) { result.SetReal(double(Colour_GetGreen(Arg_GetInt32(args, 0)))); }
PADDED_BUILTIN(F_ColourGetBlue, 1) { result.SetReal(double(Colour_GetBlue(Arg_GetInt32(args, 0)))); }
PADDED_BUILTIN(F_ColourGetHue, 1) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, C(args, 0));
    result.SetReal(double(hsv.hue));
}
PADDED_BUILTIN(F_ColourGetSaturation, 1) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, C(args, 0));
    result.SetReal(double(hsv.saturation));
}
PADDED_BUILTIN(F_ColourGetValue, 1) {
    ColourHSV hsv;
    Colour_RGBToHSV(&hsv, C(args, 0));
    result.SetReal(double(hsv.value));
}
PADDED_BUILTIN(F_MergeColour, 3) { result.SetReal(double(Colour_Merge(C(args, 0), C(args, 1), F(args, 2)))); }

// --- shapes ---
PADDED_BUILTIN(F_DrawClear, 1) { Draw_Clear(C(args, 0)); }
PADDED_BUILTIN(F_DrawClearAlpha, 2) { Draw_ClearAlpha(C(args, 0), F(args, 1)); }
PADDED_BUILTIN(F_DrawPoint, 2) { Draw_Point(F(args, 0), F(args, 1)); }
PADDED_BUILTIN(F_DrawLine, 4) { Draw_Line(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
PADDED_BUILTIN(F_DrawLineWidth, 5) { Draw_LineWidth(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
PADDED_BUILTIN(F_DrawRectangle, 5) { Draw_Rectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
PADDED_BUILTIN(F_DrawRoundrect, 5) { Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, B(args, 4)); }
PADDED_BUILTIN(F_DrawRoundrectExt, 7) {
    Draw_RoundRect(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Positive(args, 6));
}
PADDED_BUILTIN(F_DrawTriangle, 7) {
    Draw_Triangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Positive(args, 6));
}
PADDED_BUILTIN(F_DrawCircle, 4) { Draw_Circle(F(args, 0), F(args, 1), F(args, 2), B(args, 3)); }
PADDED_BUILTIN(F_DrawEllipse, 5) { Draw_Ellipse(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
PADDED_BUILTIN(F_DrawArrow, 5) { Draw_Arrow(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)); }
PADDED_BUILTIN(F_DrawButton, 5) { Draw_Button(F(args, 0), F(args, 1), F(args, 2), F(args, 3), B(args, 4)); }
PADDED_BUILTIN(F_DrawHealthbar, 11) {
    const uint32_t minColour = C(args, 6), maxColour = C(args, 7);
    Draw_Healthbar(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), minColour,
                   Colour_Merge(minColour, maxColour, 0.5f), maxColour, Arg_GetInt32(args, 8), B(args, 9), B(args, 10));
}
PADDED_BUILTIN(F_DrawPointColour, 3) { Draw_PointColour(F(args, 0), F(args, 1), C(args, 2)); }
PADDED_BUILTIN(F_DrawLineColour, 6) {
    Draw_LineColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5));
}
PADDED_BUILTIN(F_DrawLineWidthColour, 7) {
    Draw_LineWidthColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), C(args, 5), C(args, 6));
}
PADDED_BUILTIN(F_DrawRectangleColour, 9) {
    Draw_RectangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), C(args, 6),
                         C(args, 7), B(args, 8));
}
PADDED_BUILTIN(F_DrawRoundrectColour, 7) {
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), 10, 10, C(args, 4), C(args, 5), B(args, 6));
}
PADDED_BUILTIN(F_DrawRoundrectColourExt, 9) {
    Draw_RoundRectColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                         C(args, 7), B(args, 8));
}
PADDED_BUILTIN(F_DrawTriangleColour, 10) {
    Draw_TriangleColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), C(args, 6),
                        C(args, 7), C(args, 8), B(args, 9));
}
PADDED_BUILTIN(F_DrawCircleColour, 6) {
    Draw_CircleColour(F(args, 0), F(args, 1), F(args, 2), C(args, 3), C(args, 4), B(args, 5));
}
PADDED_BUILTIN(F_DrawEllipseColour, 7) {
    Draw_EllipseColours(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), C(args, 5), B(args, 6));
}
PADDED_BUILTIN(F_DrawGetCirclePrecision, 0) { result.SetReal(double(Draw_GetCirclePrecision())); }
PADDED_BUILTIN(F_DrawSetCirclePrecision, 1) { Draw_SetCirclePrecision(Arg_GetInt32(args, 0)); }

// --- user primitives ---
PADDED_BUILTIN(F_DrawPrimitiveBegin, 1) { Draw_PrimitiveBegin(Arg_GetInt32(args, 0), -1); }
PADDED_BUILTIN(F_DrawPrimitiveBeginTexture, 2) {
    const int64_t texture = Arg_GetNumberOrPointer(args, 1);
    // Only a pointer value (as the texture queries return) is taken as an entry's address: a
    // plain number that names no page is refused rather than followed.
    if (args[1].Kind() != VALUE_PTR && texture > 16384 && texture <= INT32_MAX &&
        !Texture_RequestLoad(int32_t(texture), false, false, false, true)) {
        Script_RuntimeError("Illegal texture supplied.");
        return;
    }
    if (args[1].Kind() != VALUE_PTR && texture > INT32_MAX) {
        Script_RuntimeError("Illegal texture supplied.");
        return;
    }
    Draw_PrimitiveBegin(Arg_GetInt32(args, 0), texture);
}
PADDED_BUILTIN(F_DrawPrimitiveEnd, 0) { Draw_PrimitiveEnd(); }
PADDED_BUILTIN(F_DrawVertex, 2) { Draw_Vertex(F(args, 0), F(args, 1)); }
PADDED_BUILTIN(F_DrawVertexColour, 4) { Draw_VertexColour(F(args, 0), F(args, 1), C(args, 2), F(args, 3)); }
PADDED_BUILTIN(F_DrawVertexTexture, 4) { Draw_VertexTexture(F(args, 0), F(args, 1), F(args, 2), F(args, 3)); }
PADDED_BUILTIN(F_DrawVertexTextureColour, 6) {
    Draw_VertexTextureColour(F(args, 0), F(args, 1), F(args, 2), F(args, 3), C(args, 4), F(args, 5));
}

// --- drawing state ---
PADDED_BUILTIN(F_ShaderEnableCornerId, 1) { Draw_SetCornerIds(B(args, 0)); }
PADDED_BUILTIN(F_DrawEnableSwfAa, 1) { g_swfAA = B(args, 0); }
PADDED_BUILTIN(F_DrawSetSwfAaLevel, 1) { g_swfAALevel = std::clamp(F(args, 0), 0.0f, 1.0f); }
PADDED_BUILTIN(F_DrawGetSwfAaLevel, 0) { result.SetReal(double(g_swfAALevel)); }

#undef DRAW_FN

int32_t Colour_GetRed(int32_t colour) { return colour & 0xFF; }
int32_t Colour_GetGreen(int32_t colour) { return (colour >> 8) & 0xFF; }
int32_t Colour_GetBlue(int32_t colour) { return (colour >> 16) & 0xFF; }
int32_t Make_ColourRGB(int32_t red, int32_t green, int32_t blue) {
    return int32_t(uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u);
}
