/*
 * Flattens a vector sprite's payload into one byte vector in a single forward pass: header and
 * tables, items, then frames and masks. Nothing is addressed by offset; a reader finds each part
 * by walking the counts and sizes before it, so the order of writes and the version tests are the
 * format. Bytes drives the pass, and Out supplies the encoding of words, floats and padding.
 */
#include "tools/datafile/vector_payload.h"

#include <cstring>

namespace vector_payload_cpp {

struct Out {
    std::vector<uint8_t> b;
    void U32(uint32_t v) {
        // Lowest byte first on any host: 0x12345678 becomes 78 56 34 12.
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(uint32_t(v)); }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Raw(const std::vector<uint8_t>& bytes) { b.insert(b.end(), bytes.begin(), bytes.end()); }
    void Pad() {
        while (b.size() % 4) b.push_back(0);
    }
    void Matrix(const VectorPayload::Matrix& m) {
        // Nine floats are always written; entries the matrix lacks become 0, so the record size
        // never varies.
        for (size_t i = 0; i < 9; ++i) F32(i < m.size() ? m[i] : 0);
    }
    void Floats(const std::vector<float>& v) {
        for (float f : v) F32(f);
    }
    void Indices(const std::vector<uint16_t>& v) {
        // Each 16-bit index is widened to a full word, which keeps the stream on 4-byte
        // boundaries.
        for (uint16_t i : v) U32(i);
    }
};

}  // namespace vector_payload_cpp

std::vector<uint8_t> VectorPayload::Bytes() const {
    vector_payload_cpp::Out o;
    // The high bit is set even when there are no tables. With 10 table bytes the word is
    // 0x8000000A, and after the version and tables the stream stands at 18, so Pad adds two bytes.
    o.U32(0x80000000u | uint32_t(jpegTables.size()));
    o.I32(version);
    o.Raw(jpegTables);
    o.Pad();
    o.U32(uint32_t(items.size()));
    // Types other than 1 and 2 contribute only their type and id.
    for (const Item& item : items) {
        o.I32(item.type);
        o.I32(item.id);
        if (item.type == 1) {
            for (float f : item.bounds) o.F32(f);
            o.U32(uint32_t(item.subShapes.size()));
            for (const SubShape& sub : item.subShapes) {
                o.U32(uint32_t(sub.fills.size()));
                o.U32(uint32_t(sub.lineColours.size()));
                o.U32(uint32_t(sub.meshes.size()));
                for (const Fill& f : sub.fills) {
                    o.I32(f.type);
                    if (f.type == 1) {
                        o.U32(f.colour);
                    } else if (f.type == 2) {
                        o.I32(f.kind);
                        // From version 8 a fill names an entry here; bitmap items likewise replace
                        // their inline bytes with an entry.
                        if (version >= 8) o.I32(f.entry);
                        o.Matrix(f.matrix);
                        o.U32(uint32_t(f.stops.size()));
                        for (const auto& [ratio, colour] : f.stops) o.U32(ratio), o.U32(colour);
                    } else if (f.type == 3) {
                        o.I32(f.bitmapMode);
                        o.I32(f.bitmapId);
                        o.Matrix(f.matrix);
                    }
                }
                for (uint32_t c : sub.lineColours) o.U32(c);
                for (const Mesh& m : sub.meshes) {
                    o.I32(0);
                    o.I32(m.fillStyle);
                    o.I32(m.lineStyle);
                    // Counts are in pairs and triples, while the arrays are written whole: 8
                    // floats count as 4 vertices, 6 indices as 2 triangles. The arrays must hold
                    // complete groups, or the leftover words would shift everything after them.
                    o.U32(uint32_t(m.fillVertices.size() / 2));
                    o.U32(0);
                    o.U32(uint32_t(m.fillTriangles.size() / 3));
                    o.U32(uint32_t(m.lineVertices.size() / 2));
                    o.U32(uint32_t(m.lineTriangles.size() / 3));
                    if (version >= 5) o.U32(uint32_t(m.fillEdges.size() / 2)), o.U32(uint32_t(m.fillOffsets.size() / 2));
                    if (version >= 6) o.U32(uint32_t(m.lineEdges.size() / 2)), o.U32(uint32_t(m.lineOffsets.size() / 2));
                    o.Floats(m.fillVertices);
                    o.Indices(m.fillTriangles);
                    o.Floats(m.lineVertices);
                    o.Indices(m.lineTriangles);
                    // These version tests must mirror those on the counts above, since each array
                    // is only found through its count.
                    if (version >= 5) o.Indices(m.fillEdges), o.Floats(m.fillOffsets);
                    if (version >= 6) o.Indices(m.lineEdges), o.Floats(m.lineOffsets);
                }
            }
        } else if (item.type == 2) {
            o.I32(item.bitmapKind);
            o.I32(item.width);
            o.I32(item.height);
            if (version >= 8) {
                o.I32(item.entry);
            } else {
                o.U32(uint32_t(item.image.size()));
                o.U32(uint32_t(item.alpha.size()));
                o.U32(uint32_t(item.table.size()));
                // The three parts lie back to back; only their total is padded.
                o.Raw(item.image);
                o.Raw(item.alpha);
                o.Raw(item.table);
                o.Pad();
            }
        }
    }
    o.I32(0);
    o.U32(uint32_t(frames.size()));
    for (float f : bounds) o.F32(f);
    o.U32(uint32_t(masks.size()));
    o.I32(maskWidth);
    o.I32(maskHeight);
    for (const Frame& f : frames) {
        o.U32(uint32_t(f.objects.size()));
        for (float b : f.bounds) o.F32(b);
        for (const Object& ob : f.objects) {
            o.I32(ob.drawn);
            o.I32(ob.item);
            o.I32(ob.depth);
            o.I32(ob.clipDepth);
            // Stored blue, green, red, alpha.
            for (int k : {2, 1, 0, 3}) o.I32(ob.multiplier[k]);
            for (int k : {2, 1, 0, 3}) o.I32(ob.add[k]);
            for (int k = 0; k < 4; ++k) o.F32(0);
            o.Matrix(ob.matrix);
        }
    }
    // The size excludes the padding: a 5-byte mask is written as 5, its bytes and three zeros, so
    // the next size word is aligned.
    for (const auto& m : masks) {
        o.U32(uint32_t(m.size()));
        o.Raw(m);
        o.Pad();
    }
    return o.b;
}
