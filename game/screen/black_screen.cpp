// oBlackScreen: the black veil of the run room behind the screens between fights. While On it
// eases in towards 81 % opacity; once off it fades out by 0.1 a step. The light system and the
// keyword panel read its alpha to match it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace black_screen {
constexpr double kGoal = 0.81;
constexpr double kEase = 20;
constexpr double kFadeOut = 0.1;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
}  // namespace black_screen

ZVS_EVENT(oBlackScreen, Create, 0) {
    self[v<"On">] = false;
    self[v<"alpha">] = 0;
}

ZVS_EVENT(oBlackScreen, Step, 0) {
    if (Global()[v<"GameState">] != 0) return;
    if (self[v<"On">].AsBool())
        self[v<"alpha">] += (Value(black_screen::kGoal) - self[v<"alpha">]) / black_screen::kEase;
    else
        self[v<"alpha">] = Call(script<"approach">, self[v<"alpha">], black_screen::kFadeOut, 0);
}

// The unzoomed screen area, which holds the camera view at any zoom of 1 or below.
ZVS_EVENT(oBlackScreen, Draw, 0) {
    if (self[v<"alpha">] == 0) return;
    Call(fn<"draw_set_alpha">, self[v<"alpha">]);
    Call(fn<"draw_set_colour">, black_screen::kBlack);
    Call(fn<"draw_rectangle">, Screen[v<"X">], Screen[v<"Y">], Screen[v<"XRight">], Screen[v<"YBottom">], false);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, black_screen::kWhite);
}

}  // namespace game_screen
