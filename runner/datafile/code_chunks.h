// The bytecode's chunks: "CODE" (its entries, remapped in place from the older instruction set),
// "FUNC" and "VARI" (the function and variable references, patched into the bytecode along
// their occurrence chains) and "SCPT" (the script table, read by the runtime).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The pre-pass's "CODE": whether the file has one, and its entry count.
bool CODE_PrePass(const uint8_t* body, uint32_t length);
// The second walk's "CODE": checks every entry and remaps the older instruction set.
bool CODE_Load(const uint8_t* body, uint32_t length);
// Function and variable references in bytecode: patch every occurrence chain in the image.
bool FUNC_Load(const uint8_t* body, uint32_t length, const uint8_t* image);
bool VARI_Load(const uint8_t* body, uint32_t length, const uint8_t* image);
// Gives the names "VARI" patched into the bytecode their ids again after the compiled code's
// link emptied the name tables, so that compiled and bytecode entries share their variables.
void VARI_RestoreNames();
// "SCPT" of the loaded image, handed to the runtime's script table.
bool SCPT_Read(const uint8_t* body, uint32_t length);

// Finds the body of the first "CODE" chunk from the chunk headers alone, before a walk patches.
void Code_LocateBody();
void CodeChunks_Forget();

// "FUNC" (version 15 and later): the locals of each code entry.
struct CodeLocals {
    std::string name;
    std::vector<std::string> locals;
};
const std::vector<CodeLocals>& DataFile_CodeLocals();
// The bytecode of "CODE" entry index as it lies in the loaded image: false for an index outside
// the chunk or an entry that does not fit in it.
struct CodeEntryBytecode {
    const char* name = nullptr;
    uint8_t* code = nullptr;
    uint32_t size = 0;
    int32_t locals = 0;
    int32_t arguments = 0;  // the low 13 bits of the record's field
    uint32_t flags = 0;
};
bool CODE_EntryBytecode(int32_t index, CodeEntryBytecode* out);
// Whether the pointer lies inside the loaded image.
bool DataFile_ImageContains(const void* pointer);
// "CODE": whether the file has one, and its entry count.
bool DataFile_HasCode();
uint32_t DataFile_CodeCount();
