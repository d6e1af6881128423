// The current draw colour and alpha, and the 2D shapes scripts draw with them: points, lines,
// rectangles, triangles, circles, ellipses, rounded rectangles, arrows, buttons, health bars and
// user primitives built a vertex at a time. Every shape goes into the open vertex batch with the
// white texture at the current drawing depth.
#pragma once

#include <cstdint>

// --- colour and alpha ---
// colour: 0xBBGGRR; the current alpha stays in the top byte.
void Draw_SetColour(uint32_t colour);
// The whole word: alpha x 255 in the top byte.
uint32_t Draw_GetColour();
// Back to black at full alpha (start-up, relaunch, tests).
void Draw_ResetColour();
uint32_t Colour_MakeRGB(uint8_t red, uint8_t green, uint8_t blue);

// Shapes and lines land one pixel right and down of their coordinates (whole pixels).
constexpr float kPixelOffsetX = 1.0f, kPixelOffsetY = 1.0f;

// --- shapes; colours are 0xBBGGRR words drawn with the current alpha ---
void Draw_Point(float x, float y);
void Draw_PointColour(float x, float y, uint32_t colour);
void Draw_Line(float x1, float y1, float x2, float y2);
void Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
// Corner colours top-left, top-right, bottom-right, bottom-left.
void Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                          bool outline);
void Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                         uint32_t c3, bool outline);
void Draw_Circle(float x, float y, float radius, bool outline);
void Draw_CircleColour(float x, float y, float radius, uint32_t centre, uint32_t edge, bool outline);
void Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void Draw_EllipseColours(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
// The words are drawn as given (alpha included).
void Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord, bool outline);
void Draw_RoundRect(float x1, float y1, float x2, float y2, float cornerX, float cornerY, bool outline);
void Draw_RoundRectColour(float x1, float y1, float x2, float y2, float cornerX, float cornerY, uint32_t centre,
                          uint32_t edge, bool outline);
// The corners already normalised; the words drawn as given.
void Draw_RoundRectGeneral(float x1, float y1, float x2, float y2, float cornerX, float cornerY, uint32_t centreWord,
                           uint32_t edgeWord, bool outline);
void Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void Draw_Button(float x1, float y1, float x2, float y2, bool up);
// amount 0..100; direction 0 from the left, 1 from the right, 2 from the top, 3 from the bottom.
void Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t minColour,
                    uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);
// Clears the bound targets to colour (0xBBGGRR) with alpha clamp(alpha, 0, 1) x 255 truncated.
void Draw_ClearAlpha(uint32_t colour, float alpha);
// Blends channel by channel, each rounded to the nearest integer.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, float amount);

// --- the circle table shared by circles, ellipses and rounded rectangles ---
void Draw_InitCircleTable();
// 4..64 steps round a circle, a multiple of 4.
void Draw_SetCirclePrecision(int32_t precision);
int32_t Draw_GetCirclePrecision();

// --- user primitives ---
constexpr int32_t kPrimitiveMaxVertices = 1001;
// kind: 1 points, 2 line list, 3 line strip, 4 triangle list, 5 strip, 6 fan. texture: -1 none,
// a texture page index, or the address of a texture page entry; anything else of 16384 or less
// raises "Illegal texture supplied." and returns false.
bool Draw_PrimitiveBegin(int32_t kind, int64_t texture);
void Draw_Vertex(float x, float y);
void Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void Draw_VertexTexture(float x, float y, float u, float v);
void Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void Draw_PrimitiveEnd();
