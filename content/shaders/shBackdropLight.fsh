#version 330 core
// The captured background lit by the strip of light tiles ("lighting"): dim where no tile
// shines, up to "intensity" / 4 brighter where one does.
uniform sampler2D zv_BaseTexture;
uniform sampler2D lighting;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    vec4 base = texture(zv_BaseTexture, v_uv) * v_colour;
    vec4 light = texture(lighting, v_uv);
    float gain = 0.55 + light.a * intensity / 4.0;
    result = vec4(min(base.rgb * gain, vec3(1.0)), base.a);
}
