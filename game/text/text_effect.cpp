// draw_text_effect: a text with inline effect tags drawn character by character, each with the
// colour, motion and reveal its tag sets. The tag stays in force across line ends until the next.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;
using namespace objects;

namespace text_effect {

enum class Motion { kNone, kShake, kJitter, kBob, kWave };
// What a code does besides its colour and motion.
enum class Special { kNone, kSine, kGradient34, kGradient45, kSwing, kPulse, kFlicker, kGlow, kGlitch };
constexpr double kBase = -1;  // the draw colour the call started with
constexpr double kRed = -2;   // the meta object's red

struct Effect {
    std::string_view code;
    double colour;
    Motion motion;
    Special special = Special::kNone;
    bool typewriter = false;  // fades in and ticks as the caller's charNumber grows
    int32_t shout = 0;        // a screen shake of this size, once
};

constexpr Effect kPlain{"0", kBase, Motion::kNone};
constexpr Effect kEffects[] = {
        {"a", 10212860, Motion::kNone},
        {"ar", 16763964, Motion::kNone},
        {"cr", kRed, Motion::kNone},
        {"hl", 5701490, Motion::kNone},
        {"r0", 7566195, Motion::kNone},
        {"r1", 13225937, Motion::kNone},
        {"r2", 16762516, Motion::kNone},
        {"r3", 8388459, Motion::kNone},
        {"r4", 10505727, Motion::kNone},
        {"r5", 5236991, Motion::kNone},
        {"p", 65365, Motion::kShake},
        {"m", 65535, Motion::kShake},
        {"ma", 8695223, Motion::kShake},
        {"br", 6399, Motion::kShake},
        {"rb", 15915139, Motion::kShake},
        {"b", 16763964, Motion::kShake},
        {"sh", kRed, Motion::kShake},
        {"et", 16776960, Motion::kShake},
        {"ex", 12077276, Motion::kShake},
        {"ue", 16776960, Motion::kShake},
        {"rs", 6399, Motion::kShake},
        {"st", kBase, Motion::kShake},
        {"co", 65535, Motion::kBob},
        {"bl", 16351623, Motion::kBob},
        {"do", 16776960, Motion::kBob},
        {"he", 6954239, Motion::kJitter, Special::kGlow},
        {"1", kBase, Motion::kJitter},
        {"2", kBase, Motion::kNone, Special::kSine},
        {"3", kBase, Motion::kNone, Special::kGradient34},
        {"4", kBase, Motion::kNone, Special::kGradient45},
        {"5", kBase, Motion::kNone, Special::kSwing},
        {"6", kBase, Motion::kNone, Special::kPulse},
        {"7", kBase, Motion::kNone, Special::kFlicker},
        {"d", kBase, Motion::kNone, Special::kNone, true},
        {"dm", 15791730, Motion::kNone, Special::kNone, true},
        {"dq", kBase, Motion::kShake, Special::kNone, true},
        {"dg", 65535, Motion::kShake, Special::kNone, true},
        {"dw", 6399, Motion::kShake, Special::kNone, true},
        {"ds", kBase, Motion::kJitter, Special::kNone, true},
        {"de", 6399, Motion::kJitter, Special::kNone, true},
        {"dt", kBase, Motion::kWave, Special::kNone, true},
        {"dy", kBase, Motion::kBob, Special::kNone, true},
        {"dz", 11265401, Motion::kNone, Special::kNone, true},
        {"dx", 2733029, Motion::kNone, Special::kNone, true},
        {"dl", kBase, Motion::kNone, Special::kGlitch, true},
        {"dr", 6399, Motion::kNone, Special::kNone, false, 5},
        {"dR", 6399, Motion::kJitter, Special::kNone, false, 50},
};

// Any code not listed (0 included) draws plain text.
const Effect& Find(std::string_view code) {
    for (const Effect& e : kEffects)
        if (e.code == code) return e;
    return kPlain;
}

// The most characters and lines of one text drawn, as many as the runner lays out of one text: a
// text far longer (a text sheet's cell may hold 4 MiB) is drawn up to there.
constexpr size_t kMostDrawn = 16384;

// A line of a text: its bytes, and its characters (UTF-8) each as its own string.
struct DrawnLine {
    std::string_view text;
    std::vector<std::string> characters;
};

// The lines of a text split at "\n", up to kMostDrawn characters and lines in all.
std::vector<DrawnLine> Lines(const char* text) {
    std::vector<DrawnLine> lines(1);
    const char* start = text;
    size_t kept = 1;
    const char* c = text;
    while (*c) {
        const unsigned char lead = static_cast<unsigned char>(*c);
        size_t bytes = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        for (size_t b = 1; b < bytes; ++b)
            if (!c[b]) bytes = b;
        if (*c == '\n') {
            lines.back().text = std::string_view(start, size_t(c - start));
            start = c + 1;
            if (kept++ == kMostDrawn) return lines;
            lines.emplace_back();
        } else if (kept < kMostDrawn) {
            lines.back().characters.emplace_back(c, bytes);
            ++kept;
        }
        c += bytes;
    }
    lines.back().text = std::string_view(start, size_t(c - start));
    return lines;
}

// Combining marks drawn with a space, above and below a glitching character.
constexpr const char* kMarksAbove[] = {"\xCC\x80 ", "\xCC\x82 ", "\xCC\xBD ", "\xCC\xBE ", "\xCC\xBF "};
constexpr const char* kMarksBelow[] = {"\xCC\xA1 ", "\xCC\xAA ", "\xCC\xAB ", "\xCC\xA5 ", "\xCC\xB9 "};

constexpr int32_t kSoundTick = 105;
constexpr int32_t kSoundShout = 133;
constexpr double kPi = 3.14159265358979323846;

}  // namespace text_effect

// draw_text_effect(x, y, text, scale): the text at (x, y), every character scaled, in the current
// font, draw colour, alpha and alignment (left or centre, top or middle), which it leaves as they
// were. Typewriter codes read self's charNumber, shake and randomCharCoef.
ZVS_SCRIPT(draw_text_effect) {
    using namespace text_effect;
    const double x = Arg(0).AsReal();
    const double y = Arg(1).AsReal();
    const Value source = Arg(2).String();
    const double s = Arg(3).AsReal();

    const Value halign = Call(fn<"draw_get_halign">);
    const Value valign = Call(fn<"draw_get_valign">);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);

    const double time = oTime[v<"Time">].AsReal();
    const double roomSpeed = Call(fn<"game_get_speed">, 0).AsReal();
    const Value baseColour = Call(fn<"draw_get_colour">);
    const double baseAlpha = Call(fn<"draw_get_alpha">).AsReal();
    const double mw = Call(fn<"string_width">, text<"M">).AsReal() * s;
    const double mh = Call(fn<"string_height">, text<"M">).AsReal() * s;
    const double a = 2 * s, b = 4 * s;
    const double height = Call(fn<"string_height">, source).AsReal() * s;
    const std::vector<text_effect::DrawnLine> lines = Lines(source.Chars());
    // A line is the font's line high: a text that ends in a line end splits into one more
    // (empty) line than it measures, and a share of its height would close the lines up.
    const double lineHeight = mh;
    const int32_t h = halign.AsInt32();
    const int32_t vl = valign.AsInt32();

    // Centred lines are placed by their width without tags; right-aligned ones end at x.
    auto lineX = [&](const text_effect::DrawnLine& whole) {
        if (h == 0) return x;
        const double w = Call(script<"string_width_effect">, std::string(whole.text).c_str()).AsReal() * s;
        return h == 1 ? x - w / 2 : x - w;
    };
    auto draw = [&](double px, double py, const Value& shown, double xs, double ys, double angle, const Value& top,
                    const Value& bottom, double alpha) {
        Call(fn<"draw_text_transformed_color">, px, py, shown, xs, ys, angle, top, top, bottom, bottom, alpha);
    };
    auto random = [&](double range) { return Call(fn<"random_range">, -range, range).AsReal(); };
    auto wave = [&](double p, double period) { return std::sin((time + p) * kPi * a / period); };

    double runningAlpha = baseAlpha;
    const Effect* effect = &kPlain;
    double penY = vl == 1 ? y - height / 2 : vl == 2 ? y - height : y;
    int32_t index = 0;  // i: characters of the text so far, tags counted, line ends not
    int32_t drawn = 0;  // n
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::vector<std::string>& line = lines[l].characters;
        if (l > 0) penY += lineHeight;
        double penX = lineX(lines[l]);
        for (size_t at = 0; at < line.size();) {
            const double p = double(at + 1);
            if (line[at] == "#") {
                const bool shortTag = at + 2 < line.size() && line[at + 2] == "#";
                std::string code = at + 1 < line.size() ? line[at + 1] : "";
                if (!shortTag && at + 2 < line.size()) code += line[at + 2];
                effect = &Find(code);
                const size_t skip = std::min<size_t>(shortTag ? 3 : 4, line.size() - at);
                at += skip;
                index += int32_t(skip);
                continue;
            }
            const Value shown = line[at].c_str();
            const int32_t i = index;
            Value colour = effect->colour == kBase ? baseColour
                         : effect->colour == kRed  ? Meta[v<"Red">]
                                                   : Value(effect->colour);
            int32_t charNumber = 0;
            if (effect->typewriter || effect->special == Special::kGlitch) {
                charNumber = self[v<"charNumber">].AsInt32();
                runningAlpha = std::clamp((charNumber - i) / 4.0, 0.0, 1.0);
            }
            if (effect->shout && self[v<"shake">].AsBool()) {
                Screen.Call(v<"ScreenShake">, effect->shout);
                oSound.Call(v<"Play">, kSoundShout);
                self[v<"shake">] = false;
            }
            double dx = 0, dy = 0;
            auto move = [&] {
                dx = dy = 0;
                switch (effect->motion) {
                    case Motion::kNone: break;
                    case Motion::kShake: dx = random(s), dy = random(s); break;
                    case Motion::kJitter: dx = random(1), dy = random(1); break;
                    case Motion::kBob: dy = std::sin(time * kPi * a / 10) * b; break;
                    case Motion::kWave: dy = wave(p, 10) * b; break;
                }
            };
            move();
            switch (effect->special) {
                case Special::kSine: draw(penX, penY + wave(0, roomSpeed) * b, shown, s, s, 0, colour, colour, runningAlpha); break;
                case Special::kGradient34:
                case Special::kGradient45: {
                    const double later = effect->special == Special::kGradient34 ? 34 : 45;
                    const double offset = effect->special == Special::kGradient45 ? wave(p, roomSpeed) * b : 0;
                    draw(penX, penY + offset, shown, s, s, 0, Call(fn<"make_colour_hsv">, time + p, 255, 255),
                         Call(fn<"make_colour_hsv">, time + p + later, 255, 255), runningAlpha);
                    break;
                }
                case Special::kSwing:
                case Special::kPulse: {
                    Call(fn<"draw_set_halign">, 1);
                    Call(fn<"draw_set_valign">, 1);
                    const double turn = wave(p, roomSpeed);
                    const double scale = effect->special == Special::kPulse ? std::fabs(turn) * s : s;
                    const double angle = effect->special == Special::kSwing ? turn * 20 : 0;
                    draw(penX + mw / 2, penY + mh / 2, shown, scale, scale, angle, colour, colour, runningAlpha);
                    Call(fn<"draw_set_halign">, 0);
                    Call(fn<"draw_set_valign">, 0);
                    break;
                }
                case Special::kFlicker:
                    draw(penX, penY, shown, s, s, 0, colour, colour, (wave(p, roomSpeed) + random(1)) * runningAlpha);
                    break;
                case Special::kGlow:
                    draw(penX + dx, penY + dy, shown, s, s, 0, 16777215, 16777215, runningAlpha);
                    move();
                    draw(penX + dx, penY + dy, shown, s, s, 0, colour, colour, runningAlpha);
                    break;
                default: draw(penX + dx, penY + dy, shown, s, s, 0, colour, colour, runningAlpha); break;
            }
            if (effect->special == Special::kGlitch) {
                const int32_t c = self[v<"randomCharCoef">].AsInt32();
                const int32_t marks = (i + c) % 4;
                for (int32_t t = 0; t < marks; ++t)
                    draw(penX, penY - t * 8 * s, kMarksAbove[(t * c + i) % 5], s, s, 0, baseColour, baseColour, runningAlpha);
                for (int32_t t = 0; t < marks; ++t)
                    draw(penX, penY + t * 8 * s, kMarksBelow[(t * c + i) % 5], s, s, 0, baseColour, baseColour, runningAlpha);
                if (charNumber % 15 == 0) self[v<"randomCharCoef">] = Call(fn<"irandom_range">, 1, 15);
            }
            if (effect->typewriter && charNumber == drawn) oSound.Call(v<"Play">, kSoundTick);
            penX += Call(fn<"string_width">, shown).AsReal() * s;
            ++drawn;
            ++index;
            ++at;
        }
    }
    Call(fn<"draw_set_halign">, halign);
    Call(fn<"draw_set_valign">, valign);
}

}  // namespace game_text
