// oLightSystem: lights the finished picture. Its Draw renders three light sources into surfaces
// (soft light, light map, dark overlay) and keeps the glitch amount; its Draw GUI passes the
// application surface through the light composite, through the dark blend in the dark and late
// looks, through the glitch kit while there is glitch, and lays the vignette over it. Everything
// waits on the player's shader setting.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace light_system {
constexpr int32_t kCompositeShader = 10;
constexpr int32_t kDarkBlendShader = 11;
constexpr int32_t kBackdropShader = 12;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
// The sprites of the three looks.
constexpr int32_t kLightNormal = 1011;
constexpr int32_t kLightNormalDim = 1012;
constexpr int32_t kLightDark = 1013;
constexpr int32_t kLightLate = 1014;
constexpr int32_t kLightLateDim = 1016;
constexpr int32_t kSoftNormal = 1017;
constexpr int32_t kSoftLate = 1018;
constexpr int32_t kOverlayDefault = 1019;
constexpr int32_t kOverlayDark = 1020;
constexpr int32_t kOverlayLate = 1021;
constexpr int32_t kVignette = 1022;
// The vignette is authored for a 1920 x 1080 screen.
constexpr double kVignetteWidth = 1920, kVignetteHeight = 1080;
constexpr double kGlitchFloorOff = 0.001;
}  // namespace light_system

// DarkCondition(): levels 8 to 12 of the catalogue, or the run room's "DarkTown" level.
ZVS_FUNCTION_OF(oLightSystem, DarkCondition) {
    const Value level = Meta[v<"LevelChosen">];
    if (level >= 8 && level < 13) return true;
    return g<"room"> == light_system::kRunRoom && Global()[v<"ThisLevel">].Call(v<"toString">) == "DarkTown";
}
ZVS_FUNCTION_OF(oLightSystem, LateCondition) { return Meta[v<"LevelChosen">] >= 13; }
// SetGlitch(amount): raises the glitch, never lowers it.
ZVS_FUNCTION_OF(oLightSystem, SetGlitch) { self[v<"glitch">] = Call(fn<"max">, self[v<"glitch">], Arg(0)); }

ZVS_EVENT(oLightSystem, Create, 0) {
    self[v<"Intensity">] = Call(fn<"shader_get_uniform">, light_system::kBackdropShader, "intensity");
    self[v<"set_intensity">] = 2.5;
    const Value guiWidth = Call(fn<"display_get_gui_width">), guiHeight = Call(fn<"display_get_gui_height">);
    const Value width = Screen[v<"Width">], height = Screen[v<"Height">];
    self[v<"apl_surface_1">] = Call(fn<"surface_create">, guiWidth, guiHeight);
    self[v<"apl_surface_2">] = Call(fn<"surface_create">, guiWidth, guiHeight);
    self[v<"soft_light">] = Call(fn<"surface_create">, width, height);
    self[v<"lighting">] = Call(fn<"surface_create">, width, height);
    self[v<"lighting2">] = Call(fn<"surface_create">, width, height);
    self[v<"spr_light">] = light_system::kLightNormal;
    self[v<"spr_light_chill">] = light_system::kLightNormalDim;
    self[v<"spr_soft_light">] = light_system::kSoftNormal;
    self[v<"spr_light_dark">] = light_system::kOverlayDefault;
    self[v<"DarkCondition">] = Method(m::oLightSystem::DarkCondition);
    self[v<"LateCondition">] = Method(m::oLightSystem::LateCondition);
    self[v<"Glitch">] = false;
    self[v<"glitch_goal">] = 0;
    self[v<"glitch">] = self[v<"glitch_goal">];
    Call(script<"dztglitch_init">);
    self[v<"SetGlitch">] = Method(m::oLightSystem::SetGlitch);
}

ZVS_EVENT(oLightSystem, Draw, 0) {
    if (!Meta[v<"ShaderOn">].AsBool()) return;
    const Value width = Screen[v<"Width">], height = Screen[v<"Height">];
    if (!Call(fn<"surface_exists">, self[v<"soft_light">]).AsBool()) self[v<"soft_light">] = Call(fn<"surface_create">, width, height);
    if (!Call(fn<"surface_exists">, self[v<"lighting">]).AsBool()) self[v<"lighting">] = Call(fn<"surface_create">, width, height);
    if (!Call(fn<"surface_exists">, self[v<"lighting2">]).AsBool()) self[v<"lighting2">] = Call(fn<"surface_create">, width, height);
    // The look: the normal one leaves the overlay and the soft light as they were.
    if (self.Call(v<"DarkCondition">).AsBool()) {
        self[v<"spr_light">] = light_system::kLightDark;
        self[v<"spr_light_chill">] = light_system::kLightDark;
        self[v<"spr_light_dark">] = light_system::kOverlayDark;
        self[v<"spr_soft_light">] = light_system::kSoftNormal;
    } else if (self.Call(v<"LateCondition">).AsBool()) {
        self[v<"spr_light">] = light_system::kLightLate;
        self[v<"spr_light_chill">] = light_system::kLightLateDim;
        self[v<"spr_light_dark">] = light_system::kOverlayLate;
        self[v<"spr_soft_light">] = light_system::kSoftLate;
    } else {
        self[v<"spr_light">] = light_system::kLightNormal;
        self[v<"spr_light_chill">] = light_system::kLightNormalDim;
    }
    self[v<"set_intensity">] = 2.5;
    Call(fn<"surface_set_target">, self[v<"soft_light">]);
    Call(fn<"draw_clear_alpha">, light_system::kBlack, 0);
    Call(fn<"draw_sprite">, self[v<"spr_soft_light">], 0, 0, 0);
    Call(fn<"surface_reset_target">);
    // A break screen over a dark veil dims the light map.
    Value sprite = self[v<"spr_light">];
    if (Call(fn<"instance_exists">, oCardBreak).AsBool() && oCardBreak[v<"Active">].AsBool() && oBlackScreen[v<"alpha">] > 0.5)
        sprite = self[v<"spr_light_chill">];
    Call(fn<"surface_set_target">, self[v<"lighting">]);
    Call(fn<"draw_clear_alpha">, light_system::kBlack, 0);
    Call(fn<"draw_sprite">, sprite, 0, -300, -100);
    Call(fn<"surface_reset_target">);
    Call(fn<"surface_set_target">, self[v<"lighting2">]);
    Call(fn<"draw_clear_alpha">, light_system::kBlack, 0);
    Call(fn<"draw_sprite_stretched">, self[v<"spr_light_dark">], 0, 0, 0, width, height);
    Call(fn<"surface_reset_target">);
    // The glitch decays by a tenth towards its goal, snaps to 0 below 0.001; the floors come after
    // the pass is decided.
    self[v<"glitch">] = Call(script<"approach_smooth">, self[v<"glitch">], self[v<"glitch_goal">], 10);
    if (self[v<"glitch">] <= light_system::kGlitchFloorOff) self[v<"glitch">] = 0;
    self[v<"Glitch">] = self[v<"glitch">] > 0;
    if (g<"room"> == light_system::kMenuRoom) self.Call(v<"SetGlitch">, Meta[v<"PlusMode">].AsBool() ? 0.03 : 0.02);
    if (g<"room"> == light_system::kRunRoom) {
        if (self.Call(v<"LateCondition">).AsBool()) self.Call(v<"SetGlitch">, 0.01);
        const Value state = oControl[v<"State">];
        if (state[v<"Current">] == state[v<"Lose">]) self.Call(v<"SetGlitch">, 0.03);
    }
}

ZVS_EVENT(oLightSystem, Draw, 64) {
    if (!Meta[v<"ShaderOn">].AsBool()) return;
    // The light sources are made again only in Draw. Shaders switched on after this frame's Draw
    // (the settings screen draws later), with the sources lost meanwhile (a window change frees
    // every surface), leave them missing until the next Draw: this one frame goes unlit.
    static const VarName* const kSources[] = {&v<"soft_light">, &v<"lighting">, &v<"lighting2">};
    for (const VarName* source : kSources)
        if (!Call(fn<"surface_exists">, self[*source]).AsBool()) return;
    const Value guiWidth = Call(fn<"display_get_gui_width">), guiHeight = Call(fn<"display_get_gui_height">);
    if (!Call(fn<"surface_exists">, self[v<"apl_surface_1">]).AsBool())
        self[v<"apl_surface_1">] = Call(fn<"surface_create">, guiWidth, guiHeight);
    if (!Call(fn<"surface_exists">, self[v<"apl_surface_2">]).AsBool())
        self[v<"apl_surface_2">] = Call(fn<"surface_create">, guiWidth, guiHeight);
    const Value application = g<"application_surface">;
    Call(fn<"surface_set_target">, self[v<"apl_surface_1">]);
    Call(fn<"draw_clear_alpha">, light_system::kBlack, 0);
    Call(fn<"shader_set">, light_system::kCompositeShader);
    Call(fn<"texture_set_stage">, Call(fn<"shader_get_sampler_index">, light_system::kCompositeShader, "front"),
         Call(fn<"surface_get_texture">, self[v<"soft_light">]));
    // The handle was looked up on the backdrop shader: the composite's uniform at its position.
    Call(fn<"shader_set_uniform_f">, self[v<"Intensity">], self[v<"set_intensity">]);
    Call(fn<"texture_set_stage">, Call(fn<"shader_get_sampler_index">, light_system::kCompositeShader, "lighting"),
         Call(fn<"surface_get_texture">, self[v<"lighting">]));
    Call(fn<"draw_surface">, application, 0, 0);
    Call(fn<"shader_reset">);
    Call(fn<"surface_reset_target">);
    if (self.Call(v<"DarkCondition">).AsBool() || self.Call(v<"LateCondition">).AsBool()) {
        Call(fn<"surface_set_target">, self[v<"apl_surface_2">]);
        Call(fn<"draw_clear_alpha">, light_system::kBlack, 0);
        Call(fn<"shader_set">, light_system::kDarkBlendShader);
        Call(fn<"texture_set_stage">, Call(fn<"shader_get_sampler_index">, light_system::kDarkBlendShader, "blend"),
             Call(fn<"surface_get_texture">, self[v<"lighting2">]));
        Call(fn<"draw_surface">, self[v<"apl_surface_1">], 0, 0);
        Call(fn<"shader_reset">);
        Call(fn<"surface_reset_target">);
    }
    const bool darkened = self.Call(v<"DarkCondition">).AsBool() || self.Call(v<"LateCondition">).AsBool();
    const Value final = darkened ? Value(self[v<"apl_surface_2">]) : Value(self[v<"apl_surface_1">]);
    if (self[v<"Glitch">].AsBool()) {
        Call(script<"dztglitch_activate">, Value(), Value());
        Call(script<"dztglitch_config_preset">, 1);
        Call(script<"dztglitch_set_line_speed">, 0);
        Call(script<"dztglitch_set_jumbleness">, 0.5);
        Call(script<"dztglitch_set_jumble_speed">, 2.5);
        Call(script<"dztglitch_set_jumble_resolution">, Call(fn<"random_range">, 0.2, 0.4));
        Call(script<"dztglitch_set_jumble_shift">, Call(fn<"random_range">, 0.2, 0.4));
        Call(script<"dztglitch_set_channel_shift">, 0.01);
        Call(script<"dztglitch_set_channel_dispersion">, 0.05);
        Call(script<"dztglitch_set_intensity">, self[v<"glitch">]);
        Call(fn<"draw_surface">, final, 0, 0);
        Call(fn<"shader_reset">);
    } else {
        Call(fn<"draw_surface">, final, 0, 0);
    }
    bool newCards = false;
    if (Call(fn<"instance_exists">, oControl).AsBool()) {
        const Value state = oControl[v<"State">];
        newCards = state[v<"Current">] == state[v<"GetNewCards">];
    }
    if (!newCards)
        Call(fn<"draw_sprite_ext">, light_system::kVignette, 0, 0, 0, guiWidth / Value(light_system::kVignetteWidth),
             guiHeight / Value(light_system::kVignetteHeight), 0, light_system::kWhite, 0.5);
}

namespace light_system {
// The five surfaces freed, the light sources first. A surface lost and not made again is freed
// as nothing: its handle names no surface any more.
template <class F>
void FreeSurfaces(F& f) {
    static const VarName* const kSurfaces[] = {&v<"lighting">, &v<"lighting2">, &v<"soft_light">, &v<"apl_surface_1">, &v<"apl_surface_2">};
    for (const VarName* surface : kSurfaces) f.Call(fn<"surface_free">, f.self[*surface]);
}
}  // namespace light_system

// Game End: the surfaces go.
ZVS_EVENT(oLightSystem, Other, 3) { light_system::FreeSurfaces(*this); }

// Clean Up: the instance is placed in every room that has one, so each room's end takes its
// surfaces with it; else every visit of a room would keep five window-sized surfaces.
ZVS_EVENT(oLightSystem, CleanUp, 0) { light_system::FreeSurfaces(*this); }

}  // namespace game_screen
