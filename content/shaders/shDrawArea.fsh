#version 330 core
// Drawing clipped to the room rectangle "u_borders" (left, top, right, bottom).
uniform sampler2D zv_BaseTexture;
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;
out vec4 result;
void main() {
    if (v_position.x < u_borders.x || v_position.y < u_borders.y || v_position.x > u_borders.z ||
        v_position.y > u_borders.w)
        discard;
    result = texture(zv_BaseTexture, v_uv) * v_colour;
}
