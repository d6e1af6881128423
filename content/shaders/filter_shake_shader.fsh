#version 330 core
// The screen shake of "ShakeLayer": the picture behind the layer moved by "g_Magnitude" room units
// in a direction that turns as the magnitude counts down, so the same frames shake alike on every
// run; "g_ShakeSpeed" (0.01 a step at normal speed) sets how fast it turns. The view is 256 room
// units high, which gives the surface pixels of a room unit.
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
out vec4 result;
void main() {
    float turn = g_Magnitude * g_ShakeSpeed * 5000.0;
    float aspect = zv_pSurfaceDimensions.y / max(zv_pSurfaceDimensions.x, 1.0);
    vec2 offset = vec2(sin(turn), cos(turn * 1.3)) * max(g_Magnitude, 0.0) / 256.0 * vec2(aspect, 1.0);
    result = texture(zv_BaseTexture, v_uv + offset) * v_colour;
}
