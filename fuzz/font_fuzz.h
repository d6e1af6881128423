// The image the font target reads its input in: a header and one page entry, then the input as
// the "FONT" chunk's body (its offsets count from the start of this image).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/datafile/datafile_builder.h"

namespace font_fuzz {

inline void Prefix(DataFileBuilder& b, uint8_t version) {
    DataFileBuilder::Header header;
    header.version = version;
    b.Gen8(header);
    DataFileBuilder::PageEntry entry;
    entry.width = entry.targetWidth = entry.boundingWidth = 64;
    entry.height = entry.targetHeight = entry.boundingHeight = 32;
    b.Tpag({entry});
}

}  // namespace font_fuzz
