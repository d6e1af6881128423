// oPause: the pause menu of the run room. Escape (or the pad's Start) opens it from a running run
// or a dialogue and closes it again, giving back the state it found; a panel slides in from the
// left with four text buttons in a staircase ("Continue", "Restart", "Setting", "Menu") over a
// dimmed view, and in pad mode the pad's help lines stand on the right. The pause halts the run
// only through GameState, which the run's objects test themselves.
#include "game/menu/menu_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace pause {
using namespace colour;
constexpr int32_t kRunning = 0;
constexpr int32_t kPaused = 1;
constexpr int32_t kDialogue = 2;
constexpr int32_t kSettings = 3;
constexpr int32_t kBackFromRun = 3;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kEscape = 27;
constexpr int32_t kButtons = 4;
constexpr const char* kTexts[kButtons] = {"Continue", "Restart", "Setting", "Menu"};
// The pad's help lines: the key, then the layer's prompts drawn after it.
struct HelpLine {
    const char* key;
    const char* prompts[3];
};
constexpr HelpLine kHelp[] = {
    {"GP_PlayCard", {"Cross"}},
    {"GP_TakeCard", {"Square"}},
    {"GP_BulletTime", {"Triangle"}},
    {"GP_ChangeTarget", {"L1", "R1"}},
    {"GP_SelectCard", {"LeftArrow", "RightArrow", "Joystick"}},
    {"GP_HiddenCard", {"DownArrow"}},
    {"GP_ShowCard", {"UpArrow"}},
};
}  // namespace pause

ZVS_FUNCTION_OF(oPause, Continue) { Global()[v<"GameState">] = Value(self[v<"pre_state">]); }
ZVS_FUNCTION_OF(oPause, Restart) {
    oControl.Call(v<"EndPlusRun">);
    Call(fn<"room_goto">, pause::kMenuRoom);
    if (Meta[v<"PlusMode">].AsBool()) Meta[v<"PlusLevelCompleted">] = 1;
}
ZVS_FUNCTION_OF(oPause, Setting) { Global()[v<"GameState">] = Call(fn<"int64">, pause::kSettings); }
ZVS_FUNCTION_OF(oPause, Menu) {
    Global()[v<"GameState">] = Call(fn<"int64">, pause::kRunning);
    Global()[v<"MenuState">] = Call(fn<"int64">, pause::kBackFromRun);
    oControl.Call(v<"EndPlusRun">);
    Call(fn<"room_goto">, pause::kMenuRoom);
}

ZVS_EVENT(oPause, Create, 0) {
    using namespace pause;
    self[v<"x">] = -500;
    self[v<"sPause">] = Call(fn<"asset_get_index">, "sPause");
    self[v<"outer_margin">] = 32;
    self[v<"inner_margin">] = 8;
    self[v<"pre_state">] = Call(fn<"int64">, 0);
    self[v<"idle_scale">] = 0.4;
    self[v<"point_scale">] = 0.5;
    TextButtons(*this, kTexts, m::oPause::Continue, m::oPause::Restart, m::oPause::Setting, m::oPause::Menu);
    self[v<"pointed">] = -1;
    Value keys, prompts;
    int32_t line = 0;
    for (const HelpLine& help : kHelp) {
        keys[line] = help.key;
        Value row = Call(fn<"array_create">, 0);
        for (const char* prompt : help.prompts)
            if (prompt) row.Push(Call(script<"menu_pad_button">, prompt));
        prompts[line++] = row;
    }
    self[v<"gp_text">] = keys;
    self[v<"gp_btn">] = prompts;
}

ZVS_EVENT(oPause, Step, 0) {
    using namespace pause;
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value h = Call(fn<"string_height">, "M");
    const Value margin = self[v<"inner_margin">];
    const Value texts = self[v<"btn_texts">];
    Value scales = self[v<"btn_scale">], targets = self[v<"bnt_scale_targets">];
    Value xs = self[v<"btn_x">], ys = self[v<"btn_y">], heights = self[v<"btn_heights">], widths = self[v<"btn_widths">];
    // The sizes at the scales the last frame drew; the column's first centre half a button high.
    Value total = 0;
    for (int32_t i = 0; i < kButtons; ++i) {
        widths[i] = Call(fn<"string_width">, Call(script<"GetTextGame">, texts[i])) * Value(scales[i]);
        heights[i] = h * Value(scales[i]);
        total += Value(heights[i]) + margin;
    }
    self[v<"btn_heights">] = heights;
    self[v<"btn_widths">] = widths;
    self[v<"pointed">] = -1;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    if (Call(fn<"keyboard_check_released">, kEscape).AsBool() || Call(script<"menu_pad_released">, "StartButton").AsBool()) {
        const Value state = Global()[v<"GameState">];
        if (state == kRunning || state == kDialogue) {
            self[v<"pre_state">] = state;
            Global()[v<"GameState">] = Call(fn<"int64">, kPaused);
        } else if (state == kPaused) {
            Global()[v<"GameState">] = Value(self[v<"pre_state">]);
        }
    }
    const bool open = Global()[v<"GameState">] == kPaused;
    // The button under the pointer where the last frame drew it (btn_x, btn_y), before the panel
    // slides on and the column is laid out anew: a press while it slides in takes the button the
    // player saw there. A later button under the pointer wins.
    int32_t pointed = -1;
    bool under[kButtons] = {};
    for (int32_t i = 0; open && i < kButtons; ++i) {
        const Value bx = xs[i];
        const Value by = ys[i];
        const Value bh = heights[i];
        under[i] = Call(fn<"point_in_rectangle">, mx, my, bx, by - bh / Value(2), bx + Value(widths[i]), by + bh / Value(2)).AsBool();
        if (under[i]) pointed = i;
    }
    // The staircase from the panel's place before this step's slide.
    const Value cx = self[v<"x">] + self[v<"outer_margin">];
    for (int32_t i = 0; i < kButtons; ++i) xs[i] = cx + margin * (kButtons - 1 - i);
    self[v<"btn_x">] = xs;
    if (!open) {
        self[v<"x">] += (-Screen[v<"Width">] - self[v<"x">]) / Value(10);
        return;
    }
    self[v<"x">] -= self[v<"x">] / Value(10);
    Value y = Screen[v<"CenterY">] - total / Value(2);
    for (int32_t i = 0; i < kButtons; ++i) {
        ys[i] = y;
        scales[i] = Call(script<"approach_smooth">, Value(scales[i]), Value(targets[i]), 6);
        if (!under[i]) targets[i] = Value(self[v<"idle_scale">]);
        y += margin + Value(heights[i]);
    }
    self[v<"btn_y">] = ys;
    self[v<"btn_scale">] = scales;
    self[v<"pointed">] = pointed;
    if (pointed != -1) targets[pointed] = Value(self[v<"point_scale">]);
    self[v<"bnt_scale_targets">] = targets;
    if (Released(*this, pointed)) Invoke(At(self[v<"_funcs">], pointed));
}

ZVS_EVENT(oPause, Draw, 0) {
    using namespace pause;
    Call(fn<"draw_set_colour">, kBlack);
    const bool open = Global()[v<"GameState">] == kPaused;
    if (open) {
        Call(fn<"draw_set_alpha">, 0.75);
        Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
    }
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, kWhite);
    Call(fn<"draw_sprite">, self[v<"sPause">], 0, self[v<"x">], Screen[v<"Y">]);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 1);
    const int32_t pointed = self[v<"pointed">].AsInt32();
    const Value margin = self[v<"inner_margin">];
    if (pointed != -1) {
        const Value bx = At(self[v<"btn_x">], pointed);
        const Value by = At(self[v<"btn_y">], pointed);
        const Value grown = At(self[v<"btn_widths">], pointed) * (At(self[v<"btn_scale">], pointed) - self[v<"idle_scale">]) * 8;
        Call(fn<"draw_rectangle_color">, bx, by + margin * 0.6, bx + grown, by + margin * 1.2, kUnderline, kUnderline,
             kUnderline, kUnderline, false);
    }
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    for (int32_t i = 0; i < kButtons; ++i) {
        const Value scale = At(self[v<"btn_scale">], i);
        const int32_t colour = i == pointed ? kGold : kWhite;
        Call(fn<"draw_text_transformed_color">, At(self[v<"btn_x">], i), At(self[v<"btn_y">], i),
             Call(script<"GetTextGame">, At(self[v<"btn_texts">], i)), scale, scale, 0, colour, colour, colour, colour, 1);
    }
    if (Global()[v<"Gamepad">].AsBool() && open) {
        const Value keys = self[v<"gp_text">];
        const Value prompts = self[v<"gp_btn">];
        for (int32_t i = 0; i < keys.Length(); ++i) {
            const Value t = Call(script<"GetTextGame">, keys[i]);
            const Value tw = Call(script<"string_width_sext">, t, 0.2);
            const Value th = Call(script<"string_height_sext">, t, 0.2);
            const Value lx = Screen[v<"Width">] * 0.6;
            const Value ly = Screen[v<"Height">] * 0.25 + Value(i) * (th + margin);
            Call(script<"draw_text_transex">, lx, ly, t, 0, -1, 0.2);
            const Value row = prompts[i];
            for (int32_t j = 0; j < row.Length(); ++j) {
                const Value prompt = row[j];
                const Value sprite = prompt[v<"Sprite">];
                Call(fn<"draw_sprite">, sprite, prompt[v<"Index">],
                     lx + tw + margin + Value(j) * (Call(fn<"sprite_get_width">, sprite) + margin),
                     ly + Call(fn<"sprite_get_height">, sprite) / Value(2));
            }
        }
    }
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 0);
}

}  // namespace menu
