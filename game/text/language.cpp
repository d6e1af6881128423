// StructLanguage: the eleven text sheets poured into GameText, a map of maps:
// sheet name (the sheet's top-left cell) -> language code (first row) -> key (first column) ->
// text. GameText should already hold an empty map (the gamepad controller makes it first); when
// the creation order has not made it yet, the constructor makes it itself, and TargetLanguage
// starts as "EN" until the settings choose another.
#include <algorithm>

#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;

namespace language_cpp {
// The most one sheet gives: its language columns, and its texts (rows times languages). The
// game's sheets have two languages and at most some thousand rows; a sheet of the 4 MiB a file
// may hold could make millions of map entries, some hundred bytes each, of a byte of it each.
constexpr int32_t kMostLanguages = 64;
constexpr int32_t kMostTexts = 65536;
}  // namespace language_cpp

// function StructLanguage() constructor: loads "Texts/<file>" in order, each sheet poured into
// the maps before the next is read; a sheet that cannot be read is skipped. A sheet saved with a
// byte-order mark keeps its sheet: the mark is dropped from its name (it would otherwise hide
// every key of the sheet), with a log line. Of a sheet past kMostLanguages or kMostTexts the
// columns or rows past those are left out, with a log line.
ZVS_CONSTRUCTOR(StructLanguage) {
    using namespace language_cpp;
    static constexpr const char* kFiles[] = {
        "Texts/game_text - SheetMaster.csv",      "Texts/cards_text - SheetMaster.csv",
        "Texts/artifacts_text - SheetMaster.csv", "Texts/gear_text - SheetMaster.csv",
        "Texts/keyword_text - SheetMaster.csv",   "Texts/names_text - SheetMaster.csv",
        "Texts/ability_text - SheetMaster.csv",   "Texts/neutral_events_text - SheetMaster.csv",
        "Texts/dialogue_text - SheetMaster.csv",  "Texts/quest_text - SheetMaster.csv",
        "Texts/buffs_text - SheetMaster.csv",
    };
    const Value made = Global()[v<"GameText">];
    if (!Call(fn<"is_numeric">, made).AsBool() || !Call(fn<"ds_exists">, made, 1).AsBool()) Global()[v<"GameText">] = Call(fn<"ds_map_create">);
    if (!Global()[v<"TargetLanguage">].IsString()) Global()[v<"TargetLanguage">] = text<"EN">;
    const Value gameText = Global()[v<"GameText">];
    for (const char* file : kFiles) {
        const Value grid = Call(fn<"load_csv">, file);
        if (grid == -1) continue;
        Value sheetName = Call(fn<"ds_grid_get">, grid, 0, 0);
        if (Call(fn<"string_copy">, sheetName, 1, 1) == Value(text<"\xEF\xBB\xBF">)) {
            sheetName = Call(fn<"string_delete">, sheetName, 1, 1);
            ShowDebugMessage(Value(text<"a text sheet starts with a byte-order mark, which is dropped: ">) + Value(file));
        }
        const Value sheet = Call(fn<"ds_map_create">);
        const int32_t width = Call(fn<"ds_grid_width">, grid).AsInt32();
        const int32_t height = Call(fn<"ds_grid_height">, grid).AsInt32();
        const int32_t languages = std::clamp(width - 1, 0, kMostLanguages);
        const int32_t rows = std::clamp(height - 1, 0, kMostTexts / std::max(languages, 1));
        const auto number = [&](int32_t n) { return Call(fn<"string">, n); };
        if (languages < width - 1)
            ShowDebugMessage(Value(file) + Value(text<": ">) + number(width - 1) +
                             Value(text<" language columns, more than the 64 a text sheet may have: only the first 64 are read">));
        if (rows < height - 1)
            ShowDebugMessage(Value(file) + Value(text<": ">) + number(height - 1) + Value(text<" rows of ">) + number(languages) +
                             Value(languages == 1 ? text<" language"> : text<" languages">) +
                             Value(text<", more than the 65536 texts a text sheet may have: only the first ">) + number(rows) +
                             Value(text<" rows are read">));
        for (int32_t c = 1; c <= languages; ++c) {
            const Value code = Call(fn<"ds_grid_get">, grid, c, 0);
            // ds_map_add_map never replaces: of two columns with one code the first stays, and the
            // later one need not be read.
            if (Call(fn<"ds_map_exists">, sheet, code).AsBool()) continue;
            const Value language = Call(fn<"ds_map_create">);
            for (int32_t r = 1; r <= rows; ++r) {
                const Value key = Call(fn<"ds_grid_get">, grid, 0, r);
                // A row cut short leaves its last cells holding 0: no text, as an empty cell.
                Value cell = Call(fn<"ds_grid_get">, grid, c, r);
                if (!cell.IsString()) cell = text<"">;
                if (Call(fn<"ds_map_exists">, language, key).AsBool())
                    Call(fn<"ds_map_set">, language, key, cell);
                else
                    Call(fn<"ds_map_add">, language, key, cell);
            }
            Call(fn<"ds_map_add_map">, sheet, code, language);
        }
        // Of two files with one sheet name the first loaded stays.
        if (!Call(fn<"ds_map_add_map">, gameText, sheetName, sheet).AsBool()) Call(fn<"ds_map_destroy">, sheet);
        // Nothing reads the grid once its texts are in the maps.
        Call(fn<"ds_grid_destroy">, grid);
    }
}

}  // namespace game_text
