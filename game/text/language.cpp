// StructLanguage: the eleven text sheets poured into GameText, a map of maps:
// sheet name (the sheet's top-left cell) -> language code (first row) -> key (first column) ->
// text. GameText should already hold an empty map (the gamepad controller makes it first); when
// the creation order has not made it yet, the constructor makes it itself, and TargetLanguage
// starts as "EN" until the settings choose another.
#include "runner/script/game_api/game_api.h"

namespace game_text {

using namespace zvs;

// function StructLanguage() constructor: loads "Texts/<file>" in order; a sheet that cannot be
// read is skipped. A sheet saved with a byte-order mark keeps its sheet: the mark is dropped
// from its name (it would otherwise hide every key of the sheet), with a log line.
ZVS_CONSTRUCTOR(StructLanguage) {
    static constexpr const char* kFiles[] = {
        "Texts/game_text - SheetMaster.csv",      "Texts/cards_text - SheetMaster.csv",
        "Texts/artifacts_text - SheetMaster.csv", "Texts/gear_text - SheetMaster.csv",
        "Texts/keyword_text - SheetMaster.csv",   "Texts/names_text - SheetMaster.csv",
        "Texts/ability_text - SheetMaster.csv",   "Texts/neutral_events_text - SheetMaster.csv",
        "Texts/dialogue_text - SheetMaster.csv",  "Texts/quest_text - SheetMaster.csv",
        "Texts/buffs_text - SheetMaster.csv",
    };
    Value tables = Call(fn<"array_create">, 0);
    for (const char* file : kFiles) tables.Push(Call(fn<"load_csv">, file));
    const Value made = Global()[v<"GameText">];
    if (!Call(fn<"is_numeric">, made).AsBool() || !Call(fn<"ds_exists">, made, 1).AsBool()) Global()[v<"GameText">] = Call(fn<"ds_map_create">);
    if (!Global()[v<"TargetLanguage">].IsString()) Global()[v<"TargetLanguage">] = text<"EN">;
    const Value gameText = Global()[v<"GameText">];
    for (int32_t t = 0; t < tables.Length(); ++t) {
        const Value grid = tables[t];
        if (grid == -1) continue;
        Value sheetName = Call(fn<"ds_grid_get">, grid, 0, 0);
        if (Call(fn<"string_copy">, sheetName, 1, 1) == Value(text<"\xEF\xBB\xBF">)) {
            sheetName = Call(fn<"string_delete">, sheetName, 1, 1);
            ShowDebugMessage(Value(text<"a text sheet starts with a byte-order mark, which is dropped: ">) + Value(kFiles[t]));
        }
        const Value sheet = Call(fn<"ds_map_create">);
        const int32_t width = Call(fn<"ds_grid_width">, grid).AsInt32();
        const int32_t height = Call(fn<"ds_grid_height">, grid).AsInt32();
        for (int32_t c = 1; c < width; ++c) {
            const Value code = Call(fn<"ds_grid_get">, grid, c, 0);
            const Value language = Call(fn<"ds_map_create">);
            for (int32_t r = 1; r < height; ++r) {
                const Value key = Call(fn<"ds_grid_get">, grid, 0, r);
                // A row cut short leaves its last cells holding 0: no text, as an empty cell.
                Value cell = Call(fn<"ds_grid_get">, grid, c, r);
                if (!cell.IsString()) cell = text<"">;
                if (Call(fn<"ds_map_exists">, language, key).AsBool())
                    Call(fn<"ds_map_set">, language, key, cell);
                else
                    Call(fn<"ds_map_add">, language, key, cell);
            }
            // ds_map_add_map never replaces: of two columns with one code the first stays.
            if (!Call(fn<"ds_map_add_map">, sheet, code, language).AsBool()) Call(fn<"ds_map_destroy">, language);
        }
        // Of two files with one sheet name the first loaded stays.
        if (!Call(fn<"ds_map_add_map">, gameText, sheetName, sheet).AsBool()) Call(fn<"ds_map_destroy">, sheet);
        // Nothing reads the grid once its texts are in the maps.
        Call(fn<"ds_grid_destroy">, grid);
    }
}

}  // namespace game_text
