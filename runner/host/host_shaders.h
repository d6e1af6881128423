// Shader assets in the running game: the "SHDR" reader, the shader built-ins, the asset table
// entry and the layer shader brackets of room drawing.
#pragma once

void HostShaders_Install();
