#version 330 core
// The finished frame lit: the light map ("lighting", its alpha the light's strength) brightens
// what it covers up to "intensity" / 2.5 and leaves the rest at 60 %; the soft light ("front")
// is laid over it thinly.
uniform sampler2D zv_BaseTexture;
uniform sampler2D front;
uniform sampler2D lighting;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    vec4 base = texture(zv_BaseTexture, v_uv) * v_colour;
    vec4 light = texture(lighting, v_uv);
    vec4 soft = texture(front, v_uv);
    float strength = 0.6 + 0.4 * light.a * intensity / 2.5;
    vec3 lit = base.rgb * mix(vec3(1.0), light.rgb, 0.3 * light.a) * strength;
    result = vec4(min(lit + soft.rgb * soft.a * 0.15, vec3(1.0)), base.a);
}
