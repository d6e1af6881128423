// The shape, primitive, colour and draw-state built-ins: thin readers of their arguments over
// the primitives of draw_primitives.h and the colour arithmetic of colour.h. The text state
// (font and alignment) is the text module's (font/text_builtins.h).
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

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

// Colours and pixels.
BUILTIN(F_DrawGetpixel);
BUILTIN(F_DrawGetpixelExt);
BUILTIN(F_DrawSetColour);
BUILTIN(F_DrawSetAlpha);
BUILTIN(F_DrawGetColour);
BUILTIN(F_DrawGetAlpha);
BUILTIN(F_MakeColourRgb);
BUILTIN(F_MakeColourHsv);
BUILTIN(F_ColourGetRed);
BUILTIN(F_ColourGetGreen);
BUILTIN(F_ColourGetBlue);
BUILTIN(F_ColourGetHue);
BUILTIN(F_ColourGetSaturation);
BUILTIN(F_ColourGetValue);
BUILTIN(F_MergeColour);
// Shapes.
BUILTIN(F_DrawClear);
BUILTIN(F_DrawClearAlpha);
BUILTIN(F_DrawPoint);
BUILTIN(F_DrawLine);
BUILTIN(F_DrawLineWidth);
BUILTIN(F_DrawRectangle);
BUILTIN(F_DrawRoundrect);
BUILTIN(F_DrawRoundrectExt);
BUILTIN(F_DrawTriangle);
BUILTIN(F_DrawCircle);
BUILTIN(F_DrawEllipse);
BUILTIN(F_DrawArrow);
BUILTIN(F_DrawButton);
BUILTIN(F_DrawHealthbar);
BUILTIN(F_DrawPointColour);
BUILTIN(F_DrawLineColour);
BUILTIN(F_DrawLineWidthColour);
BUILTIN(F_DrawRectangleColour);
BUILTIN(F_DrawRoundrectColour);
BUILTIN(F_DrawRoundrectColourExt);
BUILTIN(F_DrawTriangleColour);
BUILTIN(F_DrawCircleColour);
BUILTIN(F_DrawEllipseColour);
BUILTIN(F_DrawGetCirclePrecision);
BUILTIN(F_DrawSetCirclePrecision);
// User primitives.
BUILTIN(F_DrawPrimitiveBegin);
BUILTIN(F_DrawPrimitiveBeginTexture);
BUILTIN(F_DrawPrimitiveEnd);
BUILTIN(F_DrawVertex);
BUILTIN(F_DrawVertexColour);
BUILTIN(F_DrawVertexTexture);
BUILTIN(F_DrawVertexTextureColour);
// Drawing state.
BUILTIN(F_ShaderEnableCornerId);
BUILTIN(F_DrawEnableSwfAa);
BUILTIN(F_DrawSetSwfAaLevel);
BUILTIN(F_DrawGetSwfAaLevel);

// Direct entries compiled scripts call with plain machine values.
int32_t Colour_GetRed(int32_t colour);
int32_t Colour_GetGreen(int32_t colour);
int32_t Colour_GetBlue(int32_t colour);
// blue x 65536 + green x 256 + red, in 32 bits, not masked.
int32_t Make_ColourRGB(int32_t red, int32_t green, int32_t blue);
