// Fonts: the font table, the font record with its glyphs and effect settings, the "FONT" chunk,
// fonts made from font files through FreeType (their glyph images made on demand in a glyph
// cache), and the built-in default font. Drawing one line of glyphs is font_draw.cpp; splitting
// and aligning text is text.h.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/font/font_copies.h"
#include "runner/graphics/font/glyph_cache.h"

struct TexturePageEntry;

struct FontKerningPair {
    int16_t ch;      // the character before this glyph
    int16_t amount;  // added to the pen before the glyph is drawn
};

struct FontGlyph {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t shift = 0, offset = 0;
    std::vector<FontKerningPair> kerning;  // ascending by character
};

struct FontEffects {
    bool enabled = false;
    float thickness = 0;
    uint32_t coreColour = 0xFFFFFFFFu;
    float coreAlpha = 1;
    bool glowEnable = false;
    float glowStart = 0, glowEnd = 32;
    uint32_t glowColour = 0xFFFFFFFFu;
    float glowAlpha = 1;
    bool outlineEnable = false;
    float outlineDistance = 1;
    uint32_t outlineColour = 0xFFFFFFFFu;
    float outlineAlpha = 1;
    bool dropShadowEnable = false;
    float dropShadowSoftness = 0;
    float dropShadowOffsetX = 0, dropShadowOffsetY = 0;
    uint32_t dropShadowColour = 0xFF000000u;
    float dropShadowAlpha = 1;
};

// One code point of a line as the line routines walk it: its glyph (the fallback glyph when the
// font lacks the character, null when it lacks that too) and the kerning pair found for it after
// the glyph before it.
struct LaidGlyph {
    uint32_t code = 0;
    FontGlyph* glyph = nullptr;
    int16_t kerning = 0;
    bool kerned = false;
};

// A line's glyphs, as CFontZV::LayLine lays them.
struct GlyphRun {
    const LaidGlyph* glyphs = nullptr;
    int32_t count = 0;
};

// The most glyphs one text is laid out and drawn with, its lines counted as one each: the rest is
// measured but neither laid out nor drawn. Far past any text of a game (a card's is some hundreds)
// and past what a view can show: a line of this many glyphs a pixel apart spans the largest
// texture.
constexpr int32_t kFontMostLaidGlyphs = 16384;

// Counts every change of any font's glyphs or scale (made, loaded, rebuilt, released): what was
// laid out with a font is stale once it moves.
extern uint32_t g_FontLayoutChanges;

class CFontZV {
public:
    CFontZV();
    ~CFontZV();
    CFontZV(const CFontZV&) = delete;
    CFontZV& operator=(const CFontZV&) = delete;

    // One entry of the "FONT" chunk (at its file offset) in the layout of the format version.
    bool LoadGlyphsFromChunk(const uint8_t* entry, uint32_t entryOffset, uint8_t formatVersion,
                             std::string* assetName);
    void CreateFromFile(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last);
    // A font whose glyphs are the frames of a sprite, in the order of the UTF-8 map.
    void CreateFromSprite(int32_t spriteIndex, const char* map, bool proportional, int32_t separation);
    // The default font: a monospace sheet made in code on its own texture page.
    void CreateBuiltinDefault();
    void ReleaseResources();
    // Rebuilds the direct index of the first 256 characters (after the glyph table changes).
    void IndexGlyphs();

    // --- glyphs (font_draw.cpp) ---
    // The glyph of a code point, or the fallback U+25AF, or null; cached first for file fonts.
    FontGlyph* GetGlyph(uint32_t code);
    static const FontKerningPair* FindKerning(uint32_t preceding, const FontGlyph* glyph);
    int32_t GetGlyphShift(uint32_t code);
    int32_t GetStringWidth(const uint32_t* text, float spacing);
    float GetRunWidth(const uint32_t* text, int32_t count, float spacing);
    // Appends the glyphs of a zero-terminated line, at most `most` of them (no glyph is cached
    // by this).
    void LayLine(const uint32_t* line, std::vector<LaidGlyph>& out, size_t most = SIZE_MAX);
    // GetStringWidth of a laid line.
    int32_t GetStringWidth(GlyphRun run, float spacing) const;
    // The width the colour routines spread their colours over: truncated after every glyph; of
    // a laid line, or of a zero-terminated one.
    int32_t GetColourWidth(GlyphRun run) const;
    int32_t GetColourWidth(const uint32_t* line);
    int32_t GetLineHeight() const { return int32_t(float(lineHeight) * yScale); }
    bool HasGlyphCache() const { return cache != nullptr; }
    void SetSDFEnabled(bool on);
    void SetSDFSpread(int32_t spread);
    // The texture handle scripts see: the page entry's handle, else the own page.
    int32_t GetTexture() const;
    void UnloadTexture();

    void DrawText(float x, float y, const uint32_t* line, uint32_t colour, float alpha);
    void DrawTextColour(float x, float y, const uint32_t* line, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha);
    void DrawLine(float x, float y, const uint32_t* line, uint32_t colour, float alpha, float charSpacing,
                  float wordSpacing);
    void DrawTextTransformed(float x, float y, const uint32_t* line, float xs, float ys, float angle, uint32_t colour,
                             float alpha);
    void DrawTextTransformedColour(float x, float y, const uint32_t* line, float xs, float ys, float angle, uint32_t c1,
                                   uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    // The same routines on a laid line; colourWidth is GetColourWidth of the run (the coloured ones).
    void DrawText(float x, float y, GlyphRun run, uint32_t colour, float alpha);
    void DrawTextColour(float x, float y, GlyphRun run, int32_t colourWidth, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
    void DrawLine(float x, float y, GlyphRun run, uint32_t colour, float alpha, float charSpacing, float wordSpacing);
    void DrawTextTransformed(float x, float y, GlyphRun run, float xs, float ys, float angle, uint32_t colour,
                             float alpha);
    void DrawTextTransformedColour(float x, float y, GlyphRun run, int32_t colourWidth, float xs, float ys, float angle,
                                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

    std::string name;
    TexturePageEntry* pageEntry = nullptr;  // the default font's own entry
    // Chunk fonts: the file offset of their page entry, looked up at each use as tilesets do (the
    // entries are made once the texture pages are read, which a data file lists after its fonts).
    uint32_t pageEntryOffset = 0;
    TexturePageEntry* PageEntry() const;
    std::unique_ptr<TexturePageEntry> ownEntry;
    std::vector<FontGlyph> glyphs;  // ascending by character
    std::vector<int32_t> lowIndex;  // glyph of each character below 256, -1 for none
    std::vector<uint8_t> fileData;
    std::unique_ptr<GlyphCache> cache;  // fonts made from a font file only
    std::unique_ptr<FontCopies> copies;  // of glyphs drawn smaller than the sheet keeps them
    float size = 12;
    int32_t ascenderOffset = 0, ascender = 0;
    int32_t sdfSpread = 8;
    FontEffects effects;
    int32_t charset = 0, antialias = 0;
    int32_t first = 32, last = 128;
    int32_t sprite = -1;
    int32_t sheetWidth = 0, sheetHeight = 0;
    int32_t lineHeight = 0;
    int32_t ownPage = -1;
    float xScale = 1, yScale = 1;
    float quadOutset = 0.5f;
    bool bold = false, italic = false;
    bool valid = false;
    bool sdfEnabled = false;

private:
    // The line routines of sprite fonts: glyphs drawn as sprite frames.
    void DrawSpriteLine(float x, float y, GlyphRun run, int32_t colourWidth, float sx, float sy, float angle,
                        int32_t routine, const uint32_t colours[4], float alpha, float charSpacing);
    bool LoadGlyphTable(const uint8_t* offsets, uint32_t count);
    // The page the glyph images are on and the entry's corner (0, 0 without one); false: none.
    bool GlyphPage(int32_t* page, float* ex, float* ey) const;
};

// What the font module needs from the layers above it; the host fills it at start-up.
struct FontServices {
    // A file of the game by name: the save area first, then the bundle. False when in neither.
    bool (*readFile)(const char* name, std::vector<uint8_t>* bytes) = nullptr;
    // The script's font_texture_page_size.
    int32_t (*texturePageSize)() = nullptr;
    // The runner's frame counter.
    int64_t (*frameNumber)() = nullptr;
};
extern FontServices g_FontServices;

// What sprite fonts need of the sprites (a layer above); the host fills it at start-up.
struct FontSpriteInfo {
    std::string name;
    int32_t frameCount = 0;
    int32_t width = 0, height = 0;
    int32_t xorigin = 0, yorigin = 0;
};
struct FontSpriteServices {
    bool (*exists)(int32_t sprite) = nullptr;
    // False when the sprite does not exist or has no bitmap frames.
    bool (*describe)(int32_t sprite, FontSpriteInfo* out) = nullptr;
    // Where a frame's image starts and ends across the sprite (for proportional glyphs).
    void (*frameExtent)(int32_t sprite, int32_t frame, float* left, float* right) = nullptr;
    // Angles in degrees.
    void (*drawExt)(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                    uint32_t colour, float alpha) = nullptr;
    void (*drawGeneral)(int32_t sprite, int32_t frame, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha) = nullptr;
};
extern FontSpriteServices g_FontSpriteServices;

// --- the font table ---
bool Font_LoadChunk(const uint8_t* body, uint32_t length);
void Font_RegisterChunkReader();
CFontZV* Font_FromIndex(int32_t index);
bool Font_Exists(int32_t index);
const char* Font_GetName(int32_t index);
int32_t Font_Count();
int32_t Font_CountUsed();
void Font_ListIndices(std::vector<int32_t>& out);
int32_t Font_FindByName(const char* name);
// The table's font pointers (an empty slot is null), for the bounded argument reads.
void* const* Font_SlotTable();
int32_t Font_AddFile(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last);
// Sprite fonts: a new slot (-1 when the sprite gives no font), or the slot's font rebuilt (false
// for an index outside the table or a sprite that gives no font; the old font then stays).
int32_t Font_AddSprite(int32_t sprite, int32_t first, bool proportional, int32_t separation);
int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t first, bool proportional, int32_t separation);
bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation);
bool Font_Delete(int32_t index);
CFontZV* Font_EnsureDefault();
void Font_InitFreeType();
void Font_ResetAll();
// Empties the table and forgets the default font (tests, process end).
void Font_DeleteAll();

// The anti-aliasing setting of fonts added from files (initially on).
void Font_SetAddAntialias(bool on);
bool Font_GetAddAntialias();

// The spread FreeType's distance-field renderer uses now and new fonts take (initially 8).
int32_t Font_DefaultSpread();

// A font file outside the game: a plain file name (no folders, at most 2047 bytes with the
// folder) in the system fonts folders, tried as given, then with ".ttf". False when none opens.
bool Font_FindSystemFontFile(const char* name, std::string* path);
bool Font_LoadSystemFontFile(const char* name, std::vector<uint8_t>* bytes);
