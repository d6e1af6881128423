// oLightBackStart and oLightBackEnd: the run room's background lit. The start object, drawn just
// before the background layers, turns the drawing into its surface; the end object, just after
// them, ends the capture, draws the level's light tiles (scrolling with the background) into its
// own surface and draws the captured background back through the backdrop light shader with a
// slowly pulsing intensity. Not with shaders off or in the dark look. The end object also darkens
// the view while the game's slow motion is on.
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace light_backdrop {
constexpr int32_t kBackdropShader = 12;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr double kPulseStep = 0.02;
constexpr double kSlowDark = 0.6;
constexpr double kSlowFade = 0.05;
}  // namespace light_backdrop

ZVS_EVENT(oLightBackStart, Create, 0) {
    self[v<"surface_back">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
}

// The target stays set when the event ends: the end object resets it.
ZVS_EVENT(oLightBackStart, Draw, 0) {
    if (!Meta[v<"ShaderOn">].AsBool() || oLightSystem.Call(v<"DarkCondition">).AsBool()) return;
    if (!Call(fn<"surface_exists">, self[v<"surface_back">]).AsBool())
        self[v<"surface_back">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
    Call(fn<"surface_set_target">, self[v<"surface_back">]);
    Call(fn<"draw_clear_alpha">, light_backdrop::kBlack, 0);
}

ZVS_EVENT(oLightBackEnd, Create, 0) {
    self[v<"surface_lighting">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
    self[v<"Intensity">] = Call(fn<"shader_get_uniform">, light_backdrop::kBackdropShader, "intensity");
    self[v<"intensity_x">] = 0;
    self[v<"black_alpha">] = 0;
}

ZVS_EVENT(oLightBackEnd, Draw, 0) {
    if (Meta[v<"ShaderOn">].AsBool() && !oLightSystem.Call(v<"DarkCondition">).AsBool()) {
        Call(fn<"surface_reset_target">);
        if (!Call(fn<"surface_exists">, self[v<"surface_lighting">]).AsBool())
            self[v<"surface_lighting">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
        if (g<"room"> == light_backdrop::kRunRoom) {
            // Up to six tiles from the first whole tile the background has scrolled past; never
            // tile 0.
            const Value level = Global()[v<"ThisLevel">];
            const Value sprite = level[v<"cur_spr_light">];
            const Value frames = level[v<"random_index">];
            const int64_t w = Call(fn<"sprite_get_width">, sprite).AsInt64();
            const Value bx = oDrawBackground[v<"x">], by = oDrawBackground[v<"y">];
            const int64_t f = w == 0 ? 0 : -(int64_t(std::trunc(bx.AsReal())) / w);
            Call(fn<"surface_set_target">, self[v<"surface_lighting">]);
            Call(fn<"draw_clear_alpha">, light_backdrop::kBlack, 0);
            for (int64_t i = std::max<int64_t>(1, f - 1); i < f + 5; ++i) {
                const int32_t count = frames.Length();
                if (count == 0) break;
                Call(fn<"draw_sprite">, sprite, frames[int32_t(std::llabs(i) % count)], bx + Value(double(w * i)), by);
            }
            Call(fn<"surface_reset_target">);
        }
        Call(fn<"shader_set">, light_backdrop::kBackdropShader);
        self[v<"intensity_x">] += light_backdrop::kPulseStep;
        Call(fn<"shader_set_uniform_f">, self[v<"Intensity">], std::cos(self[v<"intensity_x">].AsReal()) + 3);
        Call(fn<"texture_set_stage">, Call(fn<"shader_get_sampler_index">, light_backdrop::kBackdropShader, "lighting"),
             Call(fn<"surface_get_texture">, self[v<"surface_lighting">]));
        Call(fn<"draw_surface">, oLightBackStart[v<"surface_back">], 0, 0);
        Call(fn<"shader_reset">);
    }
    const double goal = oTime[v<"Slowdown">].AsBool() ? light_backdrop::kSlowDark : 0;
    self[v<"black_alpha">] = Call(script<"approach">, self[v<"black_alpha">], light_backdrop::kSlowFade, goal);
    Call(fn<"draw_set_alpha">, self[v<"black_alpha">]);
    Call(fn<"draw_set_colour">, light_backdrop::kBlack);
    Call(fn<"draw_rectangle">, 0, 0, Screen[v<"XRight">], Screen[v<"Height">], false);
    Call(fn<"draw_set_colour">, light_backdrop::kWhite);
    Call(fn<"draw_set_alpha">, 1);
}

// Clean Up: the surfaces go with the instances.
ZVS_EVENT(oLightBackStart, CleanUp, 0) { Call(fn<"surface_free">, self[v<"surface_back">]); }
ZVS_EVENT(oLightBackEnd, CleanUp, 0) { Call(fn<"surface_free">, self[v<"surface_lighting">]); }

}  // namespace game_screen
