/*
 * Serialises shader records and lays out the compiled program blobs they can carry. Build packs a
 * blob's tables, names and program text into one byte vector whose offsets count from the vector's
 * own start, so the result can sit at any position in the file. WriteShaders takes such bytes
 * ready-made: it writes a table of record offsets, then each present record's fixed words followed
 * by the byte blocks they refer to. Labels stand in for positions that are not yet known when an
 * offset is written.
 */
#include "tools/datafile/shader_chunks.h"

#include <algorithm>
#include <cstring>
#include <utility>

std::vector<uint8_t> ShaderProgramBlob::Build() const {
    std::vector<uint8_t> out(52, 0);
    // Grows the vector to cover the word at this position, leaving any gap zero: a constant
    // buffer's words at 8 and 12 are filled that way. Positions are passed as offsets, not
    // pointers, because a resize may move the storage.
    auto put = [&](size_t at, int32_t v) {
        out.resize(std::max(out.size(), at + 4));
        std::memcpy(out.data() + at, &v, 4);
    };
    // Name texts come after the tables, so their offsets are unknown while the tables are written.
    // Each entry remembers which field to fill later.
    std::vector<std::pair<size_t, std::string>> names;  // field to fill, text
    const size_t cbAt = out.size();
    for (size_t i = 0; i < buffers.size(); ++i) {
        names.push_back({cbAt + i * 20, buffers[i].name});
        put(cbAt + i * 20 + 4, buffers[i].slot);
        put(cbAt + i * 20 + 16, buffers[i].size);
    }
    // Taken after the buffers are written, so it follows their last 20-byte record: with one
    // buffer, 52 + 20 = 72; with none, it stays 52.
    const size_t varAt = out.size();
    for (size_t i = 0; i < vars.size(); ++i) {
        const Var& v = vars[i];
        names.push_back({varAt + i * 32, v.name});
        const int32_t f[7] = {v.buffer, v.offset, v.size, v.type, v.columns, v.rows, v.elements};
        for (int k = 0; k < 7; ++k) put(varAt + i * 32 + 4 + size_t(k) * 4, f[k]);
    }
    const size_t smpAt = out.size();
    for (size_t i = 0; i < samplers.size(); ++i) {
        names.push_back({smpAt + i * 12, samplers[i].name});
        put(smpAt + i * 12 + 4, samplers[i].slot);
    }
    const size_t inAt = out.size();
    for (size_t i = 0; i < inputs.size(); ++i) {
        names.push_back({inAt + i * 20, inputs[i].name});
        put(inAt + i * 20 + 4, inputs[i].index);
    }
    for (auto& [field, text] : names) {
        // The offset must be stored before the text is appended, since the current size is where
        // the text begins. Each text ends with a zero byte.
        put(field, int32_t(out.size()));
        out.insert(out.end(), text.begin(), text.end());
        out.push_back(0);
    }
    const size_t codeAt = out.size();
    out.insert(out.end(), code.begin(), code.end());
    // Thirteen words fill the 52 bytes reserved at the start; they go in last because the code
    // position is only known now. An empty table gets offset 0 instead of the position where it
    // would have stood. The program text has no terminator, so its length here is what bounds it.
    const int32_t header[13] = {1, int32_t(buffers.size()), int32_t(vars.size()), int32_t(samplers.size()), 0,
                                int32_t(inputs.size()), int32_t(code.size()),
                                buffers.empty() ? 0 : int32_t(cbAt), vars.empty() ? 0 : int32_t(varAt),
                                samplers.empty() ? 0 : int32_t(smpAt), 0, inputs.empty() ? 0 : int32_t(inAt),
                                int32_t(codeAt)};
    std::memcpy(out.data(), header, sizeof header);
    return out;
}

ShaderProgramBlob ShaderStandardVertexProgram() {
    ShaderProgramBlob v;
    v.buffers = {{"VSConstants", 0, 320}};
    // Five matrices of 64 bytes make 320, which must match both the buffer size above and the
    // array in the program text. The position uses element 4, the last one.
    v.vars = {{"zv_Matrices", 0, 0, 320, 3, 4, 4, 5}};
    // Listed in the same order as the attribute locations 0, 1 and 2 in the program text; keep the
    // two in step.
    v.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    v.code =
        "#version 330 core\n"
        "layout(std140) uniform VSConstants { mat4 zv_Matrices[5]; };\n"
        "layout(location = 0) in vec3 in_Position;\n"
        "layout(location = 1) in vec4 in_Colour;\n"
        "layout(location = 2) in vec2 in_TextureCoord;\n"
        "out vec4 v_colour;\nout vec2 v_uv;\nout vec2 v_position;\n"
        "void main() {\n"
        "    v_colour = in_Colour;\n"
        "    v_uv = in_TextureCoord;\n"
        "    v_position = in_Position.xy;\n"
        "    gl_Position = zv_Matrices[4] * vec4(in_Position, 1.0);\n"
        "}\n";
    return v;
}

void WriteShaders(DataFileBuilder& b, const std::vector<ShaderChunkRecord>& shaders) {
    using Label = DataFileBuilder::Label;
    b.BeginChunk("SHDR");
    std::vector<Label> entries;
    for (size_t i = 0; i < shaders.size(); ++i) entries.push_back(b.NewLabel());
    // The count includes absent shaders, which still take a zero word in the table, so a shader's
    // index stays its position in the list.
    b.U32(uint32_t(shaders.size()));
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (shaders[i].present)
            b.LabelRef(entries[i]);
        else
            b.U32(0);
    }
    // Each record, then the bytes it points at.
    auto ref = [&](const std::vector<uint8_t>& bytes, Label label) {
        if (bytes.empty())
            b.U32(0);
        else
            b.LabelRef(label);
    };
    for (size_t i = 0; i < shaders.size(); ++i) {
        const ShaderChunkRecord& s = shaders[i];
        if (!s.present) continue;
        b.Align(4);
        b.Place(entries[i]);
        b.StringRef(s.name);
        const bool extended = s.extendedVersion >= 0;
        // Bit 31 is reserved for the extended flag, so the type is masked to 31 bits first: type 1
        // with an extended version of 0 gives 0x80000001.
        b.U32(uint32_t(s.type & 0x7FFFFFFF) | (extended ? 0x80000000u : 0u));
        // Six words are written whatever the number of texts; missing ones become 0 and texts past
        // the sixth are ignored.
        for (size_t t = 0; t < 6; ++t) {
            if (t < s.programTexts.size() && !s.programTexts[t].empty())
                b.StringRef(s.programTexts[t]);
            else
                b.U32(0);
        }
        const Label vertex = b.NewLabel(), pixel = b.NewLabel();
        ref(s.vertex, vertex);
        ref(s.pixel, pixel);
        b.I32(int32_t(s.attributes.size()));
        for (const std::string& a : s.attributes) b.StringRef(a);
        Label blobs[6];
        for (Label& l : blobs) l = b.NewLabel();
        if (extended) {
            b.I32(s.extendedVersion);
            // The block grows with its version: 0 has the version word alone, 1 adds four pairs of
            // offset and size, and 2 adds two more offsets with a zero word between them and no
            // sizes.
            if (s.extendedVersion >= 1)
                for (int k = 0; k < 4; ++k) {
                    ref(s.blobs[k], blobs[k]);
                    b.I32(int32_t(s.blobs[k].size()));
                }
            if (s.extendedVersion >= 2) {
                ref(s.blobs[4], blobs[4]);
                b.U32(0);
                ref(s.blobs[5], blobs[5]);
            }
        }
        auto place = [&](const std::vector<uint8_t>& bytes, Label label) {
            // Uses the same emptiness test as ref, so a label that was referenced also gets
            // placed. The alignment comes before Place so that the offset points at the data and
            // not at the padding.
            if (bytes.empty()) return;
            b.Align(4);
            b.Place(label);
            b.Bytes(bytes);
        };
        place(s.vertex, vertex);
        place(s.pixel, pixel);
        for (int k = 0; k < 6; ++k) place(s.blobs[k], blobs[k]);
    }
    b.EndChunk();
}
