// Shader assets: the table read from the data file's "SHDR" chunk, the pending and the applied
// shader, and applying a shader with its built-in uniforms before the next draw. The device side
// (blobs, constant-buffer shadows, uniform writes) is shader.h's.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/graphics/shader.h"

// Reads the chunk into the table (the old table and its device shaders go first). False, with
// the reason on the debug console and an empty table, when a record or anything it points at
// lies outside the file. A shader the device cannot make loads all the same, with its error text.
bool Shader_LoadChunk(const uint8_t* body, uint32_t length);
void Shader_RegisterChunkReader();

int32_t Shader_Count();
ShaderRecord* Shader_FromIndex(int32_t index);
bool Shader_Exists(int32_t index);
int32_t Shader_FindByName(const char* name);
// "<undefined>" when the index names no shader.
const char* Shader_GetName(int32_t index);
void Shader_ListIndices(std::vector<int32_t>& out);
// The table emptied, pending and applied shaders none (release, tests).
void Shader_ClearTable();
// Changes whenever the table is emptied or read again (what keeps handles into it can check).
uint32_t Shader_TableGeneration();

// The pending shader's table index, -1 for none.
int32_t Shader_CurrentIndex();
ShaderRecord* Shader_Pending();
const ShaderRecord* Shader_Applied();
bool Shader_Changed();
void Shader_SetPending(ShaderRecord* record);
// Flushes, makes the pending shader the applied one and writes its built-in uniforms; raises the
// shader's compile error (after it is applied) when it has one. False when no shader is applied.
bool Shader_Apply();

// shader_set and shader_reset as compiled code and room drawing call them. An index other than
// -1 outside the table raises "Illegal shader handle".
void Shader_Set(int32_t index);
void Shader_Reset();
// shader_set_uniform_f: flush, apply a pending change, write 1 to 4 values.
bool Shader_SetUniformF(int32_t handle, int32_t count, const double* values);
// Flushes the batch and applies a pending change: what every uniform setter does first.
void Shader_PrepareUniformWrite();
// The five stored matrices into the applied shader's "zv_Matrices" (the matrices changed).
void Shader_WriteBuiltinMatrices();
