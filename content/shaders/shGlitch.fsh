#version 330 core
// The glitch post-process: rows shifted sideways in bands that jump with time, blocks jumbled,
// the colour channels pulled apart and a little noise, all scaled by "intensity".
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + seed) * 43758.5453); }
void main() {
    vec2 uv = v_uv;
    float t = time * (1.0 + line_speed);
    float row = floor(uv.y * resolution.y * line_resolution / 8.0);
    float shift = (hash(vec2(row, floor(t * 10.0))) - 0.5) * line_shift * intensity * 10.0;
    vec2 block = floor(uv * resolution / max(8.0, 64.0 * jumble_resolution));
    float jumble = step(1.0 - jumbleness * intensity, hash(block + floor(t * (1.0 + jumble_speed))));
    uv.x += shift + jumble * (hash(block) - 0.5) * jumble_shift * intensity;
    float spread = (channel_shift + channel_dispersion) * intensity;
    vec4 c = texture(zv_BaseTexture, uv) * v_colour;
    c.r = (texture(zv_BaseTexture, uv + vec2(spread, 0.0)) * v_colour).r;
    c.b = (texture(zv_BaseTexture, uv - vec2(spread, 0.0)) * v_colour).b;
    float noise = (hash(uv * resolution + t) - 0.5) * noise_level * intensity * 0.2;
    result = vec4(c.rgb + noise, c.a);
}
