// oHubTransition: turns MenuState changes in the menu room into screen transitions. A run start
// (6) fades to black while zooming into the map's point, holds the black for 60 steps and goes
// to the run room (7); a return to the main menu (3) sets up its entry; on the main menu (1) the
// overlay fades out unseen. The four tests run in order on the state as each finds it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace hub_transition {
constexpr int32_t kMainMenu = 1;
constexpr int32_t kBackToMenu = 3;
constexpr int32_t kRunStarting = 6;
constexpr int32_t kGoToRun = 7;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kBlack = 0;
constexpr int32_t kHoldSteps = 60;
}  // namespace hub_transition

ZVS_FUNCTION_OF(oHubTransition, draw_black) {
    Call(fn<"draw_set_alpha">, self[v<"a">]);
    const int32_t black = hub_transition::kBlack;
    Call(fn<"draw_rectangle_colour">, -1, -1, Screen[v<"Width">] + 1, Screen[v<"Height">] + 1, black, black, black, black, false);
    Call(fn<"draw_set_alpha">, 1);
}

ZVS_EVENT(oHubTransition, Create, 0) {
    self[v<"time">] = 0;
    self[v<"a">] = 0;
    self[v<"draw_black">] = Method(m::oHubTransition::draw_black);
}

ZVS_EVENT(oHubTransition, Step, 0) {
    if (Global()[v<"MenuState">] == hub_transition::kRunStarting) {
        if (self[v<"a">] < 1) {
            if (Meta[v<"Trained">].AsBool())
                Screen.Call(v<"Zoom">, Call(script<"approach">, Screen[v<"Zooming">], 0.015, 0.1), oMap[v<"zooming_x">],
                            oMap[v<"zooming_y">]);
            self[v<"a">] = Call(script<"approach">, self[v<"a">], 0.02, 1);
        }
        // Tested after the fade's step: the hold counts from the step that completes it.
        if (self[v<"a">] == 1) {
            self[v<"time">] += 1;
            Screen.Call(v<"Zoom">, 1);
            if (self[v<"time">] == hub_transition::kHoldSteps) {
                self[v<"time">] = 0;
                Global()[v<"MenuState">] = hub_transition::kGoToRun;
            }
        }
    }
    if (Global()[v<"MenuState">] == hub_transition::kGoToRun) {
        self[v<"a">] = 0;
        Call(fn<"room_goto">, hub_transition::kRunRoom);
    }
    if (Global()[v<"MenuState">] == hub_transition::kBackToMenu) {
        self[v<"a">] = 1;
        for (Obj menu : With(oMenu)) menu[v<"y">] = -Screen[v<"Height">];
        Global()[v<"MenuState">] = hub_transition::kMainMenu;
    }
    if (Global()[v<"MenuState">] == hub_transition::kMainMenu && self[v<"a">] > 0)
        self[v<"a">] = Call(script<"approach">, self[v<"a">], 0.01, 0);
}

ZVS_EVENT(oHubTransition, Draw, 0) {
    const Value state = Global()[v<"MenuState">];
    if (state == hub_transition::kRunStarting || state == hub_transition::kGoToRun || state == hub_transition::kBackToMenu)
        self.Call(v<"draw_black">);
}

}  // namespace game_screen
