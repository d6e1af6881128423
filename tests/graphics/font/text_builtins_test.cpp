// The text and font built-ins called directly (the graphics family's rows) and by name (the
// resource family's rows): argument conversions, struct answers, and the errors of missing fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/graphics/font/font_builtins.h"
#include "runner/script/registry/function_registry.h"
#include "runner/graphics/font/text_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace font_test {
namespace text_builtins_test {

using Routine = void (*)(RValue&, QZObjectBase*, QZObjectBase*, int32_t, RValue*);

// Wraps an index without looking at the font table, so a test can also name the empty slot 1 or an
// index outside the table, such as 9.
RValue FontRef(int32_t index) {
    RValue r;
    r.InitRef(REFTYPE_FONT, uint32_t(index));
    return r;
}

// Builds graphics first, then the script runtime, then one texture and a font table of two slots.
// The tests depend on that shape: a reference to slot 1 gets a routine's own answer for a missing
// font, while an index past the table is normally turned down as the argument is read.
class TextBuiltinsTest : public GraphicsTest, public BuiltinCaller {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);
        // The hook captures nothing, so it appends to the static string behind Log(). That string
        // outlives a test and has to be emptied for the next one.
        Console_SetLogHook([](const char* text) { Log() += text; });
        Log().clear();
        Font_RegisterFunctions();
        // The one font row the sprite family registers among its own.
        Function_Add("font_set_cache_size", F_FontSetCacheSize, 2, false);
        Texture_DeleteAll();
        // Four bytes a pixel, all 0xff, in the same 256 by 64 that FontImage is given below.
        std::vector<uint8_t> pixels(size_t(256) * 64 * 4, 0xff);
        Texture_CreateFromPixels(256, 64, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8);
        // Slot 0 a chunk font of advance 10 and line height 12, slot 1 empty.
        FontRecord f = FixedFont(" ABCDEFGHIJ", 10, 12);
        f.hasPage = true;
        // Glyph 2 is B, after the space and A. The pair names the character that comes before: a B
        // following an A moves by -1.
        f.glyphs[2].kerning = {{'A', -1}};
        FontRecord gap;
        gap.present = false;
        // Held in a member, so the bytes last until TearDown has deleted the fonts and released
        // the data file.
        image_ = FontImage({f, gap}, 17, 256, 64);
        ASSERT_TRUE(LoadFonts(image_));
        Text_SetFont(0);
    }
    void TearDown() override {
        // Kept values are let go while the runtime still stands. The fonts go before the texture
        // they draw from, and the graphics base, set up first, comes down last.
        Release();
        Console_SetLogHook(nullptr);
        Text_ResetState();
        Font_DeleteAll();
        DataFile_Release();
        Texture_DeleteAll();
        runtime.reset();
        GraphicsTest::TearDown();
    }
    static std::string& Log() {
        static std::string log;
        return log;
    }
    // A routine of the graphics family's rows, which this program does not register, called with
    // the caller's values; the result is kept with the others.
    RValue Direct(Routine routine, std::vector<RValue> args) {
        RValue result;
        result.InitUndefined();
        routine(result, nullptr, nullptr, int32_t(args.size()), args.data());
        return Keep(result);
    }
    // The message a call raises, "" when it raises none.
    std::string DirectError(Routine routine, std::vector<RValue> args) {
        try {
            Direct(routine, std::move(args));
        } catch (const QZZVSException& e) {
            return e.Message();
        }
        return "";
    }
    // The value handed back is the caller's to Free; Number does so itself once it has the double.
    // A missing member fails the test under its name and comes back undefined.
    static RValue Member(const RValue& s, const char* name) {
        RValue out;
        out.InitUndefined();
        EXPECT_TRUE(Object_GetVariableValue(s.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &out, false, false))
            << name;
        return out;
    }
    static double Number(const RValue& s, const char* name) {
        RValue v = Member(s, name);
        const double d = v.AsReal();
        v.Free();
        return d;
    }

    // Has to stand before runtime, which is given its address, since members are destroyed in
    // reverse order.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    std::vector<uint8_t> image_;
};

TEST_F(TextBuiltinsTest, MeasuringRowsRoundTheirNumbers) {
    // Measured widths add up advances alone: 3 * 10 = 30, although B has a kerning of -1 after A.
    EXPECT_EQ(Direct(F_StringWidth, {Str("ABC")}).real, 30);
    EXPECT_EQ(Direct(F_StringWidth, {Str("")}).real, 0);
    EXPECT_EQ(Direct(F_StringHeight, {Str("")}).real, 0);
    EXPECT_EQ(Direct(F_StringHeight, {Str("A\nB")}).real, 24);
    // Separation 20.5 rounds to 21; the width 25.4 to 25 wraps "AB CD" after the space.
    EXPECT_EQ(Direct(F_StringHeightExt, {Str("A\nB"), Num(20.5), Num(-1)}).real, 12 + 21);
    EXPECT_EQ(Direct(F_StringWidthExt, {Str("AB CD"), Num(0), Num(25.4)}).real, 20);
    EXPECT_EQ(Direct(F_StringHeightExt, {Str("AB CD"), Num(-1), Num(25.4)}).real, 24);
    // 1e300 fits no 32-bit integer and must still act as a very wide line: all five characters
    // stay together, 5 * 10 = 50.
    EXPECT_EQ(Direct(F_StringWidthExt, {Str("AB CD"), Num(0), Num(1e300)}).real, 50);
}

TEST_F(TextBuiltinsTest, DrawRowsReadSeparationAsAnInteger) {
    // draw_text_ext steps lines by the separation truncated: 20.5 draws them 20 apart.
    Direct(F_DrawTextExt, {Num(0), Num(0), Str("A\nB"), Num(20.5), Num(-1)});
    // Glyph quads wait in a batch; until it is flushed the device has no draw to look at.
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 1u);
    const auto* v = reinterpret_cast<const VertexTextured*>(device.draws[0].vertices.data());
    // A glyph takes six vertices, so v[6] opens the quad of B. The measuring rows would round the
    // same 20.5 to 21.
    EXPECT_FLOAT_EQ(v[6].y - v[0].y, 20);
}

TEST_F(TextBuiltinsTest, DrawRowsWrapNothingAtAWidthOfNaNOrPast32Bits) {
    // A card scaled to 0 asks for a wrap width of 0 / 0.
    const struct {
        // "AB" is 20 wide and the whole text 50, so 25 is the one width here that wraps. In C++
        // converting NaN or 3e9 straight to int32_t is undefined, so the routine has to settle
        // such widths first, and they must come out as no wrapping.
        double width;
        size_t lines;
    } cases[] = {{25, 2}, {-1, 1}, {std::nan(""), 1}, {3e9, 1}, {-3e9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        device.draws.clear();
        Direct(F_DrawTextExtTransformed, {Num(0), Num(0), Str("AB CD"), Num(-1), Num(c.width), Num(1), Num(1), Num(0)});
        VertexBuilder_Flush();
        ASSERT_EQ(device.draws.size(), 1u);
        const auto* v = reinterpret_cast<const VertexTextured*>(device.draws[0].vertices.data());
        const size_t quads = device.draws[0].vertices.size() / sizeof(VertexTextured) / 6;
        ASSERT_GT(quads, 0u);
        // Compares the first vertex of the last quad with that of the first: the same height means
        // one line. This works whether or not the space draws a quad.
        EXPECT_EQ(v[(quads - 1) * 6].y == v[0].y ? 1u : 2u, c.lines);
    }
}

TEST_F(TextBuiltinsTest, FontInfoReportsFieldsEffectsAndGlyphs) {
    // Direct has kept this struct for release in TearDown, so it is not freed here, unlike the
    // values that Member returns.
    const RValue info = Direct(F_FontGetInfo, {FontRef(0)});
    ASSERT_EQ(info.Kind(), VALUE_OBJECT);
    EXPECT_EQ(Number(info, "spriteIndex"), -1);
    EXPECT_EQ(Number(info, "freetype"), 0);
    RValue effects = Member(info, "effectParams");
    // Colours are reported as unsigned numbers with the top byte set: 4294967295 is 0xFFFFFFFF and
    // 4278190080 is 0xFF000000. Read as signed 32-bit numbers they would be negative.
    EXPECT_EQ(Number(effects, "coreColour"), 4294967295.0);
    EXPECT_EQ(Number(effects, "dropShadowColour"), 4278190080.0);
    EXPECT_EQ(Number(effects, "glowEnd"), 32);
    effects.Free();
    RValue glyphs = Member(info, "glyphs");
    RValue b = Member(glyphs, "B");
    EXPECT_EQ(Number(b, "char"), 'B');
    // The sheet's cells start at 1 and are 12 apart; B is glyph 2, so 25.
    EXPECT_EQ(Number(b, "x"), 1 + 2 * 12);
    EXPECT_EQ(Number(b, "shift"), 10);
    RValue kerning = Member(b, "kerning");
    ASSERT_EQ(kerning.Kind(), VALUE_ARRAY);
    // Pairs lie flat in the array, the character and then the amount, so a single pair makes a
    // length of 2.
    ASSERT_EQ(kerning.arr->length, 2);
    EXPECT_EQ(kerning.arr->elements[0].real, 'A');
    EXPECT_EQ(kerning.arr->elements[1].real, -1);
    kerning.Free();
    b.Free();
    glyphs.Free();
    // An empty slot quietly answers undefined.
    EXPECT_EQ(Direct(F_FontGetInfo, {FontRef(1)}).Kind(), VALUE_UNDEFINED);
}

TEST_F(TextBuiltinsTest, EffectsReadFromAStructClampedAndInNameOrder) {
    RValue params;
    params.InitUndefined();
    Struct_New(&params);
    auto set = [&](const char* name, double v) {
        RValue value = Num(v);
        Object_SetVariable(params.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &value);
    };
    set("coreColour", 0x112233);
    set("coreColor", 0x445566);
    set("thickness", 100);
    set("glowEnd", std::nan(""));
    set("outlineAlpha", -3);
    set("dropShadowOffsetX", -250);
    set("dropShadowEnable", 1);
    // The font is given as a plain number here, which the routine takes as it does a reference.
    // Keep takes over the struct, so the test does not free it.
    Direct(F_FontEnableEffects, {Num(0), Num(1), Keep(params)});
    const FontEffects& e = Font_FromIndex(0)->effects;
    EXPECT_TRUE(e.enabled);
    // Both spellings were set, coreColor last, yet coreColour's value stands: the order in which
    // the members were set does not decide.
    EXPECT_EQ(e.coreColour, 0x112233u);
    EXPECT_EQ(e.thickness, 32);
    // NaN ends at 64, not at the 32 that an untouched font reports. Thickness 100 is held to 32
    // and alpha -3 to 0, but an offset may be negative, so -250 stays.
    EXPECT_EQ(e.glowEnd, 64);
    EXPECT_EQ(e.outlineAlpha, 0);
    EXPECT_EQ(e.dropShadowOffsetX, -250);
    EXPECT_TRUE(e.dropShadowEnable);
    EXPECT_EQ(e.glowStart, 0);  // missing members keep their settings
    EXPECT_EQ(DirectError(F_FontEnableEffects, {Num(1), Num(1)}), "font_enable_effects() - font not found");
}

TEST_F(TextBuiltinsTest, DistanceFieldRowsRefuseMissingAndChunkFonts) {
    struct Case {
        Routine routine;
        // What follows the font reference in the call.
        std::vector<double> extra;
        const char* missing;
        const char* chunk;  // "" when a chunk font is fine
    };
    const Case cases[] = {
        {F_FontEnableSdf, {1}, "font_enable_sdf() - font not found",
         "font_enable_sdf() - SDF rendering mode can only be dynamically enabled\\disabled for freetype fonts added "
         "using font_add()"},
        {F_FontGetSdfEnabled, {}, "font_get_sdf_enabled() - font not found", ""},
        {F_FontSdfSpread, {4}, "font_sdf_spread() - font not found",
         "font_sdf_spread() - SDF spread value can only be changed for freetype fonts added using font_add()"},
        {F_FontGetSdfSpread, {}, "font_get_sdf_spread() - font not found", ""},
        {F_FontGetUvs, {}, "trying to get texture from non-existing font", ""},
        {F_FontGetTexture, {}, "trying to get texture from non-existing font", ""},
        {F_FontCacheGlyph, {65}, "trying to get texture from non-existing font", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::vector<RValue> onEmpty = {FontRef(1)}, onChunk = {FontRef(0)};
        // The comma keeps both pushes in the one loop, so the two calls differ in the font alone.
        for (double v : c.extra) onEmpty.push_back(Num(v)), onChunk.push_back(Num(v));
        EXPECT_EQ(DirectError(c.routine, onEmpty), c.missing);
        EXPECT_EQ(DirectError(c.routine, onChunk), c.chunk);
    }
    // Outside the table: the argument reader's own error.
    EXPECT_NE(DirectError(F_FontGetSdfSpread, {FontRef(9)}).find("invalid reference to (font)"), std::string::npos);
}

TEST_F(TextBuiltinsTest, SpreadOutOfRangeIsReportedAndKept) {
    const int32_t font = Font_AddFile(kSans, 12, false, false, 32, 127);
    ASSERT_GE(font, 0);
    const int32_t before = Font_FromIndex(font)->sdfSpread;
    // 1 and 33 lie just outside the range of 2 to 32. A bad spread is written to the console and
    // not raised, so Direct returns as usual and the old value must still be there.
    for (double spread : {1.0, 33.0, -4.0}) {
        // The log is compared whole, so it has to be empty at the start of each round.
        Log().clear();
        Direct(F_FontSdfSpread, {FontRef(font), Num(spread)});
        EXPECT_EQ(Log(), "font_sdf_spread() - specified spread value " + std::to_string(int(spread)) +
                             " out of range (must be between 2 and 32)\n");
        EXPECT_EQ(Font_FromIndex(font)->sdfSpread, before);
    }
    Direct(F_FontSdfSpread, {FontRef(font), Num(12)});
    EXPECT_EQ(Direct(F_FontGetSdfSpread, {FontRef(font)}).real, 12);
    Direct(F_FontEnableSdf, {FontRef(font), Num(1)});
    EXPECT_EQ(Direct(F_FontGetSdfEnabled, {FontRef(font)}).real, 1);
}

TEST_F(TextBuiltinsTest, GlyphsAndTexturesOfAChunkFont) {
    const RValue uvs = Direct(F_FontGetUvs, {FontRef(0)});
    ASSERT_EQ(uvs.Kind(), VALUE_ARRAY);
    ASSERT_EQ(uvs.arr->length, 4);
    EXPECT_EQ(uvs.arr->elements[2].real, 1);
    EXPECT_EQ(uvs.arr->elements[3].real, 1);
    // The glyph is asked for by character code. C is glyph 3 of the sheet: 1 + 3 * 12 = 37.
    const RValue glyph = Direct(F_FontCacheGlyph, {FontRef(0), Num('C')});
    EXPECT_EQ(Number(glyph, "x"), 1 + 3 * 12);
    EXPECT_EQ(Number(glyph, "y"), 1);
    const RValue texture = Direct(F_FontGetTexture, {FontRef(0)});
    EXPECT_EQ(texture.Kind(), VALUE_PTR);
    // The pointer's value is a handle number and not an address to follow. Turned back through
    // TPE_FromHandle, it must give the very page entry the font uses.
    EXPECT_EQ(TPE_FromHandle(int32_t(intptr_t(texture.ptr))), Font_FromIndex(0)->PageEntry());
}

TEST_F(TextBuiltinsTest, ResourceRowsAnswerForEmptySlotsAndRaiseTheirErrors) {
    auto number = [&](const char* name, std::vector<RValue> args) {
        return Call(name, std::move(args)).real;
    };
    EXPECT_EQ(number("font_exists", {FontRef(0)}), 1);
    EXPECT_EQ(number("font_exists", {FontRef(1)}), 0);
    // An index outside the table is a plain "no" to font_exists, whereas font_get_bold raises an
    // error for one further down.
    EXPECT_EQ(number("font_exists", {Num(99)}), 0);
    EXPECT_EQ(number("font_get_first", {FontRef(1)}), -1);
    EXPECT_EQ(number("font_get_last", {FontRef(1)}), -1);
    EXPECT_EQ(number("font_get_bold", {FontRef(1)}), 0);
    EXPECT_EQ(number("font_get_size", {FontRef(0)}), 12);
    const RValue empty = Call("font_get_fontname", {FontRef(1)});
    EXPECT_STREQ(RValue_StringText(empty), "");
    const RValue name = Call("font_get_name", {FontRef(1)});
    EXPECT_STREQ(RValue_StringText(name), "<undefined>");
    EXPECT_EQ(number("font_set_cache_size", {FontRef(0), Num(4)}), 0);
    EXPECT_EQ(Error("font_delete", {FontRef(1)}), "Trying to delete non-existing font.");
    // The 2 is the number of slots, the empty one counted.
    EXPECT_NE(Error("font_get_bold", {FontRef(5)}).find("invalid reference to (font) - requested 5 max is 2"),
              std::string::npos);

    number("font_add_enable_aa", {Num(0)});
    EXPECT_EQ(number("font_add_get_enable_aa", {}), 0);
    const RValue added = Call("font_add", {Str(kMono), Num(10), Num(0), Num(1), Num(32), Num(400)});
    // Smoothing is a setting that font_add picks up, as the antialias of 0 below shows. It is
    // turned on again before the next ASSERT, which would leave the test at once and the setting
    // off for later ones.
    number("font_add_enable_aa", {Num(1)});
    ASSERT_EQ(added.Kind(), VALUE_REF);
    EXPECT_EQ(uint32_t(added.bits >> 32), 0x1000007u);
    const int32_t index = int32_t(uint32_t(added.bits));
    // The new font goes behind slots 0 and 1; the empty slot 1 is not filled.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(number("font_exists", {FontRef(index)}), 1);
    EXPECT_EQ(number("font_get_italic", {FontRef(index)}), 1);
    // Characters 32 to 400 were asked for, but the range ends at 255.
    EXPECT_EQ(number("font_get_last", {FontRef(index)}), 255);
    EXPECT_EQ(Font_FromIndex(index)->antialias, 0);
    EXPECT_EQ(number("font_delete", {FontRef(index)}), 1);
    EXPECT_EQ(number("font_exists", {FontRef(index)}), 0);
}

}  // namespace text_builtins_test
}  // namespace font_test
