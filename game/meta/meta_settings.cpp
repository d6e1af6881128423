// The settings files beside the save: "save_settings.ini" (language, display, effects, hand
// sorting, volumes) and "lag_potion.ini" (the lag potion's availability). Written at every room
// end and game end after the save (the runner's INI close writes through its atomic file write),
// read at game start after it, so the settings win. What is read is kept to what the game can
// use (a language it has, a window the runner can make, gains from 0 to 1, a sorting mode that
// exists, a potion locked or unlocked), each correction told in a console line: a damaged or hand-made file never stops a
// start. What is written is kept the same way, so a value the runtime gave (a window resized to
// nothing) never reaches the file.
#include <algorithm>
#include <cmath>

#include "game/meta/language_codes.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_settings_cpp {

// The largest surface side the runner makes: the application surface follows the window.
constexpr double kLargestSurfaceSide = 8192;
constexpr double kWidth = 1280, kHeight = 720;
// A read text longer than this is cut short in its console line.
constexpr int32_t kShownCharacters = 32;

// A stored number between the bounds; one that is no number at all (a damaged file) is the default.
double Kept(double x, double fallback, double low, double high) {
    if (std::isnan(x)) return fallback;
    return std::clamp(x, low, high);
}

// A window side the runner can make a window of, else the default (the window layer fits either
// to the display, keeping its shape).
double KeptSide(double side, double fallback) {
    return std::isnan(side) || side < 1 || side > kLargestSurfaceSide ? fallback : side;
}

// The lag potion is locked (0) or unlocked (1); anything else a file holds (a NaN, an infinity
// the text "nan" or "inf" reads as) locks it.
double KeptLagPotion(double available) { return available == 0 || available == 1 ? available : 0; }

bool IsLanguage(const Value& code) {
    if (!code.IsString()) return false;
    for (const char* language : kLanguageCodes)
        if (code == Value(language)) return true;
    return false;
}
Value KeptLanguage(const Value& code) { return IsLanguage(code) ? code : Value(text<"EN">); }

// A text as its console line shows it: quoted, a long one cut short with its length.
Value Quoted(ScriptFrame& f, const Value& value) {
    const Value length = f.Call(fn<"string_length">, value);
    if (length <= kShownCharacters) return Value("\"") + value + Value("\"");
    return Value("\"") + f.Call(fn<"string_copy">, value, 1, kShownCharacters) + Value("...\" (") + f.Call(fn<"string">, length) +
           Value(" characters)");
}

void TellCorrected(const char* key, const Value& read, const Value& used) {
    ShowDebugMessage(Value("save_settings.ini: ") + Value(key) + Value(" was ") + read + Value(", ") + used + Value(" is used"));
}

// A number read from "settings" and kept; a value the keeping changed is told.
template <class Keep>
double ReadKept(ScriptFrame& f, const char* key, double fallback, Keep keep) {
    const double read = f.Call(fn<"ini_read_real">, text<"settings">, key, fallback).AsReal();
    const double used = keep(read);
    if (!(used == read)) TellCorrected(key, f.Call(fn<"string">, read), f.Call(fn<"string">, used));
    return used;
}

}  // namespace meta_settings_cpp

// SaveSettings(): both files written from the meta object, the window and the lag potion.
ZVS_FUNCTION_OF(Meta, SaveSettings) {
    using namespace meta_settings_cpp;
    Call(fn<"ini_open">, text<"save_settings.ini">);
    Call(fn<"ini_write_real">, text<"global">, text<"version">, self[v<"Version">]);
    Call(fn<"ini_write_string">, text<"settings">, text<"language">, KeptLanguage(Global()[v<"TargetLanguage">]));
    Call(fn<"ini_write_real">, text<"settings">, text<"full_screen">, Call(fn<"window_get_fullscreen">));
    Call(fn<"ini_write_real">, text<"settings">, text<"resolution_width">, KeptSide(Call(fn<"window_get_width">).AsReal(), kWidth));
    Call(fn<"ini_write_real">, text<"settings">, text<"resolution_height">, KeptSide(Call(fn<"window_get_height">).AsReal(), kHeight));
    Call(fn<"ini_write_real">, text<"settings">, text<"shader_on">, self[v<"ShaderOn">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"shake_on">, self[v<"ShakeOn">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"autosort">, self[v<"Autosort">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"master_valume">, self[v<"MasterValume">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"music_valume">, self[v<"MusicValume">]);
    Call(fn<"ini_write_real">, text<"settings">, text<"sfx_valume">, self[v<"SfxValume">]);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    Call(fn<"ini_write_real">, text<"potions">, text<"lag_potion">, KeptLagPotion(Value(self[v<"Potions">][v<"LagPotion">][v<"Available">]).AsReal()));
    Call(fn<"ini_close">);
}

// LoadSettings(): the stored settings applied (a missing file or key: its default), each kept
// to what the game allows.
ZVS_FUNCTION_OF(Meta, LoadSettings) {
    using namespace meta_settings_cpp;
    Call(fn<"ini_open">, text<"save_settings.ini">);
    const Value language = Call(fn<"ini_read_string">, text<"settings">, text<"language">, text<"EN">);
    const Value used = KeptLanguage(language);
    if (!(used == language)) TellCorrected("language", Quoted(*this, language), Quoted(*this, used));
    self.Call(v<"InitLanguage">, used);
    const auto zeroToOne = [](double x) { return Kept(x, 1, 0, 1); };
    Call(fn<"window_set_fullscreen">, ReadKept(*this, "full_screen", 1, zeroToOne));
    if (!Call(fn<"window_get_fullscreen">).AsBool()) {
        const double width = ReadKept(*this, "resolution_width", kWidth, [](double x) { return KeptSide(x, kWidth); });
        const double height = ReadKept(*this, "resolution_height", kHeight, [](double x) { return KeptSide(x, kHeight); });
        Call(fn<"window_set_size">, width, height);
    }
    self[v<"ShaderOn">] = ReadKept(*this, "shader_on", 1, zeroToOne);
    self[v<"ShakeOn">] = ReadKept(*this, "shake_on", 1, zeroToOne);
    self[v<"Autosort">] = ReadKept(*this, "autosort", 1, [](double x) { return std::round(Kept(x, 1, 0, 2)); });
    self[v<"MasterValume">] = ReadKept(*this, "master_valume", 1, zeroToOne);
    Call(fn<"audio_master_gain">, self[v<"MasterValume">]);
    self[v<"MusicValume">] = ReadKept(*this, "music_valume", 1, zeroToOne);
    self[v<"SfxValume">] = ReadKept(*this, "sfx_valume", 1, zeroToOne);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    const double lag = Call(fn<"ini_read_real">, text<"potions">, text<"lag_potion">, 0).AsReal();
    const double lagUsed = KeptLagPotion(lag);
    if (!(lagUsed == lag))
        ShowDebugMessage(Value("lag_potion.ini: lag_potion was ") + Call(fn<"string">, lag) + Value(", ") + Call(fn<"string">, lagUsed) +
                         Value(" is used"));
    self[v<"Potions">][v<"LagPotion">][v<"Available">] = lagUsed;
    Call(fn<"ini_close">);
}

}  // namespace meta
