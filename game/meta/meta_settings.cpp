// The settings files beside the save: "save_settings.ini" (language, display, effects, hand
// sorting, volumes) and "lag_potion.ini" (the lag potion's availability). Written at every room
// end and game end after the save (the runner's INI close writes through its atomic file write),
// read at game start after it, so the settings win. What is read is kept to what the game can
// use (a language it has, a window the runner can make, gains from 0 to 1, a sorting mode that
// exists, a potion locked or unlocked; a number in the form the game writes it, or the one a hand
// edit plainly means, any other text the default), each correction told in a console line with
// the value as the file holds it: a damaged or hand-made file never stops a start, nor mutes the
// game in silence. What is written is kept the same way, so a value the runtime gave (a window resized to
// nothing) never reaches the file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "game/meta/language_codes.h"
#include "game/meta/read_values.h"
#include "game/meta/saved_limits.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_settings_cpp {

// The largest surface side the runner makes: the application surface follows the window.
constexpr double kLargestSurfaceSide = 8192;
constexpr const char* kSettingsFile = "save_settings.ini";
constexpr double kWidth = 1280, kHeight = 720;

// A stored number between the bounds; one that is no number at all (a damaged file) is the default.
double Kept(double x, double fallback, double low, double high) {
    if (std::isnan(x)) return fallback;
    return std::clamp(x, low, high);
}

// A window side the runner can make a window of, else the default (the window layer fits either
// to the display, keeping its shape). Every side from 1 pixel up is one a player can give the
// window: it is resizable, with no least size, so the settings keep what a resize made.
double KeptSide(double side, double fallback) {
    return std::isnan(side) || side < 1 || side > kLargestSurfaceSide ? fallback : side;
}

// The lag potion is locked or unlocked; anything else a file holds locks it.
double KeptLagPotion(double available) { return available == kPotionLocked || available == kPotionUnlocked ? available : kPotionLocked; }

bool IsLanguage(const Value& code) {
    if (!code.IsString()) return false;
    for (const char* language : kLanguageCodes)
        if (code == Value(language)) return true;
    return false;
}
Value KeptLanguage(const Value& code) { return IsLanguage(code) ? code : Value(text<"EN">); }

void TellCorrected(const char* file, const char* key, const Value& read, const Value& used) {
    ShowDebugMessage(Value(file) + Value(": ") + Value(key) + Value(" was ") + read + Value(", ") + used + Value(" is used"));
}

// The number a setting's text holds: the whole text in the decimal form the game writes, or one
// it plainly means (a decimal comma for the point, spaces around it); nullopt for anything else
// (a word, an empty text, "nan", "inf", hexadecimal). `plain` tells the game's own form.
std::optional<double> NumberIn(std::string_view text, bool* plain) {
    auto decimal = [](const std::string& digits, double* x) {
        if (digits.empty() || digits.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
        if (digits.find_first_of("0123456789") == std::string::npos) return false;
        char* end = nullptr;
        *x = std::strtod(digits.c_str(), &end);
        return end == digits.c_str() + digits.size();
    };
    double x = 0;
    *plain = decimal(std::string(text), &x);
    if (*plain) return x;
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    std::string meant(text.substr(first, last + 1 - first));
    if (std::count(meant.begin(), meant.end(), ',') == 1 && meant.find('.') == std::string::npos) meant[meant.find(',')] = '.';
    if (decimal(meant, &x)) return x;
    return std::nullopt;
}

// A number read from a key of an INI file and kept: a missing key is its default; a text that is
// no number takes the default, one the game could not have written the number it plainly means,
// and a number the keeping changes the kept one, each told in a line with the text as the file
// holds it.
template <class Keep>
double ReadKept(ScriptFrame& f, const char* file, const char* section, const char* key, double fallback, Keep keep) {
    if (!f.Call(fn<"ini_key_exists">, Value(section), Value(key)).AsBool()) return fallback;
    const Value held = f.Call(fn<"ini_read_string">, Value(section), Value(key), text<"">);
    const std::string_view bytes = held.Chars() ? held.Chars() : "";
    bool plain = false;
    const std::optional<double> read = NumberIn(bytes, &plain);
    const double used = read ? keep(*read) : fallback;
    if (!plain || !(used == *read))
        TellCorrected(file, key, plain ? read_values::AsHeld(bytes) : read_values::Quoted(held), Value(read_values::Number(used).c_str()));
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
    Call(fn<"ini_open">, kSettingsFile);
    const Value language = Call(fn<"ini_read_string">, text<"settings">, text<"language">, text<"EN">);
    const Value used = KeptLanguage(language);
    if (!(used == language)) TellCorrected(kSettingsFile, "language", read_values::Quoted(language), read_values::Quoted(used));
    self.Call(v<"InitLanguage">, used);
    const auto zeroToOne = [](double x) { return Kept(x, 1, 0, 1); };
    auto setting = [&](const char* key, double fallback, const auto& keep) { return ReadKept(*this, kSettingsFile, "settings", key, fallback, keep); };
    Call(fn<"window_set_fullscreen">, setting("full_screen", 1, zeroToOne));
    if (!Call(fn<"window_get_fullscreen">).AsBool()) {
        const double width = setting("resolution_width", kWidth, [](double x) { return KeptSide(x, kWidth); });
        const double height = setting("resolution_height", kHeight, [](double x) { return KeptSide(x, kHeight); });
        Call(fn<"window_set_size">, width, height);
    }
    self[v<"ShaderOn">] = setting("shader_on", 1, zeroToOne);
    self[v<"ShakeOn">] = setting("shake_on", 1, zeroToOne);
    self[v<"Autosort">] = setting("autosort", 1, [](double x) { return std::round(Kept(x, 1, 0, 2)); });
    self[v<"MasterValume">] = setting("master_valume", 1, zeroToOne);
    Call(fn<"audio_master_gain">, self[v<"MasterValume">]);
    self[v<"MusicValume">] = setting("music_valume", 1, zeroToOne);
    self[v<"SfxValume">] = setting("sfx_valume", 1, zeroToOne);
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    self[v<"Potions">][v<"LagPotion">][v<"Available">] = ReadKept(*this, "lag_potion.ini", "potions", "lag_potion", kPotionLocked, KeptLagPotion);
    Call(fn<"ini_close">);
}

}  // namespace meta
