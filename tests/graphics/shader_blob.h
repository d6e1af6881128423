// Shader code blobs for tests: header, tables, names and program text, laid out by the data-file
// builder.
#pragma once

#include "tools/datafile/shader_chunks.h"

using ShaderBlob = ShaderProgramBlob;
