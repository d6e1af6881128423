// The demo's events as bytecode (demo_bytecode.cpp): a data file written with them runs the same
// scenes through the interpreter instead of the compiled code.
#pragma once

#include <string>

class DataFileBuilder;

// Writes "CODE", "VARI" and "FUNC" with the demo's events as bytecode entries at their code
// indices. Call it after the script table (the function chains name scripts). False with a
// message on an assembler mistake.
bool DemoBytecode_Write(DataFileBuilder& builder, std::string* error);
