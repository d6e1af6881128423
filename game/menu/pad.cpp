// The gamepad layer as the menus ask it. The meta object makes the layer's object (oGamepad) at
// start-up; a program built without the layer's own code gives that object none of its members,
// and the menus then read as with no pad in use, instead of stopping on a method that is not
// there. With the layer in the program these are its own answers.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

// menu_pad_integrated(): oGamepad.IsIntegrate(), the pad steering the menus.
ZVS_SCRIPT(menu_pad_integrated) {
    if (!Call(fn<"instance_exists">, oGamepad).AsBool()) return Value(false);
    if (!Call(fn<"variable_instance_exists">, Call(fn<"instance_find">, oGamepad, 0), "IsIntegrate").AsBool()) return Value(false);
    return Value(oGamepad.Call(v<"IsIntegrate">).AsBool());
}

// menu_pad_button(name): the layer's prompt of that name (oGamepad.Circle ...), or noone.
ZVS_SCRIPT(menu_pad_button) {
    if (!Call(fn<"instance_exists">, oGamepad).AsBool()) return Value(noone);
    const Value pad = Call(fn<"instance_find">, oGamepad, 0);
    if (!Call(fn<"variable_instance_exists">, pad, Arg(0)).AsBool()) return Value(noone);
    const Value button = Call(fn<"variable_instance_get">, pad, Arg(0));
    return button.IsStruct() ? button : Value(noone);
}

// menu_pad_released(name): that prompt's button released this step (never without the layer).
ZVS_SCRIPT(menu_pad_released) {
    const Value button = Call(script<"menu_pad_button">, Arg(0));
    return Value(button.IsStruct() && button.Call(v<"Released">).AsBool());
}

}  // namespace menu
