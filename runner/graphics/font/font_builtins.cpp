#include "runner/graphics/font/font_builtins.h"

#include "runner/graphics/font/font.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace font_builtins_cpp {

RValue* FontArgsFor(int32_t argc, RValue* args, int32_t n) {
    static RValue undefined[8];
    return n < argc ? args : undefined;
}

// Bounded: an index outside the table is the reader's error; an empty slot gives null.
CFontZV* Bounded(int32_t argc, RValue* args, int32_t n = 0) {
    return Font_FromIndex(Arg_GetRefBounded(FontArgsFor(argc, args, n), n, REFTYPE_FONT, Font_Count(), nullptr, false));
}

}  // namespace font_builtins_cpp

using namespace font_builtins_cpp;

#define FONT_BUILTIN(name) \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] QZObjectBase* self, [[maybe_unused]] QZObjectBase* other, int32_t argc, RValue* args)

FONT_BUILTIN(F_FontExists) {
    result.SetReal(Font_Exists(Arg_GetRef(FontArgsFor(argc, args, 0), 0, REFTYPE_FONT, true)) ? 1 : 0);
}
FONT_BUILTIN(F_FontGetName) {
    const char* name = Font_GetName(Arg_GetRef(FontArgsFor(argc, args, 0), 0, REFTYPE_FONT, false));
    result.Free();
    RValue_InitString(&result, name);
}
FONT_BUILTIN(F_FontGetFontname) {
    const CFontZV* font = Bounded(argc, args);
    result.Free();
    RValue_InitString(&result, font ? font->name.c_str() : "");
}
FONT_BUILTIN(F_FontGetSize) {
    const CFontZV* font = Bounded(argc, args);
    result.SetReal(font ? font->size : 0);
}
FONT_BUILTIN(F_FontGetBold) {
    const CFontZV* font = Bounded(argc, args);
    result.SetReal(font && font->bold ? 1 : 0);
}
FONT_BUILTIN(F_FontGetItalic) {
    const CFontZV* font = Bounded(argc, args);
    result.SetReal(font && font->italic ? 1 : 0);
}
FONT_BUILTIN(F_FontGetFirst) {
    const CFontZV* font = Bounded(argc, args);
    result.SetReal(font ? font->first : -1);
}
FONT_BUILTIN(F_FontGetLast) {
    const CFontZV* font = Bounded(argc, args);
    result.SetReal(font ? font->last : -1);
}
FONT_BUILTIN(F_FontAddEnableAa) {
    Font_SetAddAntialias(Arg_GetBool(FontArgsFor(argc, args, 0), 0));
}
FONT_BUILTIN(F_FontAddGetEnableAa) {
    (void)argc, (void)args;
    result.SetReal(Font_GetAddAntialias() ? 1 : 0);
}
FONT_BUILTIN(F_FontAdd) {
    // Read last to first, so a wrong argument raises its error before any font is made.
    const int32_t last = Arg_GetInt32(FontArgsFor(argc, args, 5), 5);
    const int32_t first = Arg_GetInt32(FontArgsFor(argc, args, 4), 4);
    const bool italic = Arg_GetBool(FontArgsFor(argc, args, 3), 3);
    const bool bold = Arg_GetBool(FontArgsFor(argc, args, 2), 2);
    const float size = Arg_GetFloat(FontArgsFor(argc, args, 1), 1);
    const char* name = Arg_GetString(FontArgsFor(argc, args, 0), 0);
    const int32_t index = Font_AddFile(name, size, bold, italic, first, last);
    result.Free();
    result.InitRef(REFTYPE_FONT, uint32_t(index));
}
namespace font_builtins_cpp {

bool SpriteExists(int32_t sprite) { return g_FontSpriteServices.exists && g_FontSpriteServices.exists(sprite); }

// font_add_sprite and its _ext form: the map is either the first character or a text.
void AddSprite(RValue& result, int32_t argc, RValue* args, bool ext) {
    const int32_t sprite = Arg_GetInt32(FontArgsFor(argc, args, 0), 0);
    if (!SpriteExists(sprite)) {
        Script_RuntimeError("Trying to create font from non-existing sprite.");
        return;
    }
    const bool proportional = Arg_GetBool(FontArgsFor(argc, args, 2), 2);
    const int32_t separation = Arg_GetInt32(FontArgsFor(argc, args, 3), 3);
    const int32_t index =
        ext ? Font_AddSpriteExt(sprite, Arg_GetString(FontArgsFor(argc, args, 1), 1), proportional, separation)
            : Font_AddSprite(sprite, Arg_GetInt32(FontArgsFor(argc, args, 1), 1), proportional, separation);
    result.Free();
    result.InitRef(REFTYPE_FONT, uint32_t(index));
}

void ReplaceSprite(RValue& result, int32_t argc, RValue* args, bool ext) {
    result.SetReal(0);
    const int32_t index = Arg_GetRefBounded(FontArgsFor(argc, args, 0), 0, REFTYPE_FONT, Font_Count(), nullptr, false);
    const int32_t sprite = Arg_GetInt32(FontArgsFor(argc, args, 1), 1);
    if (!Font_Exists(index)) Script_RuntimeError("Trying to replace non-existing font.");
    if (!SpriteExists(sprite)) {
        Script_RuntimeError("Trying to replace font from non-existing sprite.");
        return;
    }
    // The remaining arguments are read last to first.
    const int32_t separation = Arg_GetInt32(FontArgsFor(argc, args, 4), 4);
    const bool proportional = Arg_GetBool(FontArgsFor(argc, args, 3), 3);
    const bool done =
        ext ? Font_ReplaceSpriteExt(index, sprite, Arg_GetString(FontArgsFor(argc, args, 2), 2), proportional, separation)
            : Font_ReplaceSprite(index, sprite, Arg_GetInt32(FontArgsFor(argc, args, 2), 2), proportional, separation);
    result.SetReal(done ? 1 : 0);
}

}  // namespace font_builtins_cpp

FONT_BUILTIN(F_FontAddSprite) { AddSprite(result, argc, args, false); }
FONT_BUILTIN(F_FontAddSpriteExt) { AddSprite(result, argc, args, true); }
FONT_BUILTIN(F_FontReplaceSprite) { ReplaceSprite(result, argc, args, false); }
FONT_BUILTIN(F_FontReplaceSpriteExt) { ReplaceSprite(result, argc, args, true); }

FONT_BUILTIN(F_FontDelete) {
    const int32_t index = Arg_GetRefBounded(FontArgsFor(argc, args, 0), 0, REFTYPE_FONT, Font_Count(), nullptr, false);
    if (!Font_Delete(index)) {
        Script_RuntimeError("Trying to delete non-existing font.");
        result.SetReal(0);
        return;
    }
    result.SetReal(1);
}
FONT_BUILTIN(F_FontSetCacheSize) {
    (void)argc, (void)args;
    result.SetReal(0);
}

void Font_RegisterFunctions() {
    struct Row {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
    };
    static const Row kRows[] = {
        {"font_exists", F_FontExists, 1},
        {"font_get_name", F_FontGetName, 1},
        {"font_get_fontname", F_FontGetFontname, 1},
        {"font_get_size", F_FontGetSize, 1},
        {"font_get_bold", F_FontGetBold, 1},
        {"font_get_italic", F_FontGetItalic, 1},
        {"font_get_first", F_FontGetFirst, 1},
        {"font_get_last", F_FontGetLast, 1},
        {"font_add_enable_aa", F_FontAddEnableAa, 1},
        {"font_add_get_enable_aa", F_FontAddGetEnableAa, 0},
        {"font_add", F_FontAdd, 6},
        {"font_add_sprite", F_FontAddSprite, 4},
        {"font_add_sprite_ext", F_FontAddSpriteExt, 4},
        {"font_replace_sprite", F_FontReplaceSprite, 5},
        {"font_replace_sprite_ext", F_FontReplaceSpriteExt, 5},
        {"font_delete", F_FontDelete, 1},
    };
    for (const Row& row : kRows) Function_Add(row.name, row.routine, row.count, false);
}
