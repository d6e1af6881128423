/*
 * Builds user vertex formats one element at a time and keeps the finished ones in a hash table by
 * id. One format at most is under construction: VertexFormat_Begin opens it, the add calls append
 * elements, and VertexFormat_End gives it an id and moves it into the table, which owns it from
 * then on. VertexFormat_Find looks ids up there and remembers its last hit. Deleting flushes the
 * vertex batch first, because an open batch refers to its format by id.
 */
#include "runner/graphics/vertex_format.h"

#include <list>
#include <memory>

#include "runner/graphics/vertex_builder.h"

namespace vertex_format_cpp {

// Formats are held by pointer, so their addresses stay put while others are added or removed;
// g_lastFound relies on this.
struct Bucket {
    std::list<std::unique_ptr<VertexFormat>> entries;
};
Bucket g_buckets[128];
VertexFormat* g_lastFound = nullptr;
std::unique_ptr<VertexFormat> g_building;
// The bit for the next element. It starts at 1 and is shifted out to 0 after 32 adds, which
// VertexFormat_Add reads as full.
uint32_t g_nextBit = 0;
uint32_t g_counter = 0;

}  // namespace vertex_format_cpp

using namespace vertex_format_cpp;

uint32_t VertexFormat_ElementSize(uint32_t type) {
    switch (type) {
        case 1: return 4;
        case 2: return 8;
        case 3: return 12;
        case 4: return 16;
        case 5: case 6: return 4;
        default: return 0;
    }
}
// Types 5 and 6 count as one component of four bytes, so count times size equals the element size
// for each type.
uint32_t VertexFormat_ComponentCount(uint32_t type) {
    return type >= 1 && type <= 4 ? type : (type == 5 || type == 6) ? 1 : 0;
}
uint32_t VertexFormat_ComponentSize(uint32_t type) { return type >= 1 && type <= 6 ? 4 : 0; }

const char* VertexFormat_SemanticName(uint32_t usage) {
    static const char* names[15] = {"",         "POSITION", "COLOR", "NORMAL",     "TEXCOORD", "BLENDWEIGHT",
                                    "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT",
                                    "FOG",      "DEPTH",    "SAMPLE"};
    return usage < 15 ? names[usage] : "";
}

// Packs the element at the current end. A position of three floats, a colour and two texture
// floats get offsets 0, 12 and 16, the stride becomes 24 and the usage mask 2 + 4 + 16 = 22.
void VertexFormat::AddElement(uint32_t type, uint32_t usage, uint32_t bit) {
    const uint32_t offset = stride;
    elements.push_back({offset, type, usage, bit});
    stride = offset + VertexFormat_ElementSize(type);
    elementMask |= bit;
    usageMask |= 1u << (usage & 31);
}

// Compares elements in order and leaves the ids out, so two formats built alike are equal.
bool VertexFormat::Equals(const VertexFormat& other) const {
    if (elements.size() != other.elements.size()) return false;
    for (size_t i = 0; i < elements.size(); ++i) {
        const VertexFormatElement &a = elements[i], &b = other.elements[i];
        if (a.offset != b.offset || a.type != b.type || a.usage != b.usage || a.bit != b.bit) return false;
    }
    return true;
}

VertexFormat* VertexFormat_Find(uint32_t id) {
    if (g_lastFound && g_lastFound->id == id) return g_lastFound;
    for (auto& entry : g_buckets[id & 127].entries)
        if (entry->id == id) return g_lastFound = entry.get();
    g_lastFound = nullptr;
    return nullptr;
}

// Needs the complete element list, as the index counts earlier elements of the same usage: two
// texture coordinates get 0 and 1.
void VertexFormat_BuildInputElements(VertexFormat* format) {
    format->inputElements.clear();
    for (size_t i = 0; i < format->elements.size(); ++i) {
        const VertexFormatElement& e = format->elements[i];
        uint32_t index = 0;
        for (size_t j = 0; j < i; ++j)
            if (format->elements[j].usage == e.usage) ++index;
        format->inputElements.push_back({e.usage, index, e.type, e.offset});
    }
}

void VertexFormat_FreeInputElements(VertexFormat* format) { format->inputElements.clear(); }

VertexFormatError VertexFormat_Begin() {
    if (g_building) return VertexFormatError::kAlreadyBuilding;
    g_building = std::make_unique<VertexFormat>();
    g_nextBit = 1;
    return VertexFormatError::kNone;
}

VertexFormatError VertexFormat_Add(uint32_t type, uint32_t usage) {
    if (!g_building) return VertexFormatError::kNotBuilding;
    if (g_nextBit == 0) return VertexFormatError::kTooManyElements;
    g_building->AddElement(type, usage, g_nextBit);
    g_nextBit <<= 1;
    return VertexFormatError::kNone;
}

VertexFormatError VertexFormat_AddCustom(uint32_t type, uint32_t usage) {
    if (type < 1 || type > 6) return VertexFormatError::kIllegalType;
    if (usage < 1 || usage > 14) return VertexFormatError::kIllegalUsage;
    if (!g_building) return VertexFormatError::kNotBuilding;
    // Must precede the add, so that these elements share the index numbering and mask bit of
    // texture coordinates.
    if (usage == 5 || usage == 6) usage = 4;
    g_building->AddElement(type, usage, g_nextBit);
    g_nextBit <<= 1;
    return VertexFormatError::kNone;
}

uint32_t VertexFormat_End() {
    if (!g_building) return 0;
    // The first ids are 0x1000000 and 0x1000001, in buckets 0 and 1. VertexFormat_DeleteAll does
    // not restart the counter, so new formats do not take over the ids of deleted ones.
    g_building->id = kVertexFormatIdBit | g_counter++;
    VertexFormat_BuildInputElements(g_building.get());
    const uint32_t id = g_building->id;
    g_buckets[id & 127].entries.push_back(std::move(g_building));
    g_nextBit = 0;
    return id;
}

void VertexFormat_Delete(uint32_t id) {
    // The draw looks the format up again, so a batch using it has to go out while it is still in
    // the table.
    VertexBuilder_Flush();
    auto& entries = g_buckets[id & 127].entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if ((*it)->id == id) {
            // Otherwise the next lookup would read a freed format.
            if (g_lastFound == it->get()) g_lastFound = nullptr;
            entries.erase(it);
            return;
        }
}

void VertexFormat_DeleteAll() {
    VertexBuilder_Flush();
    for (Bucket& bucket : g_buckets) bucket.entries.clear();
    g_lastFound = nullptr;
    g_building.reset();
    g_nextBit = 0;
}
