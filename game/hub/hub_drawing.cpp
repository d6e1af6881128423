// oHub's Draw: the panorama at its scroll, the figures with the campfire among them (in New Game
// Plus a glitching black echo under them, and only the running chain's class in colour), their
// names, the dimmed view with the chosen hero's panel, the play and loadout buttons, the scroll
// bar, the column of panel buttons with their badges, and the back and unselect buttons. It
// draws whenever the hub is the menu room's screen, also under an open panel.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace hub_drawing {
constexpr int32_t kNameFill = 10865907;
constexpr int32_t kNameOutline = 1518375;
constexpr double kFireX = 300;
constexpr double kFireY = 195;
constexpr int32_t kGlitchPreset = 2;
constexpr double kGlitchIntensity = 0.3;
}  // namespace hub_drawing

ZVS_DECLARE_METHOD(oHub, ScrollBar);

// The campfire at its fixed place on the panorama, advanced by a frame's worth when asked.
ZVS_FUNCTION_OF(oHub, DrawFire) {
    const Value fire = Sprite(*this, "sHubCampfire");
    Call(fn<"draw_sprite">, fire, self[v<"index_fire">], Value(hub_drawing::kFireX) - self[v<"hub_x">], hub_drawing::kFireY);
    if (Arg(0).AsBool()) self[v<"index_fire">] += Call(fn<"sprite_get_speed">, fire) / Value(60);
}

// A figure at its feet, in the colour given.
ZVS_FUNCTION_OF(oHub, DrawFigure) {
    const Value b = Arg(0);
    Call(fn<"draw_sprite_ext">, b[v<"Sprite">], b[v<"Index">], b[v<"X">], b[v<"Y">] + b[v<"Height">] / Value(2), b[v<"Scale">],
         b[v<"Scale">], 0, Arg(1), 1);
}

// A text button of the hub: the frame stretched to its box, the label a pixel low (two higher
// while held).
ZVS_FUNCTION_OF(oHub, DrawTextButton) {
    const Value b = Arg(0);
    const Value w = b.Call(v<"GetWidth">), h = b.Call(v<"GetHeight">);
    Call(fn<"draw_sprite_stretched">, b[v<"Sprite">], b[v<"Index">], b[v<"X">] - w / Value(2), b[v<"Y">] - h / Value(2), w, h);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    const Value d = b[v<"Index">] == 2 ? -1 : 1;
    Call(script<"draw_text_bold_top">, b[v<"X">], b[v<"Y">] + d, Call(script<"GetTextGame">, b[v<"Text">]), b[v<"FontScale">] * b[v<"Scale">],
         0, b[v<"Color">], b[v<"ColorBold">], 1, 1, 1);
}

// Whether a column button shows (while no hero is chosen): before training only the shop,
// outside New Game Plus no leaderboard. The hub's step asks it too, so that a hidden button takes
// no press.
ZVS_FUNCTION_OF(oHub, ColumnButtonShown) {
    const Value name = Arg(0)[v<"Name">];
    if (!Meta[v<"Trained">].AsBool() && name != text<"Shop">) return Value(false);
    return Value(Meta[v<"PlusMode">].AsBool() || name != text<"Leaderboard">);
}

// A column button, with the shop's and the quests' badges.
ZVS_FUNCTION_OF(oHub, DrawColumnButton) {
    const Value c = Arg(0);
    const Value name = c[v<"Name">];
    if (!Call(m::oHub::ColumnButtonShown, c).AsBool()) return;
    c.Call(v<"Draw">);
    // A shop that has not weighed its offers yet has no badge to show.
    const bool shop = name == text<"Shop"> && Call(fn<"variable_instance_exists">, oShop, "Alert").AsBool() && oShop[v<"Alert">].AsBool();
    if (shop || (name == text<"Quest"> && oQuestBoard[v<"Alert">].AsBool())) {
        const Value margin = self[v<"smallMargin">];
        Call(fn<"draw_sprite_ext">, Sprite(*this, "sAlertBadge"), c[v<"Index">], c[v<"X">] - margin, c[v<"Y">] + margin, c[v<"Scale">],
             c[v<"Scale">], 0, kWhite, 1);
    }
}

// Clean Up: the New Game Plus echo goes with the hub, which every menu room makes anew; noone
// (never drawn in New Game Plus) frees nothing.
ZVS_EVENT(oHub, CleanUp, 0) { Call(fn<"surface_free">, self[v<"hero_glitch_surface">]); }

ZVS_EVENT(oHub, Draw, 0) {
    using namespace hub_drawing;
    if (Global()[v<"MenuState">] != kHubScreen) return;
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_sprite">, self[v<"hub_spr">], 0, -self[v<"hub_x">], Screen[v<"Y">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 2);
    const Value list = self[v<"ListHeroBtn">];
    const int32_t n = list.Call(v<"Length">).AsInt32();
    const int32_t fire = n - 1 < 5 ? n - 1 : 5;
    if (Meta[v<"PlusMode">].AsBool()) {
        if (!Call(fn<"surface_exists">, self[v<"hero_glitch_surface">]).AsBool())
            self[v<"hero_glitch_surface">] = Call(fn<"surface_create">, Screen[v<"Width">], Screen[v<"Height">]);
        Call(fn<"surface_set_target">, self[v<"hero_glitch_surface">]);
        Call(fn<"draw_clear_alpha">, 0, 0);
        for (int32_t i = 0; i < n; ++i) {
            Call(m::oHub::DrawFigure, list.Call(v<"Find">, i), kBlack);
            if (i == fire) Call(m::oHub::DrawFire, true);
        }
        Call(fn<"surface_reset_target">);
        Call(script<"dztglitch_activate">);
        Call(script<"dztglitch_config_preset">, kGlitchPreset);
        Call(script<"dztglitch_set_intensity">, kGlitchIntensity);
        Call(fn<"draw_surface">, self[v<"hero_glitch_surface">], 0, 0);
        Call(fn<"shader_reset">);
        for (int32_t i = 0; i < n; ++i) {
            const Value b = list.Call(v<"Find">, i);
            if (Meta[v<"PlusRunStarted">].AsBool() && Meta[v<"PlusHeroSelected">] != Value(b[v<"Content">][v<"Class">])) continue;
            Call(m::oHub::DrawFigure, b, kWhite);
            if (i == fire) Call(m::oHub::DrawFire, false);
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const Value b = list.Call(v<"Find">, i);
            Call(m::oHub::DrawFigure, b, kWhite);
            if (self[v<"Select">] == noone)
                Call(script<"draw_text_bold">, b[v<"X">], b[v<"Y">] - b[v<"Height">] / Value(2) - self[v<"littleMargin">],
                     Call(script<"GetTextGame">, b[v<"Name">]), 0.15, 0, kNameFill, kNameOutline, 1, 1, 1);
            if (i == fire) Call(m::oHub::DrawFire, true);
        }
    }
    const Value select = self[v<"Select">];
    if (select != noone) {
        const Value block = self[v<"HeroBlock">];
        const Value lx = block[v<"X">] - block[v<"Width">] / Value(2);
        const Value ly = block[v<"Y">] - block[v<"Height">] / Value(2);
        Call(fn<"draw_set_alpha">, 0.5);
        Call(fn<"draw_rectangle_color">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], kBlack, kBlack, kBlack,
             kBlack, false);
        Call(fn<"draw_set_alpha">, 1);
        Call(m::oHub::DrawFigure, select, kWhite);
        Call(fn<"draw_sprite">, block[v<"Sprite">], block[v<"Index">], lx, ly);
        const Value bottom = ly + Call(fn<"sprite_get_height">, block[v<"Sprite">]);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_valign">, 0);
        const Value feature = Call(script<"GetTextGame">, block[v<"Content">][v<"Feature">]);
        const Value featureY = bottom - Call(script<"string_height_sext">, feature, self[v<"descScale">], block[v<"Width">]);
        Call(script<"draw_text_transex">, lx, featureY, feature, -1, block[v<"Width">], self[v<"descScale">], 0, kWhite);
        const Value titleY = featureY - Call(fn<"string_height">, block[v<"Content">][v<"Name">]) * self[v<"titleScale">];
        Call(script<"draw_text_bold_top">, lx, titleY, Call(script<"GetTextGame">, block[v<"Content">][v<"Name">]), self[v<"titleScale">], 0,
             kNameFill, kNameOutline, 1);
    } else if (Meta[v<"PlusOpen">].AsBool()) {
        self[v<"btn_new_game_plus">].Call(v<"Draw">);
    }
    Call(m::oHub::DrawTextButton, self[v<"btn_play">]);
    if (Meta[v<"HeroChosen">] == kLoadoutHero) Call(m::oHub::DrawTextButton, self[v<"btn_barely_deck">]);
    if (select == noone) {
        const Value bar = Call(m::oHub::ScrollBar);
        Call(fn<"draw_sprite_stretched">, Sprite(*this, "sHubScrollBar"), 0, bar[0], bar[1], bar[2], bar[3]);
        self[v<"ListHubBtn">].Call(v<"Foreach">, Method(m::oHub::DrawColumnButton));
    }
    self[v<"btn_back">].Call(v<"Draw">);
    self[v<"btn_unselect">].Call(v<"Draw">);
}

}  // namespace hub
