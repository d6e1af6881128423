// The overlay's older read-outs (the audio sync groups, the texture groups): text in the debug
// font and filled rectangles drawn straight through the vertex batcher in window pixels, y
// downwards. The debug font is the runner's built-in sheet (256 x 128), made into a texture on the
// running device at first use.
#pragma once

#include <cstdint>

// Enter and leave the read-outs' drawing state: the render state and the game's 2D view are saved,
// the view becomes the window's pixels, and everything is put back on leaving.
void DebugOverlay_BeginDraw();
void DebugOverlay_EndDraw();

// Text in the debug font at (x, y) scaled by (xScale, yScale), at most maxCharacters of it (-1:
// all), in colour (0xAABBGGRR); a tab moves to the next multiple of 64 pixels. Returns the width
// drawn.
float Debug_DrawTextRaw(float x, float y, float xScale, float yScale, uint32_t colour, const char* text,
                        int32_t maxCharacters);
// Text with a one-pixel outline; returns its width + 2.
float Debug_DrawOutlinedText(float x, float y, uint32_t outline, uint32_t colour, const char* text);
void Debug_DrawRect(float x, float y, float width, float height, uint32_t colour);
// The sum of the glyph advances (at most maxCharacters, -1: all).
float Debug_TextWidth(const char* text, int32_t maxCharacters);
// A line of debug text: the height of "@" and two pixels.
float Debug_LineHeight();

// Gives the audio sync and texture group read-outs (their drawing services) the debug font.
void DebugText_InstallReadouts();
