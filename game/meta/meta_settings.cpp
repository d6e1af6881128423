// The settings files beside the save: "save_settings.ini" (language, display, effects, hand
// sorting, volumes) and "lag_potion.ini" (the lag potion's availability). Written at every room
// end and game end after the save (the runner's INI close writes through its atomic file write),
// read at game start after it, so the settings win.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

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

// LoadSettings(): the stored settings applied (a missing file or key: its default).
ZVS_FUNCTION_OF(Meta, LoadSettings) {
    Call(fn<"ini_open">, text<"save_settings.ini">);
    self.Call(v<"InitLanguage">, Call(fn<"ini_read_string">, text<"settings">, text<"language">, text<"EN">));
    Call(fn<"window_set_fullscreen">, Call(fn<"ini_read_real">, text<"settings">, text<"full_screen">, 1));
    if (!Call(fn<"window_get_fullscreen">).AsBool())
        Call(fn<"window_set_size">, Call(fn<"ini_read_real">, text<"settings">, text<"resolution_width">, 1280),
             Call(fn<"ini_read_real">, text<"settings">, text<"resolution_height">, 720));
    self[v<"ShaderOn">] = Call(fn<"ini_read_real">, text<"settings">, text<"shader_on">, 1);
    self[v<"ShakeOn">] = Call(fn<"ini_read_real">, text<"settings">, text<"shake_on">, 1);
    self[v<"Autosort">] = Call(fn<"ini_read_real">, text<"settings">, text<"autosort">, 1);
    self[v<"MasterValume">] = Call(fn<"ini_read_real">, text<"settings">, text<"master_valume">, 1);
    Call(fn<"audio_master_gain">, self[v<"MasterValume">]);
    self[v<"MusicValume">] = Call(fn<"ini_read_real">, text<"settings">, text<"music_valume">, 1);
    self[v<"SfxValume">] = Call(fn<"ini_read_real">, text<"settings">, text<"sfx_valume">, 1);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    self[v<"Potions">][v<"LagPotion">][v<"Available">] = Call(fn<"ini_read_real">, text<"potions">, text<"lag_potion">, 0);
    Call(fn<"ini_close">);
}

}  // namespace meta
