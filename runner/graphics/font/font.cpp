/*
 * Keeps the table of fonts that callers address by index, and builds fonts from the data file's
 * chunk, font files or sprite frames. A new font is built completely before it enters the table,
 * so a failed build takes no slot. The builders here finish with IndexGlyphs, which has to run
 * again whenever a glyph list changes. One FreeType library and a default spread are shared by the
 * whole module. The default font lives outside the table and is made on first request.
 */
#include "runner/graphics/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "runner/builtin/utf8_text.h"
#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/chunk_walker.h"
#include "runner/datafile/data_file.h"
#include "runner/graphics/font/default_font.h"
#include "runner/graphics/font/font_freetype.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"

FontServices g_FontServices;
FontSpriteServices g_FontSpriteServices;

namespace font_cpp {

// Three parallel arrays, where one index means the same font in each. Deleting a font empties its
// slot without closing the gap, so the other indices stay as they were.
struct FontTable {
    std::vector<std::unique_ptr<CFontZV>> fonts;
    std::vector<std::string> names;  // "" with an empty slot
    std::vector<void*> pointers;     // the fonts again, for the argument reads
    int32_t capacity = 0;

    int32_t Count() const { return int32_t(fonts.size()); }
    void Resize(size_t n) {
        fonts.resize(n);
        names.resize(n);
        pointers.resize(n);
    }
    // Must follow each change to a slot in fonts; otherwise pointers keeps the address of a
    // destroyed font, or null for a new one.
    void Sync(int32_t i) { pointers[size_t(i)] = fonts[size_t(i)].get(); }
};

FontTable g_table;
// Held outside the table, so it has no index and DestroyAll leaves it alone; Font_DeleteAll is
// what drops it.
std::unique_ptr<CFontZV> g_default;
FT_Library g_library = nullptr;
int32_t g_defaultSpread = 8;
bool g_addAntialias = true;

constexpr uint32_t kGlyphBytes = 16;  // eight 16-bit fields

int16_t Rd16s(const uint8_t* p) { return int16_t(datafile::Rd16(p)); }

float RdF32(const uint8_t* p) {
    const uint32_t bits = datafile::Rd32(p);
    float v;
    // Copying the bits is the well-defined way to view an integer as a float; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&v, &bits, 4);
    return v;
}

// The system fonts folders searched in place of the Windows one.
const char* const kSystemFontFolders[] = {
    "/usr/share/fonts/truetype/dejavu/",
    "/usr/share/fonts/truetype/",
    "/usr/share/fonts/",
};
constexpr size_t kPathBuffer = 2048;

bool CanOpen(const std::string& path) {
    // The e is the C library's flag for close-on-exec, so a child process does not inherit the
    // descriptor.
    std::FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void DestroyAll() {
    g_table.fonts.clear();
    g_table.names.clear();
    g_table.pointers.clear();
    g_table.capacity = 0;
}

}  // namespace font_cpp

using namespace font_cpp;

// Rounds 26.6 fixed point (64 units to the pixel) up to whole pixels: 64 gives 1, 65 gives (65 +
// 63) >> 6 = 2, and -65 gives -1. The clamp stops a huge value from wrapping in 16 bits.
int16_t Font_Ceil26(long v) {
    const long c = (v + 63) >> 6;
    return int16_t(std::clamp<long>(c, INT16_MIN, INT16_MAX));
}

FT_LibraryRec_* Font_FreeTypeLibrary() {
    // Started on first use when the loader has not started it.
    static bool tried = false;
    // Only one lazy attempt is made: after a failure later calls return null at once, though
    // Font_InitFreeType may still start the library.
    if (!g_library && !tried) {
        tried = true;
        if (FT_Init_FreeType(&g_library) != 0) g_library = nullptr;
    }
    return g_library;
}

// Does not start the library itself and returns false without one. The default changes only once
// FreeType has accepted the value, and since fonts copy it in their constructor, existing fonts
// keep the spread they had.
bool Font_SetFreeTypeSpread(int32_t spread) {
    if (!g_library) return false;
    FT_Int value = spread;
    if (FT_Property_Set(g_library, "bsdf", "spread", &value) != 0) return false;
    g_defaultSpread = spread;
    return true;
}

int32_t Font_DefaultSpread() { return g_defaultSpread; }

// --- CFontZV ---

CFontZV::CFontZV() : sdfSpread(g_defaultSpread) {}

CFontZV::~CFontZV() {
    ReleaseResources();
    if (cache) cache->Clear();
}

// Empties the font for reuse or destruction. The order matters: the cache goes before the file
// data, and the owned entry is freed just before pageEntry, which may point at it, is cleared.
// Flags such as bold, charset and antialias are not reset here.
void CFontZV::ReleaseResources() {
    ++g_FontLayoutChanges;
    copies.reset();
    name.clear();
    cache.reset();  // the face first: it reads the file data
    fileData.clear();
    glyphs.clear();
    lowIndex.clear();
    UnloadTexture();
    ownEntry.reset();
    pageEntry = nullptr;
    pageEntryOffset = 0;
    xScale = yScale = 1;
    size = 12;
    first = 32;
    last = 128;
    sprite = -1;
    lineHeight = 0;
}

// Setting ownPage to -1 makes a second call harmless. When the page came from the glyph cache, the
// cache has to forget it too, or it would go on naming an unloaded page.
void CFontZV::UnloadTexture() {
    copies.reset();
    if (ownPage != -1) Texture_Unload(ownPage);
    ownPage = -1;
    if (cache) {
        cache->texture = nullptr;
        cache->page = -1;
    }
}

// A direct pointer wins. Otherwise the file offset is resolved on each call, because a font can be
// loaded before the page entries are made; offset 0 means the font has none.
TexturePageEntry* CFontZV::PageEntry() const {
    if (pageEntry) return pageEntry;
    return pageEntryOffset ? TPE_FromFileOffset(pageEntryOffset) : nullptr;
}

// The entry comes first and the font's own page is the fallback; with neither, the result is -1.
int32_t CFontZV::GetTexture() const {
    const TexturePageEntry* entry = PageEntry();
    return entry ? TPE_Handle(entry) : ownPage;
}

// The list holds absolute file offsets, each leading to a 16-byte record followed by its kerning
// pairs of 4 bytes each. A bad glyph stops the read with the earlier ones still in the list, so
// the caller must discard the font on failure.
bool CFontZV::LoadGlyphTable(const uint8_t* offsets, uint32_t count) {
    glyphs.clear();
    glyphs.reserve(count);
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t at = datafile::Rd32(offsets + 4 * j);
        if (at == 0 || !DataFile_InImage(at, kGlyphBytes))
            return datafile::Malformed(ChunkTag("FONT"), "glyph %u at offset %u is outside the file", j, at);
        const uint8_t* p = DataFile_Image() + at;
        FontGlyph g;
        g.ch = datafile::Rd16(p);
        g.x = Rd16s(p + 2), g.y = Rd16s(p + 4), g.w = Rd16s(p + 6), g.h = Rd16s(p + 8);
        g.shift = Rd16s(p + 10), g.offset = Rd16s(p + 12);
        const int16_t pairs = Rd16s(p + 14);
        // A negative count is refused before the cast would turn it into a huge one. Three pairs,
        // for example, need 12 bytes after the record.
        if (pairs < 0 || !DataFile_InImage(at + kGlyphBytes, uint32_t(pairs) * 4))
            return datafile::Malformed(ChunkTag("FONT"), "glyph %u has %d kerning pairs past the end of the file", j,
                                       pairs);
        for (int16_t k = 0; k < pairs; ++k)
            g.kerning.push_back({Rd16s(p + kGlyphBytes + 4 * k), Rd16s(p + kGlyphBytes + 4 * k + 2)});
        glyphs.push_back(std::move(g));
    }
    return true;
}

// Reads one of two layouts. From version 17 the fixed part is 60 bytes with the glyph count at 56;
// before that it is 44 bytes with the count at 40 and no ascender, spread or line height. The
// asset name goes back to the caller for the table, while the font itself keeps the display name.
bool CFontZV::LoadGlyphsFromChunk(const uint8_t* e, uint32_t at, uint8_t version, std::string* assetName) {
    ReleaseResources();
    const bool current = version >= 17;
    const uint32_t head = current ? 60 : 44;
    if (!DataFile_InImage(at, head))
        return datafile::Malformed(ChunkTag("FONT"), "the entry at offset %u is cut off by the end of the file", at);
    const char* asset = DataFile_String(datafile::Rd32(e));
    const char* display = DataFile_String(datafile::Rd32(e + 4));
    *assetName = asset ? asset : "";
    name = display ? display : "";
    // Newer entries store a float whose sign is dropped, so -12.0 becomes 12; older ones store a
    // plain integer.
    size = current ? std::fabs(RdF32(e + 8)) : float(int32_t(datafile::Rd32(e + 8)));
    bold = datafile::Rd32(e + 12) != 0;
    italic = datafile::Rd32(e + 16) != 0;
    // Three values in one word: 0x03010020 means first character 32, charset 1 and antialias 3 - 1
    // = 2. A zero charset or antialias byte leaves that field unchanged.
    const uint32_t packed = datafile::Rd32(e + 20);
    first = int32_t(packed & 0xFFFF);
    if ((packed >> 16) & 0xFF) charset = int32_t((packed >> 16) & 0xFF);
    if (packed >> 24) antialias = int32_t(packed >> 24) - 1;
    last = int32_t(datafile::Rd32(e + 24));
    const uint32_t entryOffset = datafile::Rd32(e + 28);
    pageEntry = nullptr;
    pageEntryOffset = entryOffset;
    xScale = RdF32(e + 32);
    yScale = RdF32(e + 36);
    uint32_t count;
    if (current) {
        ascenderOffset = int32_t(datafile::Rd32(e + 40));
        ascender = int32_t(datafile::Rd32(e + 44));
        sdfSpread = int32_t(datafile::Rd32(e + 48));
        // A spread of zero or less marks an ordinary font without distance fields.
        sdfEnabled = sdfSpread > 0;
        lineHeight = int32_t(datafile::Rd32(e + 52));
        count = datafile::Rd32(e + 56);
    } else {
        count = datafile::Rd32(e + 40);
    }
    // The byte length is capped rather than allowed to wrap: 0x40000000 glyphs x 4 would be 0 in
    // 32 bits and pass the check.
    if (!DataFile_InImage(at + head, uint64_t(count) * 4 > UINT32_MAX ? UINT32_MAX : count * 4))
        return datafile::Malformed(ChunkTag("FONT"), "the entry at offset %u lists %u glyphs past the end of the file",
                                   at, count);
    if (!LoadGlyphTable(e + head, count)) return false;
    // The sheet's size: the entry's, or its bytes in the file while the entries are not made yet.
    if (const TexturePageEntry* entry = PageEntry())
        sheetWidth = entry->width, sheetHeight = entry->height;
    else if (entryOffset && DataFile_InImage(entryOffset, 22))
        sheetWidth = datafile::Rd16(DataFile_Image() + entryOffset + 4), sheetHeight = datafile::Rd16(DataFile_Image() + entryOffset + 6);
    // Older entries carry no line height and arrive here with the 0 set by ReleaseResources; the
    // tallest glyph then stands in.
    if (lineHeight == 0)
        for (const FontGlyph& g : glyphs) lineHeight = std::max<int32_t>(lineHeight, g.h);
    IndexGlyphs();
    valid = true;
    return true;
}

// Reports failure through valid, not a return value. The fields are filled before the cache starts
// because Init is given this font. fileName must not be null, which Font_AddFile checks, and the
// character range is cut to 0..255.
void CFontZV::CreateFromFile(const char* fileName, float pointSize, bool isBold, bool isItalic, int32_t firstChar,
                             int32_t lastChar) {
    valid = true;
    name = fileName;
    size = pointSize;
    bold = isBold;
    italic = isItalic;
    first = std::max(firstChar, 0);
    last = std::min(lastChar, 255);
    charset = 0;
    antialias = g_addAntialias ? 3 : 0;
    cache = std::make_unique<GlyphCache>();
    if (!cache->Init(*this, fileName)) valid = false;
    IndexGlyphs();
    // The font takes over the cache's page so that UnloadTexture will unload it.
    if (cache->page >= 0) ownPage = cache->page;
}

// Pairs the characters of map with the sprite's frames in order and leaves valid false if the
// sprite can't be described or has no frames. A null map counts as empty.
void CFontZV::CreateFromSprite(int32_t spriteIndex, const char* map, bool proportional, int32_t separation) {
    valid = true;
    FontSpriteInfo info;
    if (!g_FontSpriteServices.describe || !g_FontSpriteServices.describe(spriteIndex, &info) || info.frameCount <= 0) {
        valid = false;
        return;
    }
    name = info.name;
    sprite = spriteIndex;
    std::vector<uint16_t> codes;
    for (const char* p = map ? map : ""; *p;) codes.push_back(uint16_t(Utf8_ReadChar(&p)));
    const bool hasSpace = std::find(codes.begin(), codes.end(), uint16_t(32)) != codes.end();
    // Whichever runs out first sets the count: the map ABC on a sprite of two frames gives glyphs
    // for A and B.
    size_t n = std::min(codes.size(), size_t(info.frameCount));
    glyphs.assign(n, FontGlyph{});
    int32_t widest = -999;
    for (size_t j = 0; j < n; ++j) {
        FontGlyph& g = glyphs[j];
        g.ch = codes[j];
        // For a sprite font, w holds the frame number, not a width. This keeps the link to the
        // frame when the glyphs are sorted below.
        g.w = int16_t(j);
        g.h = int16_t(info.height);
        float left = 0, right = float(info.width);
        if (proportional && g_FontSpriteServices.frameExtent)
            g_FontSpriteServices.frameExtent(spriteIndex, int32_t(j), &left, &right);
        // A frame whose pixels span 3 to 10, with separation 2, advances by 10 - 3 + 2 = 9 and
        // gets offset -3, which cancels its empty left margin.
        g.shift = int16_t(int32_t(right - left + float(separation)));
        g.offset = int16_t(int32_t(-left));
        if (g.ch != 32) widest = std::max(widest, int32_t(g.shift));
    }
    if (!hasSpace) {
        // The space a text needs between words: as wide as the widest glyph.
        FontGlyph space;
        space.ch = 32;
        // The added space is numbered just past the frames used above, so it shares no frame with
        // another glyph.
        space.w = int16_t(n);
        space.h = int16_t(info.height);
        space.shift = int16_t(widest);
        glyphs.push_back(space);
        ++n;
    }
    // Searching by halving needs ascending characters. The stable sort keeps repeated characters
    // in map order, so the earliest frame is the one found.
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const FontGlyph& a, const FontGlyph& b) { return a.ch < b.ch; });
    first = glyphs.empty() ? 0 : glyphs.front().ch;
    last = first + int32_t(n);
    lineHeight = info.height;
    IndexGlyphs();
}

// Call after any change to glyphs. It drops copies made from the old list and rebuilds the direct
// lookup for characters below 256, where -1 means absent. Walking backwards lets the earliest
// duplicate win: with the letter A at 3 and 4, the slot ends up as 3.
void CFontZV::IndexGlyphs() {
    ++g_FontLayoutChanges;
    copies.reset();  // made from the glyphs as they were
    lowIndex.assign(256, -1);
    // The first of equal characters, as the search by halving finds it.
    for (size_t i = glyphs.size(); i-- > 0;)
        if (glyphs[i].ch < 256) lowIndex[glyphs[i].ch] = int32_t(i);
}

// --- the table ---

bool Font_LoadChunk(const uint8_t* body, uint32_t length) {
    // Existing fonts go before the new list is read, so an unreadable list leaves the table empty.
    DestroyAll();
    uint32_t count = 0;
    if (!datafile::CountedList(ChunkTag("FONT"), body, length, 4, &count)) return false;
    g_table.Resize(count);
    g_table.capacity = int32_t(count);
    const uint8_t version = DataFile_Header().version;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = datafile::Rd32(body + 4 + 4 * i);
        // A zero offset leaves an empty slot, so the fonts after it keep the index the file gave
        // them.
        if (at == 0) continue;
        if (!DataFile_InImage(at, 4))
            return datafile::Malformed(ChunkTag("FONT"), "entry %u at offset %u is outside the file", i, at);
        auto font = std::make_unique<CFontZV>();
        std::string assetName;
        // A font that fails to load takes the whole table with it, so the fonts read before it do
        // not remain.
        if (!font->LoadGlyphsFromChunk(DataFile_Image() + at, at, version, &assetName)) {
            DestroyAll();
            return false;
        }
        g_table.fonts[i] = std::move(font);
        g_table.names[i] = assetName;
        g_table.Sync(int32_t(i));
    }
    return true;
}

void Font_RegisterChunkReader() { LoadGame_SetChunkReader(ChunkTag("FONT"), Font_LoadChunk); }

// Null for an index out of range and for an emptied slot alike, so callers need one test for both.
CFontZV* Font_FromIndex(int32_t index) {
    return index >= 0 && index < g_table.Count() ? g_table.fonts[size_t(index)].get() : nullptr;
}
bool Font_Exists(int32_t index) { return Font_FromIndex(index) != nullptr; }
// The pointer belongs to the table's string and lasts only until that slot or the table changes;
// copy it to keep it.
const char* Font_GetName(int32_t index) {
    return Font_Exists(index) ? g_table.names[size_t(index)].c_str() : "<undefined>";
}
// Counts slots, emptied ones included, while Font_CountUsed counts fonts: after adding three to an
// empty table and deleting one, they return 3 and 2.
int32_t Font_Count() { return g_table.Count(); }
int32_t Font_CountUsed() {
    return int32_t(std::count_if(g_table.fonts.begin(), g_table.fonts.end(), [](const auto& f) { return f != nullptr; }));
}
// Appends to out without clearing it first.
void Font_ListIndices(std::vector<int32_t>& out) {
    for (int32_t i = 0; i < g_table.Count(); ++i)
        if (g_table.fonts[size_t(i)]) out.push_back(i);
}
int32_t Font_FindByName(const char* name) {
    if (!name) return -1;
    // Testing the slot as well as the name keeps an empty search string from matching a deleted
    // font.
    for (int32_t i = 0; i < g_table.Count(); ++i)
        if (g_table.fonts[size_t(i)] && g_table.names[size_t(i)] == name) return i;
    return -1;
}
// Valid only until the table is resized or cleared, since adding a font may move the array.
void* const* Font_SlotTable() { return g_table.pointers.data(); }

int32_t Font_AddFile(const char* fileName, float size, bool bold, bool italic, int32_t first, int32_t last) {
    if (!fileName) return -1;
    if (g_table.Count() == g_table.capacity) g_table.capacity = g_table.Count() + 5;
    // New fonts go at the end even when earlier slots are empty, so an index left over from a
    // deleted font does not come to mean a newly added one.
    const int32_t index = g_table.Count();
    auto font = std::make_unique<CFontZV>();
    font->CreateFromFile(fileName, size, bold, italic, first, last);
    if (!font->valid) return -1;  // the slot is never taken
    g_table.Resize(size_t(index) + 1);
    char name[256];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    g_table.fonts[size_t(index)] = std::move(font);
    g_table.names[size_t(index)] = name;
    g_table.Sync(index);
    return index;
}

namespace font_cpp {

// The map of frame-count consecutive characters from first, as UTF-8.
std::string ConsecutiveMap(int32_t sprite, int32_t firstChar) {
    FontSpriteInfo info;
    std::string map;
    if (!g_FontSpriteServices.describe || !g_FontSpriteServices.describe(sprite, &info)) return map;
    for (int32_t i = 0; i < info.frameCount; ++i) {
        char bytes[4];
        // First character 65 with three frames gives the map ABC. Codes are kept to 16 bits,
        // matching the width of a glyph's character.
        map.append(bytes, size_t(Utf8_Encode(uint32_t(firstChar + i) & 0xFFFF, bytes)));
    }
    return map;
}

// Turns the valid flag into a null pointer, which AddFont and ReplaceFont both take as failure.
std::unique_ptr<CFontZV> SpriteFont(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    auto font = std::make_unique<CFontZV>();
    font->CreateFromSprite(sprite, map, proportional, separation);
    if (!font->valid) font.reset();
    return font;
}

int32_t AddFont(std::unique_ptr<CFontZV> font) {
    if (g_table.Count() == g_table.capacity) g_table.capacity = g_table.Count() + 5;
    if (!font) return -1;  // the slot is never taken
    const int32_t index = g_table.Count();
    g_table.Resize(size_t(index) + 1);
    char name[256];
    std::snprintf(name, sizeof name, "__newfont%d", index);
    g_table.fonts[size_t(index)] = std::move(font);
    g_table.names[size_t(index)] = name;
    g_table.Sync(index);
    return index;
}

// The caller must have checked index with InTable. The replacement already exists when the old
// font is destroyed, so a failed build leaves the old one in place; the slot keeps its name.
bool ReplaceFont(int32_t index, std::unique_ptr<CFontZV> font) {
    if (!font) return false;
    g_table.fonts[size_t(index)] = std::move(font);
    g_table.Sync(index);
    return true;
}

bool InTable(int32_t index) { return index >= 0 && index < g_table.Count(); }

}  // namespace font_cpp

int32_t Font_AddSprite(int32_t sprite, int32_t firstChar, bool proportional, int32_t separation) {
    // The temporary map string lives until the end of the whole expression, so its c_str stays
    // valid while the font is built.
    return AddFont(SpriteFont(sprite, ConsecutiveMap(sprite, firstChar).c_str(), proportional, separation));
}

int32_t Font_AddSpriteExt(int32_t sprite, const char* map, bool proportional, int32_t separation) {
    return AddFont(SpriteFont(sprite, map, proportional, separation));
}

bool Font_ReplaceSprite(int32_t index, int32_t sprite, int32_t firstChar, bool proportional, int32_t separation) {
    if (!InTable(index)) return false;
    return ReplaceFont(index, SpriteFont(sprite, ConsecutiveMap(sprite, firstChar).c_str(), proportional, separation));
}

bool Font_ReplaceSpriteExt(int32_t index, int32_t sprite, const char* map, bool proportional, int32_t separation) {
    if (!InTable(index)) return false;
    return ReplaceFont(index, SpriteFont(sprite, map, proportional, separation));
}

bool Font_Delete(int32_t index) {
    if (!Font_Exists(index)) return false;
    g_table.fonts[size_t(index)].reset();
    g_table.names[size_t(index)].clear();
    g_table.Sync(index);
    return true;
}

CFontZV* Font_EnsureDefault() {
    if (!g_default) {
        g_default = std::make_unique<CFontZV>();
        g_default->CreateBuiltinDefault();
    }
    return g_default.get();
}

// Adopts the spread FreeType reports, keeping the current default if the query fails. The table is
// emptied in either case, even when the library could not start.
void Font_InitFreeType() {
    if (!g_library) {
        const FT_Error error = FT_Init_FreeType(&g_library);
        if (error) {
            g_library = nullptr;
            DebugConsole.Output("Error while initialising FreeType %d\n", error);
        }
    }
    if (g_library) {
        FT_Int spread = 0;
        const FT_Error error = FT_Property_Get(g_library, "bsdf", "spread", &spread);
        if (error)
            DebugConsole.Output("Couldn't get SDF spread value from FreeType %d\n", error);
        else
            g_defaultSpread = spread;
    }
    DestroyAll();
}

void Font_ResetAll() {
    // Textures are unloaded while the fonts still exist; the destructors run later from
    // Font_InitFreeType and find no page left to unload.
    for (auto& f : g_table.fonts)
        if (f) f->UnloadTexture();
    Font_InitFreeType();
}

void Font_DeleteAll() {
    DestroyAll();
    g_default.reset();
}

// Read only when a font is created from a file, so fonts already made keep their setting.
void Font_SetAddAntialias(bool on) { g_addAntialias = on; }
bool Font_GetAddAntialias() { return g_addAntialias; }

// --- system font files ---

bool Font_FindSystemFontFile(const char* name, std::string* path) {
    // A script's name never leads out of the fonts folders.
    if (!name || !*name || std::strchr(name, '/') || std::strcmp(name, "..") == 0 || std::strcmp(name, ".") == 0)
        return false;
    for (const char* folder : kSystemFontFolders) {
        const std::string plain = std::string(folder) + name;
        // Leaves room for the .ttf suffix and a terminator: a 2043-character path passes, one of
        // 2044 ends the search.
        if (plain.size() + 4 >= kPathBuffer) return false;
        // Within a folder the name as given comes before the one with the suffix, and folders are
        // tried in their listed order.
        for (const std::string& candidate : {plain, plain + ".ttf"})
            if (CanOpen(candidate)) {
                // Passing a null path asks only whether the file exists.
                if (path) *path = candidate;
                return true;
            }
    }
    return false;
}

// On failure bytes keeps its old contents; on success they are replaced by the whole file.
bool Font_LoadSystemFontFile(const char* name, std::vector<uint8_t>* bytes) {
    std::string path;
    if (!Font_FindSystemFontFile(name, &path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
