// The demo's seam scenes: small rooms that each show one connection between the runner's parts
// through the real executable (an animation that wraps and reads its sprite, free places and
// contact moves against a solid, layer scripts around their layer, a sprite font).
#include "game/demo/demo_game.h"

#include "runner/script/game_api/game_api.h"

namespace demo {

using namespace zvs;

// Counts the frames of the running scene in global.sceneFrames and gives the new count (a
// statement of a body: Global() belongs to the body's frame).
#define DEMO_COUNT_FRAME(count)                                                          \
    const Value count##Before = Global()[v<"sceneFrames">];                              \
    Global()[v<"sceneFrames">] = count##Before.IsUndefined() ? 1.0 : count##Before.AsReal() + 1; \
    const int32_t count = Global()[v<"sceneFrames">].AsInt32()

// oAnim, Create event:
//     image_speed = 1; image_xscale = 2;
//     show_debug_message("caption " + window_get_caption());
ZVS_EVENT(oAnim, Create, 0) {
    self[v<"image_speed">] = 1;
    self[v<"image_xscale">] = 2;
    ShowDebugMessage(Call(fn<"string_concat">, text<"caption ">, Call(fn<"window_get_caption">)));
}

// oAnim, Step event: reports its frame and its sprite's size for five frames, then ends.
//     show_debug_message("anim " + string(image_index) + " of " + string(image_number) + ", "
//                        + string(sprite_width) + "x" + string(sprite_height));
ZVS_EVENT(oAnim, Step, 0) {
    DEMO_COUNT_FRAME(count);
    ShowDebugMessage(Format("anim %g of %g, %gx%g", Value(self[v<"image_index">]).AsReal(),
                            Value(self[v<"image_number">]).AsReal(), Value(self[v<"sprite_width">]).AsReal(),
                            Value(self[v<"sprite_height">]).AsReal()));
    if (count == kSeamSceneFrames) Call(fn<"game_end">);
}

// oProbe, Step event (once): asks for free places beside and on the solid wall, then moves right
// until it touches the wall.
//     show_debug_message("free " + string(place_free(x + 40, y)) + " " + string(place_free(x, y)));
//     move_contact_solid(0, 100);
//     show_debug_message("contact at " + string(x) + "," + string(y));
//     game_end();
ZVS_EVENT(oProbe, Step, 0) {
    const double x = Value(self[v<"x">]).AsReal(), y = Value(self[v<"y">]).AsReal();
    const Value blocked = Call(fn<"place_free">, x + 48, y), open = Call(fn<"place_free">, x, y);
    ShowDebugMessage(Format("free %g %g", blocked.AsReal(), open.AsReal()));
    Call(fn<"move_contact_solid">, 0, 100);
    ShowDebugMessage(Format("contact at %g,%g", Value(self[v<"x">]).AsReal(), Value(self[v<"y">]).AsReal()));
    Call(fn<"game_end">);
}

// The layer scripts: each reports the event it brackets and the layer it runs for.
//     function DemoLayerBegin() { show_debug_message("layer begin " + string(event_type) + "/" + ...); }
ZVS_SCRIPT(DemoLayerBegin) {
    if (Global()[v<"sceneFrames">].AsInt32() == 1)
        ShowDebugMessage(Format("layer begin %d/%d on %d", Value(g<"event_type">).AsInt32(),
                                Value(g<"event_number">).AsInt32(), Value(g<"event_object">).AsInt32()));
    return Value();
}
ZVS_SCRIPT(DemoLayerEnd) {
    if (Global()[v<"sceneFrames">].AsInt32() == 1)
        ShowDebugMessage(Format("layer end %d/%d on %d, layer %d", Value(g<"event_type">).AsInt32(),
                                Value(g<"event_number">).AsInt32(), Value(g<"event_object">).AsInt32(),
                                Value(self[v<"layer">]).AsInt32()));
    return Value();
}

// oLayered, Create event: its layer gets a begin script (a method) and an end script (a script).
//     var layer_id = layer_get_id("Middle");
//     layer_script_begin(layer_id, method(self, DemoLayerBegin));
//     layer_script_end(layer_id, real(asset_get_index("DemoLayerEnd")));
ZVS_EVENT(oLayered, Create, 0) {
    const Value layer = Call(fn<"layer_get_id">, text<"Middle">);
    Call(fn<"layer_script_begin">, layer, Method(script<"DemoLayerBegin">));
    // A script index is a number (a layer refuses an asset reference).
    const int32_t end = Call(fn<"asset_get_index">, text<"zvs_Script_DemoLayerEnd">).AsInt32();
    Call(fn<"layer_script_end">, layer, end);
}
// oLayered, Step event: counts frames and ends after the second.
ZVS_EVENT(oLayered, Step, 0) {
    DEMO_COUNT_FRAME(count);
    if (count == 2) Call(fn<"game_end">);
}
// oLayered, Draw event: reports that it draws, on the first frame.
ZVS_EVENT(oLayered, Draw, 0) {
    if (Global()[v<"sceneFrames">].AsInt32() == 1) ShowDebugMessage(Value(text<"layered draw">));
}

// oGlyphs, Create event: a font from the glyph sprite's frames.
//     global.glyphFont = font_add_sprite_ext(sGlyphs, "ABC", true, 1);
ZVS_EVENT(oGlyphs, Create, 0) {
    Global()[v<"glyphFont">] = Call(fn<"font_add_sprite_ext">, kGlyphSprite, text<"ABC">, true, 1);
}
// oGlyphs, Draw event:
//     draw_set_colour(c_white); draw_set_font(global.glyphFont);
//     draw_text(2, 4, "CAB"); draw_text(2, 16, "BA C"); draw_rectangle(0, 0, 31, 1, false);
ZVS_EVENT(oGlyphs, Draw, 0) {
    Call(fn<"draw_set_colour">, 0xFFFFFF);
    Call(fn<"draw_set_font">, Global()[v<"glyphFont">]);
    Call(fn<"draw_text">, 2, 4, text<"CAB">);
    Call(fn<"draw_text">, 2, 16, text<"BA C">);
    // A bar along the top: a picture turned upside down shows at once.
    Call(fn<"draw_rectangle">, 0, 0, 31, 1, false);
}
// oGlyphs, Step event: on the third frame the second frame's picture is saved, and the game ends.
//     if (++frames == 3) { surface_save(application_surface, "glyphs.png"); game_end(); }
ZVS_EVENT(oGlyphs, Step, 0) {
    DEMO_COUNT_FRAME(count);
    if (count != 3) return;
    Call(fn<"surface_save">, Value(g<"application_surface">), text<"glyphs.png">);
    Call(fn<"game_end">);
}

// The handler of uncaught exceptions: reports the message and ends the game with exit code 3.
//     function DemoUnhandled(_e) { show_debug_message("handled: " + _e.message); return 3; }
ZVS_SCRIPT(DemoUnhandled) {
    ShowDebugMessage(Call(fn<"string_concat">, text<"handled: ">, Value(Arg(0)[v<"message">])));
    return Value(3);
}
// oHandled, Create event: installs the handler.
//     exception_unhandled_handler(DemoUnhandled);
ZVS_EVENT(oHandled, Create, 0) { Call(fn<"exception_unhandled_handler">, Method(script<"DemoUnhandled">)); }
// oHandled, Step event: calls what is no method; nobody catches the error.
ZVS_EVENT(oHandled, Step, 0) { Invoke(Value()); }

}  // namespace demo
