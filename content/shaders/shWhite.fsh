#version 330 core
// A white silhouette of what is drawn, faded by "alpha": hit flashes, bloom outlines, card backs.
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    float a = texture(zv_BaseTexture, v_uv).a * v_colour.a;
    result = vec4(1.0, 1.0, 1.0, a * alpha);
}
