// Code entries as bytecode in a data file: "CODE" with the assembled instructions at their code
// indices, "VARI" and "FUNC" with the chains through which the loader patches every $name operand
// with the name's run-time id, and push.s texts from the file's own string table. Indices that
// carry no bytecode get empty entries, so the runner binds its compiled code there: one file may
// mix the two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/datafile_builder.h"

struct BytecodeSource {
    int32_t codeIndex = 0;
    std::string name;  // the entry's name (error reports and traces name it)
    std::string text;  // the assembler's text; $names are patched by the loader
    uint16_t arguments = 0;
    uint16_t locals = 0;
    uint32_t flags = 0;
};

// Writes "CODE" and "VARI". The "FUNC" chains resolve function names when the chunk is read, so
// scripts must be known by then: call WriteFunctions after the script table. False with a
// message naming the entry and line on an assembler mistake.
class BytecodeChunks {
public:
    bool Write(DataFileBuilder& builder, const std::vector<BytecodeSource>& sources, std::string* error);
    void WriteFunctions(DataFileBuilder& builder) const;

private:
    // Every occurrence of one name, in file order.
    struct Chain {
        std::string name;
        std::vector<DataFileBuilder::Label> labels;
        int32_t kind = -1;
    };
    std::vector<Chain> functions_;
    bool wroteCode_ = false;
};
