// The settings files beside the save: "save_settings.ini" (language, display, effects, hand
// sorting, volumes) and "lag_potion.ini" (the lag potion's availability). Written at every room
// end and game end after the save (the runner's INI close writes through its atomic file write),
// read at game start after it, so the settings win. What is read is kept to what the game can
// use (a language it has, a window the runner can make and no smaller than 320 x 180, gains from
// 0 to 1, a sorting mode that exists, a potion locked or unlocked; a number in the form the game
// writes, or the one a hand edit plainly means, any other text the default), and every text other
// than the one the game would have written is told in a console line with the value as the file
// holds it: a damaged or hand-made file never stops a start, nor mutes the game in silence.
// What is written is kept the same way, so a value the runtime gave (a window resized to nothing)
// never reaches the file. Numbers are read and written in the one form whatever locale the
// process holds.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/meta/language_codes.h"
#include "game/meta/read_values.h"
#include "game/meta/saved_limits.h"
#include "game/objects.h"
#include "runner/script/game_api/ascii.h"
#include "runner/script/game_api/game_api.h"

namespace meta {

using namespace zvs;
using namespace objects;

namespace meta_settings_cpp {

// The largest surface side the runner makes: the application surface follows the window.
constexpr double kLargestSurfaceSide = 8192;
constexpr const char* kSettingsFile = "save_settings.ini";
constexpr double kWidth = 1280, kHeight = 720;
// The least window a start opens, a quarter of the default's sides: below it the screens' texts
// cannot be read.
constexpr double kLeastWidth = kWidth / 4, kLeastHeight = kHeight / 4;

// A stored number between the bounds; one that is no number at all (a damaged file) is the default.
double Kept(double x, double fallback, double low, double high) {
    if (std::isnan(x)) return fallback;
    return std::clamp(x, low, high);
}

// A window side the runner can make a window of, else the default (the window layer fits either
// to the display, keeping its shape). A resize may give the window any side from 1 pixel up: it is
// written as it is, so that the file holds the window the player left.
double KeptSide(double side, double fallback) {
    return std::isnan(side) || side < 1 || side > kLargestSurfaceSide ? fallback : side;
}

// A side a start opens the window at: a whole number of pixels, and no less than the least.
double OpenedSide(double side, double fallback, double least) { return std::max(std::round(KeptSide(side, fallback)), least); }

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

// The text the game writes for a number: six decimals after a point ("1280.000000", "0.300000"),
// the same whatever locale the process holds (a library may set the user's, with its comma).
std::string Written(double x) {
    char buffer[400];  // the widest finite double takes 317 characters in this form
    const std::to_chars_result made = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 6);
    return std::string(buffer, made.ptr);
}

void WriteNumber(ScriptFrame& f, const char* section, const char* key, double x) {
    f.Call(fn<"ini_write_string">, Value(section), Value(key), Value(Written(x).c_str()));
}

// The whole text a decimal number: a sign or none, digits with a point among or after them or none,
// an exponent or none ("0.5", "5.", "+5", "1e3"); nullopt for anything else (a word, an empty text,
// "nan", "inf", hexadecimal, a zero byte). Read in the one form whatever locale the process holds;
// a number past the doubles' range is an infinity or 0, its sign kept.
std::optional<double> Decimal(std::string_view text) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
    if (text.find_first_of("0123456789") == std::string_view::npos) return std::nullopt;
    const std::string digits(text);
    char* end = nullptr;
    const double x = ReadNumber(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) return std::nullopt;
    return x;
}

// Digits in groups of three after a first group of one to three, joined by `mark` ("1,280",
// "12.345.678"), the other of comma and point and decimals after them or none: a count written
// with its thousands marked; the number it is in the one form ("1280", "1280.5"), else nullopt.
std::optional<std::string> Ungrouped(std::string_view text, char mark) {
    const char point = mark == ',' ? '.' : ',';
    const std::string_view whole = text.substr(0, text.find(point));
    if (whole.size() < 5 || whole.size() % 4 == 0) return std::nullopt;
    for (size_t i = 0; i < whole.size(); ++i) {
        const bool marked = (whole.size() - i) % 4 == 0;
        if (marked ? whole[i] != mark : !Ascii_IsDigit(whole[i])) return std::nullopt;
    }
    std::string number;
    for (const char c : whole)
        if (c != mark) number += c;
    std::string decimals(text.substr(whole.size()));
    std::replace(decimals.begin(), decimals.end(), point, '.');
    return number + decimals;
}

// What a comma means in a key's hand-typed number: the decimal point (a volume "0,5"), or, in a
// count of pixels, the thousands' mark where it stands between groups of three digits ("1,280"),
// as a point does there ("1.280": no window is a pixel and a part).
enum class Comma { kPoint, kThousands };

// The number a setting's text holds or plainly means: the whole text a decimal number, or one
// once the spaces around it are set aside and its comma, and in a count a point between groups of
// three digits, read as `comma` says; nullopt for anything else.
std::optional<double> NumberIn(std::string_view text, Comma comma) {
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    std::string meant(text.substr(first, last + 1 - first));
    if (comma == Comma::kThousands)
        for (const char mark : {',', '.'})
            if (const std::optional<std::string> number = Ungrouped(meant, mark)) return Decimal(*number);
    if (const std::optional<double> x = Decimal(text)) return x;
    if (std::count(meant.begin(), meant.end(), ',') == 1 && meant.find('.') == std::string::npos) meant[meant.find(',')] = '.';
    return Decimal(meant);
}

// A number read from a key of an INI file: the text the file holds (none: the key is missing),
// and the number it plainly means, kept.
struct Read {
    const char* file;
    const char* key;
    bool held = false;
    std::string text;  // its bytes (a value kept here would be no root)
    double used = 0;
};

// A number read and kept: a missing key is its default; a text that is no number takes the
// default, and one the game could not have written the number it plainly means.
template <class Keep>
Read ReadKept(ScriptFrame& f, const char* file, const char* section, const char* key, double fallback, Keep keep,
              Comma comma = Comma::kPoint) {
    Read read{file, key};
    read.used = fallback;
    if (!f.Call(fn<"ini_key_exists">, Value(section), Value(key)).AsBool()) return read;
    read.held = true;
    read.text = read_values::Bytes(f.Call(fn<"ini_read_string">, Value(section), Value(key), text<"">));
    const std::optional<double> number = NumberIn(read.text, comma);
    read.used = number ? keep(*number) : fallback;
    // The game writes no "-0.000000".
    if (read.used == 0) read.used = 0;
    return read;
}

// Every text other than the one the game writes for the value used is told in a line, with the
// text as the file holds it, quoted (a "5." unquoted would end the line's sentence).
double Told(const Read& read) {
    if (read.held && read.text != Written(read.used))
        TellCorrected(read.file, read.key, read_values::Quoted(read.text), Value(read_values::Number(read.used).c_str()));
    return read.used;
}

// The window a start opens at width x height: as the window layer fits it to the display's usable
// area less the window manager's frame, keeping its shape, and no side below the least (the shape
// given up for that); where even the least is more than the display holds, what the window layer
// makes of it.
void Opened(ScriptFrame& f, double* width, double* height) {
    const Value fitted = f.Call(fn<"window_get_fitted_size">, *width, *height);
    const double w = std::max(Value(fitted[0]).AsReal(), kLeastWidth), h = std::max(Value(fitted[1]).AsReal(), kLeastHeight);
    if (w == Value(fitted[0]).AsReal() && h == Value(fitted[1]).AsReal()) {
        *width = w, *height = h;
        return;
    }
    const Value least = f.Call(fn<"window_get_fitted_size">, w, h);
    *width = Value(least[0]).AsReal(), *height = Value(least[1]).AsReal();
}

}  // namespace meta_settings_cpp

// SaveSettings(): both files written from the meta object, the window and the lag potion.
ZVS_FUNCTION_OF(Meta, SaveSettings) {
    using namespace meta_settings_cpp;
    Call(fn<"ini_open">, text<"save_settings.ini">);
    WriteNumber(*this, "global", "version", self[v<"Version">].AsReal());
    Call(fn<"ini_write_string">, text<"settings">, text<"language">, KeptLanguage(Global()[v<"TargetLanguage">]));
    WriteNumber(*this, "settings", "full_screen", Call(fn<"window_get_fullscreen">).AsReal());
    WriteNumber(*this, "settings", "resolution_width", KeptSide(Call(fn<"window_get_width">).AsReal(), kWidth));
    WriteNumber(*this, "settings", "resolution_height", KeptSide(Call(fn<"window_get_height">).AsReal(), kHeight));
    WriteNumber(*this, "settings", "shader_on", self[v<"ShaderOn">].AsReal());
    WriteNumber(*this, "settings", "shake_on", self[v<"ShakeOn">].AsReal());
    WriteNumber(*this, "settings", "autosort", self[v<"Autosort">].AsReal());
    WriteNumber(*this, "settings", "master_valume", self[v<"MasterValume">].AsReal());
    WriteNumber(*this, "settings", "music_valume", self[v<"MusicValume">].AsReal());
    WriteNumber(*this, "settings", "sfx_valume", self[v<"SfxValume">].AsReal());
    Call(fn<"ini_close">);
    Call(fn<"ini_open">, text<"lag_potion.ini">);
    WriteNumber(*this, "potions", "lag_potion", KeptLagPotion(Value(self[v<"Potions">][v<"LagPotion">][v<"Available">]).AsReal()));
    Call(fn<"ini_close">);
}

// LoadSettings(): the stored settings applied (a missing file or key: its default), each kept
// to what the game allows. A file whose read runs out of memory is no missing one: ini_open ends
// the game for want of memory, the file as it was (read as empty, its defaults were written over
// it at the first room's end).
ZVS_FUNCTION_OF(Meta, LoadSettings) {
    using namespace meta_settings_cpp;
    Call(fn<"ini_open">, kSettingsFile);
    // The version is the game's own, never taken from the file: one the game did not write is
    // told as any other text is.
    const double version = self[v<"Version">].AsReal();
    Told(ReadKept(*this, kSettingsFile, "global", "version", version, [version](double) { return version; }));
    const Value language = Call(fn<"ini_read_string">, text<"settings">, text<"language">, text<"EN">);
    const Value used = KeptLanguage(language);
    if (!(used == language)) TellCorrected(kSettingsFile, "language", read_values::Quoted(language), read_values::Quoted(used));
    self.Call(v<"InitLanguage">, used);
    const auto zeroToOne = [](double x) { return Kept(x, 1, 0, 1); };
    auto setting = [&](const char* key, double fallback, const auto& keep) {
        return Told(ReadKept(*this, kSettingsFile, "settings", key, fallback, keep));
    };
    Call(fn<"window_set_fullscreen">, setting("full_screen", 1, zeroToOne));
    if (!Call(fn<"window_get_fullscreen">).AsBool()) {
        Read width = ReadKept(*this, kSettingsFile, "settings", "resolution_width", kWidth,
                              [](double x) { return OpenedSide(x, kWidth, kLeastWidth); }, Comma::kThousands);
        Read height = ReadKept(*this, kSettingsFile, "settings", "resolution_height", kHeight,
                               [](double x) { return OpenedSide(x, kHeight, kLeastHeight); }, Comma::kThousands);
        // Each side told as the window opens, after the fit.
        Opened(*this, &width.used, &height.used);
        Told(width);
        Told(height);
        Call(fn<"window_set_size">, width.used, height.used);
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
    self[v<"Potions">][v<"LagPotion">][v<"Available">] =
        Told(ReadKept(*this, "lag_potion.ini", "potions", "lag_potion", kPotionLocked, KeptLagPotion));
    Call(fn<"ini_close">);
}

}  // namespace meta
