#version 330 core
// The bloom surface blurred over 5 x 5 taps "blurSize" apart (texture units), scaled by "intensity".
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    vec4 sum = vec4(0.0);
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y) sum += texture(zv_BaseTexture, v_uv + vec2(x, y) * blurSize);
    result = sum / 25.0 * v_colour * intensity;
}
