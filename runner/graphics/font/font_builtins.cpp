/*
 * Script-facing layer over the font table: each builtin wraps its arguments in an ArgView, calls
 * the Font_ functions or reads the CFontZV they give, and writes the answer to result. No font
 * state is kept here; the table and the anti-aliasing setting live behind the Font_ calls, and
 * sprites are reached through g_FontSpriteServices. The sprite builtins share two helpers that
 * take a flag for the _ext form. Font_RegisterFunctions ties the script names to the handlers.
 */
#include "runner/graphics/font/font_builtins.h"

#include "runner/graphics/font/font.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

namespace font_builtins_cpp {

// Bounded: an index outside the table is the reader's error; an empty slot gives null.
CFontZV* Bounded(const ArgView& a, int32_t n = 0) {
    // Font_Count is asked at each call, so the bound follows the table as fonts are added.
    return Font_FromIndex(a.RefBounded(n, REFTYPE_FONT, Font_Count(), nullptr, false));
}

}  // namespace font_builtins_cpp

using namespace font_builtins_cpp;

// The argument is read with Ref, not through Bounded, so the table size is not applied while
// reading it; Font_Exists decides the answer.
BUILTIN(F_FontExists) {
    ArgView a(argc, args);
    result.SetReal(Font_Exists(a.Ref(0, REFTYPE_FONT, true)) ? 1 : 0);
}
BUILTIN(F_FontGetName) {
    ArgView a(argc, args);
    const char* name = Font_GetName(a.Ref(0, REFTYPE_FONT, false));
    result.Free();
    RValue_InitString(&result, name);
}
BUILTIN(F_FontGetFontname) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    result.Free();
    // This is the name held by the font object, while font_get_name asks the table; an empty slot
    // gives an empty string.
    RValue_InitString(&result, font ? font->name.c_str() : "");
}
BUILTIN(F_FontGetSize) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    result.SetReal(font ? font->size : 0);
}
BUILTIN(F_FontGetBold) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    // The pointer is tested first because an empty slot gives null; such a slot answers 0.
    result.SetReal(font && font->bold ? 1 : 0);
}
BUILTIN(F_FontGetItalic) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    result.SetReal(font && font->italic ? 1 : 0);
}
BUILTIN(F_FontGetFirst) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    // An empty slot answers -1, which cannot be mistaken for a character code such as the default
    // first of 32.
    result.SetReal(font ? font->first : -1);
}
BUILTIN(F_FontGetLast) {
    ArgView a(argc, args);
    const CFontZV* font = Bounded(a);
    result.SetReal(font ? font->last : -1);
}
// Changes the setting only; result is left as the caller passed it.
BUILTIN(F_FontAddEnableAa) {
    ArgView a(argc, args);
    Font_SetAddAntialias(a.Bool(0));
}
BUILTIN(F_FontAddGetEnableAa) { result.SetReal(Font_GetAddAntialias() ? 1 : 0); }
BUILTIN(F_FontAdd) {
    ArgView a(argc, args);
    // Read last to first, so a wrong argument raises its error before any font is made.
    const int32_t last = a.Int32(5);
    const int32_t first = a.Int32(4);
    const bool italic = a.Bool(3);
    const bool bold = a.Bool(2);
    const float size = a.Float(1);
    const char* name = a.String(0);
    const int32_t index = Font_AddFile(name, size, bold, italic, first, last);
    result.Free();
    result.InitRef(REFTYPE_FONT, uint32_t(index));
}
namespace font_builtins_cpp {

// The service pointer is null until the host fills it, and until then every sprite counts as
// non-existing.
bool SpriteExists(int32_t sprite) { return g_FontSpriteServices.exists && g_FontSpriteServices.exists(sprite); }

// font_add_sprite and its _ext form: the map is either the first character or a text.
void AddSprite(RValue& result, const ArgView& a, bool ext) {
    const int32_t sprite = a.Int32(0);
    if (!SpriteExists(sprite)) {
        Script_RuntimeError("Trying to create font from non-existing sprite.");
        return;
    }
    const bool proportional = a.Bool(2);
    const int32_t separation = a.Int32(3);
    // Only the chosen branch reads argument 1, so a text map is not read as a number, nor a first
    // character as text.
    const int32_t index = ext ? Font_AddSpriteExt(sprite, a.String(1), proportional, separation)
                              : Font_AddSprite(sprite, a.Int32(1), proportional, separation);
    result.Free();
    // When the sprite gives no font the index is -1, so the reference is made with 0xFFFFFFFF and
    // no error is raised here.
    result.InitRef(REFTYPE_FONT, uint32_t(index));
}

void ReplaceSprite(RValue& result, const ArgView& a, bool ext) {
    // Set before anything can fail, so the early return below leaves 0 as the answer.
    result.SetReal(0);
    const int32_t index = a.RefBounded(0, REFTYPE_FONT, Font_Count(), nullptr, false);
    const int32_t sprite = a.Int32(1);
    if (!Font_Exists(index)) Script_RuntimeError("Trying to replace non-existing font.");
    if (!SpriteExists(sprite)) {
        Script_RuntimeError("Trying to replace font from non-existing sprite.");
        return;
    }
    // The remaining arguments are read last to first.
    const int32_t separation = a.Int32(4);
    const bool proportional = a.Bool(3);
    // A sprite that exists can still give no font: the call is then false, the slot keeps its old
    // font and the script gets 0.
    const bool done = ext ? Font_ReplaceSpriteExt(index, sprite, a.String(2), proportional, separation)
                          : Font_ReplaceSprite(index, sprite, a.Int32(2), proportional, separation);
    result.SetReal(done ? 1 : 0);
}

}  // namespace font_builtins_cpp

BUILTIN(F_FontAddSprite) { AddSprite(result, ArgView(argc, args), false); }
BUILTIN(F_FontAddSpriteExt) { AddSprite(result, ArgView(argc, args), true); }
BUILTIN(F_FontReplaceSprite) { ReplaceSprite(result, ArgView(argc, args), false); }
BUILTIN(F_FontReplaceSpriteExt) { ReplaceSprite(result, ArgView(argc, args), true); }

BUILTIN(F_FontDelete) {
    ArgView a(argc, args);
    const int32_t index = a.RefBounded(0, REFTYPE_FONT, Font_Count(), nullptr, false);
    // An index inside the table may still name an empty slot, so the outcome of the deletion is
    // checked as well as the bound.
    if (!Font_Delete(index)) {
        Script_RuntimeError("Trying to delete non-existing font.");
        result.SetReal(0);
        return;
    }
    result.SetReal(1);
}
BUILTIN(F_FontSetCacheSize) { result.SetReal(0); }

void Font_RegisterFunctions() {
    // Each row holds script name, handler and argument count. The count has to cover the highest
    // argument the handler reads: F_FontAdd reads 0 to 5, hence 6.
    static constexpr BuiltinFunctionEntry kRows[] = {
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
    Builtins_Register(kRows);
}
