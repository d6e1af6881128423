// The glyph cache of a font made from a font file: one texture page cut into equal cells, each
// holding one glyph image rendered through FreeType when the glyph is first drawn. Cells are
// reused least recently used first; the cell size grows to the largest glyph met so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FT_FaceRec_;
struct DeviceTexture;
class CFontZV;
struct FontGlyph;

class GlyphCache {
public:
    struct Slot {
        int32_t prev = -1, next = -1;
        int32_t glyph = -1;  // index in the font's glyph table
        int32_t x = 0, y = 0;
        int64_t lastUse = -1;
    };

    GlyphCache() = default;
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Reads the file, opens the face, builds the font's glyph table and makes the cache page.
    // False (after saying why) when any step fails.
    bool Init(CFontZV& font, const char* fileName);
    // Drops every cached glyph and cuts the page into cells of the current size.
    void Reset(CFontZV& font);
    // Puts glyph index g into a cell (taking over the least recently used one); its slot, or -1
    // when the glyph cannot have one (it is then not drawn).
    int32_t CacheGlyph(CFontZV& font, int32_t g, int64_t frame, bool antialias);
    // The glyph's slot, -1 when it is not cached.
    int32_t SlotOf(int32_t g) const { return g >= 0 && g < int32_t(glyphSlots.size()) ? glyphSlots[size_t(g)] : -1; }
    void Touch(int32_t slot, int64_t frame) { slots[size_t(slot)].lastUse = frame; }
    void Clear();

    int32_t CellCount() const { return int32_t(slots.size()); }
    int32_t CellWidth() const { return cellWidth; }
    int32_t CellHeight() const { return cellHeight; }
    int32_t TextureWidth() const { return textureWidth; }
    int32_t TextureHeight() const { return textureHeight; }

    FT_FaceRec_* face = nullptr;
    DeviceTexture* texture = nullptr;
    int32_t page = -1;
    bool sdf = false;
    int32_t spread = 8;

private:
    // The largest side a glyph image may have at a size of ppem pixels an em.
    int32_t MostSide(int32_t ppem) const;
    bool MakePage(CFontZV& font, int32_t width, int32_t height);
    void MoveToHead(int32_t slot);
    void ClearCell(int32_t x, int32_t y);

    std::vector<Slot> slots;
    std::vector<int32_t> glyphSlots;  // per glyph of the font
    int32_t head = -1, tail = -1;
    int32_t cellWidth = -1, cellHeight = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t paddingX = 2, paddingY = 2;
    int32_t ascender = 0;  // of the size metrics, in 26.6
};
