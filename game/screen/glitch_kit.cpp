// The glitch post-process kit the game carries: one shader whose parameters the kit's setters
// write (the shader must be current), presets that set them all, and an activation that makes the
// shader current with the time and the effect's resolution. The noise is made in the shader from
// the time and the seed, so the kit needs no noise texture.
#include <iterator>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace glitch_kit {
constexpr int32_t kShader = 14;
// The shader's parameters, in the order of its uniform block.
constexpr const char* kParameters[] = {"intensity",      "line_shift",        "line_speed",   "line_resolution",
                                       "line_drift",     "line_vertical_shift", "noise_level", "jumbleness",
                                       "jumble_speed",   "jumble_resolution", "jumble_shift", "channel_shift",
                                       "channel_dispersion", "shakiness",    "seed",         "time"};
constexpr int32_t kResolution = 16;  // the vec2 after them
// Preset 1, in the order above (time excepted).
constexpr double kPresetOne[] = {1, 0.011, 0.166667, 0.42, 0.249702, 0.713333, 0.94, 0.273333, 0, 0.07333333,
                                 0.626667, 0.003333, 0, 1.733333, 30};
// Preset 2, the hub's echo of the heroes: shifted lines and jumbled blocks, little noise.
constexpr double kPresetTwo[] = {1, 0.02, 0.3, 0.5, 0.1, 0.4, 0.2, 0.5, 0.2, 0.15, 0.3, 0.01, 0.2, 0.5, 12};
static_assert(sizeof(kPresetTwo) == sizeof(kPresetOne));
}  // namespace glitch_kit

// dztglitch_init(): the uniform handles, once; a shader that failed to compile leaves the effect
// invisible and says so.
ZVS_SCRIPT(dztglitch_init) {
    if (!Call(fn<"shader_is_compiled">, glitch_kit::kShader).AsBool()) {
        ShowDebugMessage("glitch: the glitch shader did not compile; the effect stays invisible");
        Global()[v<"DztGlitchReady">] = false;
        return;
    }
    Value handles;
    int32_t i = 0;
    for (const char* name : glitch_kit::kParameters) handles[i++] = Call(fn<"shader_get_uniform">, glitch_kit::kShader, name);
    handles[glitch_kit::kResolution] = Call(fn<"shader_get_uniform">, glitch_kit::kShader, "resolution");
    Global()[v<"DztGlitchUniforms">] = handles;
    Global()[v<"DztGlitchReady">] = true;
}

// dztglitch_activate(width, height): the shader current, fed the time and the resolution (the
// application surface's when both are undefined).
ZVS_SCRIPT(dztglitch_activate) {
    if (!Global()[v<"DztGlitchReady">].AsBool()) return;
    Value width = Arg(0), height = Arg(1);
    if (width.IsUndefined() && height.IsUndefined()) {
        const Value surface = g<"application_surface">;
        width = Call(fn<"surface_get_width">, surface);
        height = Call(fn<"surface_get_height">, surface);
    }
    Call(fn<"shader_set">, glitch_kit::kShader);
    const Value handles = Global()[v<"DztGlitchUniforms">];
    Call(fn<"shader_set_uniform_f">, handles[15], Value(g<"current_time">) / Value(1000));
    Call(fn<"shader_set_uniform_f">, handles[glitch_kit::kResolution], width, height);
}

// dztglitch_config_preset(number): every parameter from the numbered preset (1 or 2).
ZVS_SCRIPT(dztglitch_config_preset) {
    if (!Global()[v<"DztGlitchReady">].AsBool() || (Arg(0) != 1 && Arg(0) != 2)) return;
    const Value handles = Global()[v<"DztGlitchUniforms">];
    const double* preset = Arg(0) == 1 ? glitch_kit::kPresetOne : glitch_kit::kPresetTwo;
    for (int32_t i = 0; i < int32_t(std::size(glitch_kit::kPresetOne)); ++i) Call(fn<"shader_set_uniform_f">, handles[i], preset[i]);
}

// The setters: one parameter each of the current glitch shader.
#define DZTGLITCH_SETTER(name, index)                                                     \
    ZVS_SCRIPT(dztglitch_set_##name) {                                                    \
        if (!Global()[v<"DztGlitchReady">].AsBool()) return;                              \
        const Value handles = Global()[v<"DztGlitchUniforms">];                           \
        Call(fn<"shader_set_uniform_f">, handles[index], Arg(0));                         \
    }
DZTGLITCH_SETTER(intensity, 0)
DZTGLITCH_SETTER(line_speed, 2)
DZTGLITCH_SETTER(jumbleness, 7)
DZTGLITCH_SETTER(jumble_speed, 8)
DZTGLITCH_SETTER(jumble_resolution, 9)
DZTGLITCH_SETTER(jumble_shift, 10)
DZTGLITCH_SETTER(channel_shift, 11)
DZTGLITCH_SETTER(channel_dispersion, 12)
#undef DZTGLITCH_SETTER

}  // namespace game_screen
