// The settings files beside the save: "save_settings.ini" (language, display, effects, hand
// sorting, volumes) and "lag_potion.ini" (the lag potion's availability). Written at every room
// end and game end after the save (the runner's INI close writes through its atomic file write),
// read at game start after it, so the settings win. What is read is kept to what the game can
// use (a window the display can show, gains from 0 to 1, a sorting mode that exists): a damaged
// or hand-made file never stops a start, and the next save writes the kept values back.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_settings_cpp {

// The largest surface side the runner makes: the application surface follows the window.
constexpr double kLargestSurfaceSide = 8192;

// A stored number between the bounds; one that is no number at all (a damaged file) is the default.
double Kept(const Value& stored, double fallback, double low, double high) {
    const double x = stored.AsReal();
    if (std::isnan(x)) return fallback;
    return std::clamp(x, low, high);
}

double Read(ScriptFrame& f, const char* key, double fallback) {
    return f.Call(fn<"ini_read_real">, text<"settings">, key, fallback).AsReal();
}

// A stored window side, at most what the display shows (the surface's bound when the display says
// nothing). One of no size is left as it is: the window layer refuses it and the window stays.
double WindowSide(double stored, double fallback, const Value& display) {
    if (std::isnan(stored)) return fallback;
    const double side = display.AsReal();
    return std::min(stored, side >= 1 ? std::min(side, kLargestSurfaceSide) : kLargestSurfaceSide);
}

}  // namespace meta_settings_cpp

// SaveSettings(): both files written from the meta object, the window and the lag potion.
ZVS_FUNCTION_OF(Meta, SaveSettings) {
    Call(fn<"ini_open">, text<"save_settings.ini">);
    Call(fn<"ini_write_real">, text<"global">, text<"version">, self[v<"Version">]);
    Call(fn<"ini_write_string">, text<"settings">, text<"language">, Global()[v<"TargetLanguage">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"full_screen">, Call(fn<"window_get_fullscreen">));
    Call(fn<"ini_write_real">, text<"settings">, text<"resolution_width">, Call(fn<"window_get_width">));
    Call(fn<"ini_write_real">, text<"settings">, text<"resolution_height">, Call(fn<"window_get_height">));
    Call(fn<"ini_write_real">, text<"settings">, text<"shader_on">, self[v<"ShaderOn">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"shake_on">, self[v<"ShakeOn">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"autosort">, self[v<"Autosort">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"master_valume">, self[v<"MasterValume">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"music_valume">, self[v<"MusicValume">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"sfx_valume">, self[v<"SfxValume">]);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    Call(fn<"ini_write_real">, text<"potions">, text<"lag_potion">, self[v<"Potions">][v<"LagPotion">][v<"Available">]);
    Call(fn<"ini_close">);
}

// LoadSettings(): the stored settings applied (a missing file or key: its default), each kept
// to what the display and the game allow.
ZVS_FUNCTION_OF(Meta, LoadSettings) {
    using namespace meta_settings_cpp;
    Call(fn<"ini_open">, text<"save_settings.ini">);
    self.Call(v<"InitLanguage">, Call(fn<"ini_read_string">, text<"settings">, text<"language">, text<"EN">));
    Call(fn<"window_set_fullscreen">, Kept(Read(*this, "full_screen", 1), 1, 0, 1));
    if (!Call(fn<"window_get_fullscreen">).AsBool())
        Call(fn<"window_set_size">, WindowSide(Read(*this, "resolution_width", 1280), 1280, Call(fn<"display_get_width">)),
             WindowSide(Read(*this, "resolution_height", 720), 720, Call(fn<"display_get_height">)));
    self[v<"ShaderOn">] = Kept(Read(*this, "shader_on", 1), 1, 0, 1);
    self[v<"ShakeOn">] = Kept(Read(*this, "shake_on", 1), 1, 0, 1);
    self[v<"Autosort">] = std::round(Kept(Read(*this, "autosort", 1), 1, 0, 2));
    self[v<"MasterValume">] = Kept(Read(*this, "master_valume", 1), 1, 0, 1);
    Call(fn<"audio_master_gain">, self[v<"MasterValume">]);
    self[v<"MusicValume">] = Kept(Read(*this, "music_valume", 1), 1, 0, 1);
    self[v<"SfxValume">] = Kept(Read(*this, "sfx_valume", 1), 1, 0, 1);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    self[v<"Potions">][v<"LagPotion">][v<"Available">] = Call(fn<"ini_read_real">, text<"potions">, text<"lag_potion">, 0);
    Call(fn<"ini_close">);
}

}  // namespace meta
