#version 330 core
// The dark look: the overlay ("blend") multiplies the lit frame where it is opaque.
uniform sampler2D zv_BaseTexture;
uniform sampler2D blend;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    vec4 base = texture(zv_BaseTexture, v_uv) * v_colour;
    vec4 overlay = texture(blend, v_uv);
    result = vec4(mix(base.rgb, base.rgb * overlay.rgb, overlay.a), base.a);
}
