#version 330 core
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() { result = texture(zv_BaseTexture, v_uv) * v_colour; }
