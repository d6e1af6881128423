/*
 * Lays out the "FONT" chunk: the offset list first, then for each present font its fields, a glyph
 * list and the glyph records. Labels let both lists refer to records that are placed later. From
 * version 17 the size is a float and four more fields follow the scales.
 */
#include "tools/datafile/font_chunks.h"

#include <cmath>

void WriteFonts(DataFileBuilder& b, const std::vector<FontRecord>& fonts, uint8_t version) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("FONT");
    std::vector<Label> entries;
    for (size_t i = 0; i < fonts.size(); ++i) entries.push_back(b.NewLabel());
    b.U32(uint32_t(fonts.size()));
    // Written by hand, as OffsetList would refer to labels that an absent font never places.
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].present)
            b.LabelRef(entries[i]);
        else
            b.U32(0);
    }
    for (size_t i = 0; i < fonts.size(); ++i) {
        const FontRecord& f = fonts[i];
        if (!f.present) continue;
        b.Place(entries[i]);
        b.StringRef(f.name);
        b.StringRef(f.displayName);
        if (version >= 17)
            b.F32(f.size);
        else
            b.I32(int32_t(std::lround(f.size)));
        b.U32(f.bold ? 1 : 0);
        b.U32(f.italic ? 1 : 0);
        // A first of 32 with charset 1 and antialiasPlusOne 2 packs to 0x02010020.
        b.U32(uint32_t(f.first) | uint32_t(f.charset) << 16 | uint32_t(f.antialiasPlusOne) << 24);
        b.I32(f.last);
        if (f.hasPage)
            b.LabelRef(f.page);
        else
            b.U32(0);
        b.F32(f.xScale);
        b.F32(f.yScale);
        if (version >= 17) {
            b.I32(f.ascenderOffset);
            b.I32(f.ascender);
            b.I32(f.sdfSpread);
            b.I32(f.lineHeight);
        }
        std::vector<Label> glyphs;
        for (size_t j = 0; j < f.glyphs.size(); ++j) glyphs.push_back(b.NewLabel());
        b.OffsetList(glyphs);
        for (size_t j = 0; j < f.glyphs.size(); ++j) {
            const FontGlyphRecord& g = f.glyphs[j];
            b.Place(glyphs[j]);
            b.U16(g.ch);
            // The cast keeps the bits of negative values: -1 is written as 0xFFFF.
            for (int16_t v : {g.x, g.y, g.w, g.h, g.shift, g.offset}) b.U16(uint16_t(v));
            b.U16(uint16_t(g.kerning.size()));
            for (const auto& [ch, amount] : g.kerning) {
                b.U16(uint16_t(ch));
                b.U16(uint16_t(amount));
            }
        }
    }
    b.EndChunk();
}
