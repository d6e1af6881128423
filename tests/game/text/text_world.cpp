#include "tests/game/text/text_world.h"

#include "runner/graphics/font/text.h"

namespace game_test {
namespace text_world {

using namespace zvs;

// Reads the arguments in call order through the cursor k. The wrapped form has two extra values
// after the text, so xScale is a[3] in the plain form and a[5] in the wrapped one.
TextDraw Record(int32_t argc, RValue* a, bool wrapped) {
    TextDraw d{};
    int32_t k = 0;
    d.x = a[k++].AsReal();
    d.y = a[k++].AsReal();
    d.text = RValue_StringText(a[k]) ? RValue_StringText(a[k]) : "";
    ++k;
    if (wrapped) d.separation = a[k++].AsReal(), d.width = a[k++].AsReal();
    d.xScale = a[k++].AsReal();
    d.yScale = a[k++].AsReal();
    d.angle = a[k++].AsReal();
    d.c1 = a[k++].AsReal();
    d.c2 = a[k++].AsReal();
    d.c3 = a[k++].AsReal();
    d.c4 = a[k++].AsReal();
    // Alpha is the one optional argument: a plain call with argc 10 leaves k at 10 and gets 1.
    d.alpha = k < argc ? a[k].AsReal() : 1;
    // Alignment is not an argument, so it is sampled now, before the script can change it again.
    d.halign = Text_GetHAlign();
    d.valign = Text_GetVAlign();
    return d;
}
void FakeDrawTransformedColour(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* a) {
    TextWorldDraws().push_back(Record(argc, a, false));
}
void FakeDrawExtTransformedColour(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* a) {
    TextWorldDraws().push_back(Record(argc, a, true));
}

}  // namespace text_world

ZVS_FUNCTION_OF(TextWorldScreen, ScreenShake) { Call(fn<"array_push">, self[v<"Shakes">], Arg(0)); }
ZVS_EVENT(TextWorldScreen, Create, 0) {
    self[v<"Shakes">] = Call(fn<"array_create">, 0);
    self[v<"ScreenShake">] = Method(m::TextWorldScreen::ScreenShake);
}
ZVS_FUNCTION_OF(TextWorldSound, Play) { Call(fn<"array_push">, self[v<"Played">], Arg(0)); }
ZVS_EVENT(TextWorldSound, Create, 0) {
    self[v<"Played">] = Call(fn<"array_create">, 0);
    self[v<"Play">] = Method(m::TextWorldSound::Play);
}
ZVS_EVENT(TextWorldMeta, Create, 0) {
    self[v<"CharSpace">] = true;
    self[v<"Red">] = 255;
}
ZVS_EVENT(TextWorldTime, Create, 0) { self[v<"Time">] = 0; }

void TextWorld::SetUp() {
    TestWorld::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so this one must stop
    // itself.
    if (HasFatalFailure()) return;
    // The list is a function-local static that outlives each fixture, so earlier draws would
    // otherwise still be in it.
    Draws().clear();
    Function_Replace("draw_text_transformed_color", text_world::FakeDrawTransformedColour);
    Function_Replace("draw_text_ext_transformed_color", text_world::FakeDrawExtTransformedColour);
    std::string chars;
    // Codes 32 to 126, the 95 printable ASCII characters.
    for (char c = 32; c < 127; ++c) chars += c;
    FontRecord font = font_test::FixedFont(chars, 6, 10);
    fontImage_ = font_test::FontImage({font}, 17, 1024, 64);
    ASSERT_TRUE(font_test::LoadFonts(fontImage_));
    Text_SetFont(0);
    Object(kScreenObject, "Screen", {{EVENT_CREATE, 0, "zvs_Object_TextWorldScreen_Create_0"}});
    Object(kTimeObject, "oTime", {{EVENT_CREATE, 0, "zvs_Object_TextWorldTime_Create_0"}});
    Object(kMetaObject, "Meta", {{EVENT_CREATE, 0, "zvs_Object_TextWorldMeta_Create_0"}});
    Object(kSoundObject, "oSound", {{EVENT_CREATE, 0, "zvs_Object_TextWorldSound_Create_0"}});
    Room(0, "rText", {kScreenObject, kTimeObject, kMetaObject, kSoundObject});
    Start();
    // A game of 60 frames a second (the waving codes divide by its speed).
    savedMisc_ = g_MiscServices;
    g_MiscServices.fixedGameSpeed = [] { return 60.0; };
    g_MiscServices.gameSpeed = [] { return 60.0; };
}

}  // namespace game_test
