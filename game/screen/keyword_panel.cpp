// oKeyWords: a mailbox for one line of keyword explanations. During a frame the pointed item
// writes BottomText; the Draw shows it on a dark band across the view (at the bottom, or at the
// top while the pointer is in the lower fifth, where the reward screens' titles keep below it)
// and empties it. Only the break, artifact reward and neutral event screens show the panel; the
// band fades towards the black veil's alpha.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace keyword_panel {
constexpr int32_t kBlack = 0;
constexpr double kFade = 0.02;
}  // namespace keyword_panel

ZVS_EVENT(oKeyWords, Create, 0) {
    self[v<"BottomText">] = "";
    self[v<"bottomTextX">] = Screen[v<"CenterX">];
    self[v<"bottomTextY">] = Screen[v<"Height">] * 0.95;
    self[v<"bottomScale">] = 0.15;
    self[v<"alpha">] = 0;
}

// keyword_band_top_bottom(): the bottom of the band where it is drawn at the top of the view this
// frame (the pointer in the lower fifth, a text written so far), or -1: a title at the top of a
// screen keeps below it. Measured as the Draw measures it, in the font current now.
ZVS_SCRIPT(keyword_band_top_bottom) {
    const Value height = Screen[v<"Height">];
    const Value text = oKeyWords[v<"BottomText">];
    if (text.IsUndefined() || text == "" || Value(g<"mouse_y">) < height * 0.8) return Value(-1);
    return height * 0.05 + Call(fn<"string_height">, text) * oKeyWords[v<"bottomScale">];
}

// The band is drawn with last frame's alpha and measured in whatever font is current; the text
// is drawn at full alpha in the general font by whatever alignment is current.
ZVS_EVENT(oKeyWords, Draw, 0) {
    const Value state = oControl[v<"State">];
    if (!oCardBreak[v<"Active">].AsBool() && !oArtifactGiver[v<"Active">].AsBool() &&
        state[v<"Current">] != state[v<"Neutral">])
        return;
    const Value height = Screen[v<"Height">];
    const Value text = self[v<"BottomText">];
    const bool shown = !text.IsUndefined() && text != "";
    self[v<"bottomTextY">] = Value(g<"mouse_y">) < height * 0.8 ? height * 0.95 : height * 0.05;
    const Value measured = shown ? text : Value("M");
    const Value half = Call(fn<"string_height">, measured) * self[v<"bottomScale">];
    Call(fn<"draw_set_alpha">, self[v<"alpha">]);
    Call(fn<"draw_rectangle_colour">, Screen[v<"X">], self[v<"bottomTextY">] - half, Screen[v<"XRight">],
         self[v<"bottomTextY">] + half, keyword_panel::kBlack, keyword_panel::kBlack, keyword_panel::kBlack,
         keyword_panel::kBlack, false);
    Call(fn<"draw_set_alpha">, 1);
    if (shown) {
        self[v<"alpha">] = Call(script<"approach">, self[v<"alpha">], keyword_panel::kFade, oBlackScreen[v<"alpha">]);
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        Call(script<"draw_text_effect">, self[v<"bottomTextX">], self[v<"bottomTextY">], text, self[v<"bottomScale">]);
        self[v<"BottomText">] = "";
    } else {
        self[v<"alpha">] = Call(script<"approach">, self[v<"alpha">], keyword_panel::kFade, 0);
    }
}

}  // namespace game_screen
