// Text: the current font and alignment, splitting a string into lines (at line breaks, and at
// word boundaries within a width), placing the lines by the alignment and drawing or measuring
// them with the current font; and the paragraph layout of text boxes (spacings, justification,
// vertical alignment in a frame).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CFontZV;
struct FontEffects;

struct TextLine {
    const uint32_t* text = nullptr;  // zero-terminated, inside the list's buffer
    float xOffset = 0, yOffset = 0;
    float spaceAdvance = 0;  // extra advance per space (justification)
    float width = 0;
    bool lastOfParagraph = false;
    int32_t wordCount = 0;
};

struct TextLineList {
    std::vector<TextLine> lines;
    std::vector<uint32_t> buffer;  // the decoded text; lines point into it
    int32_t Count() const { return int32_t(lines.size()); }
};

void Text_SetFont(int32_t index);
int32_t Text_GetFont();
int32_t Text_GetHAlign();
int32_t Text_GetVAlign();
void Text_SetHAlign(int32_t value);
void Text_SetVAlign(int32_t value);
void Text_ResetState();
// Makes the drawing font: the current font when it exists, else the default font.
CFontZV* Text_SelectFont();
CFontZV* Text_DrawingFont();

// Splits UTF-8 text into lines with the drawing font; width below 0: no wrapping.
void Text_SplitLines(const char* text, int32_t width, TextLineList& list);
void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width);
void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha);
void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float xScale,
                          float yScale, float angle);
void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float xScale,
                                float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                float alpha);
int32_t Text_GetWidth(const char* text, int32_t width);
int32_t Text_GetHeight(const char* text, int32_t separation, int32_t width);

// Paragraph layout in a frame (width and height -1: none) with the drawing font. Alignment: low
// byte horizontal (0 left, 1 centre, 2 right, 3 justify), the rest vertical (0 top, 1 middle, 2
// bottom).
void Text_LayoutText(const char* text, TextLineList& list, int32_t frameWidth, int32_t frameHeight, int32_t alignment,
                     bool wrap, float charSpacing, float lineSpacing, float paragraphSpacing, float* outWidth,
                     float* outHeight);
void Text_DrawLine(float x, float y, const TextLineList& list, float charSpacing, const FontEffects* effects);

bool Text_IsWhitespace(uint32_t code);
int32_t UTF32_Length(const uint32_t* text);

