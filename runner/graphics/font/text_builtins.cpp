/*
 * Turns script calls into calls on the text module and on font objects: a row reads its arguments
 * through ArgView, converts them, and forwards them or writes an answer to result. The draw and
 * measure rows keep no state here; the font and alignments live in the text module. The font rows
 * look a font up by index, stop when the slot is empty, and otherwise read or change that font.
 * Structs for scripts are built with the Set helpers, and a struct of effect settings is read back
 * through Member.
 */
#include "runner/graphics/font/text_builtins.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runner/builtin/utf8_text.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

namespace text_builtins_cpp {

// Both ends are allowed: F_FontSdfSpread accepts 2 and 32 and turns down 1 and 33.
constexpr int32_t kSpreadMin = 2, kSpreadMax = 32;

// A colour argument: the number as 32 bits.
uint32_t TextColour(const ArgView& a, int32_t n) { return uint32_t(a.Int32(n)); }

// The draw rows' wrap width: the number as a float, truncated as the processor does it, so a
// width of NaN (a text scaled to 0 divides 0 by 0) or past 32 bits wraps nothing.
int32_t WrapWidth(const ArgView& a, int32_t n) { return Real_TruncToInt32(a.Float(n)); }

// string_width_ext's and string_height_ext's numbers: clamped to 32 bits, rounded half away.
int32_t Rounded(const ArgView& a, int32_t n) {
    // Casting NaN or a number past 32 bits to int32_t is undefined in C++, so both are dealt with
    // before the cast: NaN gives 0 and 3e9 gives 2147483647. The draw rows truncate through
    // WrapWidth instead, so a width of 100.6 measures as 101 but draws as 100.
    const double v = a.Real(n);
    if (std::isnan(v)) return 0;
    return int32_t(std::round(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}

// The font argument: an index outside the table is the reader's error; null for an empty slot
// (each row says so in its own words).
CFontZV* FontArg(const ArgView& a, int32_t n = 0) {
    // The last argument is false here and true in F_DrawSetFont, which reads a bad handle quietly.
    const int32_t index = a.RefBounded(n, REFTYPE_FONT, Font_Count(), nullptr, false);
    return Font_FromIndex(index);
}

// The font of the texture and glyph rows; the missing-font error otherwise.
CFontZV* TextureFont(const ArgView& a) {
    CFontZV* font = FontArg(a);
    // The error is raised before null is returned, so callers just return on null and add no
    // message of their own.
    if (!font) Script_RuntimeError("trying to get texture from non-existing font");
    return font;
}

void Set(QZObjectBase* target, const char* name, const RValue& value) {
    Object_SetVariable(target, Variable_GetIdForName(name), ARRAY_NO_INDEX, &value);
}
void SetReal(QZObjectBase* target, const char* name, double v) {
    RValue value;
    value.InitReal(v);
    Set(target, name, value);
}
void SetBool(QZObjectBase* target, const char* name, bool v) {
    RValue value;
    value.InitBool(v);
    Set(target, name, value);
}
// The string value is created here, so it is freed after the store; SetReal and SetBool hold plain
// values and skip that step.
void SetText(QZObjectBase* target, const char* name, const char* text) {
    RValue value;
    RValue_InitString(&value, text);
    Set(target, name, value);
    value.Free();
}
// Uses up the caller's value: it is freed after the store, so it must be completely filled before
// the call and left alone after it. F_FontGetInfo therefore stores glyphs after its loop.
void SetObject(QZObjectBase* target, const char* name, RValue& value) {
    Set(target, name, value);
    value.Free();
}

// A member of a struct when present.
bool Member(QZObjectBase* object, const char* name, RValue* out) {
    // out is reset without a Free, so it must own nothing on entry. A name the registry does not
    // know, or a member that is present but unset, counts as missing.
    out->InitUnset();
    const int32_t id = Variable_FindId(name);
    if (id < 0) return false;
    if (!Object_GetVariableValue(object, id, ARRAY_NO_INDEX, out, false, false)) return false;
    return out->Kind() != VALUE_UNSET;
}
// When a struct has both spellings, a wins; b is looked up only if a is missing.
bool MemberEither(QZObjectBase* object, const char* a, const char* b, RValue* out) {
    return Member(object, a, out) || Member(object, b, out);
}

// 0 .. m: a value not below m (NaN included) is m, one not above 0 is 0.
float ClampTo(double v, float low, float high) {
    // The comparison is negated on purpose: NaN fails every comparison, so it lands here, while a
    // test for v >= high would let it through to the return below.
    if (!(v < high)) return high;
    if (!(v > low)) return low;
    return float(v);
}

// Lays a struct over the current settings. A missing member leaves its field as it was, so a
// script can pass glowEnd alone and keep the rest. The enabled flag is not read here;
// F_FontEnableEffects sets it from its own argument.
void EffectsFromStruct(FontEffects& e, QZObjectBase* object) {
    // One value serves all the reads, so each read ends with a Free, found or not, before Member
    // resets it again.
    RValue v;
    auto num = [&](const char* name, float* field, float low, float high) {
        // Out-of-range numbers are pulled to the nearest end: thickness 50 becomes 32, coreAlpha
        // -0.5 becomes 0.
        if (Member(object, name, &v)) *field = ClampTo(v.AsReal(), low, high);
        v.Free();
    };
    auto colour = [&](const char* a, const char* b, uint32_t* field) {
        // Going through 64 bits keeps the top bit of a large colour: 4294967295 is stored as
        // 0xffffffff.
        if (MemberEither(object, a, b, &v)) *field = uint32_t(v.AsInt64());
        v.Free();
    };
    auto flag = [&](const char* name, bool* field) {
        if (Member(object, name, &v)) *field = v.AsBool();
        v.Free();
    };
    num("thickness", &e.thickness, -32, 32);
    colour("coreColour", "coreColor", &e.coreColour);
    num("coreAlpha", &e.coreAlpha, 0, 1);
    flag("glowEnable", &e.glowEnable);
    num("glowStart", &e.glowStart, 0, 64);
    num("glowEnd", &e.glowEnd, 0, 64);
    colour("glowColour", "glowColor", &e.glowColour);
    num("glowAlpha", &e.glowAlpha, 0, 1);
    flag("outlineEnable", &e.outlineEnable);
    num("outlineDistance", &e.outlineDistance, 0, 64);
    colour("outlineColour", "outlineColor", &e.outlineColour);
    num("outlineAlpha", &e.outlineAlpha, 0, 1);
    flag("dropShadowEnable", &e.dropShadowEnable);
    num("dropShadowSoftness", &e.dropShadowSoftness, 0, 64);
    // The two shadow offsets bypass ClampTo, so negative and large values are kept.
    if (Member(object, "dropShadowOffsetX", &v)) e.dropShadowOffsetX = float(v.AsReal());
    v.Free();
    if (Member(object, "dropShadowOffsetY", &v)) e.dropShadowOffsetY = float(v.AsReal());
    v.Free();
    colour("dropShadowColour", "dropShadowColor", &e.dropShadowColour);
    num("dropShadowAlpha", &e.dropShadowAlpha, 0, 1);
}

// The member names match those EffectsFromStruct reads, so a script can edit this struct and pass
// it to F_FontEnableEffects. A new setting has to be added in both functions to keep that true.
void EffectsInfo(const FontEffects& e, RValue& result) {
    Struct_New(&result);
    QZObjectBase* s = result.obj;
    SetReal(s, "thickness", e.thickness);
    SetReal(s, "coreColour", e.coreColour);
    SetReal(s, "coreAlpha", e.coreAlpha);
    SetBool(s, "glowEnable", e.glowEnable);
    SetReal(s, "glowStart", e.glowStart);
    SetReal(s, "glowEnd", e.glowEnd);
    SetReal(s, "glowColour", e.glowColour);
    SetReal(s, "glowAlpha", e.glowAlpha);
    SetBool(s, "outlineEnable", e.outlineEnable);
    SetReal(s, "outlineDistance", e.outlineDistance);
    SetReal(s, "outlineColour", e.outlineColour);
    SetReal(s, "outlineAlpha", e.outlineAlpha);
    SetBool(s, "dropShadowEnable", e.dropShadowEnable);
    SetReal(s, "dropShadowSoftness", e.dropShadowSoftness);
    SetReal(s, "dropShadowOffsetX", e.dropShadowOffsetX);
    SetReal(s, "dropShadowOffsetY", e.dropShadowOffsetY);
    SetReal(s, "dropShadowColour", e.dropShadowColour);
    SetReal(s, "dropShadowAlpha", e.dropShadowAlpha);
}

// The page entry's corner when the font's texture is an entry, else (0, 0).
void EntryCorner(const CFontZV& font, float* x, float* y) {
    *x = *y = 0;
    // A failed lookup leaves (0, 0), so callers can add the corner without asking whether there is
    // an entry.
    if (const TexturePageEntry* e = TPE_FromHandle(font.GetTexture())) *x = e->x, *y = e->y;
}

}  // namespace text_builtins_cpp

using namespace text_builtins_cpp;

// --- the text state (its cores are the text module's) ---
// A font handle that names no font is read quietly: the default font is then used.
BUILTIN(F_DrawSetFont) {
    Text_SetFont(ArgView(argc, args).RefBounded(0, REFTYPE_FONT, Font_Count(), nullptr, true));
}
BUILTIN(F_DrawGetFont) {
    // The answer is a font reference, not a plain number; what result held before is freed first.
    result.Free();
    result.InitRef(REFTYPE_FONT, uint32_t(Text_GetFont()));
}
BUILTIN(F_DrawSetHalign) { Text_SetHAlign(ArgView(argc, args).Int32(0)); }
BUILTIN(F_DrawGetHalign) { result.SetReal(Text_GetHAlign()); }
BUILTIN(F_DrawSetValign) { Text_SetVAlign(ArgView(argc, args).Int32(0)); }
BUILTIN(F_DrawGetValign) { result.SetReal(Text_GetVAlign()); }

// --- text ---
BUILTIN(F_DrawText) {
    ArgView a(argc, args);
    // The plain forms pass -1 for separation and width; a width below 0 means no wrapping.
    Text_Draw(a.Float(0), a.Float(1), a.String(2), -1, -1);
}
BUILTIN(F_DrawTextExt) {
    ArgView a(argc, args);
    Text_Draw(a.Float(0), a.Float(1), a.String(2), a.Int32(3), WrapWidth(a, 4));
}
BUILTIN(F_DrawTextColour) {
    ArgView a(argc, args);
    // The four colours are arguments 3 to 6 and alpha is 7. The ext form puts separation and width
    // at 3 and 4, which moves the colours to 5 to 8 and alpha to 9.
    Text_DrawColour(a.Float(0), a.Float(1), a.String(2), -1, -1, TextColour(a, 3), TextColour(a, 4), TextColour(a, 5),
                    TextColour(a, 6), a.Float(7));
}
BUILTIN(F_DrawTextExtColour) {
    ArgView a(argc, args);
    Text_DrawColour(a.Float(0), a.Float(1), a.String(2), a.Int32(3), WrapWidth(a, 4), TextColour(a, 5),
                    TextColour(a, 6), TextColour(a, 7), TextColour(a, 8), a.Float(9));
}
BUILTIN(F_DrawTextTransformed) {
    ArgView a(argc, args);
    Text_DrawTransformed(a.Float(0), a.Float(1), a.String(2), -1, -1, a.Float(3), a.Float(4), a.Float(5));
}
BUILTIN(F_DrawTextExtTransformed) {
    ArgView a(argc, args);
    Text_DrawTransformed(a.Float(0), a.Float(1), a.String(2), a.Int32(3), WrapWidth(a, 4), a.Float(5), a.Float(6),
                         a.Float(7));
}
BUILTIN(F_DrawTextTransformedColour) {
    ArgView a(argc, args);
    // Scales and angle are arguments 3 to 5, the four colours 6 to 9 and alpha 10. In the ext form
    // each of them sits two places later, so alpha is 12.
    Text_DrawTransformedColour(a.Float(0), a.Float(1), a.String(2), -1, -1, a.Float(3), a.Float(4), a.Float(5),
                               TextColour(a, 6), TextColour(a, 7), TextColour(a, 8), TextColour(a, 9), a.Float(10));
}
BUILTIN(F_DrawTextExtTransformedColour) {
    ArgView a(argc, args);
    Text_DrawTransformedColour(a.Float(0), a.Float(1), a.String(2), a.Int32(3), WrapWidth(a, 4), a.Float(5),
                               a.Float(6), a.Float(7), TextColour(a, 8), TextColour(a, 9), TextColour(a, 10),
                               TextColour(a, 11), a.Float(12));
}
BUILTIN(F_StringWidth) {
    ArgView a(argc, args);
    result.SetReal(Text_GetWidth(a.String(0), -1));
}
BUILTIN(F_StringWidthExt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    // The separation has no part in a width: it is read and dropped, and the wrap width stays
    // argument 2 as in F_StringHeightExt.
    Rounded(a, 1);
    result.SetReal(Text_GetWidth(text, Rounded(a, 2)));
}
BUILTIN(F_StringHeight) {
    ArgView a(argc, args);
    result.SetReal(Text_GetHeight(a.String(0), -1, -1));
}
BUILTIN(F_StringHeightExt) {
    ArgView a(argc, args);
    const char* text = a.String(0);
    const int32_t sep = Rounded(a, 1);
    result.SetReal(Text_GetHeight(text, sep, Rounded(a, 2)));
}

// Builds a struct describing the font, with nested structs for effects and glyphs. An empty slot
// returns quietly with result untouched, whereas the font rows below raise an error for it.
BUILTIN(F_FontGetInfo) {
    ArgView a(argc, args);
    CFontZV* font = FontArg(a);
    if (!font) return;
    Struct_New(&result);
    QZObjectBase* info = result.obj;
    SetReal(info, "ascenderOffset", font->ascenderOffset);
    SetReal(info, "ascender", font->ascender);
    SetReal(info, "size", font->size);
    SetReal(info, "spriteIndex", font->sprite);
    const TexturePageEntry* entry = font->PageEntry();
    // A font without a page entry reports its own page instead.
    SetReal(info, "texture", entry ? entry->page : font->ownPage);
    SetText(info, "name", font->name.c_str());
    SetBool(info, "bold", font->bold);
    SetBool(info, "italic", font->italic);
    SetBool(info, "freetype", font->HasGlyphCache());
    SetReal(info, "sdfSpread", font->sdfSpread);
    SetBool(info, "sdfEnabled", font->sdfEnabled);
    SetBool(info, "effectsEnabled", font->effects.enabled);
    RValue effects;
    effects.InitUndefined();
    EffectsInfo(font->effects, effects);
    SetObject(info, "effectParams", effects);
    RValue glyphs;
    glyphs.InitUndefined();
    Struct_New(&glyphs);
    float ex, ey;
    EntryCorner(*font, &ex, &ey);
    for (const FontGlyph& g : font->glyphs) {
        // The glyph's key is the character itself, so code 65 is stored under "A". A UTF-8
        // character takes at most 4 bytes, so the zeroed array always leaves a terminator.
        char key[8] = {};
        Utf8_Encode(g.ch, key);
        RValue entry;
        entry.InitUndefined();
        Struct_New(&entry);
        SetReal(entry.obj, "char", g.ch);
        if (font->sprite < 0) {
            // Glyph positions are relative to the font's page entry; adding the corner gives
            // positions on the page. A glyph at 10 in an entry at 256 is reported at 266.
            SetReal(entry.obj, "x", g.x + ex);
            SetReal(entry.obj, "y", g.y + ey);
            SetReal(entry.obj, "w", g.w);
            SetReal(entry.obj, "h", g.h);
            SetReal(entry.obj, "shift", g.shift);
            SetReal(entry.obj, "offset", g.offset);
            if (!g.kerning.empty()) {
                RValue kerning;
                // Kerning is one flat array of pairs, character then amount: two pairs give the
                // four elements ch0, amount0, ch1, amount1.
                RefArray* a = RefArray_NewSized(int32_t(g.kerning.size() * 2));
                RValue_InitArray(&kerning, a);
                for (size_t k = 0; k < g.kerning.size(); ++k) {
                    a->elements[2 * k].SetReal(g.kerning[k].ch);
                    a->elements[2 * k + 1].SetReal(g.kerning[k].amount);
                }
                SetObject(entry.obj, "kerning", kerning);
            }
        } else {
            // A sprite font's glyph gets no geometry, and its char is taken from w, replacing the
            // value set above.
            SetReal(entry.obj, "char", g.w);
        }
        SetObject(glyphs.obj, key, entry);
    }
    SetObject(info, "glyphs", glyphs);
}

BUILTIN(F_FontGetUvs) {
    ArgView a(argc, args);
    CFontZV* font = TextureFont(a);
    if (!font) return;
    // These stand for the whole texture and are returned when the font has no page entry, the page
    // is not found or its device size is 0. That size check also prevents a division by zero.
    double uvs[4] = {0, 0, 1, 1};
    if (const TexturePageEntry* e = font->PageEntry())
        if (const TexturePage* p = Texture_Find(e->page); p && p->deviceWidth > 0 && p->deviceHeight > 0) {
            const double w = p->deviceWidth, h = p->deviceHeight;
            // An entry at (256, 128) of 128 by 64 on a 1024 by 512 page gives 0.25, 0.25, 0.375,
            // 0.375.
            uvs[0] = e->x / w, uvs[1] = e->y / h, uvs[2] = (e->x + e->width) / w, uvs[3] = (e->y + e->height) / h;
        }
    RefArray* array = RefArray_NewSized(4);
    for (int i = 0; i < 4; ++i) array->elements[i].SetReal(uvs[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_FontGetTexture) {
    ArgView a(argc, args);
    CFontZV* font = TextureFont(a);
    if (!font) return;
    result.Free();
    // The pointer carries the texture handle's number, not an address, so it must not be
    // dereferenced.
    result.InitPointer(reinterpret_cast<void*>(intptr_t(font->GetTexture())));
}

BUILTIN(F_FontCacheGlyph) {
    ArgView a(argc, args);
    CFontZV* font = TextureFont(a);
    if (!font) return;
    const FontGlyph* g = font->GetGlyph(uint32_t(a.Int32(1)));
    // No glyph for this code: the row ends with result untouched and raises no error.
    if (!g) return;
    float ex, ey;
    EntryCorner(*font, &ex, &ey);
    Struct_New(&result);
    SetReal(result.obj, "x", g->x + ex);
    SetReal(result.obj, "y", g->y + ey);
}

BUILTIN(F_FontEnableSdf) {
    ArgView a(argc, args);
    CFontZV* font = FontArg(a);
    if (!font) return Script_RuntimeError("font_enable_sdf() - font not found");
    // Checked before the setter runs, so a font without a glyph cache keeps its current mode.
    if (!font->HasGlyphCache())
        return Script_RuntimeError(
            "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts added "
            "using font_add()");
    font->SetSDFEnabled(a.Bool(1));
}

BUILTIN(F_FontGetSdfEnabled) {
    ArgView a(argc, args);
    CFontZV* font = FontArg(a);
    if (!font) return Script_RuntimeError("font_get_sdf_enabled() - font not found");
    // A number, 1 or 0, while F_FontGetInfo gives the same flag as a bool.
    result.SetReal(font->sdfEnabled ? 1 : 0);
}

BUILTIN(F_FontSdfSpread) {
    ArgView a(argc, args);
    CFontZV* font = FontArg(a);
    if (!font) return Script_RuntimeError("font_sdf_spread() - font not found");
    if (!font->HasGlyphCache())
        return Script_RuntimeError(
            "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()");
    const int32_t spread = a.Int32(1);
    // A value out of range gets a console message, not a script error, and the old spread stays.
    if (spread < kSpreadMin || spread > kSpreadMax) {
        DebugConsole.Output("font_sdf_spread() - specified spread value %d out of range (must be between %d and %d)\n",
                            spread, kSpreadMin, kSpreadMax);
        return;
    }
    font->SetSDFSpread(spread);
}

BUILTIN(F_FontGetSdfSpread) {
    ArgView a(argc, args);
    CFontZV* font = FontArg(a);
    if (!font) return Script_RuntimeError("font_get_sdf_spread() - font not found");
    result.SetReal(font->sdfSpread);
}

BUILTIN(F_FontEnableEffects) {
    ArgView a(argc, args);
    CFontZV* font = Font_FromIndex(a.Int32(0));
    if (!font) return Script_RuntimeError("font_enable_effects() - font not found");
    // The switch is set even when no struct follows, and switching off leaves the stored settings
    // in place for later.
    font->effects.enabled = a.Bool(1);
    if (a.Kind(2) == VALUE_OBJECT && a[2].obj) EffectsFromStruct(font->effects, a[2].obj);
}
