// Shader assets in the running game: the "SHDR" reader, the shader built-ins, the asset table
// entry, the layer shader brackets of room drawing and the shaders of the effects' filter passes.
#pragma once

void HostShaders_Install();
