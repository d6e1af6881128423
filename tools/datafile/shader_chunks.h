// Writes "SHDR": shader records with their names, program texts, attribute names, compiled
// programs and the optional extended block of blobs. A compiled program is a reflection header
// and tables (constant buffers, variables, samplers, inputs) followed by the program text the
// device compiles (GLSL 3.30 core for the OpenGL runner).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

// One compiled program: its tables and program text, laid out by Build.
struct ShaderProgramBlob {
    struct Buffer { std::string name; int32_t slot, size; };
    struct Var { std::string name; int32_t buffer, offset, size, type, columns, rows, elements; };
    struct Sampler { std::string name; int32_t slot; };
    struct Input { std::string name; int32_t index; };
    std::vector<Buffer> buffers;
    std::vector<Var> vars;
    std::vector<Sampler> samplers;
    std::vector<Input> inputs;
    std::string code = "void main() {}";

    std::vector<uint8_t> Build() const;
};

// The vertex program most shaders share: position through the built-in matrices ("zv_Matrices",
// five row-major matrices; GLSL reads them transposed, so M * v is the row-vector product), and
// the vertex colour, texture coordinates and room position handed on as v_colour, v_uv and
// v_position. Fed by the textured vertex format (position, colour, texture coordinates).
ShaderProgramBlob ShaderStandardVertexProgram();

struct ShaderChunkRecord {
    bool present = true;  // false: the slot's offset is 0
    std::string name;
    int32_t type = 0;
    std::vector<std::string> programTexts;  // up to six; an empty text is written as 0
    // The compiled programs as bytes (empty: offset 0). A lone program is the compiler's message
    // for the stage that failed.
    std::vector<uint8_t> vertex, pixel;
    std::vector<std::string> attributes;
    int32_t extendedVersion = -1;  // -1: no extended block (bit 31 of the type word clear)
    std::vector<uint8_t> blobs[6];
};

void WriteShaders(DataFileBuilder& builder, const std::vector<ShaderChunkRecord>& shaders);
