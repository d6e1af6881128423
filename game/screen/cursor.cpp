// oCursor: the game's own pointer, drawn in the GUI layer at the mouse and scaled to the art's size
// on screen at the current zoom (GUI pixels per room unit). Hidden while the gamepad steers and
// while the hub zooms into a run.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace cursor {
constexpr int32_t kPointerSprite = 1000;
constexpr int32_t kMenuRunStarting = 6;
constexpr int32_t kPadSteers = 1;
constexpr int32_t kLeftButton = 1;
constexpr int32_t kWhite = 16777215;
}  // namespace cursor

ZVS_EVENT(oCursor, Create, 0) { self[v<"IndexExtra">] = 0; }

ZVS_EVENT(oCursor, Draw, 64) {
    if (Global()[v<"MenuState">] == cursor::kMenuRunStarting) return;
    if (Global()[v<"Gamepad">].AsBool() && oGamepad[v<"StateControl">] == cursor::kPadSteers) return;
    const Value px = Call(fn<"device_mouse_x_to_gui">, 0);
    const Value py = Call(fn<"device_mouse_y_to_gui">, 0);
    self[v<"IndexExtra">] = 0;
    if (Call(fn<"mouse_check_button">, cursor::kLeftButton).AsBool()) self[v<"IndexExtra">] = 1;
    Call(fn<"draw_sprite_ext">, cursor::kPointerSprite, self[v<"IndexExtra">], px, py,
         Call(fn<"display_get_gui_width">) / Screen.Call(v<"GetWidth">),
         Call(fn<"display_get_gui_height">) / Screen.Call(v<"GetHeight">), 0, cursor::kWhite, 1);
}

}  // namespace game_screen
