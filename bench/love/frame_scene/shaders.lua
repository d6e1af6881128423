-- The game's shaders that a captured frame names (by the first comment line of their text),
-- written in LÖVE's shader language with the same arithmetic and texture reads.
return {
  {match = "screen shake", uniforms = {g_Magnitude = 0, g_ShakeSpeed = 0.01}, dimensions = true, code = [[
extern float g_Magnitude;
extern float g_ShakeSpeed;
extern vec2 zv_pSurfaceDimensions;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  float turn = g_Magnitude * g_ShakeSpeed * 5000.0;
  float aspect = zv_pSurfaceDimensions.y / max(zv_pSurfaceDimensions.x, 1.0);
  vec2 offset = vec2(sin(turn), cos(turn * 1.3)) * max(g_Magnitude, 0.0) / 256.0 * vec2(aspect, 1.0);
  return Texel(tex, uv + offset) * colour;
}]]},
  {match = "finished frame lit", uniforms = {intensity = 2.5}, samplers = {"front", "lighting"}, code = [[
extern float intensity;
extern Image front;
extern Image lighting;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  vec4 base = Texel(tex, uv) * colour;
  vec4 light = Texel(lighting, uv);
  vec4 soft = Texel(front, uv);
  float strength = 0.6 + 0.4 * light.a * intensity / 2.5;
  vec3 lit = base.rgb * mix(vec3(1.0), light.rgb, 0.3 * light.a) * strength;
  return vec4(min(lit + soft.rgb * soft.a * 0.15, vec3(1.0)), base.a);
}]]},
  {match = "glitch", uniforms = {intensity = 0.02, line_shift = 0.004, line_speed = 0, line_resolution = 1,
    jumbleness = 0.5, jumble_resolution = 0.3, jumble_speed = 2.5, jumble_shift = 0.3, channel_shift = 0.01,
    channel_dispersion = 0.05, noise_level = 0.5, seed = 1, time = 1}, resolution = true, code = [[
extern float intensity, line_shift, line_speed, line_resolution, jumbleness, jumble_resolution, jumble_speed,
  jumble_shift, channel_shift, channel_dispersion, noise_level, seed, time;
extern vec2 resolution;
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233)) + seed) * 43758.5453); }
vec4 effect(vec4 colour, Image tex, vec2 v_uv, vec2 screen) {
  vec2 uv = v_uv;
  float t = time * (1.0 + line_speed);
  float row = floor(uv.y * resolution.y * line_resolution / 8.0);
  float shift = (hash(vec2(row, floor(t * 10.0))) - 0.5) * line_shift * intensity * 10.0;
  vec2 block = floor(uv * resolution / max(8.0, 64.0 * jumble_resolution));
  float jumble = step(1.0 - jumbleness * intensity, hash(block + floor(t * (1.0 + jumble_speed))));
  uv.x += shift + jumble * (hash(block) - 0.5) * jumble_shift * intensity;
  float spread = (channel_shift + channel_dispersion) * intensity;
  vec4 c = Texel(tex, uv) * colour;
  c.r = (Texel(tex, uv + vec2(spread, 0.0)) * colour).r;
  c.b = (Texel(tex, uv - vec2(spread, 0.0)) * colour).b;
  float noise = (hash(uv * resolution + t) - 0.5) * noise_level * intensity * 0.2;
  return vec4(c.rgb + noise, c.a);
}]]},
  {match = "captured background", uniforms = {intensity = 3}, samplers = {"lighting"}, code = [[
extern float intensity;
extern Image lighting;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  vec4 base = Texel(tex, uv) * colour;
  vec4 light = Texel(lighting, uv);
  float gain = 0.55 + light.a * intensity / 4.0;
  return vec4(min(base.rgb * gain, vec3(1.0)), base.a);
}]]},
  {match = "dark look", samplers = {"blend"}, code = [[
extern Image blend;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  vec4 base = Texel(tex, uv) * colour;
  vec4 overlay = Texel(blend, uv);
  return vec4(mix(base.rgb, base.rgb * overlay.rgb, overlay.a), base.a);
}]]},
  {match = "white silhouette", uniforms = {alpha = 1}, code = [[
extern float alpha;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  float a = Texel(tex, uv).a * colour.a;
  return vec4(1.0, 1.0, 1.0, a * alpha);
}]]},
  {match = "bloom surface", uniforms = {intensity = 1, blurSize = 0.003}, code = [[
extern float intensity, blurSize;
vec4 effect(vec4 colour, Image tex, vec2 uv, vec2 screen) {
  vec4 sum = vec4(0.0);
  for (int x = -2; x <= 2; ++x)
    for (int y = -2; y <= 2; ++y) sum += Texel(tex, uv + vec2(x, y) * blurSize);
  return sum / 25.0 * colour * intensity;
}]]},
}
