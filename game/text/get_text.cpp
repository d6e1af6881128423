// The localised text lookups: a key in the player's language (TargetLanguage) in one sheet of
// GameText, English wherever that language has no text (in every sheet; a hero's name first
// from the other sheet that names him), and texts that carry
// numbers built from numbered pieces (key1, key2, ...) with the values between them. Nothing is
// cached; the effect tags in texts pass through untouched.
#include <set>
#include <string>

#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;

namespace get_text {
// A key the sheets lack shows on screen as itself; each is said once on the debug console, so that
// a run (and the tests that read its output) sees every text still to be written.
void SayMissing(const Value& sheet, const Value& key) {
    // An empty key (a fighter with no name) shows as nothing: nothing to write.
    if (key.IsUndefined() || key == text<"">) return;
    static std::set<std::string> said;
    const Value line = Format("text: no \"%s\" in the \"%s\" sheet", key.String().Chars(), sheet.String().Chars());
    if (said.insert(line.Chars()).second) ShowDebugMessage(line);
}
}  // namespace get_text

namespace get_text {
// A cell with words in it: an empty one (or one a short row never reached) has none to show.
bool HasWords(const Value& cell) { return cell.IsString() && cell != text<"">; }

// The key's cell in TargetLanguage's column of the sheet (a language the sheet has no column for
// reads the English one), else the key itself. With english, a cell with no words in a language
// other than English gives the English cell instead: the player reads the game's text, never a
// blank where the English column has one.
Value Find(ScriptFrame& frame, const Value& sheetName, const Value& key, bool english) {
    const Value sheet = frame.Call(fn<"ds_map_find_value">, frame.Global()[v<"GameText">], sheetName);
    Value language;
    if (!sheet.IsUndefined()) {
        language = frame.Call(fn<"ds_map_find_value">, sheet, frame.Global()[v<"TargetLanguage">]);
        if (language.IsUndefined()) language = frame.Call(fn<"ds_map_find_value">, sheet, text<"EN">);
    }
    if (language.IsUndefined() || !frame.Call(fn<"ds_map_exists">, language, key).AsBool()) {
        SayMissing(sheetName, key);
        return key;
    }
    const Value found = frame.Call(fn<"ds_map_find_value">, language, key);
    if (!english || HasWords(found)) return found;
    const Value column = frame.Call(fn<"ds_map_find_value">, sheet, text<"EN">);
    if (column.IsUndefined() || column == language) return found;
    const Value inEnglish = frame.Call(fn<"ds_map_find_value">, column, key);
    return HasWords(inEnglish) ? inEnglish : found;
}
}  // namespace get_text

// GetText(sheet, key): the key's text in TargetLanguage, the English one where that has none
// (maybe empty, where English has none either), else the key itself.
ZVS_SCRIPT(GetText) { return get_text::Find(*this, Arg(0), Arg(1), true); }

// CheckEmpty(text, getter, key): text, or getter(key) read in English when text is empty.
ZVS_SCRIPT(CheckEmpty) {
    const Value found = Arg(0);
    if (found != text<""> || Global()[v<"TargetLanguage">] == text<"EN">) return found;
    const Value saved = Global()[v<"TargetLanguage">];
    Global()[v<"TargetLanguage">] = text<"EN">;
    const Value english = Invoke(Arg(1), Arg(2));
    Global()[v<"TargetLanguage">] = saved;
    return english;
}

namespace get_text {
bool EndsJoined(const char* text) {
    const size_t n = std::char_traits<char>::length(text);
    if (n == 0) return true;
    const char last = text[n - 1];
    return last == ' ' || last == ',' || last == '.' || last == 'X' || last == '+';
}
bool BeginsJoined(const char* text) {
    const char first = text[0];
    return first == ' ' || first == ',' || first == '.' || first == '%';
}
}  // namespace get_text

// add_space_end(text): a space appended unless the text ends in " ", ",", ".", "X" or "+" (an
// empty text stays empty).
ZVS_SCRIPT(add_space_end) {
    const Value found = Arg(0).String();
    return get_text::EndsJoined(found.Chars()) ? found : found + Value(text<" ">);
}

// add_space_begin(text): a space put in front unless the text begins with " ", ",", "." or "%"
// (an empty text becomes one space).
ZVS_SCRIPT(add_space_begin) {
    const Value found = Arg(0).String();
    return get_text::BeginsJoined(found.Chars()) ? found : Value(text<" ">) + found;
}

// text_with_values(sheet, key, values, fallback, heading): piece 1, then for each value the value
// and the next piece, joined by add_space_end/add_space_begin; with heading, the sheet's
// "Artifact" text and a line end come first. With fallback, a text whose pieces (the heading
// aside) are all empty is built again, whole, in English.
ZVS_SCRIPT(text_with_values) {
    const Value sheet = Arg(0);
    const Value key = Arg(1);
    const Value values = Arg(2);
    const bool heading = Arg(4).AsBool();
    // Each piece as its column has it: a text is English whole or not at all, since the pieces of
    // two languages need not follow one order of words.
    const Value first = get_text::Find(*this, sheet, key + Value(text<"1">), false);
    Value built = first.String();
    if (heading) built = Call(script<"GetText">, sheet, text<"Artifact">).String() + Value(text<"\n">) + built;
    Value check = first.String();
    for (int32_t k = 1; k <= values.Length(); ++k) {
        built = Call(script<"add_space_end">, built);
        built = built + values[k - 1].String();
        const Value piece = get_text::Find(*this, sheet, key + Value(k + 1).String(), false);
        check = check + piece.String();
        built = built + Call(script<"add_space_begin">, piece);
    }
    if (Arg(3).AsBool() && check == text<""> && Global()[v<"TargetLanguage">] != text<"EN">) {
        const Value saved = Global()[v<"TargetLanguage">];
        Global()[v<"TargetLanguage">] = text<"EN">;
        built = Call(script<"text_with_values">, sheet, key, values, true, heading);
        Global()[v<"TargetLanguage">] = saved;
    }
    return built;
}

namespace get_text {
// The arguments from `first` on, as an array.
Value ValuesFrom(ScriptFrame& frame, int32_t first) {
    Value values = frame.Call(fn<"array_create">, 0);
    for (int32_t i = first; i < frame.ArgCount(); ++i) values.Push(frame.Arg(i));
    return values;
}
}  // namespace get_text

namespace get_text {
// The key's cell in the language's column of the sheet; undefined where the sheet, the column or
// the key is missing (nothing said: the caller goes on to its own lookup).
Value Cell(ScriptFrame& frame, const Value& sheetName, const Value& language, const Value& key) {
    const Value sheet = frame.Call(fn<"ds_map_find_value">, frame.Global()[v<"GameText">], sheetName);
    if (sheet.IsUndefined()) return sheet;
    const Value column = frame.Call(fn<"ds_map_find_value">, sheet, language);
    if (column.IsUndefined() || !frame.Call(fn<"ds_map_exists">, column, key).AsBool()) return Value();
    return frame.Call(fn<"ds_map_find_value">, column, key);
}

// One thing named in two sheets: the heroes stand under one key in "Game" (the hub, the hero
// panel, the loadout, the end screens) and in "Names" (the fight), with one English text. Where
// the player's language has no text for it in this sheet but has one in the other, the player
// reads that one everywhere, not English on one screen and his language on the next. A key whose
// English differs between the sheets names two things and shares nothing. Undefined: no such text.
Value NameFromTheOtherSheet(ScriptFrame& frame, const Value& sheet, const Value& other, const Value& key) {
    const Value language = frame.Global()[v<"TargetLanguage">];
    if (language == text<"EN"> || HasWords(Cell(frame, sheet, language, key))) return Value();
    const Value theirs = Cell(frame, other, language, key);
    if (!HasWords(theirs)) return Value();
    const Value english = Cell(frame, sheet, text<"EN">, key);
    return HasWords(english) && english == Cell(frame, other, text<"EN">, key) ? theirs : Value();
}
}  // namespace get_text

// The single-key family: the sheet's text, English when empty ("Game" and "Names" first take the
// other's text of the same thing in the player's language).
ZVS_SCRIPT(GetTextGame) {
    const Value named = get_text::NameFromTheOtherSheet(*this, text<"Game">, text<"Names">, Arg(0));
    if (!named.IsUndefined()) return named;
    return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Game">, Arg(0)), Method(script<"GetTextGame">), Arg(0));
}
ZVS_SCRIPT(GetTextEnemy) { return Call(script<"GetTextGame">, Arg(0)); }
ZVS_SCRIPT(GetTextName) {
    const Value named = get_text::NameFromTheOtherSheet(*this, text<"Names">, text<"Game">, Arg(0));
    if (!named.IsUndefined()) return named;
    return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Names">, Arg(0)), Method(script<"GetTextName">), Arg(0));
}
ZVS_SCRIPT(GetTextNeutral) {
    return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Neutrals">, Arg(0)), Method(script<"GetTextNeutral">),
                Arg(0));
}

// The piece family: with the key alone the single-key rule, with values the pieces.
ZVS_SCRIPT(GetTextCard) {
    if (ArgCount() <= 1)
        return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Cards">, Arg(0)), Method(script<"GetTextCard">), Arg(0));
    return Call(script<"text_with_values">, text<"Cards">, Arg(0), get_text::ValuesFrom(*this, 1), true, false);
}
ZVS_SCRIPT(GetTextAbility) {
    if (ArgCount() <= 1)
        return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Ability">, Arg(0)), Method(script<"GetTextAbility">),
                    Arg(0));
    return Call(script<"text_with_values">, text<"Ability">, Arg(0), get_text::ValuesFrom(*this, 1), true, false);
}
ZVS_SCRIPT(GetTextQuest) {
    if (ArgCount() <= 1)
        return Call(script<"CheckEmpty">, Call(script<"GetText">, text<"Quest">, Arg(0)), Method(script<"GetTextQuest">), Arg(0));
    return Call(script<"text_with_values">, text<"Quest">, Arg(0), get_text::ValuesFrom(*this, 1), true, false);
}

// GetTextKeyWord(key, values...): always a line end after.
ZVS_SCRIPT(GetTextKeyWord) {
    const Value found = ArgCount() <= 1
                            ? Call(script<"GetText">, text<"Key Words">, Arg(0))
                            : Call(script<"text_with_values">, text<"Key Words">, Arg(0), get_text::ValuesFrom(*this, 1), true, false);
    return found.String() + Value(text<"\n">);
}

// GetTextArtifact(key, values...): the localised heading, a line end, then the artifact's text;
// English when the artifact's own text (not the heading) is empty.
ZVS_SCRIPT(GetTextArtifact) {
    if (ArgCount() <= 1) {
        const Value heading = Call(script<"GetText">, text<"Artifacts">, text<"Artifact">);
        const bool english = Global()[v<"TargetLanguage">] == text<"EN">;
        // As its column has it: with none, the whole text, heading too, is English.
        const Value body = get_text::Find(*this, Value(text<"Artifacts">), Arg(0), false);
        if (body == text<""> && !english) {
            const Value saved = Global()[v<"TargetLanguage">];
            Global()[v<"TargetLanguage">] = text<"EN">;
            const Value rebuilt = Call(script<"GetTextArtifact">, Arg(0));
            Global()[v<"TargetLanguage">] = saved;
            return rebuilt;
        }
        return heading.String() + Value(text<"\n">) + body.String();
    }
    return Call(script<"text_with_values">, text<"Artifacts">, Arg(0), get_text::ValuesFrom(*this, 1), true, true);
}

// GetTextGear(name, kind, values...): the key name + kind.
ZVS_SCRIPT(GetTextGear) {
    const Value base = Arg(0).String() + Arg(1).String();
    if (ArgCount() <= 2) return Call(script<"GetText">, text<"Gear">, base);
    return Call(script<"text_with_values">, text<"Gear">, base, get_text::ValuesFrom(*this, 2), true, false);
}

}  // namespace game_text
