// The shape, primitive, colour and draw-state built-ins: thin readers of their arguments over
// the primitives of draw_primitives.h and the colour arithmetic of colour.h.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

// Filled by the layers above: the pixel of the window under a room point of the view being
// drawn. Without it the point is only rounded.
struct DrawBuiltinServices {
    void (*roomToWindow)(float x, float y, int32_t* px, int32_t* py) = nullptr;
};
extern DrawBuiltinServices g_DrawBuiltinServices;

// Vector sprite anti-aliasing, read by vector sprite drawing.
bool Draw_GetSwfAA();
float Draw_GetSwfAALevel();
void DrawBuiltins_Reset();

#define GRAPHICS_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
// Colours and pixels.
GRAPHICS_BUILTIN(F_DrawGetpixel);
GRAPHICS_BUILTIN(F_DrawGetpixelExt);
GRAPHICS_BUILTIN(F_DrawSetColour);
GRAPHICS_BUILTIN(F_DrawSetAlpha);
GRAPHICS_BUILTIN(F_DrawGetColour);
GRAPHICS_BUILTIN(F_DrawGetAlpha);
GRAPHICS_BUILTIN(F_MakeColourRgb);
GRAPHICS_BUILTIN(F_MakeColourHsv);
GRAPHICS_BUILTIN(F_ColourGetRed);
GRAPHICS_BUILTIN(F_ColourGetGreen);
GRAPHICS_BUILTIN(F_ColourGetBlue);
GRAPHICS_BUILTIN(F_ColourGetHue);
GRAPHICS_BUILTIN(F_ColourGetSaturation);
GRAPHICS_BUILTIN(F_ColourGetValue);
GRAPHICS_BUILTIN(F_MergeColour);
// The text state.
GRAPHICS_BUILTIN(F_DrawGetFont);
GRAPHICS_BUILTIN(F_DrawSetFont);
GRAPHICS_BUILTIN(F_DrawGetHalign);
GRAPHICS_BUILTIN(F_DrawSetHalign);
GRAPHICS_BUILTIN(F_DrawGetValign);
GRAPHICS_BUILTIN(F_DrawSetValign);
// Shapes.
GRAPHICS_BUILTIN(F_DrawClear);
GRAPHICS_BUILTIN(F_DrawClearAlpha);
GRAPHICS_BUILTIN(F_DrawPoint);
GRAPHICS_BUILTIN(F_DrawLine);
GRAPHICS_BUILTIN(F_DrawLineWidth);
GRAPHICS_BUILTIN(F_DrawRectangle);
GRAPHICS_BUILTIN(F_DrawRoundrect);
GRAPHICS_BUILTIN(F_DrawRoundrectExt);
GRAPHICS_BUILTIN(F_DrawTriangle);
GRAPHICS_BUILTIN(F_DrawCircle);
GRAPHICS_BUILTIN(F_DrawEllipse);
GRAPHICS_BUILTIN(F_DrawArrow);
GRAPHICS_BUILTIN(F_DrawButton);
GRAPHICS_BUILTIN(F_DrawHealthbar);
GRAPHICS_BUILTIN(F_DrawPointColour);
GRAPHICS_BUILTIN(F_DrawLineColour);
GRAPHICS_BUILTIN(F_DrawLineWidthColour);
GRAPHICS_BUILTIN(F_DrawRectangleColour);
GRAPHICS_BUILTIN(F_DrawRoundrectColour);
GRAPHICS_BUILTIN(F_DrawRoundrectColourExt);
GRAPHICS_BUILTIN(F_DrawTriangleColour);
GRAPHICS_BUILTIN(F_DrawCircleColour);
GRAPHICS_BUILTIN(F_DrawEllipseColour);
GRAPHICS_BUILTIN(F_DrawGetCirclePrecision);
GRAPHICS_BUILTIN(F_DrawSetCirclePrecision);
// User primitives.
GRAPHICS_BUILTIN(F_DrawPrimitiveBegin);
GRAPHICS_BUILTIN(F_DrawPrimitiveBeginTexture);
GRAPHICS_BUILTIN(F_DrawPrimitiveEnd);
GRAPHICS_BUILTIN(F_DrawVertex);
GRAPHICS_BUILTIN(F_DrawVertexColour);
GRAPHICS_BUILTIN(F_DrawVertexTexture);
GRAPHICS_BUILTIN(F_DrawVertexTextureColour);
// Drawing state.
GRAPHICS_BUILTIN(F_ShaderEnableCornerId);
GRAPHICS_BUILTIN(F_DrawEnableSwfAa);
GRAPHICS_BUILTIN(F_DrawSetSwfAaLevel);
GRAPHICS_BUILTIN(F_DrawGetSwfAaLevel);
#undef GRAPHICS_BUILTIN

// Direct entries compiled scripts call with plain machine values.
int32_t Colour_GetRed(int32_t colour);
int32_t Colour_GetGreen(int32_t colour);
int32_t Colour_GetBlue(int32_t colour);
// blue x 65536 + green x 256 + red, in 32 bits, not masked.
int32_t Make_ColourRGB(int32_t red, int32_t green, int32_t blue);
