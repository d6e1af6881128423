// The three shaders the runner draws distance-field text with, as the builder writes them into a
// data file: "__qz_sdf_shader" (plain), "__qz_sdf_effect_shader" (glow, outline and core colours)
// and "__qz_sdf_blur_shader" (the drop shadow). GLSL 3.30 core, fed by the textured vertex format.
#pragma once

#include <vector>

#include "tools/datafile/shader_chunks.h"

std::vector<ShaderChunkRecord> FontDistanceFieldShaders();
