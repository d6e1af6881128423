// oSetting: the settings screen, over the main menu (MenuState 8) or over the pause menu
// (GameState 3). It slides in from the left over a dark veil and lists one scrolling column of
// rows: full screen, the frame rate (only in a run of the Lab level), window size, shaders,
// screen shake, the hand's auto-sort, three volumes and a hold-to-confirm row that clears all
// progress and restarts the game (refused, with the reason, while the save is held: the meta
// object writes nothing over it). All of its work (input, changes, drawing) is its Draw event.
// The meta object keeps the settings and writes them (and the window's) to its settings file.
#include <algorithm>
#include <cmath>

#include "game/menu/menu_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace settings {
using namespace colour;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kSettingsMenuState = 8;
constexpr int32_t kPaused = 1;
constexpr int32_t kSettingsGameState = 3;
constexpr int32_t kEscape = 27;
constexpr int32_t kClickSound = 148;
constexpr int32_t kRefusalSound = 201;
constexpr double kShake = 5;
constexpr double kArrowReach = 16;
// The arrows' controls in the press holder, after the rows' (two a row).
constexpr int32_t kArrowControls = 100;
constexpr int32_t kVolumeSteps = 10;
constexpr double kStepPitch = 12;  // a step of 8 and its gap of 4
// The offered window sizes, smallest first (the next-size search relies on the order).
constexpr int32_t kSizes = 5;
constexpr double kWidths[kSizes] = {1280, 1368, 1600, 1920, 2560};
constexpr double kHeights[kSizes] = {720, 768, 900, 1080, 1440};

enum class Kind { kFullScreen, kFrameRate, kWindowSize, kShaders, kShake, kAutosort, kVolume, kClearData };
struct Row {
    Kind kind;
    const char* label;
    const char* volume;  // the meta object's member, for a volume row
};
constexpr Row kRows[] = {
    {Kind::kFullScreen, "FullScreen", nullptr}, {Kind::kFrameRate, "FPS", nullptr},
    {Kind::kWindowSize, "Resolution", nullptr}, {Kind::kShaders, "Shaders", nullptr},
    {Kind::kShake, "ScreenShake", nullptr},     {Kind::kAutosort, "Autosort", nullptr},
    {Kind::kVolume, "MasterVolume", "MasterValume"}, {Kind::kVolume, "MusicVolume", "MusicValume"},
    {Kind::kVolume, "SfxVolume", "SfxValume"},  {Kind::kClearData, "ClearData", nullptr},
};
// The offered size i as this display shows it: one larger than the display is the largest 16:9
// size the display holds, the same for every such entry (the game's picture then fills it whole).
struct WindowSize {
    double width = 0, height = 0;
};
template <class F>
WindowSize ShownSize(F& f, int32_t i) {
    const double displayW = f.Call(fn<"display_get_width">).AsReal(), displayH = f.Call(fn<"display_get_height">).AsReal();
    const WindowSize size{kWidths[i], kHeights[i]};
    if (displayW <= 0 || displayH <= 0 || (size.width <= displayW && size.height <= displayH)) return size;
    const double width = std::min(displayW, std::floor(displayH * 16 / 9));
    return {width, std::min(displayH, std::round(width * 9 / 16))};
}
// The offered size i as the window gets it: the display less what a window manager's frame and
// the desktop's panels take.
struct GottenWindowSize : WindowSize {
    bool whole = false;  // the window gets the size as shown: the display holds it, frame and all
};
template <class F>
GottenWindowSize GottenSize(F& f, int32_t i) {
    const WindowSize shown = ShownSize(f, i);
    const Value fitted = f.Call(fn<"window_get_fitted_size">, shown.width, shown.height);
    GottenWindowSize gotten;
    gotten.width = Value(fitted[0]).AsReal(), gotten.height = Value(fitted[1]).AsReal();
    gotten.whole = gotten.width == shown.width && gotten.height == shown.height;
    return gotten;
}
// A pixel is no step between two fitted sizes: a window of a shape a hair off 16:9 (the start-up
// window's) fits a display a pixel off the offered size fitted there. A size the display holds
// whole is one of its own: a window a pixel off it (that shape fitted to a display of the offered
// size, 1279 x 720 on 1280 x 720) steps to it.
constexpr double kSameSize = 1;
double Apart(const GottenWindowSize& size) { return size.whole ? 0 : kSameSize; }
// The next offered size in the arrow's direction (side +1 larger, -1 smaller) from the window's
// own size, which need not be one of them; none (width 0) past the last. Sizes the window gets
// alike count once, so the larger arrow stops at what the display holds.
template <class F>
WindowSize NextWindowSize(F& f, int32_t side) {
    const double width = f.Call(fn<"window_get_width">).AsReal(), height = f.Call(fn<"window_get_height">).AsReal();
    if (side > 0) {
        for (int32_t i = 0; i < kSizes; ++i) {
            const GottenWindowSize size = GottenSize(f, i);
            if (size.width > width + Apart(size) || size.height > height + Apart(size)) return size;
        }
    } else {
        for (int32_t i = kSizes - 1; i >= 0; --i) {
            const GottenWindowSize size = GottenSize(f, i);
            if (size.width < width - Apart(size) || size.height < height - Apart(size)) return size;
        }
    }
    return {};
}

// What the clear-data row turns off in the meta object.
constexpr const char* kClearedFlags[] = {"Trained",        "EquipTrained", "EquipAvailable", "PlayDark",
                                         "CardsSorting",   "PlayCardsByNum", "BulletTime",   "Communism",
                                         "Bestiary",       "Potion",       "PlusOpen",       "PlusMode"};
}  // namespace settings

// back_button(): to the main menu in the menu room, to the pause menu in the run room.
ZVS_FUNCTION_OF(oSetting, back_button) {
    const Value room = g<"room">;
    if (room == settings::kMenuRoom) Global()[v<"MenuState">] = Call(fn<"int64">, settings::kMainMenu);
    if (room == settings::kRunRoom) Global()[v<"GameState">] = Call(fn<"int64">, settings::kPaused);
    Screen.Call(v<"ScreenShake">, settings::kShake);
    oSound.Call(v<"Play">, settings::kClickSound);
}

ZVS_EVENT(oSetting, Create, 0) {
    scroll::Fields(*this);
    self[v<"small_margin">] = 8;
    self[v<"medium_margin">] = 16;
    self[v<"big_margin">] = 32;
    self[v<"text_scale">] = 0.25;
    Value widths, heights;
    for (int32_t i = 0; i < settings::kSizes; ++i) {
        widths[i] = settings::kWidths[i];
        heights[i] = settings::kHeights[i];
    }
    Value sizes;
    sizes[0] = widths;
    sizes[1] = heights;
    self[v<"window_res">] = sizes;
    self[v<"back_button">] = Method(m::oSetting::back_button);
    self[v<"delete_data_progress">] = 0;
    Value autosort;
    autosort[0] = "AutoNo";
    autosort[1] = "AutoSoSo";
    autosort[2] = "AutoYes";
    self[v<"autosort_array">] = autosort;
    Call(fn<"game_set_speed">, 60, 0);
}

ZVS_EVENT(oSetting, Draw, 0) {
    using namespace settings;
    const auto shown = [&] {
        return Global()[v<"MenuState">] == kSettingsMenuState || Global()[v<"GameState">] == kSettingsGameState;
    };
    const scroll::Drawn drawn = scroll::Shown(*this);
    scroll::SlideOverVeil(*this, shown());
    if (shown() && (Call(fn<"keyboard_check_released">, kEscape).AsBool() || Call(script<"menu_pad_released">, "Circle").AsBool()))
        self.Call(v<"back_button">);
    if (!shown()) return;
    scroll::Scroll(*this);

    const auto [mx, my, backY, x, cx, left, right] = scroll::LayOut(*this, drawn);
    const Value small = self[v<"small_margin">];
    const Value medium = self[v<"medium_margin">];
    const Value big = self[v<"big_margin">];
    const Value textScale = self[v<"text_scale">];
    const Value click = Global()[v<"MsClick">];
    const bool held = click.Call(v<"CheckCross">).AsBool();
    const bool released = click.Call(v<"ReleasedCross">).AsBool();
    const Value arrow = Call(fn<"asset_get_index">, "sSettingArrow");
    scroll::BackButton(*this, x, Call(fn<"point_distance">, mx, backY, x + 24, 24) <= kArrowReach, arrow);
    Value ty = scroll::Title(*this, cx, "Setting");

    const bool fullScreen = [&] { return Call(fn<"window_get_fullscreen">).AsBool(); }();
    const bool frameRateShown = g<"room">.AsReal() == kRunRoom && Meta[v<"LevelStructChosen">] == Meta[v<"Levels">][v<"Lab">];
    const auto achievement = [&] {
        if (!Call(fn<"steam_get_achievement">, "TURN_ON").AsBool()) Call(fn<"steam_set_achievement">, "TURN_ON");
    };
    bool first = true;
    for (const Row& row : kRows) {
        if (row.kind == Kind::kFrameRate && !frameRateShown) continue;
        // The frame-rate row, when shown, takes the row under full screen and moves the rest down.
        if (!first) ty += big;
        first = false;
        const bool hover = Call(fn<"point_in_rectangle">, mx, my, left, ty, right, ty + big).AsBool();
        // A switch or an arrow acts on the release of a press begun on it.
        const int32_t index = static_cast<int32_t>(&row - kRows);
        const auto clicked = [&](bool on, int32_t control) {
            return on && click.Call(v<"ClickOn">, self[v<"press_on">], control).AsBool();
        };
        const bool pressed = row.kind == Kind::kVolume ? hover && held : hover && (held || released);
        const Value press = pressed ? 0.8 : 1.0;
        const Value middle = ty + medium;
        Value volume;
        // The row's own press handling.
        switch (row.kind) {
            case Kind::kFullScreen:
                if (clicked(hover, index)) {
                    Screen.Call(v<"ScreenShake">, kShake);
                    Call(fn<"window_set_fullscreen">, !Call(fn<"window_get_fullscreen">).AsBool());
                    oSound.Call(v<"Play">, kClickSound);
                }
                break;
            case Kind::kShaders:
            case Kind::kShake:
                if (clicked(hover, index)) {
                    if (row.kind == Kind::kShaders) Meta[v<"ShaderOn">] = !Meta[v<"ShaderOn">].AsBool();
                    else Meta[v<"ShakeOn">] = !Meta[v<"ShakeOn">].AsBool();
                    Screen.Call(v<"ScreenShake">, kShake);
                    oSound.Call(v<"Play">, kClickSound);
                    achievement();
                }
                break;
            case Kind::kFrameRate:
            case Kind::kWindowSize:
            case Kind::kAutosort:
                if (pressed) Screen.Call(v<"ScreenShake">, kShake);
                break;
            case Kind::kVolume:
                if (pressed) {
                    if (mx < right - kStepPitch * kVolumeSteps) Call(fn<"variable_instance_set">, Meta, row.volume, 0);
                    if (row.volume == kRows[6].volume) Call(fn<"audio_master_gain">, Meta[v<"MasterValume">]);
                }
                if (hover && released) {
                    Screen.Call(v<"ScreenShake">, kShake);
                    oSound.Call(v<"Play">, kClickSound);
                }
                break;
            case Kind::kClearData:
                if (pressed) {
                    self[v<"delete_data_progress">] += 0.01;
                    oLightSystem.Call(v<"SetGlitch">, self[v<"delete_data_progress">] / Value(4));
                    if (self[v<"delete_data_progress">] >= 1 && (Meta[v<"SaveHeld">].AsBool() || Meta[v<"SaveAreaClosed">].AsBool())) {
                        // A save held (it could not be read nor set aside) is never written over,
                        // nor is anything in a save folder that takes no file: the clear would
                        // write nothing and the restart bring the old progress back. Refused, and
                        // the player told why.
                        self[v<"delete_data_progress">] = 0;
                        oSound.Call(v<"Play">, kRefusalSound);
                        Meta.Call(v<"TellSaveHeld">, true);
                    } else if (self[v<"delete_data_progress">] >= 1) {
                        self[v<"delete_data_progress">] = 0;
                        Screen.Call(v<"ScreenShake">, kShake);
                        oSound.Call(v<"Play">, kClickSound);
                        Meta.Call(v<"SetStuff">);
                        for (const char* flag : kClearedFlags) Call(fn<"variable_instance_set">, Meta, flag, false);
                        Meta[v<"CardsPick">] = 4;
                        Global()[v<"Gold">] = 0;
                        Meta[v<"PotionPull">] = Call(fn<"array_create">, 3, noone);
                        Meta.Call(v<"SaveData">);
                        Call(fn<"game_restart">);
                    }
                } else {
                    self[v<"delete_data_progress">] = 0;
                }
                break;
        }
        if (row.volume) volume = Call(fn<"variable_instance_get">, Meta, row.volume);
        const int32_t colour = hover ? kGold : kWhite;
        double alpha = 1;
        switch (row.kind) {
            case Kind::kFullScreen: alpha = hover || Call(fn<"window_get_fullscreen">).AsBool() ? 1 : 0.25; break;
            case Kind::kWindowSize: alpha = fullScreen ? 0.25 : 1; break;
            case Kind::kShaders: alpha = hover || Meta[v<"ShaderOn">].AsBool() ? 1 : 0.25; break;
            case Kind::kShake: alpha = hover || Meta[v<"ShakeOn">].AsBool() ? 1 : 0.25; break;
            case Kind::kVolume: alpha = hover || volume > 0 ? 1 : 0.25; break;
            default: break;
        }
        if (row.kind == Kind::kClearData && self[v<"delete_data_progress">] > 0)
            Call(fn<"draw_rectangle">, left, ty, left + (right - left) * self[v<"delete_data_progress">], ty + big, false);
        Call(fn<"draw_text_transformed_color">, left, middle, Call(script<"GetTextGame">, row.label), textScale * press,
             textScale * press, 0, colour, colour, colour, colour, alpha);

        // The row's control, at its right end.
        switch (row.kind) {
            case Kind::kFullScreen:
            case Kind::kShaders:
            case Kind::kShake: {
                bool on = false;
                if (row.kind == Kind::kFullScreen) on = Call(fn<"window_get_fullscreen">).AsBool();
                if (row.kind == Kind::kShaders) on = Meta[v<"ShaderOn">].AsBool();
                if (row.kind == Kind::kShake) on = Meta[v<"ShakeOn">].AsBool();
                Call(fn<"draw_sprite_ext">, Call(fn<"asset_get_index">, "sSettingSwitch"), on ? 1 : 0, right - small, middle,
                     press, press, 0, colour, alpha);
                break;
            }
            case Kind::kFrameRate:
            case Kind::kWindowSize:
            case Kind::kAutosort: {
                Value shownText;
                if (row.kind == Kind::kFrameRate) shownText = Call(fn<"string">, Call(fn<"game_get_speed">, 0));
                if (row.kind == Kind::kWindowSize)
                    shownText = Call(fn<"string">, Call(fn<"window_get_width">)) + Value(" x ") +
                                Call(fn<"string">, Call(fn<"window_get_height">));
                if (row.kind == Kind::kAutosort)
                    shownText = Call(script<"GetTextGame">, At(self[v<"autosort_array">], Meta[v<"Autosort">].AsInt32()));
                const Value w = Call(fn<"string_width">, shownText) * textScale;
                for (int32_t side = -1; side <= 1; side += 2) {
                    // side -1: the decrease arrow (pointing left), +1 the increase arrow.
                    const Value ax = side < 0 ? right - w - medium - small : right - small;
                    const bool near = Call(fn<"point_distance">, mx, my, ax, middle) <= kArrowReach;
                    const Value arrowScale = near ? 1.2 : 1.0;
                    if (clicked(near && hover, kArrowControls + 2 * index + (side > 0 ? 1 : 0))) {
                        if (row.kind == Kind::kFrameRate) {
                            Call(fn<"game_set_speed">, Call(fn<"clamp">, Call(fn<"game_get_speed">, 0) + Value(10 * side), 10, 60), 0);
                            oSound.Call(v<"Play">, kClickSound);
                        } else if (row.kind == Kind::kAutosort) {
                            Meta[v<"Autosort">] = Call(fn<"clamp">, Meta[v<"Autosort">] + Value(side), 0, 2);
                            oSound.Call(v<"Play">, kClickSound);
                        } else if (Call(fn<"window_get_fullscreen">).AsBool()) {
                            oSound.Call(v<"Play">, kRefusalSound);
                        } else {
                            const WindowSize found = NextWindowSize(*this, side);
                            if (found.width > 0) {
                                Call(fn<"window_set_size">, found.width, found.height);
                                oSound.Call(v<"Play">, kClickSound);
                            } else {
                                oSound.Call(v<"Play">, kRefusalSound);
                            }
                        }
                    }
                    Call(fn<"draw_sprite_ext">, arrow, 0, ax, middle, Value(-side) * arrowScale * press, arrowScale * press, 0,
                         colour, alpha);
                }
                Call(fn<"draw_set_halign">, 1);
                Call(fn<"draw_text_transformed_color">, right - w / Value(2) - medium, middle, shownText, textScale * press,
                     textScale * press, 0, colour, colour, colour, colour, alpha);
                Call(fn<"draw_set_halign">, 0);
                break;
            }
            case Kind::kVolume: {
                const Value stepSprite = Call(fn<"asset_get_index">, "sVolumeStep");
                for (int32_t i = 0; i < kVolumeSteps; ++i) {
                    const Value sx = right - Value(kStepPitch * (kVolumeSteps - i));
                    const bool inside =
                        Call(fn<"point_in_rectangle">, mx, my, sx, ty + small, sx + kStepPitch, middle + small).AsBool();
                    // Set while held, and where let go: a press and its release in two frames,
                    // the pointer carried on between them, ends on the step let go on.
                    if (inside && (held || released)) Call(fn<"variable_instance_set">, Meta, row.volume, (i + 1) / 10.0);
                    const Value stepScale = (inside ? 1.2 : 1.0) * press.AsReal();
                    const bool filled = Call(fn<"variable_instance_get">, Meta, row.volume) * 10 > i;
                    const double stepAlpha = filled ? 1 : 0.25;
                    Call(fn<"draw_set_alpha">, stepAlpha);
                    Call(fn<"draw_sprite_ext">, stepSprite, filled ? 1 : 0, sx + 4, middle, stepScale, stepScale, 0, colour, stepAlpha);
                    Call(fn<"draw_set_alpha">, 1);
                }
                break;
            }
            case Kind::kClearData: break;
        }
    }
    scroll::EndRows(*this, ty);
}

}  // namespace menu
