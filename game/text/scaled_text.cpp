// Scaled text that wraps at a width in screen pixels, also in the languages that write no spaces
// between words (the runner's own wrapping breaks lines at spaces only).
#include <cstdint>
#include <string>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;
using namespace objects;

namespace scaled_text {
// The bytes string_char_at gives as the character at p: as many as its lead byte says, cut short
// by the end of the text.
size_t CharBytes(const char* p) {
    const uint8_t lead = uint8_t(*p);
    const size_t n = lead < 0x80 ? 1 : (lead & 0xF8) == 0xF0 ? 4 : (lead & 0x20) ? 3 : 2;
    for (size_t i = 1; i < n; ++i)
        if (p[i] == 0) return i;
    return n;
}
}  // namespace scaled_text

// get_good_string(text, scale, width): the text unchanged where the language writes spaces;
// elsewhere a line end before each character that would make the widest line, times scale,
// wider than width. The whole result so far is measured, so once one character alone is too
// wide every later one starts a line too. The widest line of the result is the widest of its
// lines up to its last line end and of the line after it, which alone is measured anew: a text
// is walked once, not measured whole at each of its characters.
ZVS_SCRIPT(get_good_string) {
    const Value input = Arg(0);
    if (Meta[v<"CharSpace">].AsBool()) return input;
    const Value scale = Arg(1);
    const Value width = Arg(2);
    const auto wider = [](const Value& a, const Value& b) { return a > b ? a : b; };
    // done: the widest line up to the result's last line end; line: what follows it.
    struct Lines {
        Value done, line, lineWidth;
    };
    // The lines once a character is added, as its last line end (the end of `ended`) splits it.
    const auto add = [&](const Lines& now, const std::string& ended, const Value& rest) {
        if (ended.empty()) {
            const Value line = now.line + rest;
            return Lines{now.done, line, Call(fn<"string_width">, line)};
        }
        return Lines{wider(now.done, Call(fn<"string_width">, now.line + Value(ended.c_str()))), rest,
                     Call(fn<"string_width">, rest)};
    };
    std::string result;  // built as bytes: a text adds to it a character at a time
    Lines lines{0, text<"">, 0};
    const int32_t length = Call(fn<"string_length">, input).AsInt32();
    // Each character as string_char_at gives it, walked once.
    const Value chars = input.String();
    const char* p = chars.Chars();
    for (int32_t i = 1; i <= length; ++i) {
        const size_t bytes = *p ? scaled_text::CharBytes(p) : 0;
        const std::string c(p, bytes);
        p += bytes;
        const size_t end = c.find_last_of("\r\n");
        const std::string ended = end == std::string::npos ? std::string() : c.substr(0, end + 1);
        const Value rest(c.substr(ended.size()).c_str());
        Lines next = add(lines, ended, rest);
        if (wider(next.done, next.lineWidth) * scale > width) {
            result += '\n';
            lines = Lines{wider(lines.done, lines.lineWidth), text<"">, 0};
            next = add(lines, ended, rest);
        }
        result += c;
        lines = next;
    }
    return Value(result.c_str());
}

// draw_text_transex(x, y, text, spacing, width, scale, angle = 0, colour = white, alpha = 1):
// the runner's wrap width is in unscaled pixels, hence width / scale. A number keeps its unit
// on its line (string_join_units); the two measures below measure the same text.
ZVS_SCRIPT(draw_text_transex) {
    const Value scale = Arg(5);
    const Value angle = Arg(6).IsUndefined() ? Value(0) : Arg(6);
    const Value colour = Arg(7).IsUndefined() ? Value(16777215) : Arg(7);
    const Value alpha = Arg(8).IsUndefined() ? Value(1) : Arg(8);
    const Value shown = Call(script<"string_join_units">, Call(script<"get_good_string">, Arg(2), scale, Arg(4)));
    Call(fn<"draw_text_ext_transformed_color">, Arg(0), Arg(1), shown, Arg(3), Arg(4) / scale, scale, scale, angle, colour,
         colour, colour, colour, alpha);
}

// string_width_sext(text, scale, width = -1): the width draw_text_transex would take, in screen
// pixels; -1 measures one unwrapped line.
ZVS_SCRIPT(string_width_sext) {
    const Value scale = Arg(1);
    const Value width = Arg(2).IsUndefined() ? Value(-1) : Arg(2);
    if (width == -1) return Call(fn<"string_width">, Arg(0)) * scale;
    const Value shown = Call(script<"string_join_units">, Call(script<"get_good_string">, Arg(0), scale, width));
    return Call(fn<"string_width_ext">, shown, -1, width / scale) * scale;
}

// string_height_sext(text, scale, width = -1): the same for the height.
ZVS_SCRIPT(string_height_sext) {
    const Value scale = Arg(1);
    const Value width = Arg(2).IsUndefined() ? Value(-1) : Arg(2);
    if (width == -1) return Call(fn<"string_height">, Arg(0)) * scale;
    const Value shown = Call(script<"string_join_units">, Call(script<"get_good_string">, Arg(0), scale, width));
    return Call(fn<"string_height_ext">, shown, -1, width / scale) * scale;
}

// string_fit_scale(text, scale, width, wrap = false): scale, or less where the text's widest line
// in the current font would be wider than width (screen pixels) at it: a title or a name kept
// inside its box instead of running over what stands beside it. With wrap the text is measured
// as drawn wrapped at width / scale; drawn at the result wrapped at width / result, every line
// then fits too (its words are no wider than that widest line).
ZVS_SCRIPT(string_fit_scale) {
    const double scale = Arg(1).AsReal();
    const double width = Arg(2).AsReal();
    if (width <= 0) return Value(0);
    const bool wrap = !Arg(3).IsUndefined() && Arg(3).AsBool();
    const double widest = wrap ? Call(fn<"string_width_ext">, Arg(0), -1, width / scale).AsReal() : Call(fn<"string_width">, Arg(0)).AsReal();
    return Value(widest * scale <= width ? scale : width / widest);
}

// string_fit_box_scale(text, scale, width, height): scale, or the largest smaller one at which
// the text, wrapped as draw_text_transex wraps it at width (screen pixels), fits a box of width x
// height: its lines no taller together than height, none wider than width (a word can be). Drawn
// smaller, a text never takes more lines, so what fits at a scale fits at every smaller one: the
// range between the smallest tried and scale is halved until the scale is found to within a
// thousandth of it. Drawn with draw_text_transex at that scale and width, the text takes the
// lines measured (the same sums give the same wrap width).
ZVS_SCRIPT(string_fit_box_scale) {
    const double most = Arg(1).AsReal();
    const Value width = Arg(2);
    const double height = Arg(3).AsReal();
    auto fits = [&](double scale) {
        return Call(script<"string_height_sext">, Arg(0), scale, width).AsReal() <= height &&
               Call(script<"string_width_sext">, Arg(0), scale, width).AsReal() <= width.AsReal();
    };
    if (most <= 0 || fits(most)) return Value(most);
    constexpr double kLeast = 1.0 / 64;  // of scale: the smallest tried
    double good = most * kLeast, bad = most;
    if (!fits(good)) return Value(good);
    while (bad - good > most / 1000) {
        const double middle = (good + bad) / 2;
        (fits(middle) ? good : bad) = middle;
    }
    return Value(good);
}

// font_y_offset(scale): what callers add to a text's y when they draw it scaled, whatever the font.
ZVS_SCRIPT(font_y_offset) { return Arg(0) * 10; }

}  // namespace game_text
