// Vertex formats of user vertex buffers: an ordered list of elements (type and usage), packed
// without gaps, kept in a table by an id carrying bit 0x1000000 (the built-in layouts' ids are
// their strides 16, 24 and 36).
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kVertexFormatIdBit = 0x1000000;

struct VertexFormatElement {
    uint32_t offset;
    uint32_t type;   // 1..4 floats, 5 colour, 6 four unsigned bytes
    uint32_t usage;  // 1..14
    uint32_t bit;
};

// What a back end needs to bind one element: its semantic, index among equal semantics, type
// and offset.
struct VertexInputElement {
    uint32_t usage;
    uint32_t semanticIndex;
    uint32_t type;
    uint32_t offset;
};

class VertexFormat {
public:
    uint32_t id = 0;
    std::vector<VertexFormatElement> elements;
    std::vector<VertexInputElement> inputElements;
    uint32_t elementMask = 0;
    uint32_t stride = 0;
    uint32_t usageMask = 0;

    void AddElement(uint32_t type, uint32_t usage, uint32_t bit);
    bool Equals(const VertexFormat& other) const;
};

uint32_t VertexFormat_ElementSize(uint32_t type);
uint32_t VertexFormat_ComponentCount(uint32_t type);
uint32_t VertexFormat_ComponentSize(uint32_t type);
const char* VertexFormat_SemanticName(uint32_t usage);

VertexFormat* VertexFormat_Find(uint32_t id);
void VertexFormat_BuildInputElements(VertexFormat* format);
void VertexFormat_FreeInputElements(VertexFormat* format);
// True when the format has position and colour (a built-in shader pair can draw it).
inline bool VertexFormat_HasPositionAndColour(uint32_t usageMask) { return (usageMask & 6) == 6; }

// The builder behind the vertex_format_* built-ins. Each returns false when the call is out of
// place (the built-ins raise their own errors).
enum class VertexFormatError { kNone, kAlreadyBuilding, kNotBuilding, kTooManyElements, kIllegalType, kIllegalUsage };
VertexFormatError VertexFormat_Begin();
// A standard add: the element takes the next bit; after 32 elements the add is refused.
VertexFormatError VertexFormat_Add(uint32_t type, uint32_t usage);
// vertex_format_add_custom: type and usage checked; usages 5 and 6 are stored as 4; never
// refused for its count (elements past the 32nd get bit 0).
VertexFormatError VertexFormat_AddCustom(uint32_t type, uint32_t usage);
// The new format's id (0 when none was begun).
uint32_t VertexFormat_End();
void VertexFormat_Delete(uint32_t id);
void VertexFormat_DeleteAll();
